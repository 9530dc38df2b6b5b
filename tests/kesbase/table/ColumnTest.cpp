/*
 * Tests a single column: how it lays out cells and null marks, converts between encodings, and
 * reacts when a value does not fit. Cells of one fixed width lie end to end, padded with zeros,
 * while nulls are kept in a separate array of bytes. Writing a wider value widens the column, and
 * writing a UTF-16 string to a byte column switches it to UTF-16. The last argument of most writes
 * decides whether a value that is too long throws or is cut.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kesbase/table/CKesTableColumn.h"
#include "kesbase/table/ColumnReader.h"
#include "tests/support/Tables.h"

using namespace std::literals;
using test::failsWith;

namespace {

// Gives the cell at its full width, with the zero padding that textOf leaves out.
std::string rawCell(const CKesTableColumn& column, size_t row) {
    return std::string(column.getRawValue(row).view());
}

std::string textOf(const CKesTableColumn& column, size_t row) {
    return column.getStringValue(row).toUtf8();
}

TEST(Column, WidensByHalfAndLaysCellsEndToEnd) {
    CKesTableColumn column;
    EXPECT_EQ(column.getDataPtr(0), nullptr);
    column.setValue(2, "abc", true);
    // Without a length the terminator counts too: "abc" needs 4 bytes, and half as much again
    // makes 6. With a length it does not: 7 bytes become 10.5, rounded down to 10.
    EXPECT_EQ(column.getWidth(), 6U);
    column.setValue(0, "1234567", 7, true);
    EXPECT_EQ(column.getWidth(), 10U);

    EXPECT_EQ(std::string_view(column.getPtr(0), 30), "1234567\0\0\0"s + std::string(10, '\0') + "abc\0\0\0\0\0\0\0"s);
    // getPtr takes a byte offset and getDataPtr a row. At width 10, row 2 starts at byte 20.
    EXPECT_EQ(column.getPtr(20), column.getDataPtr(2));
    // A null byte is 1 for null and 0 for a value. Room is made for 1000 rows at once, and those
    // not yet written are marked null.
    EXPECT_EQ(std::string_view(column.getNullPtr(), column.getNullLength()), "\0\1\0"s + std::string(997, '\1'));
}

/// A reader hands out UTF-16 cells in place only where they start at an even address.
TEST(Column, KeepsUtf16CellsAlignedAsItWidens) {
    CKesTableColumn column;
    std::u16string text;
    for (size_t row = 0; row < 40; ++row) {
        text += u'\u0100';
        column.setText(row, text);
        // Half as much again can be an odd number, which would put every second cell at an odd
        // address.
        EXPECT_EQ(column.getWidth() % sizeof(char16_t), 0U) << row;
    }
    kes::ColumnReader reader(&column);
    for (size_t row = 0; row < 40; ++row) {
        EXPECT_EQ(reader.utf16(row), text.substr(0, row + 1)) << row;
        // Equal addresses show that the reader returned the stored cell and not a copy.
        EXPECT_EQ(static_cast<const void*>(reader.utf16(row).data()), column.getDataPtr(row)) << row;
    }
}

TEST(Column, KeepsCellsOfManyBlocksWhenTheWidthChanges) {
    CKesTableColumn column;
    // With 7 rows to a block, the 100 rows spread over 15 blocks, so a change of width has to move
    // cells across many block borders.
    column.setBlockSize(7);
    for (int64_t row = 0; row < 100; ++row) column.setValue(static_cast<size_t>(row), row * 1000 + 111, true);
    column.setWidth(40, true);
    EXPECT_EQ(textOf(column, 99), "99111");
    column.setWidth(4, true);
    EXPECT_EQ(textOf(column, 1), "1111");
    // Row 98 held "98111"; narrowing to 4 bytes keeps its first four digits.
    EXPECT_EQ(textOf(column, 98), "9811");
    // Clearing the null mark of a row past the end creates that row, with zeros as its content.
    column.setNull(100, false);
    EXPECT_EQ(rawCell(column, 100), "\0\0\0\0"s);
}

TEST(Column, NeverShowsOldBytesAgain) {
    CKesTableColumn column;
    column.setValue(0, "secret", true);
    column.setValue(1, "secret", true);
    column.setValue(0, "ab", 2, true);
    // "secret" with its terminator made the width 10, so the shorter value must clear the 8 bytes
    // behind it.
    EXPECT_EQ(rawCell(column, 0), "ab" + std::string(8, '\0'));

    column.resize(1);
    // The row that comes back is null. Its mark is then taken away to look at the bytes beneath,
    // which must not be the dropped "secret".
    column.resize(2);
    EXPECT_TRUE(column.isNull(1));
    column.setNull(1, false);
    EXPECT_EQ(rawCell(column, 1), std::string(10, '\0'));
}

TEST(Column, TellsNullFromEmpty) {
    CKesTableColumn column;
    column.setValue(0, KesString::null(), true);
    column.setValue(1, KesString(), true);
    // Neither an empty text given with length 0 nor a null adds a row past the end, so the count
    // stays at 2.
    column.setValue(50, "", 0, true);
    column.setNull(60, true);
    EXPECT_EQ(column.getRowCount(), 2U);
    EXPECT_TRUE(column.getStringValue(0).isNull());
    EXPECT_TRUE(column.getRawValue(0).isNull());
    EXPECT_FALSE(column.getStringValue(1).isNull());
    // A row past the end counts as null, yet its string value is empty and not null.
    EXPECT_FALSE(column.getStringValue(7).isNull());
    EXPECT_TRUE(column.isNull(7));
}

TEST(Column, ReadsAndWritesNumbersInEveryEncoding) {
    for (const char* encoding : {"", "UTF-16", "UTF-8", "UTF-32LE", "ibm-37"}) {
        SCOPED_TRACE(encoding);
        CKesTableColumn column;
        column.setPhysEncoding(encoding);
        column.setValue(0, int64_t{-1234}, true);
        column.setValue(1, 12.5L, true);
        column.setValue(3, " 42abc", true);
        EXPECT_EQ(column.getIntValue(0), -1234);
        // Floating point values are stored as text with six decimals.
        EXPECT_EQ(textOf(column, 1), "12.500000");
        EXPECT_EQ(column.getFloatValue(1), 12.5L);
        EXPECT_EQ(column.getIntValue(2), 0);
        // Leading blanks are skipped and reading stops at the first character that is no digit.
        // Row 2, never written, reads as 0.
        EXPECT_EQ(column.getUintValue(3), 42U);
    }
}

TEST(Column, RefusesOrCutsValuesAboveTheMaximumWidth) {
    CKesTableColumn column;
    column.setMaxWidth(5);
    column.setValue(0, "abcd", true);
    // Five letters and their terminator need 6 bytes, one more than allowed, whereas "abcd" just
    // fitted.
    EXPECT_THAT([&] { column.setValue(0, "vwxyz", true); }, failsWith("Data truncation"));
    EXPECT_THAT([&] { column.setValue(0, "uvwxyz", 6, true); }, failsWith("Data truncation"));
    EXPECT_THAT([&] { column.setValue(0, 1.5L, true); }, failsWith("Data truncation"));
    // A UTF-16 string would switch the column to two bytes a character, and "abcd" alone would
    // then need 8 bytes. The refused switch must leave the old text readable.
    EXPECT_THAT([&] { column.setValue(0, KesString(u"xy"), true); }, failsWith("Data truncation"));
    EXPECT_EQ(textOf(column, 0), "abcd");
    column.setValue(0, "uvwxyz", false);
    EXPECT_EQ(textOf(column, 0), "uvwxy");

    column.setPhysEncoding("UTF-8");
    EXPECT_THAT([&] { column.setValue(0, "\xE4\xE4\xE4", true); }, failsWith("Data truncation"));
    // In UTF-8 the three umlauts take 6 bytes. Cutting at 5 would split the last one, so only two
    // whole characters are kept.
    column.setValue(0, "\xE4\xE4\xE4", false);
    EXPECT_EQ(textOf(column, 0), "ää");
}

TEST(Column, SwitchesToUtf16ForTheFirstUnicodeValue) {
    CKesTableColumn column;
    column.setValue(0, "gr\xF6\xDF", true);
    // This write converts the whole column: row 0 must keep its text in the new encoding, and the
    // skipped row 1 must stay null.
    column.setValue(2, KesString(u"€😀"), true);
    column.setValue(3, "\xE9", true);
    EXPECT_EQ(column.getPhysDataType(), eColumnDataType::Unicode);
    EXPECT_EQ(column.getPhysEncoding(), "UTF-16");
    EXPECT_EQ(textOf(column, 0), "größ");
    EXPECT_TRUE(column.isNull(1));
    EXPECT_EQ(textOf(column, 2), "€😀");
    // Bytes written after the switch are converted as well: \xE9 becomes the unit 00E9, low byte
    // first.
    EXPECT_EQ(rawCell(column, 3).substr(0, 4), "\xE9\0\0\0"s);
}

TEST(Column, StoresTextInItsOwnEncoding) {
    CKesTableColumn column;
    column.setPhysEncoding("US-ASCII");
    column.setValue(0, "\xE9", true);
    // A character that the encoding lacks is stored as a numeric character reference.
    EXPECT_EQ(textOf(column, 0), "&#xE9;");

    column.setPhysDataType(eColumnDataType::Unicode);
    column.setPhysEncoding("UTF-8");
    column.setValue(0, "\xE9", true);
    column.setValue(1, KesString(u"€"), true);
    EXPECT_EQ(column.getStoredText(0), "é");
    EXPECT_EQ(column.getStoredText(1), "€");
}

TEST(Column, ChangesItsEncodingWholeOrNotAtAll) {
    CKesTableColumn column;
    column.setValue(0, KesString(u"abc"), true);
    column.setValue(2, KesString(u"Ā€"), true);
    // The byte encoding has no place for the text of row 2. Row 0 could be converted, but the
    // failure must leave it as it was too.
    EXPECT_THAT([&] { column.changeEncoding("iso8859-1"); }, failsWith<KesException>("Failed to convert data"));
    EXPECT_THAT([&] { column.changeEncoding("no such"); }, failsWith<KesException>("Failed to convert data"));

    // The first round asks for the encoding that the column already has, which also counts as
    // success.
    for (const char* encoding : {"UTF-16", "UTF-8", "UTF-16BE", "UTF-16"}) {
        EXPECT_TRUE(column.changeEncoding(encoding));
        EXPECT_EQ(column.getPhysEncoding(), encoding);
        EXPECT_EQ(textOf(column, 0), "abc");
        EXPECT_TRUE(column.isNull(1));
        EXPECT_EQ(textOf(column, 2), "Ā€");
    }
}

TEST(Column, StaysAsItWasWhenItCannotSwitchToUtf16) {
    CKesTableColumn column;
    column.setPhysEncoding("UTF-8");
    column.setValue(0, "fine", true);
    // Given with a length, the byte is stored unconverted, and FF can never occur in valid UTF-8.
    // The switch to UTF-16 then fails on row 1.
    column.setValue(1, "\xFF", 1, true);
    EXPECT_THAT([&] { column.setValue(2, KesString(u"x"), true); },
                failsWith<KesException>("Invalid data for encoding 'UTF-8' in row 1"));
    EXPECT_EQ(column.getStoredText(0), "fine");
    EXPECT_TRUE(column.getStringValue(1).isNull());
}

TEST(Column, AppendsAcrossWidthsAndEncodings) {
    CKesTableColumn narrow;
    narrow.setValue(1, "\xE4\0b", 3, true);
    CKesTableColumn wide;
    wide.setValue(0, "a long text", true);
    wide.append(&narrow);
    // Appending a column to itself must stop at the rows it had before. One row and two from
    // narrow make 3, doubled to 6, so row 5 repeats row 2.
    wide.append(&wide);
    ASSERT_EQ(wide.getRowCount(), 6U);
    EXPECT_TRUE(wide.isNull(4));
    EXPECT_EQ(rawCell(wide, 5).substr(0, 4), "\xE4\0b\0"s);

    CKesTableColumn utf8;
    utf8.setPhysEncoding("UTF-8");
    utf8.append(&narrow);
    EXPECT_TRUE(utf8.isNull(0));
    // As text the value ends at its embedded zero, though the raw append above carried the b
    // along.
    EXPECT_EQ(utf8.getStoredText(1), "ä");

    narrow.setMaxWidth(6);
    narrow.append(&wide);
    // Appending cuts to the maximum width without an error: "a long text" keeps its first 6 bytes.
    EXPECT_EQ(textOf(narrow, 2), "a long");
}

TEST(Column, KeepsNativeDataAwayFromText) {
    CKesTableColumn column;
    column.setNative(true);
    column.setWidth(sizeof(double), false);
    column.resize(1);
    const double value = 2.5;
    std::memcpy(column.getDataPtr(0), &value, sizeof value);
    // Copying bytes straight into the cell does not touch its null mark, which resize had set, so
    // it is cleared by hand.
    column.setNull(0, false);

    EXPECT_THAT([&] { column.getStringValue(0); }, failsWith("Reading string values from native columns"));
    EXPECT_THAT([&] { column.getIntValue(0); }, failsWith("Reading integer values from native columns"));
    EXPECT_THAT([&] { column.setValue(0, "x", true); }, failsWith("Writing string values to native columns"));
    CKesTableColumn copy(&column);
    EXPECT_TRUE(copy.isNative());
    EXPECT_EQ(rawCell(copy, 0), rawCell(column, 0));
    // Native bytes cannot be converted, so a different width is enough to make appending
    // impossible.
    copy.setWidth(4, true);
    EXPECT_THAT([&] { column.append(&copy); }, failsWith("Can only append native data of same width"));
}

TEST(Column, ReportsASizeThatNoMemoryHolds) {
    CKesTableColumn column;
    column.setValue(3, "kept", true);
    // The request fails before the existing cells are given up, so the old value can still be
    // read.
    EXPECT_THAT([&] { column.setWidth(SIZE_MAX / 2, true); }, failsWith("Could not get memory"));
    EXPECT_EQ(textOf(column, 3), "kept");
}

}  // namespace
