#pragma once

#include <cstdint>

namespace pardo {

class ScreenObject;

/// Whether the application has a current data file.
bool dataFileIsOpen();

/// Runs the object's command again once application command 52 has opened the current library's default data
/// file: both go to the front of the main queue, the opening first. An opening that the user cancels or that fails
/// ends the command, so that it does not ask for the file again and again; an object that has gone by then is not
/// called.
void runAgainAfterDataFileOpens(ScreenObject& object, int32_t command, int32_t first, int32_t second);

}  // namespace pardo
