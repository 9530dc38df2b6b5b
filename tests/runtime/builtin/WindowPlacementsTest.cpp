/*
 * Checks the table of window rectangles by code: its defaults, its stored form in either byte
 * order, and its way into and out of a library. The table tests build blocks by hand, load them
 * and compare entries with a formula or with the defaults. The library tests go through the shared
 * table of windowPlacements(), so they reset it before loading; otherwise a value left in memory
 * could pass for one that was read. The last group also covers the time when the main window has
 * no size and defaults cannot yet be computed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../widgets/AnotherProcess.h"
#include "runtime/builtin/BuiltInServices.h"
#include "runtime/builtin/placements/WindowPlacements.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "support/UnsizedMainWindow.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

/// A main client area of 800 by 600 with a toolbar of 28 pixels docked at the top, an 18-pixel caption and dialog
/// units of 6 by 13 pixels.
const PlacementMetrics kMetrics{.client = {0, 0, 800, 600},
                                .dockedTop = 28,
                                .dockedLeft = 0,
                                .captionHeight = 18,
                                .unitWidth = 6,
                                .unitHeight = 13};

// The expected rectangles are written out as numbers rather than computed, so a change in the
// arithmetic shows. Code 1, for example, starts at 30, two pixels below the 28-pixel toolbar, and
// ends 8 pixels short of the right and bottom edges, at 792 and 592.
TEST(WindowPlacementTable, ComputesTheDefaultOfEveryCode) {
    struct Case {
        int code;
        ScreenRect rect;
    };
    // 84v/8 = 136 and 10v = 130 for v = 13; 11u = 66 and 36u = 216 for u = 6.
    const Case cases[] = {
        {1, {4, 30, 792, 592}},  {2, {4, 30, 792, 592}},  {15, {4, 30, 792, 592}},  {3, {4, 30, 792, 446}},
        {12, {4, 30, 792, 446}}, {4, {80, 30, 792, 446}}, {5, {0, 451, 640, 601}},  {6, {2, 30, 69, 413}},
        {7, {70, 30, 470, 446}}, {8, {0, 451, 800, 601}}, {9, {576, 34, 794, 594}}, {13, {30, 30, 230, 230}},
        {14, {0, 2, 300, 202}},  {16, {0, 0, 800, 600}},
    };
    for (const auto& [code, rect] : cases)
        EXPECT_EQ(WindowPlacementTable::defaultPlacement(code, kMetrics).rect, rect) << "code " << code;
    // A low client area cuts code 6 off 8 pixels above its bottom.
    PlacementMetrics low = kMetrics;
    // With the full height of 600 code 6 ends at 413, well clear of the bottom, so the limit shows
    // only in a lower area: 300 - 8 = 292.
    low.client.bottom = 300;
    EXPECT_EQ(WindowPlacementTable::defaultPlacement(6, low).rect.bottom, 292);
}

/// A stored block as another program writes it: the header, then `table` bytes at offset 24.
std::vector<uint8_t> storedBlock(std::span<const uint8_t> table, bool bigEndian, uint32_t length, size_t extra = 0) {
    // `length` is what the header claims and is independent of the bytes that follow, which lets a
    // test write a header that disagrees with its table. `extra` adds zero bytes after the table.
    std::vector<uint8_t> block(24 + table.size() + extra, 0);
    block[0] = bigEndian ? 0x43 : 0x03;
    if (bigEndian) {
        block[6] = 0;
        block[7] = 24;
        // The most significant byte goes first: 416 is 0x1A0 and becomes 00 00 01 A0. The
        // little-endian branch writes A0 01 00 00.
        for (int n = 0; n < 4; ++n) block[8 + n] = static_cast<uint8_t>(length >> (8 * (3 - n)));
    } else {
        block[6] = 24;
        for (int n = 0; n < 4; ++n) block[8 + n] = static_cast<uint8_t>(length >> (8 * n));
    }
    std::copy(table.begin(), table.end(), block.begin() + 24);
    return block;
}

/// A table of `size` bytes whose entry n (within it) holds the rectangle (10n, 20n, 10n + 100, 20n + 50), its words
/// in the stored order of the byte order asked for.
std::vector<uint8_t> tableBytes(size_t size, bool bigEndian) {
    std::vector<uint8_t> table(size, 0);
    // An entry is written only when all its 24 bytes fit after the 32 reserved ones. A size of 200
    // gives 7 entries, as 32 + 24 * 7 = 200, and 416 gives 16.
    for (int code = 1; 32 + 24 * code <= static_cast<int>(size); ++code) {
        const size_t at = 32 + 24 * static_cast<size_t>(code - 1);
        const int16_t left = static_cast<int16_t>(10 * code), top = static_cast<int16_t>(20 * code);
        const int16_t words[4] = {left, top, static_cast<int16_t>(left + 100), static_cast<int16_t>(top + 50)};
        // The big-endian form stands top, left, bottom, right.
        const int order[4] = {1, 0, 3, 2};
        // Entry 1 has the words 10, 20, 110, 70. Little-endian stores them in that order;
        // big-endian stores 20, 10, 70, 110, each with its high byte first.
        for (int n = 0; n < 4; ++n) {
            const auto value = static_cast<uint16_t>(bigEndian ? words[order[n]] : words[n]);
            table[at + 2 * n] = static_cast<uint8_t>(bigEndian ? value >> 8 : value);
            table[at + 2 * n + 1] = static_cast<uint8_t>(bigEndian ? value : value >> 8);
        }
        // Odd codes carry the cascade flag and even ones do not, so a reader that takes the flag
        // from a neighbouring entry is noticed.
        table[at + 8] = code % 2;
        table[at + 9] = 0x5A;  // a reserved byte, carried along
    }
    return table;
}

// Must stay in step with the formula in tableBytes, since the tests compare loaded entries with
// it.
ScreenRect storedRect(int code) {
    return {10 * code, 20 * code, 10 * code + 100, 20 * code + 50};
}

TEST(WindowPlacementTable, ReadsBothByteOrdersAndCarriesReservedBytes) {
    for (const bool big : {false, true}) {
        // A fresh table for each byte order, so that entries from the first pass cannot satisfy
        // the second.
        WindowPlacementTable table;
        table.load(storedBlock(tableBytes(416, big), big, 416), kMetrics);
        for (int code = 1; code <= 15; ++code) {
            EXPECT_EQ(table.entry(code).rect, storedRect(code)) << "code " << code << (big ? " big" : " little");
            EXPECT_EQ(table.entry(code).cascadeFlag, code % 2 == 1) << code;
            EXPECT_EQ(table.entryBytes(code)[9], 0x5A) << code;
        }
    }
}

TEST(WindowPlacementTable, AShorterTableKeepsTheDefaultsBeyondIt) {
    // 200 bytes hold the reserved bytes and entries 1 to 7.
    for (const bool big : {false, true}) {
        WindowPlacementTable table;
        table.load(storedBlock(tableBytes(200, big), big, 200), kMetrics);
        for (int code = 1; code <= 7; ++code) EXPECT_EQ(table.entry(code).rect, storedRect(code)) << code;
        for (int code = 8; code <= 15; ++code)
            EXPECT_EQ(table.entry(code).rect, WindowPlacementTable::defaultPlacement(code, kMetrics).rect) << code;
    }
}

TEST(WindowPlacementTable, ADamagedTableGivesTheDefaults) {
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    const std::vector<uint8_t> full = tableBytes(416, false);
    std::vector<uint8_t> cut = storedBlock(full, false, 416);
    // Leaves 300 - 24 = 276 table bytes under a header that still claims 416.
    cut.resize(300);
    // The first case has 416 + 84 = 500 bytes after its header, so the claimed length does lie
    // within the block and is refused only for exceeding the table. The last one is 10 bytes long,
    // shorter than the 24-byte header itself.
    const Case cases[] = {
        {"longer than the table", storedBlock(tableBytes(416, false), false, 500, 84)},
        {"negative in both orders", storedBlock(full, false, 0xFFFFFF00u)},
        {"beyond the block", cut},
        {"empty", storedBlock({}, false, 0)},
        {"no header", std::vector<uint8_t>(10, 3)},
    };
    for (const auto& [what, block] : cases) {
        WindowPlacementTable table;
        table.load(block, kMetrics);
        for (int code = 1; code <= 15; ++code)
            EXPECT_EQ(table.entry(code).rect, WindowPlacementTable::defaultPlacement(code, kMetrics).rect)
                << what << ", code " << code;
    }
}

TEST(WindowPlacementTable, StoresLittleEndianAfterItsHeader) {
    WindowPlacementTable table;
    table.reset(kMetrics);
    table.setEntry(13, {{100, 120, 300, 320}, true});
    const TableBlock block = table.storedBlock();
    const Bytes bytes = block.bytes();
    ASSERT_EQ(bytes.size(), 24u + 416u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[6], 24);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 416);
    // Entry 13 comes after twelve others: 24 for the header, 32 reserved and 24 * 12 = 288 make
    // offset 344. The rectangle's words start there, and the flag follows them at byte 8.
    const size_t at = 24 + 32 + 24 * 12;
    EXPECT_EQ(bytes[at] | bytes[at + 1] << 8, 100);
    EXPECT_EQ(bytes[at + 2] | bytes[at + 3] << 8, 120);
    EXPECT_EQ(bytes[at + 8], 1);
}

class StoredPlacements : public test::DataFileTest {
protected:
    // Each test starts with a newly created library that has no placement table yet. The check is
    // an EXPECT because ASSERT returns from its function, which a constructor does not allow.
    StoredPlacements() { EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None); }

    DataFileServer server;
    // Declaration order matters here: the client comes from the server, and the services and the
    // library are built on the client, so they are destroyed before the server.
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
};

TEST_F(StoredPlacements, AnotherProcessReadsTheRectangleThatWasWritten) {
    resetWindowPlacements();
    windowPlacements().setEntry(13, {{40, 50, 240, 250}, false});
    ASSERT_EQ(saveWindowPlacements(library), DataFileError::None);
    // Closed before the other process opens the same path, so that the rectangle has to travel
    // through the file.
    ASSERT_EQ(library.close(), DataFileError::None);
    const std::string file = path.native();
    const int32_t left = widgets::inAnotherProcess([&]() -> int32_t {
        DataFileServer otherServer;
        DataClient& otherClient = otherServer.connect();
        MethodEngineServices otherServices{otherClient};
        LibraryFile reopened{otherClient};
        if (reopened.open(file) != DataFileError::None) return -1;
        // Empties the table first; a rectangle already in memory must not be mistaken for the
        // loaded one.
        windowPlacements().reset(PlacementMetrics{});
        loadWindowPlacements(reopened);
        const WindowPlacement placed = windowPlacements().entry(13);
        // The whole rectangle is compared, but only a number comes back from the other process: 40
        // for success, -1 when the library did not open and -2 when the rectangle differs.
        return placed.rect == ScreenRect{40, 50, 240, 250} ? placed.rect.left : -2;
    });
    EXPECT_EQ(left, 40);
}

TEST_F(StoredPlacements, ALibraryThatBecomesCurrentBeforeTheMainWindowHasASizeIsPlacedOnceItHasOne) {
    const BuiltInServices services;
    WindowManager& manager = windowManager();
    // The size is noted before the window shrinks to nothing, and raised to at least 640 by 480 so
    // that the defaults have room.
    const int width = std::max(manager.mainImage().width(), 640);
    const int height = std::max(manager.mainImage().height(), 480);
    const auto placed = [&](int code) {
        ScreenRect rect;
        bool cascade = false;
        EXPECT_TRUE(services.standardPlacement(code, rect, cascade));
        return rect;
    };
    constexpr int kRightSide = 9, kValueWindow = 13;
    // The first pass has no stored table and expects defaults alone; the second saves one first.
    // By then the first pass has given the main window its size back.
    for (const bool stored : {false, true}) {
        if (stored) {
            resetWindowPlacements();
            windowPlacements().setEntry(kValueWindow, {{40, 50, 240, 250}, false});
            ASSERT_EQ(saveWindowPlacements(library), DataFileError::None);
        }
        // The order is the point of the test: the window loses its size, the table is emptied, the
        // library becomes current, and only then does the size return. The placements must be
        // filled in by that last step.
        manager.resizeMain(0, 0);
        windowPlacements().reset(PlacementMetrics{});
        BuiltInServices::libraryBecameCurrent(library);
        manager.resizeMain(width, height);
        EXPECT_FALSE(placed(kRightSide).isEmpty()) << "the defaults follow the main window's size";
        // Only entry 13 is changed before saving, so code 9 is expected at its default in both
        // passes.
        EXPECT_EQ(placed(kRightSide),
                  WindowPlacementTable::defaultPlacement(kRightSide, PlacementMetrics::current()).rect);
        if (stored) {
            EXPECT_EQ(placed(kValueWindow), (ScreenRect{40, 50, 240, 250})) << "and the library's own table";
        }
    }
}

TEST_F(StoredPlacements, UntilTheMainWindowHasASizeNoPlacementIsGivenAndAWindowKeepsItsOwnRectangle) {
    const BuiltInServices services;
    // Its constructor takes the main window's size away, empties the table and makes the library
    // current; size() below ends that state.
    const builtin_test::UnsizedMainWindow unsized(library);
    constexpr int kSearchEditor = 3;
    ScreenRect rect;
    bool cascade = false;
    EXPECT_FALSE(services.standardPlacement(kSearchEditor, rect, cascade))
        << "an empty table would collapse the window to nothing";
    unsized.size();
    EXPECT_TRUE(services.standardPlacement(kSearchEditor, rect, cascade));
    EXPECT_FALSE(rect.isEmpty());
}

TEST_F(StoredPlacements, AClassOfAnotherKindIsNotOverwritten) {
    ClassNumber number = 0;
    // Takes the table's class name for a window class, so the save finds the name in use by
    // another kind. It must return 1212 and leave that class as it is.
    ASSERT_EQ(library.createClass(WindowPlacementTable::kClassName, LibraryClassKind::Window, number),
              DataFileError::None);
    EXPECT_EQ(saveWindowPlacements(library), static_cast<DataFileError>(1212));
    EXPECT_EQ(library.classKind(number), LibraryClassKind::Window);
}

TEST_F(StoredPlacements, UpgradingResetsEntryTwoOnlyWhereTheTableExists) {
    // Without a stored table the upgrade succeeds and does nothing; in particular it must not
    // create the class.
    EXPECT_EQ(upgradeWindowPlacements(library), DataFileError::None);
    EXPECT_FALSE(library.findClass(WindowPlacementTable::kClassName, {}).has_value());
    resetWindowPlacements();
    windowPlacements().setEntry(2, {{1, 2, 3, 4}, true});
    windowPlacements().setEntry(3, {{5, 6, 7, 8}, false});
    ASSERT_EQ(saveWindowPlacements(library), DataFileError::None);
    ASSERT_EQ(upgradeWindowPlacements(library), DataFileError::None);
    // Drops the entries set above, so that the ones checked next come from the upgraded library:
    // entry 2 back at its default, entry 3 untouched.
    windowPlacements().reset(PlacementMetrics{});
    loadWindowPlacements(library);
    EXPECT_EQ(windowPlacements().entry(2).rect,
              WindowPlacementTable::defaultPlacement(2, PlacementMetrics::current()).rect);
    EXPECT_EQ(windowPlacements().entry(3).rect, (ScreenRect{5, 6, 7, 8}));
}

}  // namespace
}  // namespace pardo
