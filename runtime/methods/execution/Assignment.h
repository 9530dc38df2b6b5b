#pragma once

#include "runtime/foundation/items/ItemScope.h"

namespace pardo {

/// Command 1, which stores a calculation's result into an item, 421, which hands an item an object, and the commands of
/// the class variables: 365 empties them, 366 and 367 say whether a window instance of the class empties them as it
/// opens.
void registerAssignmentCommands();

/// Empties the class variables of the class of the scope when the class asks for it as a window instance opens.
void clearClassVariablesOnOpen(const ItemScope& classScope);

}  // namespace pardo
