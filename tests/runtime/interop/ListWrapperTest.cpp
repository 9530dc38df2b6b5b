/*
 * Drives KesCBList, a view that works on a runtime's list through the callback, and its copies to
 * and from a memory table. The tests hold both ends: they change the ListValue and read through
 * the view, or the other way round. The view counts rows and columns from 0, while the list counts
 * lines and columns from 1. The view works only inside a call, so an InsideCall is alive around
 * every use. The last two tests cover views that have no list and views that got no memory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "InteropTesting.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/table/CKesMemTable.h"
#include "tests/support/ProcessLog.h"

namespace pardo::interop {
namespace {

using testing::InsideCall;
using testing::textOf;

/// A stand-in runtime with the list "rows" of columns a and b, seen through a list view, inside a call.
class ListView : public ::testing::Test {
protected:
    // The order of these members matters: the view looks its list up by name when it is built, so
    // the runtime, the call and the list must exist by then. They are destroyed in reverse, with
    // the view first.
    StandInRuntime runtime;
    InsideCall call;
    ListValue& list = runtime.list("rows", {"a", "b"});
    KesCBList view{"rows", engineCallback};

    void fill(int lines) {
        for (int line = 1; line <= lines; ++line) {
            ASSERT_EQ(list.appendRow(), ErrorCode::None);
            list.setCellAt(line, 1, Value::ofText("a" + std::to_string(line)));
            list.setCellAt(line, 2, Value::ofText("b" + std::to_string(line)));
        }
    }
    std::string cell(int line, int column) { return textOf(list.copyOfCell(line, column)); }
};

TEST_F(ListView, KnowsItsColumnsAndLines) {
    fill(3);
    EXPECT_EQ(view.getNoOfColumns(), 2u);
    EXPECT_EQ(view.getColumnName(1).toUtf8(), "b");
    // Past the last column or row, the view answers with an empty text and not with an error.
    EXPECT_EQ(view.getColumnName(2).toUtf8(), "");
    EXPECT_EQ(view.getNoOfRows(), 3u);
    EXPECT_EQ(view.getListName().toUtf8(), "rows");
    EXPECT_EQ(view.getStringValue(2, 0).toUtf8(), "a3");
    EXPECT_EQ(view.getStringValue(3, 0).toUtf8(), "");
}

TEST_F(ListView, WritingBeyondTheEndAppendsLines) {
    view.setValue(4, 1, "five");
    EXPECT_EQ(list.rowCount(), 5);
    EXPECT_EQ(cell(5, 2), "five");
    // A number is stored as its digits.
    view.setValue(0, 0, 42u);
    EXPECT_EQ(cell(1, 1), "42");
}

TEST_F(ListView, AFullListStopsGrowing) {
    list.setMaxLines(3);
    view.setValue(10, 0, "far");
    // Row 10 would need eleven lines. Growth ends at the limit of three, and the text is dropped.
    EXPECT_EQ(list.rowCount(), 3);

    CKesMemTable table(2, 5);
    for (size_t row = 0; row < 5; ++row) table.setValue(0, row, KesString(u"t" + std::u16string(1, u'0' + row)));
    view.setTable(&table);  // the lines that fit take the table's first rows
    EXPECT_EQ(list.rowCount(), 3);
    // The table holds "t0" to "t4". Three lines fit, so the last of them has "t2".
    EXPECT_EQ(cell(3, 1), "t2");
}

TEST_F(ListView, ReadsLongCellsWhole) {
    fill(1);
    // Far more than the 255 characters that a length byte can tell, so the cell can't come back as
    // one such text.
    list.setCellAt(1, 2, Value::ofText(std::string(3000, 'x')));
    EXPECT_EQ(view.getStringValue(0, 1).length(), 3000u);
    CKesMemTable table;
    view.getTable(&table);
    EXPECT_EQ(table.getKesStringValue(1, 0).length(), 3000u);
}

TEST_F(ListView, RemovesLinesByRow) {
    fill(3);
    EXPECT_TRUE(view.removeLine(0));
    EXPECT_EQ(cell(1, 1), "a2");
    // Two lines are left, rows 0 and 1, so row 2 is already past the end.
    EXPECT_FALSE(view.removeLine(2));
    EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(ListView, MakesOneCellNullAndKeepsTheOthers) {
    fill(3);
    EXPECT_TRUE(view.setNull(1, 0));
    EXPECT_TRUE(list.copyOfCell(2, 1).isNull());
    EXPECT_EQ(cell(2, 2), "b2");
    EXPECT_EQ(cell(1, 1), "a1");
    EXPECT_TRUE(view.isNull(1, 0));
    EXPECT_FALSE(view.isNull(1, 1));
}

TEST_F(ListView, CopiesIntoATable) {
    fill(2);
    list.setCellAt(2, 1, [] {
        Value null;
        null.setNull(DataType::Character, 0);
        return null;
    }());
    // Starts without columns; getTable creates them from the list and uses each column's name as
    // both its physical and its logical name.
    CKesMemTable table;
    ASSERT_TRUE(view.getTable(&table));
    ASSERT_EQ(table.getColumnCount(), 2u);
    ASSERT_EQ(table.getRowCount(), 2u);
    EXPECT_EQ(table.getColPhysName(0).toUtf8(), "a");
    EXPECT_EQ(table.getColLogName(1).toUtf8(), "b");
    // The table takes the column first and then the row, the reverse of the view's getters.
    EXPECT_EQ(table.getKesStringValue(1, 0).toUtf8(), "b1");
    EXPECT_TRUE(table.isFieldNull(0, 1));
    EXPECT_EQ(table.getKesStringValue(1, 1).toUtf8(), "b2");
}

TEST_F(ListView, ReplacesItsLinesFromATable) {
    fill(5);
    CKesMemTable table(3, 2);
    table.setValue(0, 0, "x1");
    table.setValue(1, 0, "y1");
    // The list has two columns, so the table's third has nowhere to go and is passed over.
    table.setValue(2, 0, "ignored");
    table.setValue(0, 1, "x2");
    table.setFieldNull(1, 1, true);
    ASSERT_TRUE(view.setTable(&table));
    // The table's rows replace the lines altogether: five become two.
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(cell(1, 1), "x1");
    EXPECT_EQ(cell(1, 2), "y1");
    EXPECT_EQ(cell(2, 1), "x2");
    EXPECT_TRUE(list.copyOfCell(2, 2).isNull());
    EXPECT_TRUE(runtime.value("a").isNull());  // the column fields end up null
}

TEST_F(ListView, GrowsToTheTablesRows) {
    CKesMemTable table(1, 4);
    for (size_t row = 0; row < 4; ++row) table.setValue(0, row, KesString(u"\u00e9" + std::u16string(1, u'0' + row)));
    ASSERT_TRUE(view.setTable(&table));
    ASSERT_EQ(list.rowCount(), 4);
    // Two literals, because in one the 3 would count as another hex digit of the escape.
    EXPECT_EQ(cell(4, 1),
              "\xE9"
              "3");
    // The table has one column, so the list's second is left null and not empty.
    EXPECT_TRUE(list.copyOfCell(4, 2).isNull());
}

TEST(ListViewUnbound, DoesNothing) {
    StandInRuntime runtime;
    const InsideCall call;
    KesCBList view("nothing", engineCallback);
    view.setValue(3, 0, "x");
    EXPECT_EQ(view.getNoOfRows(), 0u);
    EXPECT_EQ(view.getNoOfColumns(), 0u);
    EXPECT_FALSE(view.removeLine(0));
    CKesMemTable table(2, 2);
    // Copying from no list succeeds and clears the table's two rows. A view without state, further
    // down, returns false and leaves the table as it was.
    EXPECT_TRUE(view.getTable(&table));
    EXPECT_EQ(table.getRowCount(), 0u);
}

TEST_F(ListView, WithoutMemoryForItsStateAViewLogsItAndDoesNothing) {
    fill(2);
    const test::ProcessLog log;
    std::vector<std::unique_ptr<KesCBList>> views;
    {
        // State allocation fails only while this object lives, so the block covers just the three
        // constructors, and the view built at the end of the test works again.
        const KesCBList::FailingStateAllocation failing;
        views.push_back(std::make_unique<KesCBList>("rows", engineCallback));
        views.push_back(std::make_unique<KesCBList>(KesString("rows"), engineCallback));
        views.push_back(std::make_unique<KesCBList>());
    }
    const std::string logged = log.text();
    size_t entries = 0;
    // Moves one character past each match to find the next. There must be one entry for each view,
    // whichever constructor made it.
    for (size_t at = logged.find("Failed creating KesCBList instance."); at != std::string::npos;
         at = logged.find("Failed creating KesCBList instance.", at + 1))
        ++entries;
    EXPECT_EQ(entries, views.size()) << logged;
    EXPECT_NE(logged.find("ERROR"), std::string::npos) << logged;

    KesCBList& inert = *views.front();
    EXPECT_EQ(inert.getNoOfColumns(), 0u);
    EXPECT_EQ(inert.getColumnName(0).toUtf8(), "");
    EXPECT_EQ(inert.getNoOfRows(), 0u);
    EXPECT_EQ(inert.getListName().toUtf8(), "");
    EXPECT_EQ(inert.getStringValue(0, 0).toUtf8(), "");
    KesString untouched("kept");
    // A failed read leaves the caller's string alone, so the return value alone tells that nothing
    // was read.
    EXPECT_FALSE(inert.getStringValue(0, 0, untouched));
    EXPECT_EQ(untouched.toUtf8(), "kept");
    EXPECT_EQ(inert.getShortValue(0, 0), 0);
    EXPECT_EQ(inert.getLongValue(0, 0), 0u);
    EXPECT_FALSE(inert.isNull(0, 0));

    inert.setValue(5, 0, "far");
    inert.setValue(0, 0, KesString("x"));
    inert.setValue(0, 1, 7u);
    inert.setFldRef(0, 0, 1);
    EXPECT_FALSE(inert.removeLine(0));
    EXPECT_FALSE(inert.setNull(0, 0));
    inert.clear();
    inert.reinit();
    CKesMemTable table(1, 1);
    table.setValue(0, 0, "t");
    EXPECT_FALSE(inert.setTable(&table));
    EXPECT_FALSE(inert.getTable(&table));
    EXPECT_EQ(table.getKesStringValue(0, 0).toUtf8(), "t");
    // Row 5 would have made the list grow, so two lines and unchanged cells show that none of the
    // writes got through.
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(cell(1, 1), "a1");
    EXPECT_EQ(cell(2, 2), "b2");

    KesCBList afterwards("rows", engineCallback);
    EXPECT_EQ(afterwards.getNoOfRows(), 2u);
}

}  // namespace
}  // namespace pardo::interop
