/*
 * Compares lists with their exact stored bytes, for each kind of rows, for nested lists and for an
 * older form in two byte orders. The constants written in hex are both the expected output of
 * writing and the input of loading. Later tests damage the same constants many times: a load must
 * then either refuse and leave an empty list, or give one that can be read, changed and stored
 * again. Some forms leave the columns out, and these must be supplied when loading.
 */
#include "Support.h"
#include "runtime/foundation/lists/RowReader.h"

namespace pardo {
namespace {

using ListBinary = RuntimeTest;
using Form = ListValue::Form;

// The header of a list is: form, kind, header length; start and end of the rows; row size; line count; maximum lines;
// current line; length bound. These have the rows (200, "ab"), which is selected, and an empty one.

const std::string kVariableRows = "00000000 0100E0 02010A 67C8 81026162 E0 0100E0";
// The rows run from 32 (20) to 52 (34): four reserved bytes, then row 0 with 3 bytes, the filled
// row with 10 and the empty one with 3. Row 0 comes before the lines and is not in the line count
// of 2.
const std::string kVariable =
    "81 01 0020 00000020 00000034 00000003 00000002 3B9ACA00 00000001 00000000" + kVariableRows;
// Every row has 13 bytes (0D), so the three rows, row 0 included, end at 32 + 39 = 71 (47). Cells
// are packed at the front of a slot and the rest is zeros.
const std::string kSlots =
    "81 00 0020 00000020 00000047 0000000D 00000002 3B9ACA00 00000001 00000000"
    "0100 E0 00000000000000000000  0101 67C8 81026162 E0 00000000  0100 E0 00000000000000000000";
// The slots are as long as above, but each column keeps its place: two bytes of row header, five
// for the integer, five for the text of 3, and the end mark.
const std::string kFixedLayout =
    "81 03 0020 00000020 00000047 0000000D 00000002 3B9ACA00 00000001 00000000"
    "0100 0000000000 0000000000 E0  0101 67C8000000 8102616200 E0  0100 0000000000 0000000000 E0";

/// One text row, "ab", with the tag 0x01020304.
const std::string kText =
    "81 02 0020 00000020 0000003C 0000000B 00000001 3B9ACA00 00000000 00000000"
    "00000000  0900 0000000B 00000000 E0  0900 0000000D 04030201 E0 6162";

/// One list column called "N": the header, the list of definitions and the name index.
const std::string kDefinitions =
    "81 00 001A 0000004D 0000004D 0000005F 0000 0000004D 00000000"
    "81 01 0020 00000020 00000033 00000003 00000001 3B9ACA00 00000000 00000000"
    "00000000 0100E0 02000C 64001D0000 81014E E0"
    "00000001 0001 0000 4E0000000000 00000001";

/// A list with that column and one row, which holds the text list.
const std::string kNested = "81 01 0020 0000007F 000000C8 00000003 00000001 3B9ACA00 00000000 00000000" + kDefinitions +
                            "00000000 0100E0 020042 8E3C" + kText + "E0";

// The older form: the columns are a text of 3 called "V4", a byte and a long text. The second row was never filled in.
const std::string kOldRowsAndNames = "00 01 0000000C 616200 C8 026869  00 025634";
const std::string kOldLittleEndian =
    "01 01 0100 0000 3000 1E000000 04000000 08000000 0D000000 0300 00000000 0000 01000000 02000000 64000000 00000000"
    "00 00 0300 01000000 0000  0C 00 0000 00000000 0000  08 00 6400 00000000 0000  01000000 00000000" +
    kOldRowsAndNames;
// The numbers in the header and the column descriptions have their bytes reversed; the rows and
// names are the same bytes in both forms.
const std::string kOldBigEndian =
    "01 01 0001 0000 0030 0000001E 00000004 00000008 0000000D 0003 00000000 0000 00000001 00000002 00000064 00000000"
    "00 00 0003 00000001 0000  0C 00 0000 00000000 0000  08 00 0064 00000000 0000  00000001 00000000" +
    kOldRowsAndNames;
/// Fixed rows of a text of 2 and a date; row 0 comes first.
const std::string kOldFixedRows =
    "01 00 0100 0000 3000 14000000 00000000 00000000 0A000000 0200 00000000 0500 00000000 01000000 64000000 00000000"
    "00 00 0200 00000000 0000  03 00 0000 00000000 0000  0000000000 02 7800 9FC7";

// Makes a new list at each call, because the ListValue that receives it takes ownership.
std::unique_ptr<DefinitionList> sampleColumns() {
    return definitionsOf({kIntegerColumn, {DataType::Character, 0, 3}});
}

std::string withoutColumns(ListValue& list) {
    // The size must be asked for with the same choice of columns as the writing, or the buffer
    // would not fit.
    std::vector<uint8_t> form(list.binarySize(ListValue::Columns::LeaveOut));
    list.writeBinary(form, ListValue::Columns::LeaveOut);
    return hexOf(form);
}

TEST_F(ListBinary, EachKindOfRowsHasItsForm) {
    for (const auto& [kind, form] :
         {std::pair(ListKind::Variable, kVariable), {ListKind::Slots, kSlots}, {ListKind::FixedLayout, kFixedLayout}}) {
        ListValue list(kind, sampleColumns());
        addRow(list, {});
        // Longer values go in first and are then replaced by shorter ones, after a swap. The exact
        // bytes below prove that nothing of -70000 or "abc" stays behind in a slot.
        addRow(list, {Value::ofInt(-70000), Value::ofText("abc")});
        list.swapRows(1, 2);
        list.setCellAt(1, 1, Value::ofInt(200));
        list.setCellAt(1, 2, Value::ofText("ab"));
        list.setRowFlag(1, true);
        list.setCurrentLine(1);
        EXPECT_EQ(withoutColumns(list), hex(form));

        ListValue loaded;
        // The form was written without columns, so the same ones are handed over again. The empty
        // row reads as 0 and as an empty text.
        ASSERT_EQ(loaded.fromBinary(bytesOf(form), sampleColumns()), ErrorCode::None);
        EXPECT_EQ(
            columnText(loaded, 1) + " " + columnText(loaded, 2) + " " + columnText(loaded, list_column::kSelected),
            "200,0 ab, 1,0");
        EXPECT_EQ(loaded.currentLine(), 1);
    }
}

TEST_F(ListBinary, ListsNestWithTheirDefinitions) {
    auto text = std::make_unique<ListValue>(ListKind::Text);
    int32_t row = 0;
    ASSERT_EQ(text->insertRow(row, "ab", 0x01020304), ErrorCode::None);
    EXPECT_EQ(hexOf(text->toBinary().bytes()), hex(kText));

    ListValue outer;
    // A list with neither columns nor rows takes no bytes at all, not even a header.
    EXPECT_EQ(outer.binarySize(), 0U);
    outer.defineColumn(0, {}, kListColumn);
    outer.definitions()->setName(1, "N");
    // The definitions and their name index take 95 bytes (5F) and lie between the header and the
    // rows, which therefore start at 32 + 95 = 127 (7F).
    EXPECT_EQ(hexOf(outer.toBinary().bytes()),
              hex("81 01 0020 0000007F 0000007F 00000000 00000000 3B9ACA00 00000000 00000000" + kDefinitions));
    Value cell;
    cell.setList(std::move(text));
    addRow(outer, {cell});
    EXPECT_EQ(hexOf(outer.toBinary().bytes()), hex(kNested));

    ASSERT_EQ(outer.fromBinary(bytesOf(kNested)), ErrorCode::None);
    EXPECT_EQ(outer.definitions()->findByName("n", true), 1);
    // The tag belongs to a row of the inner list, so it shows that nested lists are stored whole.
    EXPECT_EQ(outer.copyOfCell(1, 1).getList().getRowTag(1), 0x01020304);
}

TEST_F(ListBinary, RowHeadersAreAsSmallAsTheLengthAllows) {
    // The length in a row header counts the whole row. With 249 characters it is 3 + 2 + 249 + 1 =
    // 255 and just fits in one byte; with 250 it would be 256, so the header grows and the row has
    // 257 (0101). Likewise 65526 characters give exactly 65535 (FFFF), and one more needs a length
    // of four bytes.
    const std::pair<size_t, std::string_view> cases[] = {
        {249, "02 00 FF 81 F9"},
        {250, "03 00 0101 81 FA"},
        {65526, "03 00 FFFF 81 FE FFF6"},
        {65527, "05 00 00010002 81 FE FFF7"},
    };
    ListValue list(ListKind::Variable, definitionsOf({kTextColumn}));
    addRow(list, {});
    for (const auto& [length, start] : cases) {
        list.setCellAt(1, 1, Value::ofText(std::string(length, 'x')));
        EXPECT_EQ(hexOf(list.rowSpan(1).first(bytesOf(start).size())), hex(start));
        ASSERT_EQ(list.fromBinary(list.toBinary().bytes()), ErrorCode::None);
        EXPECT_EQ(list.copyOfCell(1, 1).bytes().size(), length);
    }
}

TEST_F(ListBinary, AShortHeaderHasDefaultsAndReservedBytesAreKept) {
    ListValue list;
    ASSERT_EQ(list.fromBinary(bytesOf("81 01 0014 00000014 0000001E 00000003 00000001  0A0B0C0D 0100E0 0100E0")),
              ErrorCode::None);
    EXPECT_EQ(withoutColumns(list),
              hex("81 01 0020 00000020 0000002A 00000003 00000001 3B9ACA00 00000000 00000000 0A0B0C0D 0100E0 0100E0"));
}

TEST_F(ListBinary, CountsAndSizesAreNotTrusted) {
    // Each form breaks one thing: the first byte, the kind, the end of the rows, the line count, a
    // length bound of 51 for 52 bytes, and the row size. In the sixth, four rows of 40000000 bytes
    // come to 2 to the power of 32, which would wrap to 0 in 32-bit arithmetic. In the last, a row
    // size of 0 would make any count fit.
    const std::string forms[] = {
        "80" + kVariable.substr(2),
        "81 04" + kVariable.substr(5),
        "81 01 0020 00000020 7FFFFFFF 00000003 00000002 3B9ACA00 00000001 00000000" + kVariableRows,
        "81 01 0020 00000020 00000034 00000003 7FFFFFFF 3B9ACA00 00000001 00000000" + kVariableRows,
        "81 01 0020 00000020 00000034 00000003 00000002 3B9ACA00 00000001 00000033" + kVariableRows,
        "81 00 0020 00000020 00000034 40000000 00000003 3B9ACA00 00000001 00000000" + kVariableRows,
        "81 00 0020 00000020 00000034 00000000 00000002 3B9ACA00 00000001 00000000" + kVariableRows,
    };
    for (const std::string& form : forms) {
        ListValue list;
        EXPECT_EQ(list.fromBinary(bytesOf(form)), ErrorCode::Refused) << form;
    }
    // Columns that need far more than the slots have.
    EXPECT_EQ(ListValue().fromBinary(bytesOf(kFixedLayout), definitionsOf({kTextColumn})), ErrorCode::Refused);
}

TEST_F(ListBinary, TheOlderFormIsReadInBothByteOrders) {
    for (const std::string& form : {kOldLittleEndian, kOldBigEndian}) {
        ListValue list;
        ASSERT_EQ(list.fromBinary(bytesOf(form), Form::Old), ErrorCode::None);
        // The older list is always written back in the current form. Its own maximum of 100 lines
        // (64) is kept, and the row that was never filled in becomes an ordinary empty one.
        EXPECT_EQ(withoutColumns(list), hex("81 01 0020 00000020 00000038 00000003 00000002 00000064 00000001 00000000"
                                            "00000000 0100E0 02010E 81026162 67C8 81026869 E0 0100E0"));
        EXPECT_EQ(list.columnType(2), (TypeDesc{DataType::Integer, kShortStorage}));
        // The first column was called "V4", so it can be found by variable 4.
        EXPECT_EQ(list.findColumnByItem(FakeVariables::item(4)), 1);
    }
    Value value;
    value.fromStoredField(StorageCode::OldList, 0, false, bytesOf(kOldFixedRows));
    ListValue& fixed = value.getList();
    // Old rows of fixed length load as slots, not as rows of variable length.
    EXPECT_EQ(fixed.storageKind(), ListKind::Slots);
    EXPECT_EQ(columnText(fixed, 1) + " " + columnText(fixed, 2), "x 31 Dec 1999");
    EXPECT_TRUE(fixed.isRowFlagSet(1, RowFlag::Saved));
}

/// Every cell as text, through nested lists. A RowReader must see the same.
std::string contentsOf(ListValue& list) {
    std::string contents;
    for (int32_t row = 1; row <= list.rowCount(); ++row) {
        contents += list.getRowText(row);
        RowReader reader(list, row);
        Value scratch;
        for (int column = 1; column <= list.columnCount(); ++column) {
            Value cell = list.copyOfCell(row, column);
            // Odd columns are read as integers and even ones as text, so both ways of reading are
            // used in one row. The reader moves on by itself, so it must be asked exactly once for
            // each column.
            if (column % 2 == 1) {
                EXPECT_EQ(reader.nextInt(), cell.getInt());
            } else {
                EXPECT_EQ(cell.toText(), reader.nextText(scratch));
            }
            contents += cell.heldList() ? contentsOf(cell.getList()) : std::string(cell.toText());
        }
    }
    return contents;
}

/// A valid list keeps its invariants, can be read and changed, and survives being stored.
void expectValid(ListValue& list) {
    // The current line may be 0 or one past the last row.
    EXPECT_TRUE(list.currentLine() >= 0 && list.currentLine() <= list.rowCount() + 1 &&
                list.rowCount() <= list.maxLines());
    contentsOf(list);
    if (list.rowCount() == 0) return;
    // Damaged columns may be too narrow for the new text. That is raised as a fatal error, which
    // the helper catches and returns; any other error is a failure.
    const ErrorCode error = fatalErrorOf([&] { list.setCellAt(1, list.columnCount(), Value::ofText("xyz")); });
    EXPECT_TRUE(error == ErrorCode::None || error == ErrorCode::ValueTooLarge);
    list.swapRows(1, list.rowCount());
    ListValue stored;
    ASSERT_EQ(stored.fromBinary(list.toBinary().bytes()), ErrorCode::None);
    EXPECT_EQ(contentsOf(stored), contentsOf(list));
}

// Loads many damaged copies of one form and sorts them into refused and accepted. A refused one
// must leave neither rows nor columns, and an accepted one must pass every check for a valid list.
void expectErrorOrValidList(const std::vector<uint8_t>& intact, Form form) {
    int valid = 0;
    forEachDamagedCopy(intact, 1500, [&](Bytes damaged) {
        ListValue list;
        if (list.fromBinary(damaged, form) != ErrorCode::None) {
            EXPECT_EQ(list.rowCount() + list.columnCount(), 0);
            return;
        }
        // Truncated copies are among the damaged ones, and they must always be refused.
        EXPECT_EQ(damaged.size(), intact.size()) << "A truncated form was accepted.";
        expectValid(list);
        ++valid;
    });
    // Guards the test itself: if nearly every copy were refused at the header, the checks on
    // accepted lists would prove little.
    EXPECT_GT(valid, 100) << "The mutations hardly get past the header.";
}

TEST_F(ListBinary, DamagedFormsGiveAnErrorOrAValidList) {
    for (const std::string& form : {kVariable, kSlots, kFixedLayout}) {
        ListValue list;
        ASSERT_EQ(list.fromBinary(bytesOf(form), sampleColumns()), ErrorCode::None);
        // The constants for these three lack their columns, so the list is stored again with them
        // included before it is damaged.
        expectErrorOrValidList(bytesOf(hexOf(list.toBinary().bytes())), Form::Current);
    }
    for (const std::string& form : {kText, kNested}) expectErrorOrValidList(bytesOf(form), Form::Current);
}

TEST_F(ListBinary, DamagedOlderFormsGiveAnErrorOrAValidList) {
    for (const std::string& form : {kOldLittleEndian, kOldBigEndian, kOldFixedRows})
        expectErrorOrValidList(bytesOf(form), Form::Old);
}

}  // namespace
}  // namespace pardo
