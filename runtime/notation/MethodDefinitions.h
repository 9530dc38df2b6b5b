#pragma once

#include <cstdint>
#include <optional>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The local variables that a method of a class keeps with its code, which each run of the method starts from.
/// Changes reach the library file and the runs that start afterwards; a run under way keeps the variables it has.

/// The stored local-variable definitions of the method; none when the class's methods cannot be read.
std::optional<DefinitionList> readStoredLocals(const ClassRef& ref, int16_t method);
/// Whether they can be changed: not while the class is locked.
bool canChangeStoredLocals(const ClassRef& ref);
/// Replaces them; the method's code stays and the class is marked changed. False when the method cannot be written.
bool writeStoredLocals(const ClassRef& ref, int16_t method, const DefinitionList& definitions);

/// Answers the group of the method's stored local variables, whose members are their definitions: by name (40),
/// by number (41), the first and the last (42, 43), the one after or before another (47, 48), adding one of a name,
/// type, subtype and length (44 to 46) and removing one (49). The method item is the group's owner.
void answerStoredLocalsGroup(NotationItem& method, const ClassRef& ref, int16_t number, Request request,
                             const CallRecord& call, Value& result);

}  // namespace pardo::paths
