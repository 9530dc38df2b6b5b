/*
 * Tests the in-memory table as a whole: growth on access, limits, emptying, naming, copying,
 * sharing of columns and memory use. Most tests build a small table with tableOf, change it and
 * compare all cells through rowsOf, where kNullCell keeps null apart from empty text. The table
 * grows to fit writes and text reads, while null checks and raw reads leave its shape alone. The
 * last tests look at resident memory and at reading from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kesbase/table/ColumnReader.h"
#include "tests/support/Memory.h"
#include "tests/support/Tables.h"

using namespace test;

namespace {

TEST(Table, RefusesWhatAnImplementationDoesNotOffer) {
    CKesTable table;
    EXPECT_THAT([&] { table.getRowCount(); }, failsWith("Internal error. Wrong call to abstract parent class."));
}

TEST(MemTable, GrowsToWritesAndTextReadsOnly) {
    CKesMemTable table;
    EXPECT_TRUE(table.isFieldNull(3, 7));
    EXPECT_TRUE(table.getRawValue(3, 7).isNull());
    EXPECT_EQ(table.getDataPtr(3, 7), nullptr);
    EXPECT_EQ(table.getColumnCount(), 0U);

    table.setValue(1, 0, 42);
    // Reading text at column 2, row 1 enlarges the table from 2 by 1 to 3 by 2; the cell it
    // returns is null.
    EXPECT_TRUE(table.getKesStringValue(2, 1).isNull());
    table(0, 1) = "x";
    EXPECT_EQ(rowsOf(table), (Rows{{kNullCell, "42", kNullCell}, {"x", kNullCell, kNullCell}}));
    // Columns without a name are called by their position counted from 1, so index 2 is col_3.
    EXPECT_EQ(table.getColPhysName(2), "col_3");
}

TEST(MemTable, StopsGrowingAtItsLimits) {
    CKesMemTable table;
    EXPECT_THAT([&] { table.setValue(10000, 0, 1); }, failsWith("p_ulX < 10000"));
    EXPECT_THAT([&] { table.isFieldNull(0, UINT32_MAX); }, failsWith("p_ulY != -1"));
    // The limits are the highest allowed indexes and not counts: 2 and 10 permit 3 columns and 11
    // rows.
    table.setMaxSize(2, 10);
    table.setValue(2, 10, 1);
    EXPECT_THAT([&] { table.setValue(3, 0, 1); }, failsWith("over maximum table size"));
    EXPECT_THAT([&] { table.getLongValue(0, 11); }, failsWith("over maximum table size"));
    EXPECT_EQ(table.getColumnCount(), 3U);
    EXPECT_EQ(table.getRowCount(), 11U);
}

TEST(MemTable, EveryWayOfEmptyingLeavesNullCells) {
    const std::function<void(CKesMemTable&)> ways[] = {
        [](CKesMemTable& table) { table.resizeTable(2, 2); },
        [](CKesMemTable& table) { table.recycle(2, 0); },
        [](CKesMemTable& table) { table.setRowCount(0); },
        [](CKesMemTable& table) { table.clear(); },
    };
    // Each way must leave the two columns in place but no old cell visible. Writing to row 1
    // afterwards brings row 0 back into view, which has to be null.
    for (const auto& empty : ways) {
        CKesMemTable table = tableOf({{"old", "älter"}, {"old", "old"}});
        empty(table);
        table.setValue(0, 1, "new");
        EXPECT_EQ(rowsOf(table), (Rows{{kNullCell, kNullCell}, {"new", kNullCell}}));
    }
}

TEST(MemTable, ARecycledBlockKeepsItsMemory) {
    CKesMemTable table;
    // Writing row 999 first makes room for all 1000 rows. The later texts have the same length, so
    // nothing forces the column to move.
    table.setValue(0, 999, "0123456789");
    const char* cells = table.getColumn(0);
    table.recycle(1, 0);
    for (size_t row = 0; row < 1000; ++row) table.setValue(0, row, "9876543210");
    EXPECT_EQ(table.getColumn(0), cells);
}

TEST(MemTable, ReshapingKeepsCells) {
    CKesMemTable table = tableOf({{"a"}, {"b"}});
    table.resizeColumn(0, 1500, true);
    // The requested 1500 characters get one more byte for the terminator.
    EXPECT_EQ(table.getColumnWidth(0), 1501U);

    CKesMemTable schema = tableOf({}, {"x", "y"});
    schema.setLogDataType(1, eColumnDataType::Date);
    // Taking over a schema with more columns adds the missing ones as null and keeps the rows.
    table.assignMetadata(&schema);
    EXPECT_EQ(rowsOf(table), (Rows{{"a", kNullCell}, {"b", kNullCell}}));
    EXPECT_EQ(table.getColPhysName(1), "y");
    EXPECT_EQ(table.getLogDataType(1), eColumnDataType::Date);
}

TEST(MemTable, FindsColumnsByName) {
    CKesMemTable table = tableOf({{"1", "2", "3"}}, {"a", "b"});
    // Names move together with their cells, so "a" is found at index 1 and still leads to "1".
    table.swapColumns(0, 1);
    EXPECT_EQ(table.getStringValue(table.getColNumberByPhysName("a"), 0), "1");
    EXPECT_EQ(table.getColNumberByName("col_3", false), 2U);
    // A name made up from the position is found by the general search but not by the one for
    // physical names, as the column was never given it.
    EXPECT_THAT([&] { table.getColNumberByPhysName("col_3"); }, failsWith<KesException>("physical name: col_3"));
    EXPECT_THAT([&] { table.getColNumberByName("A", false); }, failsWith<KesException>("No such column with name: A"));
    // With true an unknown name adds a column, here the fourth, which the search for physical
    // names then finds as well.
    EXPECT_EQ(table.getColNumberByName("A", true), 3U);
    EXPECT_EQ(table.getColNumberByPhysName("A"), 3U);
    EXPECT_EQ(table.getColumnWidth(3), 32U);
}

TEST(MemTable, CopiesAreIndependentAndAppendingEvensOutTheShapes) {
    const CKesMemTable original = tableOf({{"a", kNullCell, "€"}}, {"x"});
    CKesMemTable copy = original;
    CKesMemTable other = tableOf({{"ü"}});
    copy.appendTable(&other);
    other.appendTable(&original);
    // Appending a table to itself doubles the rows it had at the start, so 2 become 4.
    other.appendTable(&other);
    EXPECT_EQ(copy.getColPhysName(0), "x");
    EXPECT_EQ(original.getRowCount(), 1U);
    EXPECT_EQ(rowsOf(copy), (Rows{{"a", kNullCell, "€"}, {"ü", kNullCell, kNullCell}}));
    EXPECT_EQ(
        rowsOf(other),
        (Rows{{"ü", kNullCell, kNullCell}, {"a", kNullCell, "€"}, {"ü", kNullCell, kNullCell}, {"a", kNullCell, "€"}}));
}

TEST(MemTable, FillsRowByRow) {
    CKesMemTable table;
    // A column can be added only once a line has been started.
    EXPECT_THAT([&] { table.addCol("x"); }, failsWith("m_curCol >= 0"));
    // An empty line adds no row.
    table.addLineFromString("", "::");
    // Two separators in a row give an empty cell, but the one at the end does not open a fourth.
    table.addLineFromString(u"a::::€::", "::");
    const CKesMemTable source = tableOf({{"b", kNullCell, "ü€"}});
    table.appendRow(&source, 0);
    // The null cell of the appended row arrives as empty text.
    EXPECT_EQ(rowsOf(table), (Rows{{"a", "", "€"}, {"b", "", "ü€"}}));
    EXPECT_EQ(table.rowByName(0, "b"), 1U);
    // An unknown name gives 2, the row after the last.
    EXPECT_EQ(table.rowByName(0, "c"), 2U);
}

TEST(MemTable, CopiesItsOwnCellToAFarRow) {
    CKesMemTable table = tableOf({{"value"}});
    // The source lies in the very table that grows for this write, so its bytes must still be
    // readable when the storage moves.
    table.setValue(0, 100000, table.getRawValue(0, 0));
    table.setValue(0, 900000, table.getDataPtr(0, 0));
    EXPECT_EQ(table.getStringValue(0, 100000), "value");
    EXPECT_EQ(table.getStringValue(0, 900000), "value");
}

TEST(MemTable, ImportsTheColumnsThatAnotherTableExports) {
    CKesMemTable source = tableOf({{"a", "€"}, {kNullCell, ""}});
    CKesMemTable target;
    for (size_t column = 0; column < source.getColumnCount(); ++column) {
        // The null marks travel apart from the cells. Without them the null cell and the empty one
        // would look alike, both being zeros.
        const CKesBuffer nulls(source.getColumnNulls(column), source.getColumnNullLength(column));
        target.importColumn(column, source.getColumnData(column), nulls, source.getColumnWidth(column),
                            source.getLogDataType(column), source.getPhysDataType(column),
                            source.getPhysEncoding(column));
    }
    EXPECT_EQ(rowsOf(target), rowsOf(source));
}

TEST(MemTable, LendsAndHandsOverColumns) {
    CKesMemTable owner = tableOf({{"a", "b"}});
    {
        CKesMemTable borrower;
        // This column is only lent, while the next one passes to the borrower for good and leaves
        // null cells behind in the owner.
        borrower.attachColumn(0, *owner.column(1));
        borrower.attachColumn(1, owner.forgetColumn(0));
        borrower.setRowCount(1);
        EXPECT_EQ(rowsOf(borrower), (Rows{{"b", "a"}}));
        // Neither emptying the borrower nor its end may touch the lent column, which the owner
        // reads again below.
        borrower.setRowCount(0);
    }
    EXPECT_EQ(rowsOf(owner), (Rows{{kNullCell, "b"}}));
}

TEST(MemTable, OneHugeValueCostsLittleMoreThanItsSize) {
    constexpr size_t kRows = 100;
    const std::string huge = std::string(500000, 'x') + '\0' + std::string(500000, 'y');
    Rows expected(kRows);
    CKesMemTable table(1, kRows);
    [[maybe_unused]] const size_t before = residentKilobytes();
    for (size_t row = 0; row < kRows; ++row) {
        // Row 1 grows half way through, so rows already written must be widened and later ones are
        // written at the new width. The small number it held is put back in the copy further down.
        if (row == kRows / 2) table.setValue(0, 1, huge.data(), huge.size());
        table.setValue(0, row, static_cast<int>(row));
        expected[row] = {std::to_string(row)};
    }
    CKesMemTable copy(table);
#ifndef __SANITIZE_THREAD__  // which keeps a shadow of every byte that is read
    // At this width 100 rows span more than 100 megabytes. Table and copy together must stay below
    // half of one such span, so untouched padding may not take up real memory.
    EXPECT_LT(residentKilobytes(), before + kRows * table.getColumnWidth(0) / 1024 / 2);
#endif
    EXPECT_EQ(copy.getRawValue(0, 1).view().substr(0, huge.size()), huge);

    copy.setValue(0, 1, "1");
    // Only the first byte may remain, even though a million bytes of the old value lay behind it.
    EXPECT_EQ(copy.getRawValue(0, 1).view().find_last_not_of('\0'), 0U);
    for (const size_t width : {100000, 3}) {
        copy.resizeColumn(0, width, true);
        EXPECT_EQ(rowsOf(copy), expected);
    }
    table.clear();
    // Three times the value's size reaches beyond the end of row 1, where the huge value was
    // stored.
    EXPECT_EQ(table.getColumnData(0).view().substr(0, 3 * huge.size()).find_first_not_of('\0'), std::string::npos);
}

TEST(MemTable, ServesManyReadersAtOnce) {
    constexpr size_t kRows = 2000;
    CKesMemTable table(3);
    table.setPhysDataType(1, eColumnDataType::Unicode);
    table.setPhysEncoding(2, "Shift_JIS");
    // Cells are numbered across the three columns, so cell 7 is column 1, row 2. Each column
    // stores its numbers in a different encoding.
    for (size_t cell = 0; cell < 3 * kRows; ++cell) table.setValue(cell % 3, cell / 3, static_cast<int>(cell));

    std::atomic<int> wrong = 0;
    const auto readAll = [&] {
        auto readers = kes::readersOf(table);
        for (size_t cell = 0; cell < 3 * kRows; ++cell) {
            const size_t column = cell % 3;
            const std::string expected = std::to_string(cell);
            wrong += table.getStringValue(column, cell / 3) != expected || readers[column].utf8(cell / 3) != expected ||
                     table.getUintValue(column, cell / 3) != cell;
        }
    };
    { const std::jthread threads[] = {std::jthread(readAll), std::jthread(readAll), std::jthread(readAll)}; }
    // The block above ends only when its threads have been joined, so the count is final here.
    EXPECT_EQ(wrong, 0);
}

}  // namespace
