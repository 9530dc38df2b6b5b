#pragma once

#include <cstdint>

namespace pardo {

/// Application command 1200: brings every class stored in the current data file that a file class of the open
/// libraries describes in line with that class's definitions, once the user has confirmed it twice. Without a data
/// file the default one opens first and the command runs again. Gives 0; 1 when the user declined or some class
/// had no definitions to follow; else the error, which has been shown.
int16_t reorganiseDataFileClasses();

}  // namespace pardo
