#pragma once

#include <memory>

#include "runtime/library/Library.h"

namespace pardo {

class ListAccess;

/// The view that suits a class's kind, through which its references are walked: the item list of windows and
/// reports, the row table of search classes, the method list of menus, the plain access for the others. Nothing for a
/// file class, whose definitions refer to no variables, or for class data that cannot be read.
std::unique_ptr<ListAccess> classDataView(Library& library, ClassNumber number);

/// Clears the library variables that no class refers to, keeping the numbers of the others. Nothing changes when a
/// class cannot be read.
DataFileError pruneLibraryVariables(Library& library);

}  // namespace pardo
