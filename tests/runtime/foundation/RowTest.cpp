/*
 * Checks RowValue, which keeps a row both as packed bytes and as cell values read from them on
 * demand. Most tests set cells or load bytes, save, and compare the bytes in hex; rowLoaded then
 * makes the row read its cells from those bytes again. Packed rows begin with a header byte that
 * gives the length of the attributes, continue with cells and runs of unset columns, and end in
 * E0. Later tests cover nested rows, cells stored apart, foreign records, references to items,
 * computed columns and the quick paths for scalars.
 */
#include "Support.h"
#include "runtime/foundation/rows/ForeignRecord.h"

namespace pardo {
namespace {

using Rows = RuntimeTest;

constexpr DateTime kDay = DateTime::ofDate(2001, 6, 15);

std::string saved(RowValue& row) {
    // Changes reach the packed bytes on saving, so this has to come before packedData.
    row.saveRow();
    return hexOf(row.packedData());
}

void load(RowValue& row, std::string_view digits) {
    row.setPackedBytes(bytesOf(digits));
    // Drops the values read so far; without it a cell could still answer from the earlier bytes.
    row.rowLoaded(true);
}

Value nullOf(DataType type) {
    Value value;
    value.setNull(type, 0);
    return value;
}

/// A record buffer whose large cells go to a map.
class RecordRow : public RowValue, private ExternalCells {
public:
    using RowValue::RowValue;
    using RowValue::setFresh;
    using RowValue::showCellPart;

    // Keyed by the first byte of the reference, which is enough for the few cells these tests
    // store.
    std::map<uint8_t, std::string> stored;
    // Hex digits of the row that refreshRecord loads, standing for what the file now holds.
    std::string recordInFile;

private:
    void refreshRecord() override { load(*this, recordInFile); }
    // The cast is needed because the method is const while the interface it returns stores and
    // releases cells.
    ExternalCells* externalCells() const override { return const_cast<RecordRow*>(this); }
    std::optional<ExternalReference> storeCell(std::optional<ExternalReference> old, Bytes bytes) override {
        // A cell that already has a reference keeps it and its entry is overwritten; otherwise the
        // next id is taken, the first being 1, with the remaining bytes zero.
        const ExternalReference reference = old ? *old : ExternalReference{++m_lastId};
        stored[reference[0]] = asText(bytes);
        return reference;
    }
    ErrorCode fetchCell(ExternalReference reference, MemHandle& bytes) override {
        // Looked up first, because operator[] would add an empty entry and turn a missing cell
        // into an empty one.
        if (!stored.contains(reference[0])) return ErrorCode::ShortRead;
        bytes.assign(asBytes(stored[reference[0]]));
        return ErrorCode::None;
    }
    void releaseCell(ExternalReference reference) override { stored.erase(reference[0]); }

    uint8_t m_lastId = 0;
};

TEST_F(Rows, EveryValuePacksInItsShortestForm) {
    // The cell digits leave out the header and end byte, which the loop adds; readBack is the text
    // after the cell has been decoded again.
    struct Case {
        TypeDesc column;
        Value value;
        std::string_view cell;
        std::string_view readBack;
    };
    Value constant;
    constant.setConstant(441);
    // Integers 0 and 1 need just their type byte, 200 one more byte, 1000 and -1 two; -32768
    // already takes four. Short integer columns clamp, 300 to 255 and -3 to 0. A number with short
    // storage and two decimals is kept as hundredths: 12.34 is 1234, or 04 D2. Times store the
    // hour plus one, so 14:30 is 0F 1E. The combined form also adds one to the year, second and
    // hundredth, so 2001 appears there as 07 D2 but in a plain date as 07 D1.
    const Case cases[] = {
        {{DataType::Integer}, Value::ofInt(0), "27", "0"},
        {{DataType::Integer}, Value::ofInt(1), "C7", "1"},
        {{DataType::Integer}, Value::ofInt(200), "67 C8", "200"},
        {{DataType::Integer}, Value::ofInt(1000), "71 03 E8", "1000"},
        {{DataType::Integer}, Value::ofInt(-1), "71 FF FF", "-1"},
        {{DataType::Integer}, Value::ofInt(-32768), "64 FF FF 80 00", "-32768"},
        {{DataType::Integer}, Value::ofInt(-40000), "64 FF FF 63 C0", "-40000"},
        {{DataType::Integer}, nullOf(DataType::Character), "44", "0"},
        {{DataType::Integer, kShortStorage}, Value::ofInt(300), "67 FF", "255"},
        {{DataType::Integer, kShortStorage}, Value::ofInt(-3), "67 00", "0"},
        {{DataType::Number, 1}, Value::ofNumber(1.46), "63 00 00 00 00 00 00 F8 3F", "1.5"},
        {{DataType::Number, 2}, Value::ofInt(5), "67 05", "5.00"},
        {{DataType::Number, kShortStorage | 2}, Value::ofNumber(12.34), "65 00 00 04 D2", "12.34"},
        {{DataType::Boolean}, Value::ofText("no"), "6B 01", "No"},
        {{DataType::Date, 1}, Value::ofDate(kDay.withTime(1, 2)), "68 07 D1 06 0F", "15 Jun 2001"},
        {{DataType::Date, 6}, Value::ofText("14:30"), "69 0F 1E", "14:30"},
        {{DataType::Date, 4},
         Value::ofDate(kDay.withTime(14, 30)),
         "6A 07 D2 06 0F 0F 1E 01 01",
         "15 Jun 2001 14:30:00"},
        {{DataType::Character, 0, 2}, Value::ofText("abc"), "81 02 61 62", "ab"},
        {{DataType::Character, kNationalText}, Value::ofInt(1), "82 01 31", "1"},
        {{DataType::Character}, Value::ofText(""), "21", ""},
        {{DataType::Binary}, Value::ofBinary(bytesOf("AB")), "8C 01 AB", ""},
        {{DataType::Binary}, constant, "74 01 B9", "Red"},
    };
    for (const Case& test : cases) {
        RowValue row(definitionsOf({test.column}));
        row.setCell(1, test.value);
        EXPECT_EQ(saved(row), "00 " + std::string(test.cell) + " E0");
        // Forces the next read to decode the packed bytes instead of returning the value just set.
        row.rowLoaded(true);
        EXPECT_EQ(row.copyOfCell(1).toText(), test.readBack) << test.cell;
        // The text alone can't tell a null from a zero: the null integer also reads as "0".
        EXPECT_EQ(row.copyOfCell(1).isNull(), test.value.isNull()) << test.cell;
    }
}

TEST_F(Rows, LengthPrefixesGrowAt254And65536) {
    // FE and FF announce a two-byte and a four-byte length, so a single length byte can go no
    // higher than 253. The last case shrinks the cell from 65536 bytes to one, which must bring
    // back the short prefix.
    const std::pair<size_t, std::string_view> cases[] = {
        {253, "81 FD"}, {254, "81 FE 00 FE"}, {65535, "81 FE FF FF"}, {65536, "81 FF 00 01 00 00"}, {1, "81 01"},
    };
    RowValue row(definitionsOf({kTextColumn, kIntegerColumn}));
    row.setCellInt(2, 200);
    for (const auto& [length, prefix] : cases) {
        const std::string text(length, 'x');
        row.setCell(1, Value::ofText(text));
        EXPECT_EQ(saved(row), "00 " + std::string(prefix) + " " + hexOf(asBytes(text)) + " 67 C8 E0");
        row.rowLoaded(true);
        EXPECT_EQ(asText(row.cellBytes(1)), text);
        // Column 2 lies behind the text, so it is found only if the length prefix was read
        // correctly.
        EXPECT_EQ(row.peekColumnInt(2), 200);
    }
}

TEST_F(Rows, RunsCoverTheColumnsThatWereNeverSet) {
    RowValue row;
    EXPECT_EQ(saved(row), "00 E0");
    // A run such as 0004 stands for four unset columns. Setting column 2 splits it into 0001 and
    // 0002, and setting column 1 uses up the first part. Column 306 leaves 300 unset columns after
    // column 5, written as 255 and 45, or 00FF 002D.
    const std::pair<int, std::string_view> steps[] = {
        {5, "00 0004 C7 E0"},
        {2, "00 0001 C7 0002 C7 E0"},
        {1, "00 C7 C7 0002 C7 E0"},
        {306, "00 C7 C7 0002 C7 00FF 002D C7 E0"},
    };
    for (const auto& [column, bytes] : steps) {
        row.setCellInt(column, 1);
        EXPECT_EQ(saved(row), hex(bytes));
    }
    EXPECT_EQ(row.columnCount(), 315);

    row.setDefinitions(definitionsOf({kIntegerColumn, kIntegerColumn, kIntegerColumn}));
    // With three columns defined, the packed row is cut after the third, which also shortens the
    // run behind column 2 from two to one.
    row.trimPackedRow();
    EXPECT_EQ(saved(row), hex("00 C7 C7 0001 E0"));
    load(row, "00 4003 E0");
    // Splitting a run whose high byte is 40 must leave that byte on both parts.
    row.setCellInt(2, 1);
    EXPECT_EQ(saved(row), hex("00 4001 C7 4001 E0"));
}

TEST_F(Rows, AttributesGrowTheHeaderAndFeedSequenceColumns) {
    RowValue row(definitionsOf({{DataType::Sequence}, kTextColumn}));
    // Here the attributes take a single byte, so the first is 7; the run 0001 stands for the
    // sequence column, which has no cell of its own.
    load(row, "01 07 0001 810161 E0");
    EXPECT_EQ(row.copyOfCell(2).toText(), "a");
    EXPECT_EQ(row.getAttribute(-3), 0);
    // Attribute 3 needs four bytes per attribute, so the header grows from 1 to 12 bytes and the
    // cells behind it move. Attribute 2, never set, is filled with zero.
    row.setAttribute(-3, 258);
    // Writing to the sequence column changes attribute 1, which is why 9 replaces the 7 in the
    // header and the body keeps its run.
    row.setCell(1, Value::ofInt(9));
    // The first number is one past the lowest attribute; the second can't be negated within int,
    // so the range has to be tested before the sign is changed.
    for (const int none : {-PackedRow::kMaxAttribute - 1, std::numeric_limits<int>::min()}) {
        row.setCell(none, Value::ofInt(7));  // names no attribute: changes nothing
        EXPECT_EQ(row.getCellInt(none), 0);
    }
    EXPECT_EQ(saved(row), hex("0C 00000009 00000000 00000102 0001 810161 E0"));
    EXPECT_EQ(row.getCellInt(1), 9);
    EXPECT_EQ(row.copyOfCell(2).toText(), "a");
}

TEST_F(Rows, ReadingADamagedRowChangesNothing) {
    // One attribute, an integer, a run of two, a text, a date with time, a nested row and a cell
    // of type AC: seven columns in all. Column 3, which is changed below, lies inside the run.
    const std::vector<uint8_t> intact =
        bytesOf("04 00000001 71 03E8 0002 81 02 6162 6A 07D2060F0F1E0101 90 03 00C7E0 AC 01020304 E0");
    forEachDamagedCopy(intact, 2000, [](Bytes damaged) {
        const std::string before = hexOf(damaged);
        RowValue row;
        row.setPackedData(damaged);
        row.rowLoaded(true);
        std::vector<std::string> texts;
        // Column 8 is past the end of the intact row, so reading beyond the last cell is tried as
        // well.
        for (int column = 1; column <= 8; ++column) texts.emplace_back(row.copyOfCell(column).toText());
        // Reading must not repair or shorten damaged bytes, so saving has to return them
        // unaltered.
        EXPECT_EQ(saved(row), before);

        // It can still be changed, and the other cells stay what they were.
        row.setCell(3, Value::ofText("new"));
        row.saveRow();
        // The comparison below must see what was saved, not the values still held from the first
        // reading.
        row.rowLoaded(true);
        texts[2] = "new";
        for (int column = 1; column <= 8; ++column) EXPECT_EQ(row.copyOfCell(column).toText(), texts[column - 1]);
    });
}

TEST_F(Rows, NullsAndStoredBytes) {
    auto definitions = definitionsOf({kIntegerColumn, kIntegerColumn, kTextColumn});
    definitions->setCount(2, DefinitionList::kMustNotBeNull | DefinitionList::kEmptyReadsAsNull);
    RowValue row(std::move(definitions));
    // Stores a cell as a nullable key field: the first byte is 01 for a value and 00 for null,
    // followed by at most four bytes of content.
    const auto key = [&](int column, StorageCode code) {
        std::array<uint8_t, 5> bytes{};
        return hexOf(Bytes(bytes).first(row.cellStoredBytes(column, code, true, bytes)));
    };
    EXPECT_FALSE(row.requiredColumnsSet());
    EXPECT_TRUE(row.copyOfCell(2).isNull());
    // Neither column has been set, yet column 1 counts as zero and column 2 as null.
    EXPECT_EQ(key(1, StorageCode::Int32), "01 00 00 00 00");
    EXPECT_EQ(key(2, StorageCode::Int32), "00 00 00 00 00");

    load(row, "04 00000102 27 67C8 8106 616263646566 E0");
    EXPECT_TRUE(row.requiredColumnsSet());
    // Column -1 is the first attribute, 0102 in the header just loaded.
    EXPECT_EQ(key(-1, StorageCode::Sequence), "01 00 00 01 02");
    EXPECT_EQ(key(2, StorageCode::Int32), "01 00 00 00 C8");
    // Five bytes less the null marker leave room for four of the six characters.
    EXPECT_EQ(key(3, StorageCode::Text), "01 61 62 63 64");
    row.setCell(3, Value::ofText("z"));
    // The key follows the assigned value although the row has not been saved since.
    EXPECT_EQ(key(3, StorageCode::Text), "01 7A");
    row.setCell(1, nullOf(DataType::Integer));
    // A null in column 1 is enough to fail the check, even though column 2 still holds 200.
    EXPECT_FALSE(row.requiredColumnsSet());
}

TEST_F(Rows, ChangesInsideNestedRowsAreSaved) {
    RowValue row(definitionsOf({{DataType::Row}, kIntegerColumn}));
    load(row, "00 90 03 00C7E0 C7 E0");
    // The outer row gives out a reference to its nested row, so changes made through it bypass the
    // outer row's own change marks.
    RowValue& inner = row.cellValue(1)->getRow();
    EXPECT_FALSE(row.hasChanges());
    inner.setCellInt(1, 200);
    // hasChanges looks into nested rows, whereas isChanged reports just the row's own marks; a
    // caller that relied on isChanged here would skip a needed save.
    EXPECT_TRUE(row.hasChanges());
    EXPECT_FALSE(row.isChanged());

    // Copied before saving, so the copy must take over the unsaved nested change, not merely the
    // packed bytes.
    RowValue copy(row);
    // The inner integer grows from C7 to 67 C8, so the nested length goes from 3 to 4. Saving also
    // marks column 1 as changed, but not column 2.
    EXPECT_EQ(saved(row), hex("00 90 04 0067C8E0 C7 E0"));
    EXPECT_EQ(saved(copy), saved(row));
    EXPECT_TRUE(row.isChanged(1) && !row.isChanged(2));
    row.clearNestedChanges();
    EXPECT_FALSE(row.hasChanges());
}

TEST_F(Rows, CopiesAndSwapsDoNotReferToTheOtherRow) {
    RowValue first;
    {
        RowValue second(definitionsOf({kTextColumn}));
        load(second, "00 810161 E0");
        // Reads the cell so that a decoded value takes part in the swap. The second row is
        // destroyed at the closing brace, and nothing in the first may still point to it.
        second.cellValue(1);
        first.swap(second);
    }
    EXPECT_EQ(first.copyOfCell(1).toText(), "a");
    RowValue third;
    // With false the column types are taken over but no content, so the saved row is empty.
    third.copyFrom(first, false);
    EXPECT_EQ(third.storedColumnType(1), kTextColumn);
    EXPECT_EQ(saved(third), "00 E0");
}

TEST_F(Rows, AnExtendedValuesOwnFormatDecidesItsText) {
    ExtendedValue date(Value::ofDate(kDay));
    date.setDateFormat("Y/M");
    RowValue row(definitionsOf({kTextColumn}));
    // A text column can't keep a date, so the value's own format "Y/M" has to apply when it
    // becomes text.
    row.setCell(1, date);
    EXPECT_EQ(row.copyOfCell(1).toText(), "2001/06");
}

TEST_F(Rows, AssignmentAfterACutOrPartialReadIsSaved) {
    // The column allows two bytes and the loaded cell has three. Reading cuts the value, but a
    // save without an assignment must keep the third byte.
    RecordRow row(definitionsOf({{DataType::Binary, 0, 2}}));
    load(row, "00 8C 03 010203 E0");
    EXPECT_EQ(hexOf(row.copyOfCell(1).bytes()), "01 02");
    EXPECT_EQ(saved(row), hex("00 8C 03 010203 E0"));
    row.setCell(1, Value::ofBinary(bytesOf("09")));
    EXPECT_EQ(saved(row), hex("00 8C 01 09 E0"));

    // Shows an empty part in place of the cell's full content. Marking the column changed must not
    // save that part over the 09 that is packed.
    row.showCellPart(1, Value::ofBinary({}));
    row.markColumnChanged(1);
    EXPECT_EQ(saved(row), hex("00 8C 01 09 E0"));
    row.showCellPart(1, Value::ofBinary({}));
    // A real assignment ends the partial state, so this value is saved.
    row.setCell(1, Value::ofBinary(bytesOf("08")));
    EXPECT_EQ(saved(row), hex("00 8C 01 08 E0"));
}

TEST_F(Rows, LargeCellsOfARecordAreStoredApart) {
    RecordRow row(definitionsOf({kTextColumn, kTextColumn}));
    const std::string large(256, 'x');
    row.setCell(1, Value::ofText(large));
    row.setCell(2, Value::ofText(large.substr(1)));
    // Texts above 255 bytes are stored apart. The size adds the header byte, 5 bytes for type and
    // reference, 4 for the second text's prefix, its 255 bytes, the end byte, and the 256 bytes
    // that went to the map.
    EXPECT_EQ(row.saveRow(true), 1 + 5 + 4 + 255 + 1 + 256U);
    EXPECT_EQ(hexOf(row.packedData().first(8)), hex("00 A1 01000000 81 FE"));
    row.rowLoaded(true);
    // The copy is a plain RowValue without access to the map, so it must carry the text itself and
    // not just the reference.
    EXPECT_EQ(asText(RowValue(row).cellBytes(1)), large);

    row.setCell(1, Value::ofText(large + "y"));
    row.saveRow(true);
    // The changed text replaces the old one under the same reference, so no entry is left behind.
    EXPECT_EQ(row.stored, (std::map<uint8_t, std::string>{{1, large + "y"}}));
    row.rowLoaded(true);
    // Ends the use of the old reference: the next save stores the text under 2, and entry 1 is
    // gone.
    row.dropLargeCells(true);
    row.saveRow(true);
    EXPECT_EQ(row.stored, (std::map<uint8_t, std::string>{{2, large + "y"}}));
    row.setCell(1, Value::ofText("short"));
    row.saveRow(true);
    // A text short enough to stay in the row releases the entry it had outside.
    EXPECT_TRUE(row.stored.empty());

    // Reference 9 was never stored, so fetchCell fails, and reading the cell must raise that error
    // instead of giving an empty value.
    load(row, "00 A1 09000000 E0");
    EXPECT_EQ(fatalErrorOf([&] { row.cellValue(1); }), ErrorCode::ShortRead);
}

TEST_F(Rows, ARecordThatIsNotFreshIsReadAgain) {
    RecordRow row(definitionsOf({kIntegerColumn}));
    load(row, "00 C7 E0");
    row.recordInFile = "00 67C8 E0";
    // While the row counts as fresh, its own bytes answer and the newer record is not looked at.
    EXPECT_EQ(row.getCellInt(1), 1);
    // The next read calls refreshRecord first, which loads the 200.
    row.setFresh(false);
    EXPECT_EQ(row.getCellInt(1), 200);
}

TEST_F(Rows, ForeignRecordsAreConverted) {
    using Code = StorageCode;
    // Each field gives its code, length and offset: the text takes bytes 5 to 7 and the integer
    // bytes 8 to 11. The two long texts have no fixed place and follow from offset 12, one behind
    // the other.
    const ForeignLayout layout{{{Code::OldNationalText, 3, 5},
                                {Code::OldInteger, 4, 8},
                                {Code::OldLongText, 0, 0, true},
                                {Code::OldLongText, 0, 0, true}},
                               12,
                               4};
    CharTable inbound = identityTable();
    inbound['a'] = 'A';
    RowValue row(definitionsOf({kTextColumn, kIntegerColumn, kTextColumn, kTextColumn}));
    row.setPackedBytes(bytesOf("00 00000007 610062 3B9ACA00 0178 057979"));
    // The packed bytes must be set before this line, since the foreign record is built over them.
    // Attaching does not count as a change, though saving does write the row's own form.
    row.attachForeignRecord(ForeignRecord(layout, row.packedData(), &inbound));
    EXPECT_FALSE(row.isChanged());
    // The first text ends at its zero byte and passes through the table, so "a" becomes 41. Bytes
    // 1 to 4 become the attribute 7. The last text claims 5 bytes where two are left and comes out
    // empty, 21.
    EXPECT_EQ(saved(row), hex("04 00000007 810141 C7 810178 21 E0"));
}

TEST_F(Rows, ReferenceColumnsStandForTheirItems) {
    RowValue row(definitionsOf({{DataType::Reference}}));
    // A reference column has no type or value of its own until it is given an item.
    EXPECT_EQ(row.copyOfCell(1).type(), DataType::Untyped);
    row.setColumnReference(1, FakeVariables::item(3));
    // The assignment goes through to item 3, and from then on the column reports that item's type.
    row.setCell(1, Value::ofInt(8));
    EXPECT_EQ(m_variables.values[3].getInt(), 8);
    EXPECT_EQ(row.copyOfCell(1).getInt(), 8);
    EXPECT_EQ(row.columnType(1).type, DataType::Integer);

    struct Circle : ItemAccess {
        void getItemValue(const ItemRef&, DataType type, uint8_t subtype, Value& value) override {
            ++reads;
            // Reads the very cell that is being resolved, so each read starts another one.
            row->getCell(1, type, subtype, value);
        }
        RowValue* row = nullptr;
        int reads = 0;
    } circle;
    circle.row = &row;
    const Service<ItemAccess>::Scope scope(circle);
    EXPECT_EQ(row.copyOfCell(1).type(), DataType::Untyped);
    // The row gives up after 20 nested reads and returns an untyped value; without a limit the
    // recursion would exhaust the stack.
    EXPECT_EQ(circle.reads, 20);
}

TEST_F(Rows, ComputedColumnsAreComputedOnce) {
    struct Counter : Evaluator {
        void evaluateParameter(ItemAccess&, const ItemScope&, pardo::Calculation parameter, Value& result) override {
            // Adding the number of calls makes a repeated computation visible: 0A gives 10 + 1 =
            // 11, and a second evaluation would give 12.
            result.setInt(parameter.tokens.front() + ++calls);
        }
        int calls = 0;
    } counter;
    const Service<Evaluator>::Scope scope(counter);
    RowValue row(definitionsOf({kTextColumn}));
    row.enableComputedColumns({});
    row.setColumnParameter(1, {CalculationKind::Tokens, bytesOf("0A")});
    EXPECT_EQ(row.copyOfCell(1).toText(), "11");
    EXPECT_EQ(row.copyOfCell(1).toText(), "11");
    // A new parameter discards the remembered result, so the second call yields 20 + 2 = 22.
    row.setColumnParameter(1, {CalculationKind::Tokens, bytesOf("14")});
    EXPECT_EQ(row.copyOfCell(1).toText(), "22");
}

TEST_F(Rows, ScalarsAreStoredInPlaceAsSetCellStoresThem) {
    struct Case {
        TypeDesc column;
        Value value;
        bool inPlace;
        std::string_view readBack;
    };
    // Numbers are rounded and clamped to the column just as setCell would do: 7.6 becomes 8 and
    // 3e9 the largest int. Conversions from or to text and writes to a sequence column are
    // declined.
    const Case cases[] = {
        {kIntegerColumn, Value::ofInt(200), true, "200"},
        {kIntegerColumn, Value::ofNumber(7.6), true, "8"},
        {kIntegerColumn, Value::ofNumber(-12), true, "-12"},
        {kIntegerColumn, Value::ofNumber(3e9), true, "2147483647"},
        {{DataType::Integer, kShortStorage}, Value::ofInt(300), true, "255"},
        {{DataType::Number, 2}, Value::ofNumber(1.456), true, "1.46"},
        {{DataType::Number, 2}, Value::ofInt(5), true, "5.00"},
        {{DataType::Number}, Value::ofInt(5), true, "5"},
        {{DataType::Boolean}, Value::ofBoolean(true), true, "Yes"},
        {kIntegerColumn, Value::ofText("12"), false, "12"},
        {kTextColumn, Value::ofInt(12), false, "12"},
        {{DataType::Sequence}, Value::ofInt(12), false, "12"},
    };
    for (const Case& test : cases) {
        RowValue row(definitionsOf({test.column}));
        EXPECT_EQ(row.storeScalar(1, test.value), test.inPlace) << test.readBack;
        // After a refusal the caller has to use setCell, and both ways must leave the column
        // marked as changed.
        if (!test.inPlace) row.setCell(1, test.value);
        EXPECT_TRUE(row.isChanged(1)) << test.readBack;
        const std::string packed = saved(row);
        row.rowLoaded(true);
        EXPECT_EQ(row.copyOfCell(1).toText(), test.readBack) << packed;
    }
}

TEST_F(Rows, ACellIsReadInPlaceOnlyWhileItIsCurrent) {
    RowValue row(definitionsOf({kIntegerColumn, {DataType::Sequence}}));
    load(row, "04 0000002A 67C8 E0");
    Value value;
    // Loading decodes nothing, so there is no current value until an ordinary read has fetched the
    // cell.
    EXPECT_FALSE(row.readCurrentCell(1, value));
    EXPECT_EQ(row.getCellInt(1), 200);
    ASSERT_TRUE(row.readCurrentCell(1, value));
    EXPECT_EQ(value.getInt(), 200);
    // Storing in place leaves the cell current, so no other read is needed before the next check.
    EXPECT_TRUE(row.storeScalar(1, Value::ofInt(9)));
    ASSERT_TRUE(row.readCurrentCell(1, value));
    EXPECT_EQ(value.getInt(), 9);
    EXPECT_EQ(row.getCellInt(2), 0x2A);
    // Refused even after a successful read, as a sequence column takes its value from the
    // attributes. Column 3 does not exist.
    EXPECT_FALSE(row.readCurrentCell(2, value));
    EXPECT_FALSE(row.readCurrentCell(3, value));
    // Packed bytes that may be new make the decoded value outdated.
    row.rowLoaded(true);
    EXPECT_FALSE(row.readCurrentCell(1, value));
}

TEST_F(Rows, AComputedCellIsReadInPlaceOnceItHasNothingLeftToCompute) {
    struct Constant : Evaluator {
        void evaluateParameter(ItemAccess&, const ItemScope&, pardo::Calculation, Value& result) override {
            result.setInt(4);
        }
    } constant;
    const Service<Evaluator>::Scope scope(constant);
    RowValue row(definitionsOf({kIntegerColumn, kIntegerColumn}));
    row.enableComputedColumns({});
    row.setColumnParameter(1, {CalculationKind::Tokens, bytesOf("0A")});
    Value value;
    // Column 2 has no parameter, so one read makes it current even in a row with computed columns.
    EXPECT_EQ(row.getCellInt(2), 0);
    EXPECT_TRUE(row.readCurrentCell(2, value));
    // Column 1 still awaits its computation and must not offer the value it has now.
    EXPECT_FALSE(row.readCurrentCell(1, value));
    EXPECT_EQ(row.getCellInt(1), 4);
    ASSERT_TRUE(row.readCurrentCell(1, value));
    EXPECT_EQ(value.getInt(), 4);
}

}  // namespace
}  // namespace pardo
