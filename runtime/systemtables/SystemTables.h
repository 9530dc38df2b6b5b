#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/desktop/colours/ColourMap.h"
#include "runtime/systemtables/ColourTables.h"
#include "runtime/systemtables/DateFormats.h"
#include "runtime/systemtables/FontTables.h"
#include "runtime/systemtables/FormatTables.h"

namespace pardo {

class Library;

/// The system tables of one open library as they were loaded when it opened, and as they have been changed since.
struct LibraryTables {
    LibraryFontTable windowFonts{FontTableKind::Window};
    LibraryFontTable reportFonts{FontTableKind::Report};
    UserColours colours = defaultPalette();
    DateFormatTable dateFormats;
    std::array<FormatTable, 4> formats;

    LibraryFontTable& fonts(FontTableKind kind) { return kind == FontTableKind::Window ? windowFonts : reportFonts; }
    FormatTable& format(FormatTableType type) { return formats[static_cast<int>(type) - 1]; }
};

/// The system tables of every open library. A library's tables are read once, when it opens: a table that the
/// library lacks gets its defaults, which are written into it; one that cannot be read, or is invalid, has its
/// defaults in memory only and stays in the library as it is. All of it runs on the user-interface thread.
namespace system_tables {

/// Fonts, colours, date formats, the colour map, then the four format tables.
void loadSystemTables(Library& library);
/// The library closes.
void forget(const Library& library);
/// After the class of that name was changed; other names are ignored.
void reloadSystemTable(Library& library, std::string_view name);
/// Nothing when the library's tables were never loaded.
LibraryTables* of(const Library* library);

// Fonts.
/// The window or report fonts of the library as it has them once it is open: its loaded table, or for a library
/// whose tables were never loaded, its stored table or the defaults, which opening it stores.
FontTable fontTableOnOpening(Library& library, FontTableKind kind);
std::string fontTableFontName(const Library* library, FontTableKind kind, int n);
/// Only a face that the desktop layer offers, for entries 0 to 15.
bool setFontTableFont(Library& library, FontTableKind kind, int n, std::string_view face);
[[nodiscard]] DataFileError saveFontTable(Library& library, FontTableKind kind);

// Colours.
/// Black, then the library's 15 colours; the global ones for a library without tables.
LibraryColours libraryColours(const Library& library);
/// Entry n (1 to 272) of the library's colour map; -1 for any other.
Rgb getColourTableEntry(const Library& library, int n);
/// For n 1 to 15; others are ignored.
void setLibraryColour(Library& library, int n, Rgb colour);
/// Writing the table also makes its colours the global ones.
[[nodiscard]] DataFileError saveColourTable(Library& library);
/// The palette of the process, which a library without "#COLORS" takes.
const UserColours& globalColours();
void setGlobalColours(const UserColours& colours);
void resetGlobalColours();

// Date formats.
int dateFormatCount(const Library* library);
/// With `decode` the text of entry n as the user writes it; without, the entry coded (coding it in place first).
std::string dateFormatEntry(const Library* library, int n, bool decode);
void setDateFormatText(Library& library, int n, std::string_view text);
[[nodiscard]] DataFileError saveDateFormats(Library& library);

// Format tables.
/// Empty for a library without tables, a type outside 1 to 4 or an entry outside 1 to 30.
std::string getFormatTableEntry(const Library* library, int type, int n);
bool setFormatTableEntry(Library& library, int type, int n, std::string_view text);
[[nodiscard]] DataFileError saveFormatTable(Library& library, FormatTableType type);
/// Kind 1 numbers, 2 booleans, 3 texts: the parser's message when the text is no valid format of its kind; nothing
/// when it is valid, or for another kind.
std::optional<std::string> validateFormatText(std::string_view text, int kind);
/// A field's format as it is stored: "0" and the entry number when it equals an entry of the table (the date formats
/// with `dateFlag`, else table type 1 to 4), else "1" and the text; empty stays empty. Nothing for another type.
std::optional<std::string> encodeFormatReference(const Library* library, std::string_view text, int type,
                                                 bool dateFlag);

}  // namespace system_tables

}  // namespace pardo
