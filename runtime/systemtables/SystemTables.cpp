/*
 * Holds the system tables of the open libraries in one map keyed by the library's address, and
 * loads, changes and saves them there. Loading tries the stored class first and then falls back to
 * defaults, which for colours and date formats are those of the current library if it has tables.
 * Setters change memory alone; the save functions write a table to its class. A palette shared by
 * the whole process stands in for missing colours and is replaced whenever a colour table is saved
 * successfully.
 */
#include "runtime/systemtables/SystemTables.h"

#include <unordered_map>

#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/foundation/formats/BooleanFormat.h"
#include "runtime/foundation/formats/NumberFormat.h"
#include "runtime/foundation/formats/TextFormat.h"

namespace pardo {
namespace {

using table_class::Presence;

// References to the map's elements survive insertions and rehashing, so a pointer from `of()`
// holds until `forget()` erases that library. Since the key is an address, the entry has to go
// before the library does.
std::unordered_map<const Library*, LibraryTables>& allTables() {
    static std::unordered_map<const Library*, LibraryTables> tables;
    return tables;
}

UserColours& globalPalette() {
    static UserColours palette = defaultPalette();
    return palette;
}

constexpr FormatTableType kFormatTypes[] = {FormatTableType::Numbers, FormatTableType::Booleans, FormatTableType::Texts,
                                            FormatTableType::Masks};
constexpr int kLastColourEntry = ColourMap::kLastSlot + 1;
constexpr char kEntryReference = '0';
constexpr char kTextReference = '1';

/// The current library's tables, when that is another library than this one and has them.
LibraryTables* otherCurrentTables(const Library& library) {
    // The library being loaded may itself be the current one. Its entry then already exists but
    // holds just the constructor's values, so it must not serve as a source of defaults.
    const Library* current = colourHost().currentLibrary();
    return current && current != &library ? system_tables::of(current) : nullptr;
}

void loadFontTable(Library& library, LibraryFontTable& fonts) {
    const auto block = table_class::read(library, fonts.className());
    if (block && fonts.read(*block)) return;
    fonts.setDefaults();
    // Reading also fails for a damaged table or a class of another kind under this name, so a
    // separate check for Missing decides whether the defaults are written. A failed write is
    // ignored: the library goes on with the table in memory.
    if (table_class::presence(library, fonts.className()) == Presence::Missing)
        (void)table_class::write(library, fonts.className(), fonts.block());
}

void loadColourTable(Library& library, LibraryTables& tables) {
    const auto block = table_class::read(library, colour_table::kClassName);
    const auto stored = block ? colour_table::read(*block, defaultPalette()) : std::nullopt;
    if (stored) {
        tables.colours = stored->colours;
        // A table in the older form is rewritten at once. The colours must be assigned before
        // this, because the save takes them from the library's map entry, and its success also
        // makes them the global palette.
        if (stored->form == colour_table::Form::Older) (void)system_tables::saveColourTable(library);
        return;
    }
    // A table that cannot be read counts as missing, but stays in the library as it is.
    const LibraryTables* current = otherCurrentTables(library);
    // With no other current library that has tables, the global palette applies, which may hold
    // the colours of whichever library saved its table last.
    tables.colours = current ? current->colours : globalPalette();
    if (table_class::presence(library, colour_table::kClassName) == Presence::Missing)
        (void)system_tables::saveColourTable(library);
}

void loadDateFormats(Library& library, LibraryTables& tables) {
    const auto block = table_class::read(library, DateFormatTable::kClassName);
    if (auto stored = block ? DateFormatTable::read(*block) : std::nullopt) {
        tables.dateFormats = std::move(*stored);
        return;
    }
    const LibraryTables* current = otherCurrentTables(library);
    tables.dateFormats = current ? current->dateFormats : DateFormatTable::defaults();
    if (table_class::presence(library, DateFormatTable::kClassName) == Presence::Missing)
        (void)system_tables::saveDateFormats(library);
}

void loadFormatTable(Library& library, LibraryTables& tables, FormatTableType type) {
    const std::string_view name = FormatTable::className(type);
    const auto block = table_class::read(library, name);
    if (auto stored = block ? FormatTable::read(*block) : std::nullopt) {
        tables.format(type) = std::move(*stored);
        return;
    }
    tables.format(type) = FormatTable::defaults(type);
    if (table_class::presence(library, name) == Presence::Missing) (void)system_tables::saveFormatTable(library, type);
}

void loadColourMap(Library& library) {
    loadLibraryColourMap(library, system_tables::libraryColours(library));
}

}  // namespace

namespace system_tables {

void loadSystemTables(Library& library) {
    // The entry is put in place before any loader runs, because the saves that the loaders call
    // look the library up in the map. Assigning a fresh value drops what an earlier load left.
    LibraryTables& tables = allTables()[&library] = LibraryTables();
    loadFontTable(library, tables.windowFonts);
    loadFontTable(library, tables.reportFonts);
    loadColourTable(library, tables);
    loadDateFormats(library, tables);
    // Has to follow the colour table, since the map is loaded with the colours that
    // `libraryColours()` takes from it.
    loadColourMap(library);
    for (const FormatTableType type : kFormatTypes) loadFormatTable(library, tables, type);
}

void forget(const Library& library) {
    allTables().erase(&library);
    forgetLibraryColourMap(library);
}

void reloadSystemTable(Library& library, std::string_view name) {
    LibraryTables* tables = of(&library);
    // A library that was never loaded stays that way; a changed class does not give it an entry.
    if (!tables) return;
    if (name == tables->windowFonts.className()) return loadFontTable(library, tables->windowFonts);
    if (name == tables->reportFonts.className()) return loadFontTable(library, tables->reportFonts);
    if (name == colour_table::kClassName) return loadColourTable(library, *tables);
    if (name == DateFormatTable::kClassName) return loadDateFormats(library, *tables);
    if (name == ColourMap::kClassName) return loadColourMap(library);
    for (const FormatTableType type : kFormatTypes)
        if (name == FormatTable::className(type)) return loadFormatTable(library, *tables, type);
}

LibraryTables* of(const Library* library) {
    const auto found = allTables().find(library);
    return found == allTables().end() ? nullptr : &found->second;
}

// For a library without loaded tables this works on a local table: nothing is written and no map
// entry is made, so `of()` still returns null for it afterwards.
FontTable fontTableOnOpening(Library& library, FontTableKind kind) {
    if (LibraryTables* tables = of(&library)) return tables->fonts(kind).appearanceTable();
    LibraryFontTable fonts(kind);
    const std::optional<TableBlock> stored = table_class::read(library, fonts.className());
    if (!stored || !fonts.read(*stored)) fonts.setDefaults();
    return fonts.appearanceTable();
}

std::string fontTableFontName(const Library* library, FontTableKind kind, int n) {
    LibraryTables* tables = of(library);
    return tables ? tables->fonts(kind).faceName(n) : std::string();
}

bool setFontTableFont(Library& library, FontTableKind kind, int n, std::string_view face) {
    LibraryTables* tables = of(&library);
    return tables && tables->fonts(kind).setFace(n, face);
}

DataFileError saveFontTable(Library& library, FontTableKind kind) {
    // Indexing makes an entry with the constructor's values when the library has none, and `of()`
    // finds it from then on. The other save functions do the same.
    LibraryTables& tables = allTables()[&library];
    return table_class::write(library, tables.fonts(kind).className(), tables.fonts(kind).block());
}

LibraryColours libraryColours(const Library& library) {
    const LibraryTables* tables = of(&library);
    const UserColours& colours = tables ? tables->colours : globalPalette();
    LibraryColours all{};
    // Index 0 keeps its zero, black, and the library's colours follow, so that colour n of
    // `setLibraryColour()` stands at index n.
    std::ranges::copy(colours, all.begin() + 1);
    return all;
}

Rgb getColourTableEntry(const Library& library, int n) {
    if (n < 1 || n > kLastColourEntry) return -1;
    // Entry numbers count from 1 and slots from 0: entry 1 is slot 0, entry 272 slot 271.
    return libraryColourMap(library).slotColour(n - 1);
}

// Changes the table in memory; neither the stored class, the global palette nor the colour map is
// touched here.
void setLibraryColour(Library& library, int n, Rgb colour) {
    LibraryTables* tables = of(&library);
    if (!tables || n < 1 || n > static_cast<int>(tables->colours.size())) return;
    tables->colours[n - 1] = colour;
}

DataFileError saveColourTable(Library& library) {
    LibraryTables& tables = allTables()[&library];
    const DataFileError error =
        table_class::write(library, colour_table::kClassName, colour_table::block(tables.colours));
    // Comes after the write, so that a failed save leaves the global palette unchanged.
    if (error == DataFileError::None) setGlobalColours(tables.colours);
    return error;
}

const UserColours& globalColours() {
    return globalPalette();
}

void setGlobalColours(const UserColours& colours) {
    globalPalette() = colours;
}

// Open libraries keep the colours in their own tables; the reset reaches those that have none.
void resetGlobalColours() {
    globalPalette() = defaultPalette();
}

int dateFormatCount(const Library* library) {
    const LibraryTables* tables = of(library);
    return tables ? tables->dateFormats.count() : 0;
}

std::string dateFormatEntry(const Library* library, int n, bool decode) {
    LibraryTables* tables = of(library);
    if (!tables) return {};
    return decode ? tables->dateFormats.displayText(n) : tables->dateFormats.codedEntry(n);
}

void setDateFormatText(Library& library, int n, std::string_view text) {
    if (LibraryTables* tables = of(&library)) tables->dateFormats.setText(n, text);
}

DataFileError saveDateFormats(Library& library) {
    LibraryTables& tables = allTables()[&library];
    return table_class::write(library, DateFormatTable::kClassName, tables.dateFormats.block());
}

std::string getFormatTableEntry(const Library* library, int type, int n) {
    LibraryTables* tables = of(library);
    // The type is checked before the cast because `format()` indexes its array with type - 1
    // unchecked: type 0 would address element -1.
    if (!tables || !FormatTable::isType(type)) return {};
    return std::string(tables->format(static_cast<FormatTableType>(type)).entry(n));
}

bool setFormatTableEntry(Library& library, int type, int n, std::string_view text) {
    LibraryTables* tables = of(&library);
    return tables && FormatTable::isType(type) && tables->format(static_cast<FormatTableType>(type)).setEntry(n, text);
}

DataFileError saveFormatTable(Library& library, FormatTableType type) {
    LibraryTables& tables = allTables()[&library];
    return table_class::write(library, FormatTable::className(type), tables.format(type).block());
}

std::optional<std::string> validateFormatText(std::string_view text, int kind) {
    const auto messageOf = [](const DisplayFormat& format) -> std::optional<std::string> {
        if (format.isValid()) return std::nullopt;
        // Copies the message, since the format it belongs to is a temporary that ends with the
        // calling statement.
        return std::string(format.formatError().view());
    };
    switch (static_cast<FormatTableType>(kind)) {
        case FormatTableType::Numbers: return messageOf(NumberFormat(text));
        case FormatTableType::Booleans: return messageOf(BooleanFormat(text));
        case FormatTableType::Texts: return messageOf(TextFormat(text));
        // Masks, kind 4, come here too, so any text passes for them.
        default: return std::nullopt;
    }
}

// A text equal to entry 12 becomes "012"; a text "abc" that matches no entry becomes "1abc". Among
// equal entries the lowest number wins. With `dateFlag` the type is not looked at. A null library
// or one without tables matches nothing, so its texts are stored in full.
std::optional<std::string> encodeFormatReference(const Library* library, std::string_view text, int type,
                                                 bool dateFlag) {
    if (!dateFlag && !FormatTable::isType(type)) return std::nullopt;
    if (text.empty()) return std::string();
    for (int n = 1; n <= FormatTable::kEntryCount; ++n) {
        const std::string entry = dateFlag ? dateFormatEntry(library, n, true) : getFormatTableEntry(library, type, n);
        if (!entry.empty() && entry == text) return kEntryReference + std::to_string(n);
    }
    return kTextReference + std::string(text);
}

}  // namespace system_tables

}  // namespace pardo
