/*
 * Checks how a Value is written to and read from fixed fields, one byte form per storage code. The
 * helpers stored and read work in hex, so a test can compare the bytes of a field and then what
 * those bytes mean. The remaining tests cover null markers, fields that are too small, the two
 * forms of calculations, and arbitrary bytes.
 */
#include "Support.h"

namespace pardo {
namespace {

using StoredFields = RuntimeTest;

constexpr DateTime kStoredDay = DateTime::ofDate(2001, 6, 15);

// Lets the tests give a code by its number and the last one walk from 0 to 90.
StorageCode code(int number) {
    return static_cast<StorageCode>(number);
}

std::string stored(const Value& value, int number, bool nullable = false, size_t room = 100) {
    std::vector<uint8_t> field(room);
    // The result of toStoredField is the number of bytes written, so the field is cut to that and
    // then checked against the announced length or the room, whichever is less.
    field.resize(value.toStoredField(code(number), nullable, field));
    EXPECT_EQ(field.size(), std::min(room, value.storedFieldLength(code(number), nullable)));
    return hexOf(field);
}

Value read(int number, std::string_view digits, uint8_t subtype = kNoSubtype, bool nullable = false) {
    Value value;
    value.fromStoredField(code(number), subtype, nullable, bytesOf(digits));
    return value;
}

TEST_F(StoredFields, EveryCodeHasItsByteForm) {
    struct Case {
        int code;
        Value value;
        std::string_view bytes;
        uint8_t subtype;
        std::string_view readBack;
    };
    // Values outside a code's range become the nearest it can hold: code 7 turns 300 into 255,
    // code 17 turns 40000 into 32767, and code 36 turns a day in 2001 into 31 Dec 1999. In code 9
    // the hour is stored plus one, so 00:30 is 01 1E and differs from an empty time, 00 00. Code 5
    // keeps hundredths, making 12.34 the integer 1234.
    const Case cases[] = {
        {1, Value::ofInt(12), "31 32", 0, "12"},
        {3, Value::ofNumber(1.5), "00 00 00 00 00 00 F8 3F", 2, "1.50"},
        {4, Value::ofInt(-2), "FF FF FF FE", 0, "-2"},
        {5, Value::ofNumber(12.34), "00 00 04 D2", 0, "12.34"},
        {6, Value::ofText("258"), "00 00 01 02", 0, "258"},
        {7, Value::ofInt(300), "FF", 0, "255"},
        {7, Value::ofInt(-5), "00", 0, "0"},
        {8, Value::ofDate(kStoredDay), "07 D1 06 0F", 1, "15 Jun 2001"},
        {8, Value::ofDate({}), "00 00 00 00", 1, ""},
        {9, Value::ofDate(DateTime::ofTime(0, 30)), "01 1E", 6, "00:30"},
        {9, Value::ofDate({}), "00 00", 6, ""},
        {10, Value::ofDate(kStoredDay.withTime(14, 30).withSecond(45)), "07 D2 06 0F 0F 1E 2E 01", 4,
         "15 Jun 2001 14:30:45"},
        {10, Value::ofDate(DateTime::ofTime(14, 30)), "00 00 00 00 0F 1E 01 01", 6, "14:30"},
        {11, Value::ofBoolean(true), "02", 0, "Yes"},
        {17, Value::ofInt(40000), "7F FF", 0, "32767"},
        {20, Value::ofInt(-40000), "80 01", 0, "-32767"},
        {36, Value::ofDate(kStoredDay), "9F C7", 0, "31 Dec 1999"},
        {37, Value::ofDate(kStoredDay), "CF 2A", 0, "15 Jun 2001"},
        {37, Value::ofDate(DateTime::ofDate(1979, 1, 1)), "00 00", 0, ""},
        {39, Value::ofNumber(7), "00 00 00 00 00 00 00 00 00 00", 0, "0"},
        {40, Value::ofNumber(0), "09 99 99 99 99 99", 0, "0"},
        {40, Value::ofNumber(1e20), "19 99 99 99 99 98", 0, "99999999999"},
        {41, Value::ofNumber(-1.5), "09 99 99 99 99 84", 0, "-1.5"},
        {60, Value::ofInt(1), "3B 9A CA 00", 0, "1"},
        {62, Value::ofNumber(-1e9), "00 00 00 00", 0, "-9999999.99"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(stored(test.value, test.code), test.bytes) << test.code;
        // Reads the expected bytes rather than the original value, so readBack shows what is left
        // after clamping and rounding.
        EXPECT_EQ(read(test.code, test.bytes, test.subtype).toText(), test.readBack) << test.code;
    }
    // Code 10 has room for a time, and a date without one comes back as midnight with second and
    // hundredth set to 0.
    EXPECT_EQ(read(10, stored(Value::ofDate(kStoredDay), 10)).getDate(),
              kStoredDay.withTime(0, 0).withSecond(0).withHundredths(0));
    // Writing code 39 gives ten zero bytes, but a field of eight bytes is read as a floating-point
    // number.
    EXPECT_EQ(read(39, "00 00 00 00 00 00 F8 3F").getNumber(), 1.5);
}

TEST_F(StoredFields, OnlyAVariableFormIsMarkedNull) {
    Value null;
    null.setNull(DataType::Integer, 0);
    // A null integer is written as a present zero, whereas variable text gets the marker 00 and no
    // content.
    EXPECT_EQ(stored(null, 4, true), "01 00 00 00 00");
    EXPECT_EQ(stored(null, 1, true), "00");
    EXPECT_EQ(stored(Value::ofText("a"), 1, true), "01 61");
    // In reading, the marker decides for the fixed form too, and the 7 behind it is ignored.
    EXPECT_TRUE(read(4, "00 00 00 00 07", 0, true).isNull());
    EXPECT_EQ(read(4, "01 00 00 00 07", 0, true).getInt(), 7);
}

TEST_F(StoredFields, TextIsCutButAListThatDoesNotFitIsAnError) {
    // The null marker uses one of the three bytes, leaving room for two characters.
    EXPECT_EQ(stored(Value::ofText("abcd"), 1, true, 3), "01 61 62");
    EXPECT_EQ(stored(Value::ofInt(0x01020304), 4, false, 2), "01 02");

    Value list;
    list.setList(std::make_unique<ListValue>(ListKind::Text));
    addRow(list.getList(), {Value::ofText("line")});
    EXPECT_EQ(read(14, stored(list, 14)).getList().getRowText(1), "line");
    EXPECT_EQ(stored(list, 38), "");
    // Part of a list could not be read back, so a lack of room raises an error here instead of a
    // cut.
    EXPECT_EQ(fatalErrorOf([&] { stored(list, 14, false, 40); }), ErrorCode::ValueTooLarge);
    // Neither the stores that worked nor the one that failed may change the value itself.
    EXPECT_EQ(list.storageKind(), StorageKind::List);
}

TEST_F(StoredFields, CalculationsHaveAShortAndALongForm) {
    Value calculation;
    calculation.setCalculationFromItemRef(ItemRef({}, 5, 7));
    // Group 5 fits the short form, one byte each for group and item. Group 130 takes the long
    // form: two leading bytes, four for the group and two for the item.
    EXPECT_EQ(stored(calculation, 19), "05 07");
    calculation.setCalculationFromItemRef(ItemRef({}, 130, 7));
    EXPECT_EQ(stored(calculation, 19), hex("02 7F 00000082 0007"));
    EXPECT_EQ(read(19, "02 7F 00000082 0007").toItemRef({}).groupCode(), 130);
    // Reading the short form sets the high bit of the group byte, 05 to 85, as the token form has
    // it.
    EXPECT_EQ(hexOf(read(19, "05 07").calculationCursor().tokens), "85 07");
    // Half a short form gives no calculation at all.
    EXPECT_EQ(read(19, "05").calculationCursor().kind, CalculationKind::None);
}

TEST_F(StoredFields, AnyBytesReadAsAValueOfTheCodesType) {
    for (int number = 0; number <= 90; ++number) {
        forEachDamagedCopy(std::vector<uint8_t>(11, 0xFF), 20, [&](Bytes field) {
            Value value;
            value.fromStoredField(code(number), 4, false, field);
            // The results are of no interest; converting a value made from arbitrary bytes just
            // has to work for every code.
            value.toText();
            value.getInt();
            // Code 20 is expected as an integer by name here, apart from what
            // dataTypeOfStorageCode says.
            EXPECT_EQ(value.type(), number == 20 ? DataType::Integer : dataTypeOfStorageCode(code(number))) << number;
        });
    }
}

}  // namespace
}  // namespace pardo
