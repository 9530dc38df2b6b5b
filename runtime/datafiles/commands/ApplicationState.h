#pragma once

#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

// The parts of the application's record-command state that the application itself keeps, because closing a library
// drops them: the main file and the current list. Without an application object they read as empty and setting them
// does nothing.

ItemRef applicationMainFile();
void setApplicationMainFile(const ItemRef& file);
ItemRef applicationCurrentList();
void setApplicationCurrentList(const ItemRef& list);

}  // namespace pardo
