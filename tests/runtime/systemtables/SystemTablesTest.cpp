/*
 * Checks that a library's fonts, colours, date formats and other formats are created, loaded,
 * converted, changed and saved as blocks in its system table classes. Most tests share a fixture
 * with a fresh library: they plant a hand-made block, load the tables, then compare the tables in
 * memory, the block a reader gets and the block in the file. These three can differ, since a load
 * may convert a block without writing it back. One test starts this same program again, so that a
 * second process reads what the first one wrote. The global palette outlives a library, so tests
 * that change it must reset it.
 */
#include "runtime/systemtables/SystemTables.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/file/ClassRecord.h"
#include "runtime/library/file/LibraryFile.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

using namespace test;

// Carries the library's path to the child process; without it the dump test skips itself in an
// ordinary run.
constexpr const char* kLibraryVariable = "QUELVANE_TEST_TABLES_LIBRARY";
constexpr std::string_view kTableNames[] = {"#WIWFONTS", "#WIRFONTS", "#COLORS", "#DFORMS", "#COLORMAP",
                                            "#NFORMS",   "#BFORMS",   "#TFORMS", "#MASKS"};

/// Every table of a library as text, for comparing what two processes read.
std::string dumpTables(const Library& library) {
    // The fonts must come first: the comparing test finds the start of the child's dump by looking
    // for "font ".
    std::string text;
    for (const FontTableKind kind : {FontTableKind::Window, FontTableKind::Report}) {
        const FontTable& fonts = system_tables::of(&library)->fonts(kind).appearanceTable();
        for (const FontRecord& font : fonts.fonts)
            text += fmt::format("font {} {} {}\n", font.name, font.size, font.attributes[0]);
    }
    // Colour entries count from 1 to 272; number 273 is already out of range and reads as -1.
    for (int n = 1; n <= 272; ++n) text += fmt::format("colour {}\n", system_tables::getColourTableEntry(library, n));
    for (int n = 1; n <= system_tables::dateFormatCount(&library); ++n)
        text += fmt::format("date {}\n", system_tables::dateFormatEntry(&library, n, true));
    for (int type = 1; type <= 4; ++type) {
        for (int n = 1; n <= FormatTable::kEntryCount; ++n)
            text += fmt::format("format {} {}\n", type, system_tables::getFormatTableEntry(&library, type, n));
    }
    return text;
}

/// A block of a system table as another writer may leave it, in the form that the library loads it: the header's
/// numbers in this machine's order, bit 6 of the flags telling the order of the values behind it.
std::vector<uint8_t> tableBlock(uint16_t headerLength, uint32_t areaLength, std::endian order = std::endian::little) {
    // The block has at least 24 bytes of header, even for a smaller headerLength, so that the
    // stores below stay inside it. With a header of 40 and an area of 38 it has 78 bytes.
    std::vector<uint8_t> block(std::max<size_t>(headerLength, 24) + areaLength);
    // 0x43 is 0x03 with bit 6 (0x40) set, which marks the values as big-endian. The two lengths
    // below stay little-endian in either case.
    block[0] = order == std::endian::little ? 0x03 : 0x43;
    storeLittle<uint16_t>(block, 6, headerLength);
    storeLittle<uint32_t>(block, 8, areaLength);
    return block;
}

// Gives each test a new library in a file of its own. The destructor's body runs before the
// members are destroyed, so the tables are forgotten while the library object still exists.
class SystemTables : public DataFileTest {
protected:
    SystemTables() { require(library.open(path.native(), {}, {.create = true})); }
    ~SystemTables() override { system_tables::forget(library); }

    // Finds the class of a table, or creates it, so that a block can be stored before any tables
    // were loaded. A second call with the same name finds the class made by the first.
    ClassNumber tableClass(std::string_view name) {
        if (const auto listed = library.findClass(name, {.includeAll = true})) return listed->number;
        ClassNumber number = 0;
        require(library.createClass(name, LibraryClassKind::SystemTable, number));
        return number;
    }

    /// The block as the file holds it, its header in this machine's order as `tableBlock` makes it.
    std::vector<uint8_t> storedBlock(std::string_view name) {
        // Goes to the directory field itself rather than through the class data in use, so a
        // conversion made only in memory does not show here.
        const auto data = classDataFromBlock(library.directoryField(tableClass(name), class_field::kData).bytes());
        turnSystemTable(*data);
        const Bytes bytes = data->cellBytes(root_column::kItemBlock);
        return {bytes.begin(), bytes.end()};
    }

    /// The block as a reader of the class gets it once the library has loaded it.
    std::vector<uint8_t> loadedBlock(std::string_view name) {
        // Drops the class data in use first, so that the block is loaded anew and passes through
        // the conversion that loading does.
        forgetClassInUse({&library, tableClass(name)});
        const Bytes bytes = ClassDataUse(library, tableClass(name)).row().cellBytes(root_column::kItemBlock);
        return {bytes.begin(), bytes.end()};
    }

    // Replaces the table's block and writes the class to the library. Forgetting the class in use
    // at the end makes the next reader load what was written instead of sharing the data held
    // here.
    void storeBlock(std::string_view name, const std::vector<uint8_t>& block) {
        const ClassNumber number = tableClass(name);
        ClassDataUse(library, number).row().setCell(root_column::kItemBlock, Value::ofBinary(block));
        require(library.writeClassData(number, std::nullopt));
        forgetClassInUse({&library, number});
    }

    // Must stay declared before the library, whose initializer connects to it; members are
    // destroyed in reverse order, so the server also outlives the library.
    DataFileServer server;
    LibraryFile library{server.connect()};
};

TEST(FontTables, MarksComeFromTheFacesOrAreTheSameForEveryEntry) {
    LibraryFontTable fonts(FontTableKind::Window);
    fonts.setDefaults();
    fonts.computeFontMarks(false);
    // Without marks from the faces, entries with different faces get the same size and pitch byte.
    for (const int n : {0, 1, 4}) {
        EXPECT_EQ(fonts.slot(n).size, 10) << n;
        EXPECT_EQ(fonts.slot(n).attributes[0], 1) << n;  // fixed pitch, no family
    }
    // The second pass overwrites the marks of the first. The pitch byte adds family and pitch: 49
    // is 48 for modern plus 1 for fixed, 34 is 32 for swiss plus 2 for variable.
    fonts.computeFontMarks(true);
    EXPECT_EQ(fonts.slot(1).size, 12);
    EXPECT_EQ(fonts.slot(1).attributes[0], 49);  // "Courier": fixed pitch, modern family
    EXPECT_EQ(fonts.slot(0).attributes[0], 34);  // "Arial": variable pitch, swiss family
    EXPECT_FALSE(fonts.isUsed(5));

    FontTableNames names;
    setFontTableNames(names);
    EXPECT_EQ(names.window, "#WIWFONTS");
    EXPECT_EQ(names.report, "#WIRFONTS");
    EXPECT_EQ(names.otherWindow, "#MAWFONTS");
    EXPECT_EQ(names.otherReport, "#MARFONTS");
}

TEST_F(SystemTables, ANewLibraryGetsEveryDefaultTableWhichAnotherProcessReadsBackEqual) {
    system_tables::loadSystemTables(library);
    for (const std::string_view name : kTableNames) {
        const auto listed = library.findClass(name, {.includeAll = true});
        ASSERT_TRUE(listed) << name;
        EXPECT_EQ(listed->kind, LibraryClassKind::SystemTable) << name;
    }
    const char* windowFaces[] = {"Arial", "Courier", "Helv", "MS Sans Serif", "System"};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(system_tables::fontTableFontName(&library, FontTableKind::Window, n), windowFaces[n]);
    EXPECT_EQ(system_tables::fontTableFontName(&library, FontTableKind::Report, 4), "Times");
    EXPECT_EQ(system_tables::fontTableFontName(&library, FontTableKind::Window, 5), "");
    const LibraryTables& tables = *system_tables::of(&library);
    EXPECT_EQ(tables.windowFonts.slot(1).size, 12);
    EXPECT_EQ(tables.windowFonts.slot(1).attributes[0], 49);  // fixed pitch, modern family
    EXPECT_EQ(tables.reportFonts.slot(0).size, 10);
    EXPECT_EQ(tables.windowFonts.slot(20).name, "System");
    EXPECT_EQ(tables.windowFonts.slot(20).attributes[0], 34);
    EXPECT_EQ(tables.windowFonts.appearanceTable().defaultIndex, 4);  // "System" with the fallback's pitch byte
    EXPECT_EQ(tables.reportFonts.slot(31).name, "Courier");
    EXPECT_EQ(tables.colours, defaultPalette());
    EXPECT_EQ(system_tables::getColourTableEntry(library, 2), 0x800000);
    EXPECT_EQ(system_tables::getColourTableEntry(library, 273), -1);
    EXPECT_EQ(system_tables::dateFormatCount(&library), 19);
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, 1, 3), "0.00");
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, 4, 2), "99999");

    // The dump is taken while the library is still open; the library is then closed before the
    // child opens the same file.
    const std::string here = dumpTables(library);
    require(library.close());
    // The link names the running test program, and the filter limits the child to the dump test.
    const Outcome outcome = run(
        {{std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=SystemTablesOfAnotherProcess.*"},
         {{kLibraryVariable, path.string()}}});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    // The test framework prints lines of its own around the dump. The comparison therefore starts
    // at the first font line and covers just as many characters as the dump made here.
    const size_t begin = outcome.output.find("font ");
    ASSERT_NE(begin, std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.substr(begin, here.size()), here);
}

/// Run by the test above in a process of its own: prints the tables of the library that it names.
TEST(SystemTablesOfAnotherProcess, Dump) {
    // Opens the library read-only, so the child cannot change the file whose tables are being
    // compared.
    const char* name = std::getenv(kLibraryVariable);
    if (!name) GTEST_SKIP() << "only for another test";
    DataFileServer server;
    LibraryFile library{server.connect()};
    require(library.open(name, {}, {.readOnly = true}));
    system_tables::loadSystemTables(library);
    fmt::print("{}", dumpTables(library));
    system_tables::forget(library);
}

// The older form has two more bytes between the count at 24 and the first colour: an area of 64
// with colours from 28, against 2 + 15 * 4 = 62 with colours from 26. Loading also rewrites the
// block in the file, so the first colour moves from 28 to 26.
TEST_F(SystemTables, ColoursOfTheOlderFormComeBackInTheCurrentOne) {
    auto block = tableBlock(24, 64);
    storeLittle<int16_t>(block, 24, 15);
    for (int n = 0; n < 15; ++n) storeLittle<int32_t>(block, 28 + 4 * n, 0x010101 * (n + 1));
    storeBlock("#COLORS", block);
    system_tables::loadSystemTables(library);

    const auto stored = storedBlock("#COLORS");
    ASSERT_EQ(stored.size(), 24u + 62u);
    EXPECT_EQ(loadLittle<uint32_t>(stored, 8), 62u);
    EXPECT_EQ(loadLittle<int16_t>(stored, 24), 15);
    for (int n = 0; n < 15; ++n) {
        EXPECT_EQ(loadLittle<int32_t>(stored, 26 + 4 * n), 0x010101 * (n + 1)) << n;
        EXPECT_EQ(system_tables::of(&library)->colours[n], 0x010101 * (n + 1)) << n;
    }
}

TEST_F(SystemTables, ColourBlocksAreReadAsFarAsTheyReach) {
    struct Case {
        std::vector<uint8_t> block;
        int firstDefault;  ///< the first colour (from 0) that keeps the default palette
    };
    // Fills the area with one colour for as long as four whole bytes fit. An area of 26 makes a
    // block of 50 bytes, which holds the count and six colours, the last at 46 to 49; the entries
    // from index 6 on must then keep the default palette, although the count says 15.
    auto colours = [](int16_t count, uint32_t area, std::endian order) {
        auto block = tableBlock(24, area, order);
        platform::store<int16_t>(block, 24, count, order);
        for (size_t n = 0; 26 + 4 * n + 4 <= block.size(); ++n)
            platform::store<int32_t>(block, 26 + 4 * n, 0x0A0B0C, order);
        return block;
    };
    const Case cases[] = {
        {colours(15, 62, std::endian::little), 15},
        {colours(20, 62, std::endian::little), 15},  // a count above 15 reads as 15
        {colours(15, 62, std::endian::big), 15},
        {colours(15, 26, std::endian::little), 6},  // a short area replaces as far as it reaches
        {colours(3, 62, std::endian::little), 3},
    };
    for (const auto& [block, firstDefault] : cases) {
        storeBlock("#COLORS", block);
        system_tables::loadSystemTables(library);
        const UserColours& loaded = system_tables::of(&library)->colours;
        for (int n = 0; n < 15; ++n)
            EXPECT_EQ(loaded[n], n < firstDefault ? 0x0A0B0C : defaultPalette()[n]) << firstDefault << " " << n;
    }
}

TEST_F(SystemTables, ATableThatCannotBeReadKeepsItsDefaultsInMemoryAndIsNotOverwritten) {
    // Each block breaks its table's form in another way: a header length of 500, a block of 10
    // bytes that is shorter than a header, an area of 77 where two date entries take 76, a wrong
    // count byte, or an area of an unfitting size. The colour area of 70 is longer than both the
    // current 62 and the older 64.
    auto dates = tableBlock(40, 38 * 2 + 1);  // the header rule does not hold
    storeLittle<int16_t>(dates, 24, 2);
    auto formats = tableBlock(24, 10);
    formats[24] = 29;  // the count byte must be 30
    const std::pair<std::string_view, std::vector<uint8_t>> cases[] = {
        {"#WIWFONTS", tableBlock(500, 0)},
        {"#WIRFONTS", std::vector<uint8_t>(10, 7)},
        {"#COLORS", tableBlock(24, 70)},
        {"#DFORMS", dates},
        {"#NFORMS", formats},
        {"#MASKS", tableBlock(24, 1)},
        {"#COLORMAP", tableBlock(24, 600)},
    };
    for (const auto& [name, block] : cases) storeBlock(name, block);
    // Colours that cannot be read count as missing: the library takes the program's colours.
    UserColours global = defaultPalette();
    // One colour differs from the default palette, so that the check below can tell the program's
    // colours from the defaults.
    global[0] = 0x112233;
    system_tables::setGlobalColours(global);
    system_tables::loadSystemTables(library);
    // The palette belongs to the whole process; left changed, it would reach the tests that run
    // later.
    system_tables::resetGlobalColours();
    for (const auto& [name, block] : cases) EXPECT_EQ(storedBlock(name), block) << name;

    EXPECT_EQ(system_tables::fontTableFontName(&library, FontTableKind::Window, 0), "Arial");
    EXPECT_EQ(system_tables::fontTableFontName(&library, FontTableKind::Report, 4), "Times");
    EXPECT_EQ(system_tables::of(&library)->colours, global);
    EXPECT_EQ(system_tables::dateFormatCount(&library), 19);
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, 1, 1), "0");
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, 4, 1), "(999) 999-9999");
    EXPECT_EQ(system_tables::getColourTableEntry(library, 13), 0x0000FF);
}

TEST_F(SystemTables, DateFormatsOfTheOtherByteOrderTurnOnlyWithinTheirBlock) {
    auto block = tableBlock(40, 38 * 2, std::endian::big);
    block.resize(40 + 38 * 2 + 2);
    storeBig<int16_t>(block, 24, 2);
    for (const auto& [n, text] : {std::pair{1, std::string_view("D m Y")}, std::pair{2, std::string_view("H:N")}}) {
        // Entries of 38 bytes follow the 40 bytes of header, each with its text's length byte 4
        // bytes in and the text behind it. Entry 1 has its length at 44 and entry 2 at 82, with
        // "H:N" from 83.
        block[6 + 38 * n] = static_cast<uint8_t>(text.size());
        copyBytes(asBytes(text), MutableBytes(block).subspan(6 + 38 * n + 1));
    }
    storeBlock("#DFORMS", block);
    system_tables::loadSystemTables(library);
    EXPECT_EQ(system_tables::dateFormatCount(&library), 2);
    EXPECT_EQ(system_tables::dateFormatEntry(&library, 2, true), "H:N");

    // A count of 30 in a block that holds two entries: nothing past the block is touched, and the block counts as
    // invalid.
    storeBig<int16_t>(block, 24, 30);
    // The lengths now promise 40 + 1140 bytes while the block has 118. The count falls back to the
    // 19 defaults, and the file must keep the block unchanged.
    storeLittle<uint32_t>(block, 8, 38 * 30);
    storeBlock("#DFORMS", block);
    system_tables::loadSystemTables(library);
    EXPECT_EQ(system_tables::dateFormatCount(&library), 19);
    EXPECT_EQ(storedBlock("#DFORMS"), block);
}

TEST_F(SystemTables, TablesOfTheOtherByteOrderLoadTurnedAndLoseTheirMark) {
    auto colours = tableBlock(24, 62, std::endian::big);
    storeBig<int16_t>(colours, 24, 15);
    // The bytes of each colour differ from one another, so a value left in the wrong order cannot
    // pass by chance, as 0x010101 nearly could.
    for (int n = 0; n < 15; ++n) storeBig<int32_t>(colours, 26 + 4 * n, 0x010203 * (n + 1));
    auto dates = tableBlock(40, 38, std::endian::big);
    dates.resize(40 + 38 + 2);
    storeBig<int16_t>(dates, 24, 1);
    storeBig<uint16_t>(dates, 40, 0x0102);
    auto map = tableBlock(24, 4, std::endian::big);
    storeBig<int16_t>(map, 24, 0x0304);
    storeBig<int16_t>(map, 26, 0x0506);
    auto placements = tableBlock(24, 4, std::endian::big);
    storeBig<int16_t>(placements, 24, 0x0708);
    for (const auto& [name, block] : {std::pair{"#COLORS", colours}, std::pair{"#DFORMS", dates},
                                      std::pair{"#COLORMAP", map}, std::pair{"#WIWINDPOS", placements}})
        storeBlock(name, block);

    // The first byte goes from 0x43 to 0x03 together with the values. If the mark stayed, a later
    // reader would turn the values a second time.
    const auto loadedColours = loadedBlock("#COLORS");
    EXPECT_EQ(loadedColours[0], 0x03);
    EXPECT_EQ(loadLittle<int16_t>(loadedColours, 24), 15);
    for (int n = 0; n < 15; ++n) EXPECT_EQ(loadLittle<int32_t>(loadedColours, 26 + 4 * n), 0x010203 * (n + 1)) << n;
    const auto loadedDates = loadedBlock("#DFORMS");
    EXPECT_EQ(loadedDates[0], 0x03);
    EXPECT_EQ(loadLittle<int16_t>(loadedDates, 24), 1);
    EXPECT_EQ(loadLittle<uint16_t>(loadedDates, 40), 0x0102);
    const auto loadedMap = loadedBlock("#COLORMAP");
    EXPECT_EQ(loadedMap[0], 0x03);
    EXPECT_EQ(loadLittle<int16_t>(loadedMap, 24), 0x0304);
    EXPECT_EQ(loadLittle<int16_t>(loadedMap, 26), 0x0506);
    // Another table keeps its mark and its values as written: its own reader turns them.
    EXPECT_EQ(loadedBlock("#WIWINDPOS"), placements);

    system_tables::loadSystemTables(library);
    for (int n = 0; n < 15; ++n) EXPECT_EQ(system_tables::of(&library)->colours[n], 0x010203 * (n + 1)) << n;
    // Nothing was written back: the file keeps the block as the other machine wrote it.
    EXPECT_EQ(storedBlock("#COLORS"), colours);
}

TEST_F(SystemTables, ChangedEntriesAreWrittenAndReadAgain) {
    system_tables::loadSystemTables(library);
    system_tables::setDateFormatText(library, 30, "Y");
    EXPECT_EQ(system_tables::dateFormatCount(&library), 30);
    // Entry numbers end at 30, so 31 is refused. A text that is too long is accepted but cut: of
    // the 90 characters, 80 come back after the reload.
    EXPECT_FALSE(system_tables::setFormatTableEntry(library, 2, 31, "T"));
    EXPECT_TRUE(system_tables::setFormatTableEntry(library, 2, 30, std::string(90, 'T')));
    system_tables::setLibraryColour(library, 15, 0x123456);
    system_tables::setLibraryColour(library, 16, 0x654321);
    require(system_tables::saveDateFormats(library));
    require(system_tables::saveFormatTable(library, FormatTableType::Booleans));
    require(system_tables::saveColourTable(library));
    // The library's colour 15 has also reached the program's palette, at index 14, since entries
    // count from 1 and the array from 0.
    EXPECT_EQ(system_tables::globalColours()[14], 0x123456);
    // Without this reset, the colour found after the reload could come from the program's palette
    // instead of the saved table.
    system_tables::resetGlobalColours();

    system_tables::loadSystemTables(library);
    EXPECT_EQ(system_tables::dateFormatCount(&library), 30);
    EXPECT_EQ(system_tables::dateFormatEntry(&library, 30, true), "Y");
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, 2, 30), std::string(80, 'T'));
    EXPECT_EQ(system_tables::of(&library)->colours[14], 0x123456);
}

// A reference starts with 0 and the entry's number when the table holds the text, or with 1 and
// the text itself when it does not: "0.00%" is number entry 9 and gives "09", while "0.000" gives
// "10.000". An empty text gives an empty reference. With the dates flag set, the date formats are
// searched, so "H:N" gives "015" for entry 15; type 5 without the flag gives none.
TEST_F(SystemTables, FormatReferencesNameAnEntryOrCarryTheirText) {
    system_tables::loadSystemTables(library);
    struct Case {
        std::string_view text;
        int type;
        bool dates;
        std::optional<std::string> reference;
    };
    const Case cases[] = {
        {"0.00%", 1, false, "09"}, {"#,##0", 1, false, "04"}, {"0.000", 1, false, "10.000"},    {"", 1, false, ""},
        {"H:N", 0, true, "015"},   {"U", 3, false, "01"},     {"0.00", 5, false, std::nullopt},
    };
    for (const auto& [text, type, dates, reference] : cases)
        EXPECT_EQ(system_tables::encodeFormatReference(&library, text, type, dates), reference) << text;
}

// No value means that the text is valid; otherwise the result is the message to show. The text of
// 81 characters is one over the limit, and type 4 accepts even plain words.
TEST(FormatTexts, TheDefaultFormatsAreValidAndAFaultyOneGivesTheParsersMessage) {
    for (const FormatTableType type : {FormatTableType::Numbers, FormatTableType::Booleans, FormatTableType::Texts}) {
        const FormatTable defaults = FormatTable::defaults(type);
        for (int n = 1; n <= FormatTable::kEntryCount; ++n) {
            EXPECT_EQ(system_tables::validateFormatText(defaults.entry(n), static_cast<int>(type)), std::nullopt)
                << static_cast<int>(type) << " " << n << " " << defaults.entry(n);
        }
    }
    EXPECT_EQ(system_tables::validateFormatText(std::string(81, '0'), 1),
              "A format can be at most 80 characters long.");
    EXPECT_EQ(system_tables::validateFormatText("anything at all", 4), std::nullopt);
}

// A null library is a permitted argument for these calls: texts come back empty and the count is
// 0.
TEST(SystemTablesWithoutALibrary, AnswerEmpty) {
    EXPECT_EQ(system_tables::getFormatTableEntry(nullptr, 1, 1), "");
    EXPECT_EQ(system_tables::dateFormatCount(nullptr), 0);
    EXPECT_EQ(system_tables::dateFormatEntry(nullptr, 1, false), "");
}

}  // namespace
}  // namespace pardo
