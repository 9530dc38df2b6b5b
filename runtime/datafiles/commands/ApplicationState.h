#pragma once

#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

// The parts of the application's record-command state that the application itself keeps, because closing a library
// drops them: the main file and the current list. A runtime without the application object keeps them here.

ItemRef applicationMainFile();
void setApplicationMainFile(const ItemRef& file);
ItemRef applicationCurrentList();
void setApplicationCurrentList(const ItemRef& list);

}  // namespace pardo
