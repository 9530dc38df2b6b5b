/*
 * Checks how date format texts are turned into a coded form and back, and how a table of such
 * formats counts, stores and converts its entries. One helper builds the expected strings, so the
 * coding cases and the table case compare against the same byte layout. Everything runs in memory
 * on texts and blocks, with no library open.
 */
#include "runtime/systemtables/DateFormats.h"

#include <gtest/gtest.h>

namespace pardo {
namespace {

// The coded form is the text with its codes replaced, then one byte of field bits, then a byte of
// 1: "D D" ends in 0x10 and 1.
std::string coded(std::string_view body, uint8_t fields) {
    return std::string(body) + static_cast<char>(fields) + '\1';
}

TEST(DateFormatCoding, ReplacesTheFirstOccurrenceOfEachCode) {
    struct Case {
        std::string_view text;
        std::string stored;
    };
    const Case cases[] = {
        {"D m Y", coded("\7 \5 \2", 0x70)},
        {"D D", coded("\7 D", 0x10)},  // only the first of a code
        {"H:N:S.f", coded("\13:\15:\16.\17", 0x0F)},
        {"J", coded("\22", 0x70)},  // the day of the year shows day, month and year
        {"W u", coded("\12 \11", 0)},
        {"", coded("", 0)},
        {"D.M.Y 01234567890123456789012345678", coded("\7.\4.\2 0123456789012345678901234", 0x70)},  // cut to 31
    };
    for (const auto& [text, stored] : cases) {
        EXPECT_EQ(DateFormatTable::code(text), stored) << text;
        EXPECT_TRUE(DateFormatTable::isCoded(stored)) << text;
    }
}

TEST(DateFormatCoding, DecodesToTheCodeNamesAndLeavesUncodedTextAsItIs) {
    EXPECT_EQ(DateFormatTable::decode(DateFormatTable::code("W, d B Y")), "W, d B Y");
    EXPECT_EQ(DateFormatTable::decode("D.M.Y"), "D.M.Y");
}

TEST(DateFormatTable, TheCountFollowsTheLastEntryThatShowsSomething) {
    DateFormatTable table = DateFormatTable::defaults();
    ASSERT_EQ(table.count(), 19);
    EXPECT_EQ(table.displayText(1), "D m Y");
    table.setText(30, "Y");
    EXPECT_EQ(table.count(), 30);
    table.setText(31, "Y");
    EXPECT_EQ(table.count(), 30);
    // Clearing entry 30 lets the count fall back to 19, and the table reread from the block's
    // bytes must agree.
    table.setText(30, "");
    const auto reread = DateFormatTable::read(*TableBlock::of(table.block().bytes()));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->count(), 19);
    EXPECT_EQ(reread->displayText(19), table.displayText(19));
    EXPECT_EQ(reread->displayText(0), "");
    EXPECT_EQ(reread->displayText(20), "");
}

TEST(DateFormatTable, AnEntryIsCodedInPlaceWhenItIsFirstUsedCoded) {
    DateFormatTable table;
    table.setText(1, "M/D/y");
    EXPECT_EQ(table.displayText(1), "M/D/y");
    EXPECT_EQ(table.codedEntry(1), coded("\4/\7/\1", 0x70));
    EXPECT_EQ(table.displayText(1), "M/D/y");
    EXPECT_EQ(table.codedEntry(2), "");
}

}  // namespace
}  // namespace pardo
