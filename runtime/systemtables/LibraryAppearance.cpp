/*
 * Answers colour and font requests for one library from its loaded system tables, looking them up
 * anew on each call, so a change to the tables shows at the next request.
 */
#include "runtime/systemtables/LibraryAppearance.h"

#include "runtime/systemtables/SystemTables.h"

namespace pardo {
namespace {

FontTableKind kindOf(FontTableChoice choice) {
    return choice == FontTableChoice::First ? FontTableKind::Window : FontTableKind::Report;
}

// The static pair gives `fontTable()` something lasting to refer to when the library has no loaded
// tables; otherwise the reference points into the library's entry and ends with it.
const LibraryFontTable& fontsOf(const Library& library, FontTableKind kind) {
    static const LibraryFontTable kDefaults[] = {LibraryFontTable(FontTableKind::Window),
                                                 LibraryFontTable(FontTableKind::Report)};
    if (LibraryTables* tables = system_tables::of(&library)) return tables->fonts(kind);
    return kDefaults[kind == FontTableKind::Window ? 0 : 1];
}

}  // namespace

Rgb LibraryAppearance::colour(int number) const {
    return system_tables::getColourTableEntry(m_library, number);
}

const FontTable& LibraryAppearance::fontTable(FontTableChoice choice) const {
    return fontsOf(m_library, kindOf(choice)).appearanceTable();
}

FontRecord LibraryAppearance::defaultFont() const {
    return fontsOf(m_library, FontTableKind::Window).fallback();
}

}  // namespace pardo
