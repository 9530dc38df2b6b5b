#pragma once

#include <cstdint>

#include "runtime/library/LibraryClass.h"

namespace pardo {

/// What the method editor asks of a window class's layout view.

/// Runs design command 2401 to 2499 in the class's view, opening the view when none is open.
void runWindowDesignCommand(const ClassRef& ref, int32_t command);
/// The open view of the class selects item n alone; nothing without a view.
void selectWindowDesignItem(const ClassRef& ref, int32_t item);

}  // namespace pardo
