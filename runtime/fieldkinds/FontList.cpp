/*
 * Fills a list field with font faces and a menu with the entries of a library's font table.
 */
#include "runtime/fieldkinds/FontList.h"

#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/systemtables/SystemTables.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

void listInstalledFonts(ListField& list, FontTableKind kind) {
    // Drawing is held during the filling, so the list is laid out and shown once at the end and
    // not after each line.
    list.setUpdateMode(false);
    list.clear();
    for (const std::string& face : font_faces::listed(kind)) (void)list.insertLine(0, font_faces::listLine(face));
    list.setUpdateMode(true);
}

void addFontMenuItems(MenuRef& menu, const Library* library, FontTableKind kind, int32_t firstItem) {
    LibraryTables* tables = system_tables::of(library);
    if (!tables) tables = system_tables::of(colourHost().currentLibrary());
    if (!tables) return;
    const LibraryFontTable& fonts = tables->fonts(kind);
    // Unused entries leave gaps in the item numbers, so item - firstItem is still the entry's
    // number.
    for (int n = 0; n < LibraryFontTable::kStoredCount; ++n)
        if (fonts.isUsed(n)) menu.addItem(firstItem + n, fonts.faceName(n));
}

}  // namespace pardo
