/*
 * Keeps one constructor per item kind and makes fields through it. Kinds must be registered before
 * a field of that kind is asked for; otherwise the result is null.
 */
#include "runtime/fields/FieldKinds.h"

#include <array>
#include <utility>

#include "runtime/library/views/ItemList.h"

namespace pardo::field_kinds {
namespace {

std::array<FieldConstructor, kKindCount>& constructors() {
    // Built on first use, so registration during static initialisation in another source file
    // still finds a table of nulls to fill.
    static std::array<FieldConstructor, kKindCount> table{};
    return table;
}

}  // namespace

void registerKind(int16_t itemKind, FieldConstructor constructor) {
    if (itemKind >= 0 && itemKind < kKindCount) constructors()[static_cast<size_t>(itemKind)] = constructor;
}

namespace {

FieldConstructor constructorOf(int16_t kind) {
    return kind >= 0 && kind < kKindCount ? constructors()[static_cast<size_t>(kind)] : nullptr;
}

}  // namespace

std::unique_ptr<FieldObject> makeField(ItemList& items, ItemDescriptor& described, WindowObject& window) {
    const FieldConstructor make = constructorOf(described.kind);
    // The descriptor is taken apart only when a constructor exists.
    return make ? make(FieldDefinition::ofCurrentItem(items, described), window) : nullptr;
}

std::unique_ptr<FieldObject> makeFromDefinition(FieldDefinition&& definition, WindowObject& window) {
    const FieldConstructor make = constructorOf(definition.itemKind);
    return make ? make(std::move(definition), window) : nullptr;
}

}  // namespace pardo::field_kinds
