#pragma once

#include <cstdint>

#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;

/// Application command 1200: brings every class stored in the current data file that a file class of the open
/// libraries describes in line with that class's definitions, once the user has confirmed it twice. Without a data
/// file the default one opens first and the command runs again. Gives 0; 1 when the user declined or some class
/// had no definitions to follow; else the error, which has been shown.
int16_t reorganiseDataFileClasses();

/// The same for one file class of a library (the library that owns its definitions, when another one registered
/// it): the user is asked before its records change, and only a failure is shown. Gives 0; 1 without a data file or
/// when the class has no definitions to follow; 3 when the user declined; else the error.
int16_t reorganiseDataFileClasses(Library& library, ClassNumber number);

}  // namespace pardo
