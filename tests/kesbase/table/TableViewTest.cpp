/*
 * Tests a view that shows a table's columns in another order, under a schema of its own, without
 * copying cells. Until a column is mapped the view passes everything through; after that only
 * mapped columns show data and gaps read as null. String writes reach the table through the
 * mapping, and reads never enlarge it. The fixture attaches the view to a table of three columns
 * and two rows.
 */
#include <gtest/gtest.h>

#include "kesbase/table/CKesTableView.h"
#include "tests/support/Tables.h"

using namespace test;

namespace {

class TableView : public testing::Test {
protected:
    CKesMemTable table = tableOf({{"a", "1", "€"}, {"b", kNullCell, "ü"}}, {"x", "y", "z"});
    CKesTableView view{&table};
};

TEST_F(TableView, ShowsTheTableUntilColumnsAreMapped) {
    EXPECT_EQ(rowsOf(view), rowsOf(table));
    EXPECT_THAT([&] { view.getStringValue(3, 0); }, failsWith<KesException>("X != -1"));

    // The table's column comes first and the place in the view second, so z appears at the front.
    // View column 1 stays without a source.
    view.mapColumn(2, 0);
    view.mapColumn(0, 2);
    EXPECT_EQ(rowsOf(view), (Rows{{"€", kNullCell, "a"}, {"ü", kNullCell, "b"}}));
    EXPECT_EQ(view.getStringValue(50, 0), "");
    // The search by name gives the column's number in the table, not its place in the view.
    EXPECT_EQ(view.getColNumberByPhysName("z"), 2U);
    EXPECT_EQ(rowsOf(*view.getMappingTable()), (Rows{{"2", "0"}, {"0", "2"}}));
    EXPECT_THAT([&] { view.column(1); }, failsWith<KesException>("X > -1"));
    EXPECT_THAT([&] { view.mapColumn(3, 0); }, failsWith<KesException>("> p_ulPhysCol"));
}

TEST_F(TableView, HasASchemaOfItsOwn) {
    view.setColPhysName(1, "mine");
    view.setPhysName("physical");
    view.setLogName("logical");
    view.setColumnCount(5);
    EXPECT_EQ(view.getColPhysName(0), "x");
    EXPECT_EQ(view.getColPhysName(1), "mine");
    // Beyond the table's columns the name is the plain position counted from 0.
    EXPECT_EQ(view.getColPhysName(4), "4");
    EXPECT_EQ(table.getColPhysName(1), "y");
    EXPECT_THAT([&] { view.isFieldNull(5, 0); }, failsWith<KesException>("X != -1 && Y != -1"));

    view.resetSchema();
    EXPECT_EQ(view.getPhysName(), "");
    view.setColumnCount(2);
    // Setting the column count sets up the schema again. The physical name and the table's column
    // names return, while the logical name and "mine" are gone.
    EXPECT_EQ(view.getPhysName(), "physical");
    EXPECT_EQ(view.getLogName(), "");
    EXPECT_EQ(view.getColPhysName(1), "y");
}

TEST_F(TableView, PassesOnlyStringWrites) {
    view.mapColumn(1, 0);
    view.setValue(0, 1, KesString("2"));
    // A write to a view column without a source is dropped and raises no error.
    view.setValue(1, 1, KesString("dropped"));
    EXPECT_EQ(rowsOf(table)[1], (std::vector<std::string>{"b", "2", "ü"}));
    EXPECT_THAT([&] { view.setValue(0, 0, 5); }, failsWith("Wrong call to abstract parent class"));
    view.setWritable(false);
    EXPECT_THAT([&] { view.setValue(0, 0, KesString("3")); }, failsWith<KesException>("immutable view"));
    // Reading past the end yields empty text or 0. The same read on the table itself would add
    // rows.
    EXPECT_EQ(view.getStringValue(0, 5), "");
    EXPECT_EQ(view.getLongValue(0, 5), 0);
    EXPECT_EQ(table.getRowCount(), 2U) << "other threads may be reading it";
}

TEST_F(TableView, NeedsATable) {
    view.init();
    EXPECT_THAT([&] { view.getRowCount(); }, failsWith<KesException>("m_attTable != NULL"));
    EXPECT_THAT([&] { view.attach(nullptr); }, failsWith<KesException>("m_attTable != NULL"));
}

TEST_F(TableView, IsCopiedAsItShowsTheTable) {
    view.mapColumn(2, 0);
    view.mapColumn(1, 1);
    const Rows shown = rowsOf(view);

    CKesMemTable bytes = tableOf({{"first"}});
    bytes.appendTable(&view);
    EXPECT_EQ(rowsOf(bytes), (Rows{{"first", kNullCell, kNullCell}, shown[0], shown[1]}));

    CKesMemTable limited(1);
    limited.column(0)->setMaxWidth(2);
    // A value wider than the column's limit makes appending fail instead of being cut.
    EXPECT_THAT([&] { limited.appendTable(&view); }, failsWith("Data truncation"));

    // The view reads from the very table that is being replaced, so its cells must be taken over
    // before the old ones go.
    table.assign(&view);
    EXPECT_EQ(rowsOf(table), shown);
    EXPECT_EQ(table.getColNumberByPhysName("z"), 0U);
}

}  // namespace
