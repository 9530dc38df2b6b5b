/*
 * Builds a small library from text, replaces one entry of its stored window font table, loads the
 * system tables and then asks for the font of each field. Each look number picks an entry of that
 * table, so the three fields show two default entries and the replaced one. The table is saved
 * again at the end to show that the round trip keeps the entry's pitch and family byte.
 */
#include "runtime/library/views/ItemFonts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../LibraryTesting.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/systemtables/SystemTables.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

// Three fields in the window fonts 0, 1 and 3.
constexpr std::string_view kText =
    "class 2 Orders\n"
    "    item 0 10 10 15 80 look 5=0 6=12\n"
    "    item 0 30 10 15 80 look 5=1 6=12\n"
    "    item 0 50 10 15 80 look 5=3 6=12\n";

constexpr uint8_t kVariableSwissByte = 34;
constexpr uint8_t kFixedModernByte = 49;

class ItemFonts : public testing::Test {
protected:
    void SetUp() override { library_test::buildLibrary(library, folder / "Fonts.lbs", kText); }
    // The tables are dropped in the destructor's body because the members, the library among them,
    // are still alive there.
    ~ItemFonts() override { system_tables::forget(library); }

    FontSpec fontOfItem(int item) {
        // This function returns a value, so a fatal assertion cannot be used; when the class is
        // missing the failure is recorded and class number 0 is used instead.
        const auto orders = library.findClass("Orders", {});
        EXPECT_TRUE(orders);
        ItemList items(library, orders ? orders->number : 0, false);
        EXPECT_TRUE(items.selectItem(item));
        return itemFont(items).spec;
    }

    test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
};

TEST_F(ItemFonts, AFieldTakesThePitchAndFamilyThatItsFontTableKeeps) {
    // A face that the desktop lacks, stored by another machine as of fixed pitch, keeps that through the library.
    LibraryFontTable stored(FontTableKind::Window);
    stored.setDefaults();
    TableBlock block = stored.block();
    // Entries count from 0, so entry 3 begins after the header and three whole entries. Within an
    // entry the face name comes first, byte 28 is the size and byte 29 the pitch and family.
    constexpr size_t kEntry3 = TableBlock::kHeaderLength + 3 * LibraryFontTable::kEntrySize;
    const MutableBytes entry = block.mutableBytes().subspan(kEntry3, LibraryFontTable::kEntrySize);
    std::memset(entry.data(), 0, entry.size());
    std::memcpy(entry.data(), "Terminal", 8);
    entry[28] = 12;
    entry[29] = kFixedModernByte;
    ASSERT_EQ(table_class::write(library, "#WIWFONTS", block), DataFileError::None);
    // Loading comes after the write, so that the fonts are taken from the changed table.
    system_tables::loadSystemTables(library);

    const struct {
        int item;
        std::string_view face;
        uint8_t pitchAndFamily;
    } cases[] = {
        {1, "Arial", kVariableSwissByte},
        {2, "Courier", kFixedModernByte},
        {3, "Terminal", kFixedModernByte},
    };
    for (const auto& [item, face, pitchAndFamily] : cases) {
        const FontSpec font = fontOfItem(item);
        EXPECT_EQ(font.faceName(), face) << item;
        EXPECT_EQ(font.size, 12) << item;
        EXPECT_EQ(font.pitchAndFamily, pitchAndFamily) << face;
    }

    // Writing the table keeps the byte as it was read.
    ASSERT_EQ(system_tables::saveFontTable(library, FontTableKind::Window), DataFileError::None);
    const auto written = table_class::read(library, "#WIWFONTS");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->bytes()[kEntry3 + 29], kFixedModernByte);
}

}  // namespace
}  // namespace pardo
