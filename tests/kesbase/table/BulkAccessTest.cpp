/*
 * Exercises the readers and writers that give access to whole columns, over tables and over views.
 * Values go in through a writer as UTF-8, UTF-16 or plain bytes and come out through a reader in
 * either Unicode form, whatever encoding the column stores. A reader may be made before the rows
 * are written and still sees later writes.
 */
#include <gtest/gtest.h>

#include "kesbase/foundation/text/Utf.h"
#include "kesbase/table/CKesTableView.h"
#include "kesbase/table/ColumnWriter.h"
#include "tests/support/Tables.h"

using namespace test;

namespace {

TEST(BulkAccess, ReadsAndWritesBothFormsWhateverTheColumnHolds) {
    const std::vector<std::string> texts = {"ab", "", "größe", "plain text that is longer than a few words", "x"};
    for (const char* encoding : {"", "UTF-16", "UTF-8", "ibm-37", "UTF-16BE"}) {
        for (const size_t width : {0U, 99U}) {  // an odd width puts UTF-16 at odd addresses
            SCOPED_TRACE(encoding);
            CKesMemTable table(1, 0, width);
            table.setPhysDataType(0, eColumnDataType::Unicode);
            table.setPhysEncoding(0, encoding);
            kes::ColumnWriter writer(table, 0);
            kes::ColumnReader reader(table, 0);
            for (size_t row = 0; row < texts.size(); ++row) writer.setUtf8(row, texts[row]);
            for (size_t row = 0; row < texts.size(); ++row) {
                EXPECT_FALSE(reader.isNull(row));
                EXPECT_EQ(reader.utf8(row), texts[row]);
                EXPECT_EQ(kes::toUtf8(reader.utf16(row)), texts[row]);
            }
            writer.setNull(0);
            EXPECT_TRUE(reader.isNull(0));
            EXPECT_EQ(reader.utf8(0), "");
            // The row after the last one reads as empty and does not fail.
            EXPECT_TRUE(reader.utf16(texts.size()).empty());
        }
    }
}

TEST(BulkAccess, ReadsCellsThatFillTheirWidth) {
    CKesMemTable table(2, 0, 4);
    table.setPhysDataType(1, eColumnDataType::Unicode);
    for (size_t row = 0; row < 2; ++row) {
        table.setValue(0, row, "abcd", 4);
        // Four bytes are the full width: "abcd" is four characters and "Āb" two UTF-16 units. No
        // terminator fits behind them, so a reader must stop at the width.
        table.setValue(1, row, u"Āb", 4);
    }
    auto readers = kes::readersOf(table);
    EXPECT_EQ(readers[0].utf8(0), "abcd");
    EXPECT_EQ(readers[1].utf8(0), "Āb");
}

TEST(BulkAccess, ReadsBytesOfEveryLengthWithAnUmlautAnywhere) {
    constexpr size_t kWidth = 20;
    constexpr char kUmlaut = '\xE4';
    std::vector<std::pair<std::string, std::string>> cells;  // stored bytes, and their UTF-8
    for (size_t length = 0; length < kWidth; ++length) {
        // When umlaut equals length the text has no umlaut at all. Lengths 0 to 19 thus give 1 + 2
        // + ... + 20 = 210 cells.
        for (size_t umlaut = 0; umlaut <= length; ++umlaut) {
            std::string bytes(length, static_cast<char>('a' + length));
            std::string utf8 = bytes;
            if (umlaut < length) {
                bytes[umlaut] = kUmlaut;
                utf8.replace(umlaut, 1, "\xC3\xA4");
            }
            cells.emplace_back(bytes, utf8);
        }
    }
    CKesMemTable table(1, 0, kWidth);
    kes::ColumnWriter writer(table, 0);
    for (size_t row = 0; row < cells.size(); ++row) writer.setText(row, cells[row].first);
    table.setRowCount(cells.size());
    kes::ColumnReader reader(table, 0);
    for (size_t row = 0; row < cells.size(); ++row) EXPECT_EQ(reader.utf8(row), cells[row].second) << row;

    // Each row now takes the text of the row before it, which is equally long or one byte shorter.
    // A leftover last byte of the old text would show up here.
    for (size_t row = 1; row < cells.size(); ++row) writer.setText(row, cells[row - 1].first);
    for (size_t row = 1; row < cells.size(); ++row) EXPECT_EQ(reader.utf8(row), cells[row - 1].second) << row;
}

TEST(BulkAccess, KeepsAByteColumnOnRequest) {
    CKesMemTable table(1, 1);
    kes::ColumnWriter writer(table, 0);
    EXPECT_TRUE(writer.setTextFromUtf8(0, "größe"));
    // The euro sign has no place in the byte column. The writer reports false and leaves the
    // earlier text, and the column is not turned into Unicode.
    EXPECT_FALSE(writer.setTextFromUtf8(0, "€"));
    // The e is escaped because a plain e after \xDF would be read as a further hex digit.
    EXPECT_EQ(table.column(0)->getStoredText(0), "gr\xF6\xDF\x65");
}

TEST(BulkAccess, WorksThroughViews) {
    CKesMemTable table = tableOf({{"a", "b"}});
    CKesTableView view(&table);
    view.mapColumn(1, 0);
    auto readers = kes::readersOf(view);
    EXPECT_EQ(readers[0].utf8(0), "b");
    EXPECT_TRUE(readers[1].isNull(0));

    // View column 1 has no table column behind it, so its write goes nowhere and "a" stays.
    for (auto& writer : kes::writersOf(view)) writer.setUtf16(0, u"€");
    EXPECT_EQ(rowsOf(table), (Rows{{"a", "€"}}));
}

TEST(BulkAccess, CopiesChosenRowsAcrossEncodings) {
    const CKesMemTable source = tableOf({{"a", "€"}, {"b", "x"}, {kNullCell, ""}});
    CKesMemTable target = tableOf({{"ü", "bytes"}});
    // Rows are appended in the order of this list, so the null row comes before "a".
    const size_t chosen[] = {2, 0};
    target.appendRows(source, chosen);
    EXPECT_EQ(rowsOf(target), (Rows{{"ü", "bytes"}, {kNullCell, ""}, {"a", "€"}}));
}

}  // namespace
