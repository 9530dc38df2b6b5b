#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemScope.h"

namespace pardo::paths {

/// The definitions of a group of variables, as their owner keeps them: the library's own variables (group 125),
/// the variables of the scope's class (126), those of the running method (127) or the fields of a file class of the
/// scope's library (the group is its number). Nothing for another group, or an owner that cannot be read.
std::optional<DefinitionList> groupDefinitions(const ItemScope& scope, int32_t group);
/// Whether storeGroupDefinitions() may change the group: its owner is reached and is no locked class.
bool canChangeGroupDefinitions(const ItemScope& scope, int32_t group);
/// Writes changed definitions back where groupDefinitions() found them, into the library file or the running method,
/// and has the data client take them anew; the variables that stay keep their values. False when they could not be
/// written or their class is locked.
bool storeGroupDefinitions(const ItemScope& scope, int32_t group, const DefinitionList& definitions);
/// Makes a change to the definitions of a group of the library or of a class, after which the data client takes them
/// anew, and gives the variables that are still defined their values back.
void changeKeepingValues(const ItemScope& scope, int32_t group, const std::function<void()>& change);

}  // namespace pardo::paths
