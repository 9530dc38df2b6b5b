/*
 * Packs a library and a number into a scope and back, and decides whether a group means the same
 * items from two scopes.
 */
#include "runtime/foundation/items/ItemScope.h"

#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {
namespace {

/// Keeps the class word of an owner's scope apart from 0, which means none.
constexpr uintptr_t kOwnerBias = 0x40000000;

}  // namespace

ItemScope makeScopeRef(Library* owner, int32_t identifier) {
    // The number -1 adds 0xFFFFFFFF, which the narrowing in scopeOwnerId() turns back into -1.
    return {owner, 0, kOwnerBias + static_cast<uint32_t>(identifier)};
}

ScopeOwner scopeOwnerId(const ItemScope& scope) {
    if (scope.classWord == 0) return {};
    return {scope.library, static_cast<int32_t>(scope.classWord - kOwnerBias)};
}

bool scopeLibraryIsOpen(const ItemScope& scope) {
    return itemNames().isOpenLibrary(scope.library);
}

bool scopeContainsGroup(const ItemScope& scope, const ItemScope& other, int32_t group) {
    if (item_group::isSystem(group)) return true;
    if (scope.library != other.library) return false;
    if (group == item_group::kClassVariables) return scope.classWord == other.classWord;
    // Local variables also need the same method word; for other groups the shared library is
    // enough.
    return group != item_group::kLocalVariables || scope.methodWord == other.methodWord;
}

}  // namespace pardo
