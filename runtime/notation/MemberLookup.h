#pragma once

#include <memory>
#include <string_view>

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// How a name is looked up among the members of an item.
struct MemberSearch {
    bool containers = true;  ///< Also inside the groups where names are found without their group.
    bool escaped = false;    ///< The name was written between escape markers.
    bool askObject = true;   ///< Finally ask the item for a member of that name (method 40).
};

/// The member of `current` that the name designates, whose chain then holds `current`; none leaves `current` as it
/// was. A "$" name is one of the item's properties.
std::unique_ptr<NotationItem> findMemberByName(std::unique_ptr<NotationItem>& current, const ItemScope& scope,
                                               std::string_view name, MemberSearch search);

/// Asks an item for a group method with one argument already evaluated; the object that comes back, if any is not
/// blank.
std::unique_ptr<NotationItem> askForMember(NotationItem& item, const ItemScope& scope, int16_t method,
                                           const Value& argument);

}  // namespace pardo::paths
