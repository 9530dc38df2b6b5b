#include "runtime/foundation/items/ItemScope.h"

#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {
namespace {

/// Keeps the instance word of an owner's scope apart from 0, which means none.
constexpr uintptr_t kOwnerBias = 0x40000000;

}  // namespace

ItemScope makeScopeRef(Library* owner, int32_t identifier) {
    return {owner, 0, kOwnerBias + static_cast<uint32_t>(identifier)};
}

ScopeOwner scopeOwnerId(const ItemScope& scope) {
    if (scope.instanceWord == 0) return {};
    return {scope.library, static_cast<int32_t>(scope.instanceWord - kOwnerBias)};
}

bool scopeLibraryIsOpen(const ItemScope& scope) {
    return itemNames().isOpenLibrary(scope.library);
}

bool scopeContainsGroup(const ItemScope& scope, const ItemScope& other, int32_t group) {
    if (item_group::isSystem(group)) return true;
    if (scope.library != other.library) return false;
    if (group == item_group::kInstanceVariables) return scope.instanceWord == other.instanceWord;
    return group != item_group::kClassVariables || scope.classWord == other.classWord;
}

}  // namespace pardo
