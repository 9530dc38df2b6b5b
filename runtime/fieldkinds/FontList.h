#pragma once

#include <cstdint>

#include "runtime/systemtables/FontTables.h"

namespace pardo {

class Library;
class ListField;
class MenuRef;

/// Fills a list field with the faces that a font table of the kind may take, one line each as a font list shows
/// it, "System Fixed" first. The lines that the list had go.
void listInstalledFonts(ListField& list, FontTableKind kind);

/// Adds an item to the menu for each used entry of the library's font table of the kind, item `firstItem` + n
/// showing the face of entry n. A library whose tables were never loaded offers the current library's.
void addFontMenuItems(MenuRef& menu, const Library* library, FontTableKind kind, int32_t firstItem);

}  // namespace pardo
