/*
 * Exercises lists through their storage limits, property columns, cell access, nesting, sorting,
 * selection, cursors, bindings and saved forms. Many tests build a list with listOf, change it and
 * compare a whole column joined into one text, which checks order and contents together. Cells
 * change either through setCellAt or through the pointer from cellAt, and several tests then read
 * another row, copy the list or save it, because the change must survive that step. ListRef calls
 * reach the same lists through a holder, which reports some failures as negative numbers.
 */
#include "Support.h"
#include "runtime/foundation/lists/ListBinding.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/lists/RowReader.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

using Lists = RuntimeTest;
using Direction = ListCursor::Direction;

/// Column 1 has the numbers, and column 2 the row that each started in.
ListValue listOf(const std::vector<int32_t>& numbers) {
    ListValue list(ListKind::Variable, definitionsOf({kIntegerColumn, kIntegerColumn}));
    // The row count is read before the row is added, hence the 1 added to it.
    for (const int32_t number : numbers) addRow(list, {Value::ofInt(number), Value::ofInt(list.rowCount() + 1)});
    return list;
}

// descending(3) holds 3, 2, 1 in column 1 and 1, 2, 3 in column 2, so sorting by column 1 reverses
// the rows and sorting by column 2 restores them.
ListValue descending(int32_t count) {
    std::vector<int32_t> numbers;
    while (count > 0) numbers.push_back(count--);
    return listOf(numbers);
}

TEST_F(Lists, RowsStayWithinTheMaximum) {
    ListValue list = listOf({1, 2, 3});
    // The maximum can't go below the rows already present, so asking for 1 leaves it at 3 and the
    // list is full.
    list.setMaxLines(1);
    EXPECT_EQ(list.maxLines(), 3);
    EXPECT_EQ(list.appendRow(), ErrorCode::ListFull);
    // A holder returns the new row's number on success, so an error has to come back as a negative
    // number.
    EXPECT_EQ(ListRef(list).insertRow(1), -8187);
    EXPECT_EQ(list.setCellGrowing(4, 1, Value::ofInt(4)), ErrorCode::RowBeyondMaximum);
    list.setMaxLines(INT32_MAX);
    EXPECT_EQ(list.maxLines(), ListValue::kMaxLines);
    // Growing from 3 rows to 5 also creates row 4, which nothing fills: it reads as 0 and counts
    // as empty.
    EXPECT_EQ(list.setCellGrowing(5, 1, Value::ofInt(5)), ErrorCode::None);
    // A row past the end is brought back to the first free one, so 99 becomes 6.
    EXPECT_EQ(ListRef(list).insertRow(99, "6"), 6);
    EXPECT_EQ(columnText(list), "1,2,3,0,5,6");
    EXPECT_TRUE(list.isRowEmpty(4));
    // The failed request must leave the row count as it was.
    EXPECT_EQ(list.setRowCount(ListValue::kMaxLines), ErrorCode::ListStorage);
    EXPECT_EQ(list.rowCount(), 6);
}

TEST_F(Lists, PropertiesReadAsColumnsAndOutOfRangeIsEmpty) {
    ListValue list = listOf({1, 2, 3});
    list.setCellAt(2, list_column::kSelected, Value::ofBoolean(true));
    list.setCellAt(0, list_column::kCurrentLine, Value::ofInt(3));
    EXPECT_EQ(columnText(list, list_column::kSelected), "0,1,0");
    // Properties of the whole list ignore the row, and the row number is simply the row asked for,
    // so row 7 works in a list of three.
    EXPECT_EQ(list.copyOfCell(7, list_column::kLineCount).getInt(), 3);
    EXPECT_EQ(list.copyOfCell(7, list_column::kRowNumber).getInt(), 7);
    EXPECT_EQ(list.setCurrentLine(5), ErrorCode::Refused);
    // Row 3 was the current line, so deleting it moves the current line to the new last row.
    list.deleteRow(3);
    EXPECT_EQ(list.currentLine(), 2);

    // There is no column 3. Writing to it does nothing harmful, and reading it replaces the
    // earlier integer by an empty value of the requested type.
    list.setCellAt(1, 3, Value::ofInt(9));
    Value value = Value::ofInt(1);
    list.getCellValue(1, 3, DataType::Date, 1, value);
    EXPECT_TRUE(value.type() == DataType::Date && value.isEmpty());
}

TEST_F(Lists, ValuesReadFromDifferentRowsStayApart) {
    ListValue list(ListKind::Variable, definitionsOf({kTextColumn}));
    addRow(list, {Value::ofText(std::string(300, 'a'))});
    addRow(list, {Value::ofText(std::string(300, 'b'))});
    Value second;
    Value first;
    list.getCellValue(2, 1, DataType::AsStored, kNoSubtype, second);
    // This read must not overwrite the text that second received from row 2, or the two would
    // compare as equal.
    list.getCellValue(1, 1, DataType::AsStored, kNoSubtype, first);
    EXPECT_EQ(first.compare(second), -1);
    // The source is a cell of this same list, so its text has to survive until row 2 has taken it.
    list.setCellAt(2, 1, *list.cellAt(1, 1));
    EXPECT_EQ(list.copyOfCell(2, 1).compare(first), 0);
}

TEST_F(Lists, AReaderFollowsUnsavedCellsAndGaps) {
    const DateTime day = DateTime::ofDate(2001, 6, 15);
    for (const ListKind kind : {ListKind::Variable, ListKind::Slots, ListKind::FixedLayout}) {
        ListValue list(
            kind,
            definitionsOf(
                {kIntegerColumn, kIntegerColumn, {DataType::Date, 1}, {DataType::Number, 1}, {DataType::Boolean}}));
        addRow(list,
               {Value::ofInt(1), Value::ofInt(-300), Value::ofDate(day), Value::ofNumber(2.5), Value::ofBoolean(true)});
        addRow(list, {});
        // Only column 3 of row 2 gets a value, so the reader meets empty cells on both sides of
        // it, and the change hasn't been saved explicitly when row 2 is read first.
        list.setCellAt(2, 3, Value::ofDate(day));
        for (const int32_t row : {2, 1}) {
            // The reader moves one column on with each call, so the calls have to follow the order
            // and types of the columns.
            RowReader reader(list, row);
            EXPECT_EQ(reader.nextInt(), row == 1 ? 1 : 0);
            EXPECT_EQ(reader.nextInt(), row == 1 ? -300 : 0);
            EXPECT_EQ(reader.nextDate(), day);
            EXPECT_EQ(reader.nextNumber(), row == 1 ? 2.5 : 0);
            EXPECT_EQ(reader.nextBoolean(), row == 1 ? BooleanState::True : BooleanState::NotSet);
        }
    }
}

TEST_F(Lists, CellsReadAlikeInAnyOrderAndAfterAnyChange) {
    ListValue list(ListKind::Variable, definitionsOf({kIntegerColumn, kTextColumn, kIntegerColumn, kIntegerColumn}));
    const auto cells = [&](int32_t row, std::initializer_list<int> columns) {
        std::string texts;
        for (const int column : columns) texts += std::string(list.copyOfCell(row, column).toText()) + ";";
        return texts;
    };
    addRow(list, {Value::ofInt(7), Value::ofText("ab"), Value::ofInt(1), Value::ofInt(70000)});
    addRow(list, {});
    list.setCellAt(2, 4, Value::ofInt(9));
    // The columns are read forwards, twice in place, backwards, and then past the last one, where
    // column 5 gives an empty text.
    EXPECT_EQ(cells(1, {1, 3, 3, 2, 4, 5}), "7;1;1;ab;70000;;");
    EXPECT_EQ(cells(2, {1, 2, 4}), "0;;9;");

    // Half-way through a row, a later cell changes and the row outgrows its place.
    EXPECT_EQ(cells(1, {1}), "7;");
    list.setCellAt(1, 2, Value::ofText(std::string(5000, 'x')));
    list.setCellAt(1, 3, Value::ofInt(300));
    // The span itself isn't needed. After this call the reads must not rely on positions found
    // before column 2 grew to 5000 characters.
    list.rowSpan(1);
    EXPECT_EQ(cells(1, {3, 4}), "300;70000;");
}

TEST_F(Lists, AValueCanTakeACellOfTheListOrRowThatItOwns) {
    for (const ListKind kind : {ListKind::Variable, ListKind::Text}) {
        const std::string text(300, 'x');
        Value value;
        value.setList(std::make_unique<ListValue>(kind, definitionsOf({kTextColumn})));
        addRow(value.getList(), {Value::ofText(text)});
        // The result replaces the list that it is read from, so the text has to be taken out
        // before that list is destroyed.
        value.getList().getCellValue(1, 1, DataType::AsStored, kNoSubtype, value, Translate::Yes);
        EXPECT_EQ(asText(value.bytes()), text);
    }
    Value inner;
    inner.setList(std::make_unique<ListValue>(listOf({4, 5})));
    Value value;
    value.setRow(std::make_unique<RowValue>(definitionsOf({kListColumn})));
    value.getRow().setCell(1, inner);
    value.getRow().getCell(1, DataType::AsStored, kNoSubtype, value);
    // The row that held the inner list is gone once the result is stored, so the value must own
    // the list and not merely refer to it.
    EXPECT_TRUE(value.ownsPayload());
    EXPECT_EQ(columnText(value.getList()), "4,5");
}

TEST_F(Lists, WorksAsAQueueFromEitherEnd) {
    ListValue list = listOf({1, 2, 3});
    // Each round adds one row at the end and removes the first, so the list stays at three rows
    // while its contents move along.
    for (int32_t number = 4; number <= 20; ++number) {
        addRow(list, {Value::ofInt(number)});
        list.deleteRow(1);
    }
    EXPECT_EQ(columnText(list), "18,19,20");
    for (int32_t number = 17; number >= 1; --number) {
        // insertRow can change its row argument, so each round starts with a new variable.
        int32_t row = 1;
        ASSERT_EQ(list.insertRow(row, intToText(number)), ErrorCode::None);
        list.deleteRow(list.rowCount());
    }
    EXPECT_EQ(columnText(list), "1,2,3");
}

TEST_F(Lists, SlotsLimitTheirColumns) {
    ListValue list(ListKind::Slots);
    list.defineColumn(0, {}, {DataType::Character, 0, 1000});
    list.defineColumn(0, {}, kListColumn);
    list.defineColumn(0, {}, {DataType::Sequence});
    // This kind limits what a column can hold: 1000 characters become 255, a list column gets the
    // default type, and a sequence becomes an integer.
    EXPECT_EQ(list.columnType(1).length, 255);
    EXPECT_EQ(list.columnType(2), TypeDesc());
    EXPECT_EQ(list.columnType(3), kIntegerColumn);
    EXPECT_EQ(list.appendRow(), ErrorCode::OutOfMemory);
    while (list.columnCount() < 400) list.defineColumn(0, {}, kIntegerColumn);
    // The list takes 400 columns at most, and 0 instead of a column number reports that no more
    // fit.
    EXPECT_EQ(list.defineColumn(0, {}, kIntegerColumn), 0);
}

TEST_F(Lists, ACellTooLargeForItsSlotIsAnErrorAndLosesNothing) {
    for (const ListKind kind : {ListKind::Slots, ListKind::FixedLayout}) {
        ListValue list(kind, definitionsOf({{DataType::Binary, 0, 4}, kIntegerColumn}));
        addRow(list, {Value::ofText("fits"), Value::ofInt(70000)});
        const Value large = Value::ofText("much too large");
        // setCellAt checks the size at once. A write through the cell pointer isn't checked until
        // the row is left, which loading kNoRow brings about below.
        EXPECT_EQ(fatalErrorOf([&] { list.setCellAt(1, 1, large); }), ErrorCode::ValueTooLarge);
        *list.cellAt(1, 1, true) = large;
        EXPECT_EQ(fatalErrorOf([&] { list.loadRow(ListValue::kNoRow); }), ErrorCode::ValueTooLarge);
        // Both failed writes must leave the stored row whole, including the neighbouring integer.
        EXPECT_EQ(columnText(list, 1) + columnText(list, 2), "fits70000");
    }
}

TEST_F(Lists, TextRowsHaveOneTextAndATag) {
    ListRef text;
    text.define(ListKind::Text);
    EXPECT_EQ(text.insertRow(0, "old", 7), 1);
    text.setRowFlag(1, true);
    // A text row has a single text, so even a write to column 3 replaces it.
    text.setCell(1, 3, Value::ofInt(12));
    EXPECT_EQ(text.getRowText(1), "12");
    // Clearing empties the text but keeps the tag and the selection.
    text.clearRow(1);
    EXPECT_EQ(text.getRowText(1), "");
    EXPECT_EQ(text.getRowTag(1), 7);
    EXPECT_TRUE(text.isRowFlagSet(1));
    IntegerOrder order({1});
    EXPECT_EQ(text.sort(order, false), ErrorCode::Refused);
}

TEST_F(Lists, ChangesToANestedListReachItsRow) {
    ListValue list(ListKind::Variable, definitionsOf({kListColumn}));
    Value inner;
    inner.setList(std::make_unique<ListValue>(listOf({1})));
    addRow(list, {inner});
    addRow(list, {inner});
    // The flag is reset after the rows are added, so only the change to the nested list can set it
    // again.
    list.clearListChanged();
    // The list isn't told of this change, which is made inside the cell of row 1. Row 2 received
    // its own copy of inner and must still show one row.
    addRow(list.cellAt(1, 1)->getList(), {Value::ofInt(2)});
    EXPECT_TRUE(list.isListChanged());

    // Copying now, before another row is read, checks that the copy also includes the change in
    // the nested list.
    ListValue copy(list);
    for (ListValue* const outer : {&list, &copy}) {
        EXPECT_EQ(columnText(outer->copyOfCell(2, 1).getList()), "1");
        EXPECT_EQ(columnText(outer->copyOfCell(1, 1).getList()), "1,2");
    }
    // The source lies inside the list that is being replaced, so it must remain valid until it has
    // been copied.
    list.copyFrom(list.cellAt(1, 1)->getList());
    EXPECT_EQ(columnText(list), "1,2");
}

TEST_F(Lists, RowsAreCopiedBetweenLayouts) {
    ListValue packed = listOf({200});
    ListValue fixed(ListKind::FixedLayout, definitionsOf({kIntegerColumn, kIntegerColumn}));
    ASSERT_EQ(fixed.setRowCount(1), ErrorCode::None);
    ASSERT_EQ(packed.setRowCount(3), ErrorCode::None);
    // setRowFromRow is given only the target row, so the source row is the one that the source
    // list has loaded.
    packed.loadRow(1);
    ASSERT_EQ(fixed.setRowFromRow(1, packed), ErrorCode::None);
    ASSERT_EQ(packed.setRowFromRow(2, packed), ErrorCode::None);
    // Row 3 gets the values back from the fixed layout, so 200 and 1 have passed through both
    // layouts unchanged.
    ASSERT_EQ(packed.setRowFromRow(3, fixed), ErrorCode::None);
    EXPECT_EQ(columnText(packed, 1) + " " + columnText(packed, 2), "200,200,200 1,1,1");
}

TEST_F(Lists, TextPassesTheCharacterMapsWhenAsked) {
    inboundMap().loadResource(CharMap::kFromForeignSet);
    outboundMap().loadResource(CharMap::kToForeignSet);
    ListValue list(ListKind::Variable, definitionsOf({kTextColumn}));
    addRow(list, {});
    list.setCellAt(1, 1, Value::ofText("\x80"), Translate::Yes);
    Value value;
    list.getCellValue(1, 1, DataType::AsStored, kNoSubtype, value, Translate::Yes);
    EXPECT_EQ(value.toText(), "\x80");
    // Read without translation, the cell shows the byte that is really stored, while the
    // translated read above gives back the original one.
    EXPECT_EQ(columnText(list), "\xC4");
}

TEST_F(Lists, SelectionOperations) {
    // The four rows have neither mark, the saved one, the selected one, and both.
    const std::tuple<Selection, std::string_view, std::string_view> cases[] = {
        {Selection::Select, "1111", "0101"},   {Selection::Deselect, "0000", "0101"},
        {Selection::Invert, "1100", "0101"},   {Selection::Save, "0011", "0011"},
        {Selection::Restore, "0101", "0101"},  {Selection::Exchange, "0101", "0011"},
        {Selection::AndSaved, "0001", "0101"}, {Selection::OrSaved, "0111", "0101"},
        {Selection::XorSaved, "0110", "0101"},
    };
    for (const auto& [operation, selected, saved] : cases) {
        ListValue list = listOf({1, 2, 3, 4});
        // Rows 1 to 4 start with 0011 as selected and 0101 as saved. XorSaved, for example, gives
        // 0110, and Exchange swaps the two patterns.
        for (int32_t row = 1; row <= 4; ++row) {
            list.setRowFlag(row, row > 2, RowFlag::Selected);
            list.setRowFlag(row, row % 2 == 0, RowFlag::Saved);
        }
        // The range from -1 to 99 is cut to the rows that exist.
        ASSERT_EQ(list.selectRows(operation, -1, 99, true), ErrorCode::None);
        for (int32_t row = 1; row <= 4; ++row) {
            EXPECT_EQ(list.isRowFlagSet(row, RowFlag::Selected), selected[row - 1] == '1');
            EXPECT_EQ(list.isRowFlagSet(row, RowFlag::Saved), saved[row - 1] == '1');
        }
    }
}

TEST_F(Lists, EqualRowsKeepTheirOrderOnlyUpToTenRows) {
    IntegerOrder order({1});
    ListValue ten = listOf({2, 1, 2, 1, 2, 1, 2, 1, 2, 1});
    ASSERT_EQ(ten.sortRows(order, false), ErrorCode::None);
    // The 1s came from the even rows and the 2s from the odd ones, and each group keeps its order.
    EXPECT_EQ(columnText(ten, 2), "2,4,6,8,10,1,3,5,7,9");
    // One partition pass exchanges equal rows from both ends inwards.
    ListValue eleven = listOf(std::vector(11, 5));
    ASSERT_EQ(eleven.sortRows(order, false), ErrorCode::None);
    EXPECT_EQ(columnText(eleven, 2), "11,10,9,8,7,6,5,4,3,2,1");
    // Rows 3, 5 and 7 hold 3, 1 and 2, so the pivot is 2. The pass exchanges rows 1 and 12, 3 and 11, 4 and 8, 6 and 7.
    ListValue twelve = listOf({2, 1, 3, 2, 1, 3, 2, 1, 3, 3, 2, 1});
    ASSERT_EQ(twelve.sortRows(order, false), ErrorCode::None);
    // Rows 1 to 6 and 7 to 12 are then short enough to keep equal rows in order. The first part
    // comes from rows 12, 2, 11, 8, 5, 7 with values 1, 1, 2, 1, 1, 2, and becomes 12, 2, 8, 5,
    // 11, 7. The second comes from 6, 4, 9, 10, 3, 1 and becomes 4, 1, 6, 9, 10, 3.
    EXPECT_EQ(columnText(twelve, 2), "12,2,8,5,11,7,4,1,6,9,10,3");
}

TEST_F(Lists, KeysThatCompareAsBytesOrderByEveryByte) {
    // The tens of a number go into the key's first byte and its units into the last, so both decide.
    struct SplitOrder : RowOrder {
        explicit SplitOrder(size_t length) : length(length) {}
        size_t keyLength() const override { return length; }
        void writeSortKey(ListValue& list, int32_t row, MutableBytes key) override {
            const int32_t number = list.copyOfCell(row, 1).getInt();
            // 23 gives 2 in the first byte and 3 in the last. Bytes between them aren't written
            // here, so they have to be equal in all keys for this order to hold.
            key.front() = static_cast<uint8_t>(number / 10);
            key.back() = static_cast<uint8_t>(number % 10);
        }
        bool comparesAsBytes() const override { return true; }
        size_t length;
    };
    std::string ascending = "1";
    for (int number = 2; number <= 30; ++number) ascending += "," + std::to_string(number);
    // The lengths lie below, at and above multiples of eight, so a comparison by larger units must
    // also handle the bytes left over.
    for (const size_t length : {2, 7, 8, 9, 11, 16, 19}) {
        SplitOrder order(length);
        ListValue list = descending(30);
        ASSERT_EQ(list.sortRows(order, false), ErrorCode::None);
        EXPECT_EQ(columnText(list), ascending) << length;
    }
}

TEST_F(Lists, TheUserCanStopLongWork) {
    ListValue list = descending(600);
    const std::string before = columnText(list);
    // Each reading of the clock moves it on by a second, so the work counts as long without the
    // test having to wait.
    m_host.millisecondsPerReading = 1000;
    m_host.breakAtTest = 2;
    IntegerOrder order({1});
    EXPECT_EQ(list.sortRows(order, true), ErrorCode::UserBreak);
    // A sort that is stopped leaves the rows in their earlier order.
    EXPECT_EQ(columnText(list), before);
    EXPECT_EQ(list.selectRows(Selection::Select, 1, 600, true), ErrorCode::UserBreak);
    // A selection that is stopped isn't undone: row 255 keeps its mark, and row 256 was not
    // reached.
    EXPECT_TRUE(list.isRowFlagSet(255) && !list.isRowFlagSet(256));

    ListCursor cursor;
    EXPECT_EQ(cursor.buildOrder(list, order, false), ErrorCode::None);
    EXPECT_GT(m_host.progress, 0);
    // The message must be closed again, even though two of the operations ended early.
    EXPECT_FALSE(m_host.messageOpen);
}

TEST_F(Lists, AnOrderThatContradictsItselfStillKeepsEveryRow) {
    struct AlwaysLess : IntegerOrder {
        using IntegerOrder::IntegerOrder;
        // Each key claims to come before the other, even when a key is compared with itself. The
        // sort must still end and stay within its rows.
        int compareSortKeys(Bytes, Bytes) const override { return -1; }
    } nonsense({1});
    IntegerOrder original({2});
    ListValue list = descending(100);
    const std::string before = columnText(list);
    ASSERT_EQ(list.sortRows(nonsense, false), ErrorCode::None);
    // Column 2 has the numbers 1 to 100 once each, so sorting by it restores the first order only
    // if no row was lost or doubled.
    ASSERT_EQ(list.sortRows(original, false), ErrorCode::None);
    EXPECT_EQ(columnText(list), before);
}

/// Passes the rows whose first column is odd, and fails on one that is 0.
class OddRows : public RowFilter {
    ErrorCode testSearch(ItemAccess& items) override {
        // The newest binding is the last one, and it gives the row under test.
        const ListBinding& binding = *items.listBindings().back();
        const int32_t number = binding.list()->copyOfCell(binding.row(), 1).getInt();
        // None lets the row pass and Refused skips it, while another error ends the search and
        // reaches the caller.
        return number == 0 ? ErrorCode::UnexpectedText : number % 2 != 0 ? ErrorCode::None : ErrorCode::Refused;
    }
};

TEST_F(Lists, ACursorWalksThePassingRowsInOrder) {
    ListValue list = listOf({5, 2, 1, 4, 3, 6});
    ListRef holder(list);
    IntegerOrder order({1});
    std::unique_ptr<ListCursor> cursor;
    ASSERT_EQ(holder.openCursor(std::make_unique<OddRows>(), &order, cursor, false), ErrorCode::None);
    // Rows 1, 3 and 5 pass with 5, 1 and 3, so the sorted order is 3, 5, 1. After the end is
    // passed, Previous finds nothing either, and Last is needed to get back to a row.
    const std::pair<Direction, int32_t> steps[] = {
        {Direction::Next, 3},     {Direction::Next, 5}, {Direction::Next, 1},     {Direction::Next, 0},
        {Direction::Previous, 0}, {Direction::Last, 1}, {Direction::Previous, 5}, {Direction::First, 3}};
    for (const auto& [direction, expected] : steps) {
        int32_t row = 0;
        EXPECT_EQ(holder.stepCursor(cursor.get(), direction, row),
                  expected != 0 ? ErrorCode::None : ErrorCode::EndOfRecords);
        EXPECT_EQ(row, expected);
    }
    // Row 6 had the largest number when the cursor was opened and keeps the last place in its
    // order. Last therefore tests it first and meets the 0.
    list.setCellAt(6, 1, Value::ofInt(0));
    int32_t row = 0;
    EXPECT_EQ(cursor->step(list, Direction::Last, row), ErrorCode::UnexpectedText);
    // Bindings made for testing rows have to be removed even when the filter fails.
    EXPECT_TRUE(m_variables.listBindings().empty());
}

TEST_F(Lists, NewerBindingsOfARowShadowOlderOnes) {
    ListValue list = listOf({1, 2});
    const ListBinding older(list, 1);
    ListBinding newer(list, 1);
    // Both bindings name row 1, so the older one is hidden until the newer one moves to another
    // row.
    EXPECT_TRUE(older.isShadowed() && !newer.isShadowed());
    newer.setRow(2);
    EXPECT_FALSE(older.isShadowed());
    // Without a list the newer binding is no longer registered, which leaves only the older one.
    newer.rebind(nullptr, 0);
    EXPECT_EQ(m_variables.listBindings().size(), 1U);
}

TEST_F(Lists, BoundColumnsExchangeRowsWithTheirVariables) {
    m_variables.values[1] = Value::ofInt(7);
    m_variables.values[2] = Value::ofText("seven");
    ListRef holder;
    holder.define(ListKind::Variable);
    // Item 1 comes up twice, and the second time its existing column 1 is returned instead of a
    // new one.
    for (const int16_t item : {1, 2, 1}) EXPECT_EQ(holder.addColumn(0, FakeVariables::item(item)), item);
    // The new row is first filled from the variables, so column 2 gets "seven", and then column 1
    // gets 8 in place of 7.
    ASSERT_EQ(holder.list()->setCellGrowing(1, 1, Value::ofInt(8), &m_variables), ErrorCode::None);

    ListValue restored;
    ASSERT_EQ(restored.fromBinary(holder.list()->toBinary().bytes()), ErrorCode::None);
    EXPECT_EQ(restored.findColumnByItem(FakeVariables::item(2)), 2);
    EXPECT_EQ(restored.findColumnByName("v2"), 2);
    EXPECT_EQ(restored.findColumnByItem(ItemRef({}, item_group::kSystem, 104)), list_column::kLineCount);
    // With the variables emptied, the values checked below can come only from the restored list.
    m_variables.values.clear();
    EXPECT_EQ(restored.loadRowToItems(m_variables, 1), ErrorCode::None);
    EXPECT_EQ(m_variables.values[1].getInt(), 8);
    EXPECT_EQ(m_variables.values[2].toText(), "seven");
    EXPECT_EQ(restored.loadRowToItems(m_variables, 2), ErrorCode::Refused);
    // Loading a row that doesn't exist also empties the variables, so no value of the previous row
    // remains.
    EXPECT_TRUE(m_variables.values[2].isEmpty());
}

TEST_F(Lists, ParametersTakeThePlaceOfBindings) {
    // Each part is a kind and two bytes.
    struct Parts : Evaluator {
        std::optional<Calculation> findParameterPart(int part, Bytes parameters) override {
            if (part > parameterPartCount(parameters)) return std::nullopt;
            // Parts count from 1 and follow a single count byte, so parts 1, 2 and 3 start at
            // bytes 1, 4 and 7.
            return Calculation::fromStored(parameters.subspan(3 * part - 2, 3));
        }
        void evaluateParameter(ItemAccess&, const ItemScope&, Calculation part, Value& result) override {
            result.setInt(part.tokens[1]);
        }
    } parts;
    // The evaluator is in use only while this scope exists, and parts has to outlive it.
    const Service<Evaluator>::Scope scope(parts);
    const std::vector<uint8_t> parameters = bytesOf("03 02FD01 100000 02FD09");
    ListValue list = listOf({5});
    EXPECT_EQ(list.storeItemsToRow(m_variables, 1, {}, parameters), ErrorCode::None);
    // Column 1 keeps its 5, and column 2 takes the 9 evaluated from the last part.
    EXPECT_EQ(columnText(list, 1) + columnText(list, 2), "59");
    EXPECT_EQ(list.loadRowToItems(m_variables, 1, {}, parameters), ErrorCode::None);
    // Loading goes the other way and sets only item 9, from column 2, so column 1 reaches no
    // variable.
    ASSERT_EQ(m_variables.values.size(), 1U);
    EXPECT_EQ(m_variables.values[9].getInt(), 9);
}

TEST_F(Lists, AHolderOutlivesItsList) {
    ListRef holder;
    EXPECT_EQ(holder.fromBinary(bytesOf("8000"), FakeVariables::item(1)), ErrorCode::Refused);
    // The bytes were refused, but the holder is bound to the variable's list all the same.
    EXPECT_EQ(holder.list(), m_variables.values[1].heldList());
    ListRef other;
    other.bindToItem(FakeVariables::item(1));
    const ListRef linked(other.list()->link(std::make_unique<ListValue>()));
    EXPECT_EQ(other.insertRow(0), 1);
    // other refers to the same list as holder, so its new row shows up there and in the linked
    // list, one row each.
    EXPECT_EQ(holder.rowCount() + linked.rowCount(), 2);

    // This destroys the variable's list together with its linked list. Both holders must notice
    // and behave as empty instead of using the old pointers.
    m_variables.values.clear();
    EXPECT_EQ(holder.rowCount() + linked.rowCount(), 0);
    EXPECT_EQ(holder.insertRow(0), -1);
    EXPECT_EQ(holder.cellPointer(1, 1, false), nullptr);
    // Defining a list makes the holder usable again.
    holder.define(ListKind::Slots);
    EXPECT_EQ(holder.addColumn(0, ItemRef({}, item_group::kSystem, 66)), 1);
    EXPECT_EQ(holder.getColumnType(1).length, 40);
}

TEST_F(Lists, SwappedListsKeepTheirLinkedLists) {
    ListValue first = listOf({1, 2, 3});
    ListValue second = listOf({4});
    // The linked list belongs to first and stays there, so after the swap it has to match the
    // single row that first received.
    const ListValue& linked = first.link(std::make_unique<ListValue>());
    ASSERT_EQ(first.swapContents(second), ErrorCode::None);
    EXPECT_EQ(columnText(first) + " " + columnText(second), "4 1,2,3");
    // unlink hands over ownership, so the row appended afterwards no longer reaches the linked
    // list.
    const std::unique_ptr<ListValue> taken = first.unlink(linked);
    EXPECT_EQ(first.appendRow(), ErrorCode::None);
    EXPECT_EQ(taken->rowCount(), 1);
}

}  // namespace
}  // namespace pardo
