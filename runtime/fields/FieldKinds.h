#pragma once

#include <cstdint>
#include <memory>

#include "runtime/fields/FieldObject.h"

namespace pardo {

class ItemList;
struct ItemDescriptor;
class WindowObject;

/// Makes the field of one item kind.
using FieldConstructor = std::unique_ptr<FieldObject> (*)(FieldDefinition&& definition, WindowObject& window);

/// The table from item kind (0 to 15) to the constructor of its field. The field kinds register themselves; a kind
/// without a constructor makes no field.
namespace field_kinds {
constexpr int kKindCount = 16;

void registerKind(int16_t itemKind, FieldConstructor constructor);
/// The field of the list's current item, which `described` describes (and which it takes apart), not yet in the
/// window; null for a background item or a kind that has no constructor.
std::unique_ptr<FieldObject> makeField(ItemList& items, ItemDescriptor& described, WindowObject& window);
/// The field of a definition, as makeField makes it; null for a kind that has no constructor.
std::unique_ptr<FieldObject> makeFromDefinition(FieldDefinition&& definition, WindowObject& window);
}  // namespace field_kinds

}  // namespace pardo
