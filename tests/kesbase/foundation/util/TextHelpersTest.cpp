/*
 * Checks small text helpers: character mapping, splitting into tokens, mainframe number formats
 * and readable dumps. The cases dwell on the order of steps, signs hidden in digits, and empty
 * input.
 */
#include <gtest/gtest.h>

#include "kesbase/foundation/util/CKesTok.h"
#include "kesbase/foundation/util/CStringMapping.h"
#include "kesbase/foundation/util/Dump.h"
#include "kesbase/foundation/util/MainframeText.h"
#include "kesbase/table/CKesMemTable.h"

namespace {

TEST(CStringMapping, LaterPairsSeeEarlierResults) {
    CStringMapping mapping;
    mapping.addPair("a", "b");
    mapping.addPair("b", u"ä");
    // Each pair runs over the result of the one before: abc becomes bbc, then both b become ä, the
    // single byte E4. The literal is split because c would otherwise be read as another
    // hexadecimal digit.
    EXPECT_STREQ(mapping.convert("abc"),
                 "\xE4\xE4"
                 "c");
}

TEST(CKesTok, GivesNoEmptyTokens) {
    CKesTok tokens(u" ;a;  € ", " ;");
    EXPECT_EQ(tokens.next(), "a");
    EXPECT_EQ(tokens.next(), u"€");
    EXPECT_TRUE(tokens.atEnd());
    EXPECT_EQ(tokens.next(), "");
    EXPECT_TRUE(CKesTok("  ").atEnd());
}

TEST(MainframeText, ReadsZonedDecimals) {
    const std::tuple<const char*, size_t, const char*> cases[] = {
        {"12{", 4, "120"}, {"12I", 4, "129"}, {"12}", 5, "-120"}, {"12J", 5, "-121"}, {"12J", 4, ""}, {"123", 4, "123"},
    };
    for (const auto& [zoned, size, plain] : cases) {
        std::vector<char> buffer(zoned, zoned + 4);
        buffer.resize(size);
        zonedToText(buffer.data(), size);
        EXPECT_STREQ(buffer.data(), plain) << zoned;
    }
}

TEST(MainframeText, ReadsPackedDecimals) {
    // Each half byte is a digit except the last, which is the sign: C for plus, D for minus.
    EXPECT_EQ(packedToText("\x12\x34\x5C"), "+12345");
    EXPECT_EQ(packedToText("\x92\x34\x5D"), "-92345");
    // With FF named as filler, the first byte reads as 00, and the sign F adds no character.
    EXPECT_EQ(packedToText("\xFF\x34\x5F", 0xFF), "00345");
    EXPECT_EQ(packedToText("\x12"), "12");
    EXPECT_EQ(packedToText(""), "");
}

TEST(MainframeText, FindsTheLastOccurrence) {
    // Positions count from 1, which leaves 0 to mean not found.
    EXPECT_EQ(findLastOccurrence("aa", "aaa"), 2U);
    EXPECT_EQ(findLastOccurrence("", "aaa") + findLastOccurrence("b", "aaa"), 0U);
}

TEST(Dump, ShowsTextsAndTables) {
    EXPECT_EQ(dumpString("abc", "x"), "Dump for string: \"x\" (3 bytes)\nabc\n");

    CKesMemTable table;
    table.setLogName("Log");
    table.setPhysName("PHYS");
    EXPECT_EQ(dumpTable(table), "Dump for table: \"Log\" (PHYS) (0x0)\ntable is empty");

    table.setValue(0, 0, "");
    table.setValue(1, 0, KesString(u"€"));
    table.setValue(0, 2, "cut off");
    table.setColLogName(0, "Id");
    table.setColPhysName(0, "ID");
    table.setLogDataType(0, eColumnDataType::Decimal);
    // setValue takes the column first, so the calls above make 2 columns and 3 rows. Cells that
    // were not set show as NULL, and the limit of two rows keeps the text in the third out of the
    // dump.
    const KesString dump = dumpTable(table, 2);
    EXPECT_TRUE(dump.startsWith("Dump for table: \"Log\" (PHYS) (2x3)\nId (ID) [decimal/")) << dump;
    EXPECT_TRUE(dump.endsWith(u" | \n\"\" [€] \nNULL NULL \n")) << dump;
}

}  // namespace
