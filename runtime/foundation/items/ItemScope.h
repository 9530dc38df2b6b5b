#pragma once

#include <cstdint>

namespace pardo {

class DataFileHandle;
class Library;

/// From where an item is seen: its library, the running method (or 0) and its class (the number + 0x40000000, or 0).
/// The foundation only compares the three.
struct ItemScope {
    Library* library = nullptr;
    uintptr_t methodWord = 0;
    uintptr_t classWord = 0;

    bool operator==(const ItemScope&) const = default;
};

/// An item's group code says what kind of item it is. Any code not named here is the number of a file class.
namespace item_group {
constexpr int32_t kNone = 0;
constexpr int32_t kSystem = 100;  ///< The system class also answers to the codes up to 117, and to 124.
constexpr int32_t kLastSystemAlias = 117;
constexpr int32_t kConstants = 123;
constexpr int32_t kFloatingSystem = 124;
constexpr int32_t kLibraryVariables = 125;
constexpr int32_t kClassVariables = 126;
constexpr int32_t kLocalVariables = 127;

constexpr bool isSystem(int32_t group) {
    return (group >= kSystem && group <= kLastSystemAlias) || group == kFloatingSystem;
}

/// File classes have these codes; the codes between and above them are system groups and temporary classes.
constexpr bool isFileClass(int64_t group) {
    constexpr int64_t kLastLowClass = 99;
    constexpr int64_t kFirstHighClass = 256;
    constexpr int64_t kLastHighClass = 1'073'737'727;
    return (group >= 1 && group <= kLastLowClass) || (group >= kFirstHighClass && group <= kLastHighClass);
}
}  // namespace item_group

/// A class of a library, or another thing that the library identifies by a number.
struct ScopeOwner {
    Library* library = nullptr;
    int32_t identifier = 0;

    bool operator==(const ScopeOwner&) const = default;
};

ItemScope makeScopeRef(Library* owner, int32_t identifier);
/// The reverse; all zero for a scope without an instance word.
ScopeOwner scopeOwnerId(const ItemScope& scope);
bool scopeLibraryIsOpen(const ItemScope& scope);

/// Whether the items of a group are the same ones when seen from either scope.
bool scopeContainsGroup(const ItemScope& scope, const ItemScope& other, int32_t group);

}  // namespace pardo
