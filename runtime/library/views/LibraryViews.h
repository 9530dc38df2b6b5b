#pragma once

#include <cstdint>
#include <memory>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/library/Library.h"

namespace pardo {

class ListAccess;

/// The view that suits a class's kind, through which its references are walked: the item list of windows and
/// reports, the row table of search classes, the method list of menus, the plain access for the others. Nothing for a
/// file class, whose definitions refer to no variables, or for class data that cannot be read.
std::unique_ptr<ListAccess> classDataView(Library& library, ClassNumber number);

/// The definitions of an item group: the library variables (125), a file class's fields (taken from the library that
/// owns its definitions), or the local variables of method n of a class (0x40000000 + class number, with `method`).
/// Nothing for any other group.
std::unique_ptr<DefinitionList> definitionsForGroup(Library& library, int32_t group, int method = 0);

/// Clears the library variables that no class refers to, keeping the numbers of the others. Nothing changes when a
/// class cannot be read.
DataFileError pruneLibraryVariables(Library& library);

}  // namespace pardo
