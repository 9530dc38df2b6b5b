#include "runtime/fields/FieldKinds.h"

#include <array>

#include "runtime/library/views/ItemList.h"

namespace pardo::field_kinds {
namespace {

std::array<FieldConstructor, kKindCount>& constructors() {
    static std::array<FieldConstructor, kKindCount> table{};
    return table;
}

}  // namespace

void registerKind(int16_t itemKind, FieldConstructor constructor) {
    if (itemKind >= 0 && itemKind < kKindCount) constructors()[static_cast<size_t>(itemKind)] = constructor;
}

std::unique_ptr<FieldObject> makeField(ItemList& items, WindowObject& window) {
    const int16_t kind = items.itemKind();
    if (kind < 0 || kind >= kKindCount) return nullptr;
    const FieldConstructor make = constructors()[static_cast<size_t>(kind)];
    return make ? make(FieldDefinition::ofCurrentItem(items), window) : nullptr;
}

}  // namespace pardo::field_kinds
