#pragma once

#include <functional>

#include "runtime/library/LibraryClass.h"

namespace pardo {

/// Opens what shows a class for an open code (200 the method editor, 400 a window's design view, ...) at a position
/// of the class. The layers above register what they open; the class operations open through them.
using ClassOpener = std::function<void(const ClassRef& ref, int position)>;

/// Replaces the opener of the code.
void registerClassOpener(int code, ClassOpener opener);
/// False when no opener has the code.
bool openClassByCode(const ClassRef& ref, int code, int position);

}  // namespace pardo
