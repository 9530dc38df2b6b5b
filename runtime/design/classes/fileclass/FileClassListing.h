#pragma once

#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;

/// Prints the fields of a file class as a listing to the current print destination: a line a named field with its
/// number, name, type, subtype or length, option, mask and description. An error of the destination is shown.
void listFileClass(Library& library, ClassNumber number);

}  // namespace pardo
