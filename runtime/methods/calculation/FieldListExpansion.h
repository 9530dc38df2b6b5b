#pragma once

#include <cstdint>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

/// One field of an expanded field list, with the modifier its element gave.
struct FieldListEntry {
    /// The "/" number, or one of these.
    enum Modifier : int32_t { kNone = 0, kNames = 1, kNamesDescending = 2, kQuery = 3 };

    ItemRef item;
    int32_t modifier = kNone;
};

/// Appends the fields that a stored field list names, element by element: single items, ranges and groups of a
/// class's fields, the names in the lines of a list, quoted words; exclusions take out the first entry before them.
/// Elements that name nothing add nothing. With `allItems` a group or range also gives numbers that have no defined
/// name. Answers the number of parts.
int expandFieldListParameter(const ItemScope& scope, Bytes stored, std::vector<FieldListEntry>& entries, bool allItems,
                             bool duplicates);

/// Appends one entry. Unless `duplicates`, an entry for the same item goes first, so a field named again moves to
/// the end.
void appendFieldListEntry(const ItemRef& item, std::vector<FieldListEntry>& entries, int32_t modifier, bool duplicates);

}  // namespace pardo
