#pragma once

#include <string_view>

#include "runtime/methods/scope/PropertyRequest.h"

namespace pardo {

class ItemList;
struct ItemScope;

/// Reads, assigns and describes the properties of the item on which `items` is positioned: its place, colours,
/// option bits, appearance attributes and the few settings kept in its row. Lengths of report items are in the
/// user's units. What the table does not hold, and every refused assignment, goes to the common handling. True
/// when the request was answered. The item that contains this one (473) is given by its number, 0 for none: the
/// notation, which knows the objects of the class, makes the reference.
bool fieldDefinitionAttribute(ItemList& items, PropertyRequest& request);

/// Replaces the item on which `items` is positioned by a copy of the item on which `source` is positioned: a second
/// list over the same class data, or a list of another class of the same kind, whose data names are read again in
/// this class's scope when `sourceScope` is given. The copy takes the replaced item's place, identifier and
/// container; the replaced item is deleted. False, changing nothing, when the copy cannot be made.
bool replaceItemByCopy(ItemList& items, ItemList& source, const ItemScope* sourceScope);

/// Whether a colour number may be stored, and the slot that stores it: numbers 2000 to 2016 name colours of the
/// library's map, 273 to 1999 are refused, any other is its slot plus 1.
/// Whether a text can be stored as an entry mask. The field layer, which knows the mask rules, installs it; until
/// then only the empty mask, which clears a field's, is taken.
using EntryMaskCheck = bool (*)(std::string_view mask);
void setEntryMaskCheck(EntryMaskCheck check);

bool colourNumberToSlot(ItemList& items, int32_t number, int32_t& slot);

}  // namespace pardo
