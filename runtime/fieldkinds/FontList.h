#pragma once

#include "runtime/systemtables/FontTables.h"

namespace pardo {

class ListField;

/// Fills a list field with the faces that a font table of the kind may take, one line each as a font list shows
/// it, "System Fixed" first. The lines that the list had go.
void listInstalledFonts(ListField& list, FontTableKind kind);

}  // namespace pardo
