/*
 * Checks the variant value type: how it stores, shares, converts, compares, serialises and
 * displays its contents, along with the named constants and the numeric functions. Two helpers
 * build the values that recur, a numbered constant and a list with one row. Many tests run the
 * plain value beside the extended one, or send a value through a second form and back, since the
 * result must not depend on how the contents are held. Constant 441, displayed as "Red" with the
 * value 2011, serves as the example throughout.
 */
#include <cmath>
#include <numbers>

#include "Support.h"
#include "runtime/foundation/values/NumericFunctions.h"

namespace pardo {
namespace {

using Values = RuntimeTest;

constexpr DateTime kNewYear = DateTime::ofDate(2000, 1, 1);

Value constant(int16_t number) {
    Value value;
    value.setConstant(number);
    return value;
}

Value listOfOneRow() {
    Value value;
    // The value takes ownership of the list before the row is added, so the row goes in through
    // getList().
    value.setList(std::make_unique<ListValue>(ListKind::Variable, definitionsOf({kIntegerColumn})));
    addRow(value.getList(), {Value::ofInt(7)});
    return value;
}

TEST_F(Values, TextIsStoredByItsLength) {
    // The extended value keeps up to 255 characters inline, where the plain one needs the heap.
    // From 256 on both use a memory block.
    const std::tuple<size_t, StorageKind, StorageKind> cases[] = {
        {0, StorageKind::Empty, StorageKind::InlineText},
        {23, StorageKind::InlineText, StorageKind::InlineText},
        {255, StorageKind::HeapText, StorageKind::InlineText},
        {256, StorageKind::MemoryBlock, StorageKind::MemoryBlock},
    };
    for (const auto& [length, plainKind, extendedKind] : cases) {
        const std::string text(length, 'x');
        Value plain = Value::ofText(text);
        ExtendedValue extended;
        extended.setText(text);
        EXPECT_EQ(plain.storageKind(), plainKind);
        EXPECT_EQ(extended.storageKind(), extendedKind);
        // Moving into the plain value has to find new storage for text that only the extended one
        // can hold inline.
        plain = std::move(extended);
        EXPECT_EQ(asText(plain.bytes()), text);
    }
}

TEST_F(Values, TextOperationsWorkAcrossEveryKindOfStorage) {
    Value plain = Value::ofInt(12);
    ExtendedValue extended(plain);
    for (Value* const value : {&plain, static_cast<Value*>(&extended)}) {
        std::string model = "12";
        // Appending a value to itself must survive the growth of its own storage. Nine doublings
        // turn two characters into 1024, past the limit for a memory block.
        for (int i = 0; i < 9; ++i, model += model) value->appendValueText(*value);
        EXPECT_EQ(asText(value->bytes()), model);
        // Shrinking leads back through the smaller kinds of storage. Each step drops the first
        // character as well, so the text starts with 2, 1, 2 and 1 in turn and ends as "121".
        for (const int length : {600, 200, 20, 3}) {
            value->keepSubstring(2, length);
            model = model.substr(1, length);
            EXPECT_EQ(asText(value->bytes()), model);
        }
        EXPECT_EQ(value->findText("21"), 2);
        EXPECT_EQ(Value::ofInt(2).findValueText(*value), 2);
        value->textBuffer().appendChar('!');
        EXPECT_STREQ(reinterpret_cast<const char*>(value->textHandle().data()), "121!");
        // A start of 0 lies before the first character and empties the value.
        value->keepSubstring(0, 5);
        EXPECT_TRUE(value->isEmpty());
    }
}

TEST_F(Values, CopiesOwnAndSharersBorrow) {
    Value owner = listOfOneRow();
    const ListValue* const list = owner.heldList();
    Value sharer;
    sharer.assignShared(owner);
    // The owner is given back what it already owns; it must neither free the list nor become a
    // borrower.
    owner.assignShared(sharer);
    EXPECT_TRUE(owner.ownsPayload());
    EXPECT_EQ(sharer.heldList(), list);

    // Copying a borrower makes a list of its own.
    Value copy = sharer;
    EXPECT_NE(copy.heldList(), list);
    // Ownership moves to the sharer, while the list stays at its address and the former owner is
    // left without a payload.
    sharer.assignTakingOwnership(owner);
    EXPECT_EQ(sharer.heldList(), list);
    EXPECT_TRUE(sharer.ownsPayload());
    EXPECT_FALSE(owner.hasPayload());

    // The source cell lies inside the list that this assignment discards, so the cell has to be
    // taken before the list goes.
    copy = *copy.getList().cellAt(1, 1);
    EXPECT_EQ(copy.getInt(), 7);
}

TEST_F(Values, ClearSparesAnIgnoredValue) {
    Value value;
    value.setEmptyOfType(DataType::Ignored, 3);
    value.clear();
    EXPECT_EQ(value.type(), DataType::Ignored);
}

TEST_F(Values, GettersLeaveANullNullAndReadShortBlocksAsZero) {
    for (const DataType type : {DataType::Boolean, DataType::Date, DataType::Number, DataType::Integer}) {
        Value value;
        value.setNull(type, 0);
        EXPECT_EQ(value.getInt(), 0);
        EXPECT_EQ(value.getNumber(), 0);
        EXPECT_NE(value.getBoolean(), BooleanState::True);
        EXPECT_TRUE(value.isNull());

        // One byte is too short for each of these types and must read as 0, without a read past
        // its end.
        value.setHandle(type, std::make_unique<MemHandle>(bytesOf("FF")));
        value.ensureInlineScalar();
        EXPECT_EQ(value.getNumber(), 0);
    }
}

TEST_F(Values, EverySetterEndsTheCachedText) {
    RowValue row;
    row.setCell(1, Value::ofText("cell"));
    row.saveRow();
    ExtendedValue value(Value::ofInt(6));
    // The cached text stands in for the number when text is asked for, while the number itself
    // stays 6. A copy takes the cache along, and setting a list cell ends it.
    value.setTextCache("June");
    EXPECT_EQ(value.toText(), "June");
    EXPECT_EQ(value.getInt(), 6);
    EXPECT_EQ(ExtendedValue(value).toText(), "June");
    value.setListCell(DataType::Character, 0, row, 1);
    EXPECT_EQ(value.toText(), "cell");

    value.setText(DataType::Binary, bytesOf("0102"));
    // For binary contents the cache must not replace the bytes themselves.
    value.setTextCache("two bytes");
    EXPECT_EQ(hexOf(value.bytes()), "01 02");
}

TEST_F(Values, Emptiness) {
    for (const Value& value : {Value(), Value::ofText(""), Value::ofDate({}), constant(0)})
        EXPECT_TRUE(value.isEmpty());
    Value list;
    // Asking for the list turns the empty value into a list; even without rows that does not count
    // as empty, and neither does 0 or false.
    list.getList();
    for (const Value& value : {Value::ofInt(0), Value::ofBoolean(false), list}) EXPECT_FALSE(value.isEmpty());
}

TEST_F(Values, Convert) {
    struct Case {
        Value from;
        DataType target;
        uint8_t subtype;
        DataType type;
        std::string_view text;
    };
    using enum DataType;
    // Without a subtype a whole number in text becomes an Integer; with 2 it stays a Number and
    // shows "12.00". Conversion to an integer rounds and clamps, so 3e10 gives 2147483647. Day
    // 36160 is 1 January 2000 when 1 January 1901 is day 1: 99 years of 365 days, 24 leap days,
    // and one for the first day. A constant becomes its name as text but its value as a number.
    const Case cases[] = {
        {Value::ofText("12"), Number, kNoSubtype, Integer, "12"},
        {Value::ofText("12.5"), Number, kNoSubtype, Number, "12.5"},
        {Value::ofText("12"), Number, 2, Number, "12.00"},
        {Value(), Number, kNoSubtype, Integer, "0"},
        {Value::ofText("3.6"), Integer, kNoSubtype, Integer, "4"},
        {Value::ofNumber(3e10), Sequence, kNoSubtype, Integer, "2147483647"},
        {Value::ofNumber(1.5, 40), Untyped, kNoSubtype, Number, "1.50000000"},
        {Value::ofText("a"), Binary, kNoSubtype, Character, "a"},
        {Value::ofText("a"), Picture, kNoSubtype, Picture, ""},
        {Value::ofText("yep"), Boolean, kNoSubtype, Boolean, "Yes"},
        {Value::ofText("0"), Boolean, kNoSubtype, Boolean, "No"},
        {Value::ofNumber(1e-13), Boolean, kNoSubtype, Boolean, "No"},
        {Value::ofBoolean(true), Number, kNoSubtype, Integer, "1"},
        {Value::ofInt(36160), Date, date_format::kFrom1980, Date, "1 Jan 2000"},
        {Value::ofDate(kNewYear, date_format::kFrom1980), Integer, kNoSubtype, Integer, "36160"},
        {Value::ofText("9:05"), Date, date_format::kTime, Date, "09:05"},
        {constant(441), Character, kNoSubtype, Character, "Red"},
        {constant(441), Number, kNoSubtype, Integer, "2011"},
    };
    // Each case is copied because the conversion changes the value in place.
    for (Case test : cases) {
        EXPECT_TRUE(test.from.convertTo(test.target, test.subtype)) << test.text;
        EXPECT_EQ(test.from.type(), test.type) << test.text;
        EXPECT_EQ(test.from.toText(), test.text);
    }
    for (const DataType type : {Number, Integer, Boolean, Date}) EXPECT_FALSE(Value::ofText("x").convertTo(type));
}

TEST_F(Values, TypedLiteralsSettleAsIntegersOrFloatingNumbers) {
    ExtendedValue literal(Value::ofText("42"));
    literal.settleCachedText();
    EXPECT_EQ(literal.type(), DataType::Integer);
    // "4.20" settles as a floating number, so the two decimals that were typed are not kept.
    literal.setText("4.20");
    literal.settleCachedText();
    EXPECT_EQ(literal.toText(), "4.2");
}

TEST_F(Values, ConstantsAreFoundByNameValueOrNumber) {
    // The range takes in 441, so name, value and number all lead to 2011. The range up to 440 in
    // the next check just misses it.
    constexpr ConstantRange kColours{430, 446};
    for (const Value& red : {Value::ofText("RED"), Value::ofInt(2011), constant(441)})
        EXPECT_EQ(red.constantValue(kColours), 2011);
    EXPECT_EQ(constant(441).constantNumberInRange({1, 440}), std::nullopt);
    Value value;
    value.setConstantOrInt(kColours, 2011);
    EXPECT_EQ(value.toText(), "Red");
    // No colour in the range has the value 5, so it stays an ordinary integer.
    value.setConstantOrInt(kColours, 5);
    EXPECT_EQ(value.toText(), "5");
}

TEST_F(Values, ConstantTextsGiveTheirFieldsAndAreWalkedInOrder) {
    constexpr int kTypeCharacter = 31;
    constexpr int kTypeCalculation = 44;
    EXPECT_EQ(constantNameOf(kTypeCharacter), "TypeCharacter");
    EXPECT_EQ(constantDisplayText(kTypeCharacter), "Character");
    EXPECT_EQ(constantDescription(kTypeCharacter), "Text");
    EXPECT_EQ(findConstantByDisplayText({30, 49}, "CHARACTER"), kTypeCharacter);
    EXPECT_EQ(findConstantByDisplayText({32, 49}, "Character"), std::nullopt);

    EXPECT_EQ(findNextConstantByName("typec", 0, false), kTypeCharacter);
    // The search starts after the number given, so passing the last hit finds the next one. The
    // flag asks for the whole name instead of its beginning; neither way looks at case.
    EXPECT_EQ(findNextConstantByName("typec", kTypeCharacter, false), kTypeCalculation);
    EXPECT_EQ(findNextConstantByName("typec", 0, true), std::nullopt);
    EXPECT_EQ(findNextConstantByName("TYPECHARACTER", 0, true), kTypeCharacter);

    EXPECT_FALSE(isConstant(0));
    // 683 lies beyond the last constant, which is why the walk from 682 finds nothing more.
    EXPECT_FALSE(isConstant(683));
    EXPECT_EQ(constantValueOf(683), kMissingConstant);
    const std::optional<int> first = nextConstant(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(isConstant(*first));
    EXPECT_EQ(nextConstant(682), std::nullopt);
}

TEST_F(Values, CompareAntisymmetrically) {
    Value noObject;
    noObject.setObject(nullptr);
    Value blankObject;
    blankObject.asObject();
    // Text against a number compares as numbers: "10" is above 9, though as text it would be
    // below. The two integer extremes rule out subtraction, which would overflow. Numbers with two
    // decimals on both sides ignore a difference of 1e-13, but a floating one does not. A date
    // without a time comes before the same day at 00:01. No object sorts below a blank one.
    const std::tuple<Value, Value, int> cases[] = {
        {Value::ofText("ab"), Value::ofText("abc"), -1},
        {Value::ofText("\xE9"), Value::ofText("z"), 1},
        {Value::ofText("10"), Value::ofInt(9), 1},
        {Value::ofText("Yes"), Value::ofBoolean(true), 0},
        {Value::ofInt(INT32_MIN), Value::ofInt(INT32_MAX), -1},
        {Value::ofNumber(1.0000000000001, 2), Value::ofNumber(1, 2), 0},
        {Value::ofNumber(1.0000000000001), Value::ofNumber(1, 2), 1},
        {Value::ofDate(kNewYear, date_format::kFrom1980), Value::ofDate(DateTime::ofDate(1999, 12, 31).withTime(1, 0)),
         1},
        {Value::ofDate(kNewYear, date_format::kFrom1980), Value::ofDate(kNewYear.withTime(0, 1)), -1},
        {noObject, blankObject, -1},
        {noObject, noObject, 0},
    };
    for (const auto& [first, second, order] : cases) {
        EXPECT_EQ(first.compare(second), order) << first.toText().view();
        // Swapping the sides must turn the sign exactly.
        EXPECT_EQ(second.compare(first), -order) << first.toText().view();
    }
    EXPECT_TRUE(Value::ofText("bcz").textNotBelow(Value::ofText("ab"), true));
    EXPECT_FALSE(Value::ofText("bc").textNotBelow(Value::ofText("cb"), false));
    EXPECT_TRUE(Value::ofText("null").isMarkerText());
}

TEST_F(Values, SlotsKeepEveryType) {
    Value reference;
    reference.setShortReference({5, 7});
    // Takes its value by copy, so the caller's stays as it was while the copy is saved and then
    // loaded back from the slot.
    const auto restored = [](Value value) {
        ValueSlot slot;
        value.saveToSlot(slot);
        value.loadFromSlot(slot);
        return value;
    };
    for (const Value& value :
         {Value::ofText("text"), Value::ofNumber(1.25, 3), Value::ofBoolean(false), Value::ofDate(kNewYear, 1)})
        EXPECT_EQ(restored(value).toText(), value.toText().view());
    // A slot keeps the constant's value but not its number, so "Red" comes back as 2011.
    EXPECT_EQ(restored(constant(441)).toText(), "2011");
    EXPECT_EQ(columnText(restored(listOfOneRow()).getList()), "7");
    EXPECT_EQ(restored(reference).toItemRef({}).itemNumber(), 7);
}

TEST_F(Values, ListsAreOnlySerialisedWhenTheirBytesAreAskedFor) {
    Value value = listOfOneRow();
    const ListValue* const list = &value.getList();
    // Neither the length nor the display text may replace the live list; the address is compared
    // afterwards to prove it.
    const size_t length = value.dataLength();
    EXPECT_EQ(value.toDisplayText(20).text, "(1 lines)");
    EXPECT_EQ(&value.getList(), list);

    // Asking for the bytes does serialise the list, and their count must match the length
    // announced before.
    EXPECT_EQ(value.dataPointer().size(), length);
    EXPECT_EQ(value.storageKind(), StorageKind::MemoryBlock);
    Value binary = Value::ofBinary(value.bytes());
    binary.convertTo(DataType::List);
    EXPECT_EQ(columnText(*binary.heldList()), "7");
}

TEST_F(Values, DisplayTextIsOneLineWithinItsWidth) {
    // The flag tells whether the text shown differs from the value's own. Long text gives way to
    // its length: four characters, two blanks and "(300 long)" make exactly 16.
    const std::tuple<Value, std::string_view, bool> cases[] = {
        {Value::ofInt(5), "5", false},
        {Value::ofText("a\tb"), "a b", true},
        {Value::ofText(std::string(300, 'x')), "xxxx  (300 long)", true},
        {Value::ofText(""), "(empty)", true},
        {Value::ofBinary(bytesOf("00")), "(not empty)", true},
    };
    for (const auto& [value, text, changed] : cases) {
        EXPECT_EQ(value.toDisplayText(16).text, text);
        EXPECT_EQ(value.toDisplayText(16).changed, changed) << text;
    }
}

TEST(NumericFunctions, HaveAnAnswerOutsideTheirDomains) {
    // Arguments without a proper result get a fixed answer instead of NaN or infinity: a negative
    // base with a fractional exponent gives 0, as does a remainder by 0. Code 74 gives 120 for
    // 5.4, the factorial of 5, and 1 for a negative number; for 200 it stops at the factorial of
    // 100. The allowed error scales with the result, so an expected 0 must be met exactly.
    const std::tuple<int, double, double, double> cases[] = {
        {30, -8, 1.0 / 3, 0},
        {30, -8, 3, -512},
        {31, -16, 0, 4},
        {32, 10, 2, 1.21},
        {59, 0, 0, -1e100},
        {60, 1000, 0, 3},
        {64, 1.5, 0, 0},
        {65, -2, 0, 0},
        {67, 1, 0, 0},
        {67, 1, -1, 0.75 * std::numbers::pi},
        {67, -1, -1, -0.75 * std::numbers::pi},
        {68, 5, 0, 0},
        {68, -7, 3, -1},
        {74, 5.4, 0, 120},
        {74, -3, 0, 1},
        {74, 200, 0, 9.33262154439441e157},
        {99, 4, 5, 4},
    };
    for (const auto& [code, x, y, result] : cases)
        EXPECT_NEAR(numericFunction(NumericFunction{code}, x, y), result, std::fabs(result) * 1e-14) << code;
}

TEST(NumericFunctions, RemaindersOfWholeNumbersAreThoseOfFmod) {
    // Whole numbers on both sides of the narrow division's range, its lowest value among them, and fractions.
    const double numbers[] = {0,           -0.0,        7,          -7,     2147483647, -2147483647, -2147483648.0,
                              2147483648., 4294967301., -1e15 - 7., 0x1p53, 1e300,      2.5,         -7.5};
    const double divisors[] = {3, -3, 1, -1, 2147483647, -2147483648.0, 4294967296., 0.75};
    constexpr int kRemainder = 68;
    for (const double x : numbers)
        for (const double y : divisors) {
            const double got = numericFunction(NumericFunction{kRemainder}, x, y);
            const double expected = std::fmod(x, y);
            EXPECT_EQ(got, expected) << x << " mod " << y;
            // 0.0 and -0.0 compare equal, so the sign needs its own check. The remainder takes the
            // sign of x: -7 by 1 gives -0.0, which an integer division alone would lose.
            EXPECT_EQ(std::signbit(got), std::signbit(expected)) << x << " mod " << y;
        }
}

}  // namespace
}  // namespace pardo
