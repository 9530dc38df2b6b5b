#include <gtest/gtest.h>

#include <vector>

#include "runtime/builtin/searchlines/SearchLineTable.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

constexpr const char* kCustomersText = R"(class 1 Customers
    field name (Character 30)
    field city (Character 30)
    field total (Number 2 dp)
    field code (Character 8)
)";

using Rows = std::vector<int>;

/// A search class of a library with a file class whose fields the lines name.
class SearchLines : public testing::Test {
protected:
    SearchLines() {
        EXPECT_EQ(library.open((folder.path() / "Shop.df1").native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(library, kCustomersText);
        customers = library.findClass("Customers", ClassFilter{})->number;
        EXPECT_EQ(library.createClass("Find", LibraryClassKind::RowTable, number), DataFileError::None);
        source = std::make_unique<RowTableSource>(library, number);
        lines = std::make_unique<SearchLineTable>(*source);
    }
    ~SearchLines() override {
        lines.reset();
        source.reset();
        (void)library.close();
    }

    ItemRef field(int16_t n) const { return ItemRef(source->classScope(), static_cast<int32_t>(customers), n); }
    /// Item lines for the fields, in order, each given the sort order beside it (0 for none).
    void addItems(std::initializer_list<std::pair<int16_t, int32_t>> items) {
        for (const auto& [n, order] : items) {
            const int row = lines->insertLine(row_line::kField, 0, field(n));
            source->setCurrentRow(row);
            source->setSortPosition(order);
        }
    }
    std::vector<int32_t> orders() {
        std::vector<int32_t> result;
        for (int row = 1; row <= lines->rowCount(); ++row) result.push_back(lines->orderAt(row));
        return result;
    }

    test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    ClassNumber customers = 0;
    ClassNumber number = 0;
    std::unique_ptr<RowTableSource> source;
    std::unique_ptr<SearchLineTable> lines;
};

TEST_F(SearchLines, ALineIsOneDeeperThanTheDeeperOfItsNeighbouringConnectors) {
    addItems({{1, 0}});
    const int connector = lines->insertLine(row_line::kOr, 0);
    source->setCurrentRow(connector);
    source->setLevel(2, true);
    addItems({{2, 0}});
    (void)lines->insertLine(row_line::kComment, 0);
    EXPECT_EQ(lines->levels(false), (std::vector<int32_t>{3, 2, 3, 3}));
    EXPECT_EQ(lines->levels(true), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(SearchLines, AConnectorMovesOnlyWhereTheTableTakesTheLevel) {
    addItems({{1, 0}});
    const int connector = lines->insertLine(row_line::kAnd, 0);
    addItems({{2, 0}});
    EXPECT_TRUE(lines->moveLevel(connector, 1));
    EXPECT_EQ(lines->levels(false)[1], 1);
    EXPECT_TRUE(lines->moveLevel(connector, -1));
    EXPECT_FALSE(lines->moveLevel(connector, -1)) << "no level below the top";
    EXPECT_FALSE(lines->moveLevel(1, 1)) << "an item line has no level of its own";
    EXPECT_EQ(lines->levels(false)[1], 0);
}

TEST_F(SearchLines, AConnectorInsertedBeforeALineTakesItsLevel) {
    addItems({{1, 0}});
    const int first = lines->insertLine(row_line::kAnd, 0);
    source->setCurrentRow(first);
    source->setLevel(1, true);
    addItems({{2, 0}});
    const int made = lines->insertLine(row_line::kOr, 3);
    EXPECT_EQ(made, 3);
    source->setCurrentRow(made);
    EXPECT_EQ(source->level(), 2) << "the item line at row 3 lay one below the connector at level 1";
    EXPECT_EQ(lines->kindAt(4), row_line::kField);
}

TEST_F(SearchLines, FirstAndLastOrdersShiftTheOthers) {
    addItems({{1, 1}, {2, 2}, {3, 3}, {4, 0}});
    ASSERT_TRUE(lines->makeFirstOrder(3));
    EXPECT_EQ(orders(), (std::vector<int32_t>{2, 3, 1, 0}));
    ASSERT_TRUE(lines->makeFirstOrder(4)) << "a line without an order pushes every order down";
    EXPECT_EQ(orders(), (std::vector<int32_t>{3, 4, 2, 1}));
    ASSERT_TRUE(lines->makeLastOrder(4));
    EXPECT_EQ(orders(), (std::vector<int32_t>{2, 3, 1, 4}));
    lines->removeOrder(1);
    EXPECT_EQ(orders(), (std::vector<int32_t>{0, 2, 1, 3}));
    lines->clearOrders();
    EXPECT_EQ(orders(), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(SearchLines, ATenthOrderIsRefused) {
    for (int16_t n = 1; n <= 9; ++n) addItems({{static_cast<int16_t>(n % 4 + 1), 0}});
    // Nine lines of four items: give every line its own order, as a table of nine items would have.
    for (int row = 1; row <= 9; ++row) {
        source->setCurrentRow(row);
        source->setSortPosition(row);
    }
    addItems({{1, 0}});
    const std::vector<int32_t> before = orders();
    EXPECT_FALSE(lines->makeFirstOrder(10));
    EXPECT_FALSE(lines->makeLastOrder(10));
    EXPECT_EQ(orders(), before);
}

TEST_F(SearchLines, OrderOptionsAndTextsBelongToTheItem) {
    addItems({{1, 2}, {2, 1}, {1, 2}});
    lines->toggleOrderOption(1, 3);
    EXPECT_TRUE(line_order::hasOption(lines->orderRecordAt(3), 3));
    EXPECT_FALSE(line_order::hasOption(lines->orderRecordAt(2), 3));
    EXPECT_EQ(lines->orderAt(3), 2) << "an option keeps the order";
    ASSERT_TRUE(lines->makeFirstOrder(3));
    EXPECT_EQ(orders(), (std::vector<int32_t>{1, 2, 1}));
    EXPECT_TRUE(line_order::hasOption(lines->orderRecordAt(1), 3)) << "a new order keeps the options";

    lines->setLabelAndFormat(3, "Name\\#,##0");
    EXPECT_EQ(lines->labelAndFormat(1), "Name\\#,##0");
    EXPECT_EQ(lines->formatAt(1), "#,##0");
    EXPECT_EQ(lines->labelAndFormat(2), "");
    lines->setLabelAndFormat(1, "Only a label");
    EXPECT_EQ(lines->labelAndFormat(3), "Only a label");
}

TEST_F(SearchLines, FlagsOfSelectedLinesTakeTheOppositeOfTheFirst) {
    addItems({{1, 0}, {2, 0}, {3, 0}});
    source->setCurrentRow(2);
    source->setFlagBit1(true);
    const Rows chosen{1, 2};
    lines->toggleFlag(chosen, LineFlag::Second);
    EXPECT_TRUE(lines->hasFlag(1, LineFlag::Second));
    EXPECT_TRUE(lines->hasFlag(2, LineFlag::Second));
    lines->toggleFlag(chosen, LineFlag::Second);
    EXPECT_FALSE(lines->hasFlag(2, LineFlag::Second));
    EXPECT_FALSE(lines->hasFlag(3, LineFlag::First));
}

TEST_F(SearchLines, DeletingTheLastLineOfAnItemReleasesItsOrder) {
    addItems({{1, 1}, {2, 2}, {3, 3}, {2, 2}});
    std::vector<int16_t> left;
    const auto heard = [&](const ItemRef& item) { left.push_back(item.itemNumber()); };
    lines->deleteRows({4}, heard);
    EXPECT_EQ(orders(), (std::vector<int32_t>{1, 2, 3})) << "another line still names the item";
    EXPECT_TRUE(left.empty());
    lines->deleteRows({2}, heard);
    EXPECT_EQ(orders(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(left, (std::vector<int16_t>{2}));
    EXPECT_TRUE(lines->itemAt(2).sameItem(field(3)));
}

TEST_F(SearchLines, PastedOrdersFollowTheOnesInUse) {
    addItems({{1, 2}, {2, 0}, {3, 1}});
    const MemHandle copied = lines->copyRows(Rows{1, 3});
    lines->clearOrders();
    lines->deleteRows({1, 2, 3});
    for (int16_t n = 1; n <= 4; ++n) addItems({{n, 0}});
    for (int row = 1; row <= 4; ++row) {
        source->setCurrentRow(row);
        source->setSortPosition(row + 4);  // orders 5 to 8
    }
    const std::vector<int> made = lines->pasteRows(copied.bytes(), 2);
    EXPECT_EQ(made, (std::vector<int>{2, 3}));
    EXPECT_TRUE(lines->itemAt(2).sameItem(field(1)));
    EXPECT_TRUE(lines->itemAt(3).sameItem(field(3)));
    EXPECT_EQ(orders(), (std::vector<int32_t>{5, 0, 9, 6, 7, 8})) << "copied as 2 and 1, pasted after 8";
}

TEST_F(SearchLines, PasteAtTheEndAndRefuseWhatIsNoLineTable) {
    addItems({{1, 0}, {2, 0}});
    const MemHandle copied = lines->copyRows(Rows{2});
    EXPECT_EQ(lines->pasteRows(copied.bytes(), 0), (std::vector<int>{3}));
    EXPECT_EQ(lines->pasteRows(copied.bytes(), 99), (std::vector<int>{4}));
    EXPECT_TRUE(lines->pasteRows({}, 1).empty());
    EXPECT_EQ(lines->rowCount(), 4);
}

TEST_F(SearchLines, ARestoredSnapshotUndoesTheChanges) {
    addItems({{1, 1}, {2, 0}});
    const MemHandle kept = lines->snapshot();
    lines->deleteRows({1});
    ASSERT_TRUE(lines->makeFirstOrder(1));
    lines->restore(kept.bytes());
    EXPECT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(orders(), (std::vector<int32_t>{1, 0}));
}

}  // namespace
}  // namespace pardo
