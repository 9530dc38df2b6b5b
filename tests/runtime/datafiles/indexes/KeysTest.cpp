/*
 * Checks how column values become index keys and list sort keys, and that byte order, part
 * stepping and comparison agree with the order of the values. Values pass through a one-column row
 * into a key descriptor, which writes bytes that are then compared, stepped or stored and read
 * back. List sorting is checked twice, by comparing rows directly and by comparing keys written
 * from them. The last tests cover the national ordering table, built from host settings, and the
 * mapping of data types to column type codes.
 */
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/file/NationalOrdering.h"
#include "runtime/datafiles/indexes/ColumnTypeCodes.h"
#include "runtime/datafiles/indexes/ListSortOrder.h"
#include "runtime/foundation/lists/ListBinding.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using testing::ElementsAre;
using Key = std::vector<uint8_t>;

constexpr TypeDesc kNational{DataType::Character, kNationalText, 4};
const SortOrder kByteOrder;

Value nullOf(DataType type) {
    Value value;
    value.setNull(type, 0);
    return value;
}

// Puts the value into column 1 of a fresh row and lets the descriptor write that row's key. The
// sequence number 258 shows up in the key only if the descriptor has a part for it; its two low
// bytes, 1 and 2, differ, so a wrong byte order would show.
Key keyOf(const KeyDescriptor& descriptor, const TypeDesc& type, const Value& value) {
    DefinitionList definitions;
    definitions.setType(1, type);
    RowValue row(definitions);
    row.setCell(1, value);
    row.setAttribute(kSequenceNumberColumn, 258);
    Key key(descriptor.keyLength());
    descriptor.buildKey(row, key.data());
    return key;
}

TEST(Keys, HaveTheStatedBytes) {
    const TypeDesc text{DataType::Character, 0, 4};
    const KeyDescriptor index = KeyDescriptor::forFieldIndex(kByteOrder, 1, text, true, true);
    // Byte 1 marks a value that is not null, then come four text bytes, upper-cased and filled
    // with zeros, then 258 as four bytes with the highest first: 1 + 4 + 4 = 9 bytes.
    EXPECT_THAT(keyOf(index, text, Value::ofText("ab")), ElementsAre(1, 'A', 'B', 0, 0, 0, 0, 1, 2));
    // Two bytes hold the number of parts and eight bytes follow for each part, 18 in all. The part
    // lengths in them, 5 with the marker and 4 for the sequence number, add up to the nine key
    // bytes above.
    EXPECT_THAT(index.writeStored(), ElementsAre(0, 2, 0, 1, 1, 0, 5, 0, 1, 0, 255, 255, 6, 0, 4, 0, 0, 1));
    EXPECT_TRUE(KeyDescriptor::readStored(kByteOrder, index.writeStored()).sameAs(index, false));
    // Eighty characters and their marker would take 81 bytes, so the key holds only the start of a
    // long text, and texts that differ beyond it get equal field bytes.
    EXPECT_EQ(KeyDescriptor::forFieldIndex(kByteOrder, 1, {DataType::Character, 0, 80}, true, false).keyLength(), 79U);

    KeyDescriptor tail(kByteOrder, KeyDescriptor::kMaxFieldsLength);
    tail.addFieldPart(nullptr, 1, {DataType::Character, 0, 200}, {.startOffset = 10});
    EXPECT_EQ(tail.keyLength(), 66U);

    KeyDescriptor middle(kByteOrder);
    middle.addFieldPart(nullptr, 1, text, {.length = 2, .startOffset = 1});
    // The start offset counts from 0, so offset 1 with length 2 takes "bc" out of "abcd". This
    // descriptor has no sequence number part, so 258 is absent from the key.
    EXPECT_THAT(keyOf(middle, text, Value::ofText("abcd")), ElementsAre(1, 'b', 'c'));
    // The result is the number of the new part, or 0 when the key is full: parts 2 to 9 are
    // accepted and the tenth is refused.
    for (int part = 2; part <= 10; ++part) EXPECT_EQ(middle.addFieldPart(nullptr, 1, text, {}), part % 10);
}

TEST(Keys, SortAsTheirValuesDoWithNullFirst) {
    const SortOrder national(buildNationalOrdering());
    const std::pair<TypeDesc, std::vector<Value>> cases[] = {
        {{DataType::Integer},
         {Value::ofInt(-70000), Value::ofInt(-1), Value::ofInt(0), Value::ofInt(1), Value::ofInt(256)}},
        {{DataType::Number, 2}, {Value::ofNumber(-2.5), Value::ofNumber(0.25), Value::ofNumber(3)}},
        {{DataType::Date, 1},
         {Value::ofDate(DateTime::ofDate(1999, 12, 31)), Value::ofDate(DateTime::ofDate(2000, 1, 1))}},
        {kNational,
         {Value::ofText(""), Value::ofText("a"), Value::ofText("\xE4"), Value::ofText("B"), Value::ofText("z")}},
    };
    for (const auto& [type, values] : cases) {
        for (const bool descending : {false, true}) {
            KeyDescriptor descriptor(national);
            descriptor.addFieldPart(nullptr, 1, type, {.descending = descending});
            // Each value is compared with the one before it, starting from null, so the lists
            // above must stay in ascending order. Empty text is listed first and still has to sort
            // above null.
            Key lower = keyOf(descriptor, type, nullOf(type.type));
            for (const Value& value : values) {
                const Key higher = keyOf(descriptor, type, value);
                // Descending reverses the result for null as well, so null comes last in a
                // descending key.
                EXPECT_EQ(descriptor.compareKeys(lower.data(), higher.data()), descending ? 1 : -1)
                    << value.toText().view();
                lower = higher;
            }
        }
    }
}

TEST(Keys, PartsStepToTheirNeighbours) {
    const SortOrder national(buildNationalOrdering());
    // Integer bytes are in two's complement with the highest first, so the step from -1 to 0 goes
    // from all 255 to all 0, and 127, 255, 255, 255 is the highest value. In text a last byte of
    // 255 carries into the byte before it. National text steps by the table, where 'b' follows
    // 'B', and a Number has no neighbour to step to.
    const struct {
        TypeDesc type;
        Key lower;
        Key higher;  // Empty: there is none.
    } cases[] = {
        {{DataType::Integer}, {1, 255, 255, 255, 255}, {1, 0, 0, 0, 0}},
        {{DataType::Integer}, {1, 127, 255, 255, 255}, {}},
        {{DataType::Number}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {{DataType::Character, 0, 2}, {1, 'a', 255}, {1, 'b', 0}},
        {{DataType::Character, 0, 2}, {1, 255, 255}, {}},
        {{DataType::Character, kNationalText, 1}, {1, 'B'}, {1, 'b'}},
    };
    for (const auto& [type, lower, higher] : cases) {
        const KeyPart part = KeyDescriptor::forFieldIndex(national, 1, type, false, false).partAttributes(1);
        Key key = lower;
        EXPECT_EQ(part.incrementPart(key.data(), national), !higher.empty());
        if (!higher.empty()) {
            EXPECT_EQ(key, higher);
            EXPECT_TRUE(part.decrementPart(key.data(), national));
        }
        // Holds on both paths: a refused step leaves the key untouched, and a step up followed by
        // a step down restores it.
        EXPECT_EQ(key, lower);
    }
    const KeyPart integer =
        KeyDescriptor::forFieldIndex(national, 1, {DataType::Integer}, false, false).partAttributes(1);
    // Five zero bytes are the key of null, as the marker is 0. Nothing lies below it, and the step
    // up leads to the lowest integer, whose first byte is 128.
    Key key(5);
    EXPECT_FALSE(integer.decrementPart(key.data(), national));
    EXPECT_TRUE(integer.incrementPart(key.data(), national));
    EXPECT_THAT(key, ElementsAre(1, 128, 0, 0, 0));
    // Stepping is not symmetric at this end: the lowest integer was reached from null, but the
    // step down from it is refused, so a decrement does not turn a value into null.
    EXPECT_FALSE(integer.decrementPart(key.data(), national));
}

TEST(Keys, OlderPartsAreNormalised) {
    const uint8_t stored[] = {0, 3, 0, 1, '!', 0, 10, 0, 0, 0, 0, 2, '%', 0, 2, 0, 0, 0, 255, 255, 6, 0, 4, 0, 0, 0};
    KeyDescriptor key = KeyDescriptor::readStored(kByteOrder, stored, true);
    // Reading keeps the stored lengths, 10 + 2 + 4 = 16. Only the normalising call below changes
    // the parts, to lengths 11, 9 and 4.
    EXPECT_EQ(key.keyLength(), 16U);
    key.normaliseForIndex(false);
    EXPECT_THAT(key.writeStored(),
                ElementsAre(0, 3, 0, 1, 2, 0, 11, 0, 0, 0, 0, 2, 10, 0, 9, 0, 0, 0, 255, 255, 6, 0, 4, 0, 0, 1));
}

TEST(Keys, StoredTextsOfDifferentLengthsCompare) {
    const auto compare = [](std::string_view left, std::string_view right) {
        return compareStoredValues(StorageCode::Text, false, asBytes(left), asBytes(right), kByteOrder);
    };
    // A text that is the start of a longer one sorts before it. Otherwise the first differing byte
    // decides, whatever the lengths, so "b" sorts after "abc".
    EXPECT_EQ(compare("ab", "abc"), -1);
    EXPECT_EQ(compare("b", "abc"), 1);
    EXPECT_EQ(compare("", ""), 0);
}

TEST(Keys, SortListsByColumnsAndCalculations) {
    const ItemRef name({}, 5, 1);
    ListValue list;
    list.defineColumn(1, name, {DataType::Character, 0, 10});
    for (const char* text : {"b", "ccc", "A", "dd", "C"}) {
        ASSERT_EQ(list.appendRow(), ErrorCode::None);
        list.setCellAt(list.rowCount(), 1, Value::ofText(text));
    }
    // A calculation is not handed the row it works on; it finds it through the innermost list
    // binding, which the sort has to set for each row. The list is captured by reference and must
    // outlive the calculation.
    const auto length = std::make_shared<KeyCalculation>(KeyCalculation{
        {DataType::Integer},
        [&](Value& result) { result.setInt(list.getRowText(currentItems().listBindings().back()->row()).length()); }});
    const SortField fields[] = {{.calculation = length, .descending = true}, {.item = name, .upperCase = true}};
    ListSortOrder order = ListSortOrder::fromSortFields(kByteOrder, list, fields);
    // Rows 1 and 3, "b" and "A", tie on length 1, so the second field decides, and B sorts after
    // A.
    EXPECT_EQ(order.compareListRows(list, 1, 3), 1);
    ASSERT_EQ(list.sortRows(order, false), ErrorCode::None);
    std::string sorted;
    for (int32_t row = 1; row <= list.rowCount(); ++row) sorted += list.getRowText(row).view();
    // Length descending puts "ccc" and "dd" first. The three single letters then sort as A, B, C;
    // without upper-casing, byte order would place "C" before "b".
    EXPECT_EQ(sorted, "cccddAbC");
}

TEST(Keys, ListSortKeysInByteOrderCompareAsTheirParts) {
    const SortOrder national(buildNationalOrdering());
    const ItemRef sorted({}, 5, 1);
    const ItemRef tie({}, 5, 2);
    const struct {
        TypeDesc type;
        std::vector<Value> values;
        // Whether the whole key can be compared byte by byte, which the sort order reports itself.
        // It holds for a Number in short storage but not for a plain Number.
        bool asBytes;
    } cases[] = {
        {{DataType::Integer}, {Value::ofInt(-70000), Value::ofInt(-1), Value::ofInt(0), Value::ofInt(256)}, true},
        {{DataType::Number, kShortStorage | 2}, {Value::ofNumber(-2.5), Value::ofNumber(0), Value::ofNumber(3)}, true},
        {{DataType::Date, 1},
         {Value::ofDate(DateTime::ofDate(1999, 12, 31)), Value::ofDate(DateTime::ofDate(2000, 1, 1))},
         true},
        {kNational, {Value::ofText(""), Value::ofText("a"), Value::ofText("\xE4"), Value::ofText("B")}, true},
        {{DataType::Number}, {Value::ofNumber(-2.5), Value::ofNumber(0.25)}, false},
    };
    for (const auto& [type, values, asBytes] : cases) {
        for (const bool descending : {false, true}) {
            ListValue list;
            list.defineColumn(1, sorted, type);
            list.defineColumn(2, tie, {DataType::Integer});
            for (const Value& value : values) {
                for (const int second : {-1, 1}) {
                    ASSERT_EQ(list.appendRow(), ErrorCode::None);
                    list.setCellAt(list.rowCount(), 1, value);
                    list.setCellAt(list.rowCount(), 2, Value::ofInt(second));
                }
            }
            ASSERT_EQ(list.appendRow(), ErrorCode::None);
            list.setCellAt(list.rowCount(), 1, nullOf(type.type));
            const SortField fields[] = {{.item = sorted, .descending = descending}, {.item = tie}};
            ListSortOrder order = ListSortOrder::fromSortFields(national, list, fields);
            EXPECT_EQ(order.comparesAsBytes(), asBytes);
            // Rows count from 1, so element 0 stays unused and each key sits at the index of its
            // row.
            std::vector<Key> keys(list.rowCount() + 1, Key(order.keyLength()));
            for (int32_t row = 1; row <= list.rowCount(); ++row) order.writeSortKey(list, row, keys[row]);
            // The rows were added in ascending order, each value twice, with a second column that tells them apart.
            const int32_t last = list.rowCount() - 1;
            for (int32_t row = 1; row < last; ++row) {
                EXPECT_EQ(order.compareListRows(list, row, row + 1), descending && row % 2 == 0 ? 1 : -1) << row;
            }
            // Takes in the null row, both orders of each pair and each row against itself, so
            // equal keys must compare as 0 too.
            for (int32_t first = 1; first <= list.rowCount(); ++first) {
                for (int32_t second = 1; second <= list.rowCount(); ++second) {
                    // Only the sign of the key comparison is used, as its size carries no meaning
                    // here.
                    EXPECT_EQ(signOf(order.compareSortKeys(keys[first], keys[second])),
                              order.compareListRows(list, first, second))
                        << list.copyOfCell(first, 1).toText().view() << " " << descending;
                }
            }
        }
    }
}

TEST(NationalOrdering, FollowsTheSettingsAndWritesTheDefaults) {
    // Keeps the settings in memory, so that lines written by one build of the table can be read by
    // the next. A key that was never written reads as an empty line.
    struct Settings : DataFileHost {
        std::map<std::string, std::string, std::less<>> lines;
        std::string readSetting(std::string_view, std::string_view key) override { return lines[std::string(key)]; }
        void writeSetting(std::string_view, std::string_view key, std::string_view line) override {
            lines[std::string(key)] = line;
        }
    } settings;
    const Service<DataFileHost>::Scope installed(settings);
    const SortOrder::Table defaults = buildNationalOrdering();
    EXPECT_THAT(asText(defaults), testing::HasSubstr("LlMmNn"));
    // With no settings present, the build writes its defaults to the host. The second build then
    // reads those lines and must arrive at the same table.
    EXPECT_FALSE(settings.lines["NATORD2"].empty());
    EXPECT_EQ(buildNationalOrdering(), defaults);

    // Replaces the whole map, so the defaults written above are gone and one line alone shapes the
    // table.
    settings.lines = {{"NATORD1", "bab"}};
    const SortOrder::Table table = buildNationalOrdering();
    EXPECT_EQ(asText(table).substr(96, 5), "`cbad");
    // The line names 'b' twice, yet each byte still occurs once in the table; a lost or doubled
    // byte would give two characters the same place.
    EXPECT_TRUE(std::ranges::is_permutation(table, kByteOrder.collation()));
}

TEST(ColumnTypeCodes, MapAsStated) {
    // Each case holds type, subtype, expected code, expected parameter and expected group. Number
    // 34 keeps 2 as its parameter, while Integer 32 changes the code and leaves the parameter 0.
    // Definitions passes its subtype through as the parameter.
    const std::tuple<DataType, uint8_t, int, uint8_t, int> cases[] = {
        {DataType::Character, 1, 5, 0, 0},    {DataType::Date, 4, 17, 0, 3},    {DataType::Date, 6, 6, 0, 3},
        {DataType::Date, 10, 11, 0, 3},       {DataType::Number, 34, 10, 2, 1}, {DataType::Integer, 0, 10, 0, 1},
        {DataType::Integer, 32, 12, 0, 1},    {DataType::Sequence, 0, 4, 0, 1}, {DataType::Reference, 0, 18, 0, 18},
        {DataType::Definitions, 7, 30, 7, 30}};
    for (const auto& [type, subtype, code, parameter, group] : cases) {
        const ColumnType column = toColumnTypeCode(type, subtype);
        EXPECT_EQ(column, (ColumnType{static_cast<ColumnTypeCode>(code), parameter})) << code;
        EXPECT_EQ(static_cast<int>(columnTypeGroup(column.code)), group) << code;
    }
    EXPECT_EQ(fromColumnTypeCode({ColumnTypeCode::DateTime}), (TypeDesc{DataType::Date, 4}));
    std::vector<int> codes;
    // The space ends the hex escape and is a letter of its own, so twelve letters give twelve
    // codes. The first and the last come back unchanged.
    for (const char letter : std::string_view("\x07 \"#$&'<=>OP"))
        codes.push_back(static_cast<int>(keyLetterTypeCode(StorageCode(letter))));
    EXPECT_THAT(codes, ElementsAre(7, 1, 1, 2, 8, 14, 3, 4, 3, 5, 3, 'P'));
}

}  // namespace
}  // namespace pardo
