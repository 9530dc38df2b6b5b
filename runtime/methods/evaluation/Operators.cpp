/*
 * Works out arithmetic, comparisons, logic and negation on calculation values, leaving the result
 * in the left operand. applyBinary() settles nulls and date sums itself and hands the rest to
 * applyPlainBinary(), which sorts the codes into arithmetic, comparisons and logic.
 * applyScalarBinary() is the short way for two inline numbers: it copies them into Scalars, lets
 * scalarBinary() compute and writes the result back. Both ways carry their own copy of the rules
 * for overflow, places and zero divisors, so a change to one must be made in the other too.
 */
#include "runtime/methods/evaluation/Operators.h"

#include <algorithm>
#include <cmath>

#include "runtime/foundation/dates/DateNumber.h"

namespace pardo::calc {
namespace {

constexpr double kMinutesPerDay = 1440;
constexpr uint8_t kCharacterSubtype = 0;

int placesOf(const Value& value) {
    if (value.type() == DataType::Integer) return 0;
    return value.subtype() & kDecimalsMask;
}

/// A time moved past midnight comes back into the day; 1440 itself stays, as a whole day does.
double wrapIntoDay(double minutes) {
    if (minutes > kMinutesPerDay) {
        // 1500 gives 60, while 2880 leaves no rest and gives 1440.
        const double rest = std::fmod(minutes, kMinutesPerDay);
        return rest == 0 ? kMinutesPerDay : rest;
    }
    if (minutes < 0) {
        // fmod() keeps the sign of its dividend, so -1500 leaves -60 and gives 1380, while -1440
        // leaves no rest and gives 0.
        const double rest = std::fmod(minutes, kMinutesPerDay);
        return rest == 0 ? 0 : rest + kMinutesPerDay;
    }
    return minutes;
}

bool isTime(const Value& value) {
    return value.type() == DataType::Date && value.subtype() == date_format::kTime;
}

/// Dates add and subtract in the smallest unit that either format shows.
void applyDateSum(uint8_t code, Value& left, const Value& right) {
    const bool leftDate = left.type() == DataType::Date;
    const bool rightDate = right.type() == DataType::Date;
    DateFormat format = leftDate ? left.dateFormatText(left.subtype()) : right.dateFormatText(right.subtype());
    const uint8_t subtype = leftDate ? left.subtype() : right.subtype();
    ExtendedValue rightCopy;
    const Value* rightSide = &right;
    if (leftDate && rightDate) {
        const DateFormat other = right.dateFormatText(right.subtype());
        format.setFields(format.fields() | other.fields());
        // The right operand is const, so a copy takes the merged format. Both sides must have it
        // before getNumber() reads them, or their numbers would count different units.
        rightCopy = right;
        rightCopy.setDateFormat(format.coded());
        rightSide = &rightCopy;
    }
    left.setDateFormat(format.coded());
    const double a = left.getNumber();
    const double b = rightSide->getNumber();
    double sum = code == kPlus ? a + b : a - b;
    // The difference of two times is a plain number without places and is not wrapped, so 60 minus
    // 90 stays -30.
    if (isTime(left) && isTime(right) && code == kMinus) return left.setNumber(sum, 0);
    if (isTime(left) && right.type() == DataType::Number) sum = wrapIntoDay(sum);
    // The sum counts in the unit of the merged format, so the same fields turn it back into a
    // date. The subtype is the left date's, or the right's when the left is no date.
    left.setDate(numberToDate(sum, format.fields()), subtype);
    left.setDateFormat(format.coded());
}

bool isArithmetic(const Value& value) {
    return value.type() == DataType::Integer || value.type() == DataType::Number;
}

ExtendedValue arithmeticCopy(const Value& value) {
    ExtendedValue copy = value;
    toArithmetic(copy);
    return copy;
}

void applyArithmetic(uint8_t code, Value& left, const Value& rightNumber) {
    // A right operand of another type is converted in a copy. toArithmetic() leaves an integer or
    // a number, so this calls itself once at most.
    if (!isArithmetic(rightNumber)) return applyArithmetic(code, left, arithmeticCopy(rightNumber));
    toArithmetic(left);
    const bool integers = left.type() == DataType::Integer && rightNumber.type() == DataType::Integer;
    if (integers && (code == kPlus || code == kMinus)) {
        int32_t result = 0;
        // A sum that overflows is worked out again below as a number: 2147483647 + 1 gives
        // 2147483648 with 0 places.
        const bool overflow = code == kPlus ? __builtin_add_overflow(left.getInt(), rightNumber.getInt(), &result)
                                            : __builtin_sub_overflow(left.getInt(), rightNumber.getInt(), &result);
        if (!overflow) return left.setInt(result);
    }
    const double a = left.getNumber();
    const double b = rightNumber.getNumber();
    switch (code) {
        case kPlus: return left.setNumber(a + b, static_cast<uint8_t>(std::max(placesOf(left), placesOf(rightNumber))));
        case kMinus:
            return left.setNumber(a - b, static_cast<uint8_t>(std::max(placesOf(left), placesOf(rightNumber))));
        case kTimes: return left.setNumber(clampHuge(a * b));
        // A zero divisor gives kHuge whatever the dividend, even 0 or a negative one.
        default: return left.setNumber(b == 0 ? kHuge : clampHuge(a / b));
    }
}

// The order should be -1, 0 or 1: the last two cases test for exactly -1 and 1, where the first
// ones look at the sign alone.
bool compares(uint8_t code, int order) {
    switch (code) {
        case kGreater: return order > 0;
        case kLess: return order < 0;
        case kNotEqual: return order != 0;
        case kEqual: return order == 0;
        case kNotLess: return order != -1;
        default: return order != 1;
    }
}

bool isInlineNumber(const Value& value) {
    return value.storageKind() == StorageKind::InlineScalar &&
           (value.type() == DataType::Integer || value.type() == DataType::Number);
}

/// Whether a number counts as true, as isTrue() decides it for an inline integer or number.
bool scalarTruth(double number, bool integer, int places) {
    return integer ? number != 0 : signWithTolerance(number, places) != 0;
}

}  // namespace

double clampHuge(double number) {
    // NaN has to go first, since std::clamp() would hand it back unchanged. Infinities and results
    // such as 1e200 end at the bounds.
    if (std::isnan(number)) return 0;
    return std::clamp(number, -kHuge, kHuge);
}

void toArithmetic(Value& value) {
    if (value.type() != DataType::Integer && value.type() != DataType::Number) value.convertTo(DataType::Number);
    // A value that the conversion could not make a number counts as 0.
    if (value.type() != DataType::Integer && value.type() != DataType::Number) value.setInt(0);
}

bool isTrue(const Value& number) {
    if (number.type() == DataType::Integer) return number.getInt() != 0;
    return signWithTolerance(number.getNumber(), placesOf(number)) != 0;
}

void applyBinary(uint8_t code, Value& left, const Value& right) {
    // A null on either side makes the result null for every operator, so comparing two nulls gives
    // null and not 1.
    if (left.isNull() || right.isNull()) return left.setNull(DataType::Character, kCharacterSubtype);
    const bool dates = left.type() == DataType::Date || right.type() == DataType::Date;
    if (dates && (code == kPlus || code == kMinus)) return applyDateSum(code, left, right);
    applyPlainBinary(code, left, right);
}

void applyPlainBinary(uint8_t code, Value& left, const Value& right) {
    if (code <= kDivide) return applyArithmetic(code, left, right);
    // compare() sees both operands in their own types; only logic converts them first.
    if (code >= kGreater && code <= kNotGreater) return left.setInt(compares(code, left.compare(right)) ? 1 : 0);
    toArithmetic(left);
    const bool a = isTrue(left);
    const bool b = isArithmetic(right) ? isTrue(right) : isTrue(arithmeticCopy(right));
    constexpr uint8_t kAndCode = 13;
    // Any code that gets this far and is not 13 is worked out as an or.
    left.setInt((code == kAndCode ? a && b : a || b) ? 1 : 0);
}

Scalar Scalar::ofNumber(double n, uint8_t places) {
    Scalar scalar;
    scalar.type = DataType::Number;
    scalar.subtype = places == kNoSubtype ? kFloatingDecimals : places & kDecimalsMask;
    scalar.number = n;
    return scalar;
}

namespace {

int placesOf(const Scalar& scalar) {
    return scalar.isInteger() ? 0 : scalar.subtype & kDecimalsMask;
}

}  // namespace

bool isScalarOperator(uint8_t code) {
    // Codes 5 and 6 lie between the two ranges and are not scalar operators.
    constexpr uint8_t kOrCode = 14;
    // The comparisons, then and and or.
    return (code >= kPlus && code <= kDivide) || (code >= kGreater && code <= kOrCode);
}

void scalarBinary(uint8_t code, Scalar& left, const Scalar& right) {
    const bool leftInteger = left.isInteger();
    const bool rightInteger = right.isInteger();
    if (leftInteger && rightInteger) {
        const int32_t a = left.integer;
        const int32_t b = right.integer;
        int32_t result = 0;
        // An overflowing sum or difference falls through to the floating-point cases below, as do
        // products, quotients and logic of two integers.
        if (code == kPlus && !__builtin_add_overflow(a, b, &result)) return void(left = Scalar::ofInt(result));
        if (code == kMinus && !__builtin_sub_overflow(a, b, &result)) return void(left = Scalar::ofInt(result));
        // The order comes from two comparisons, as a - b could overflow: 3 and 5 give 0 - 1 = -1.
        if (code >= kGreater && code <= kNotGreater)
            return void(left = Scalar::ofInt(compares(code, (a > b) - (a < b)) ? 1 : 0));
    }
    const double a = left.asNumber();
    const double b = right.asNumber();
    // Products and quotients take no places from their operands.
    if (code == kTimes) return void(left = Scalar::ofNumber(clampHuge(a * b)));
    if (code == kDivide) return void(left = Scalar::ofNumber(b == 0 ? kHuge : clampHuge(a / b)));
    const int leftPlaces = placesOf(left);
    const int rightPlaces = placesOf(right);
    const auto places = static_cast<uint8_t>(std::max(leftPlaces, rightPlaces));
    constexpr uint8_t kAndCode = 13;
    constexpr uint8_t kOrCode = 14;
    switch (code) {
        case kPlus: return void(left = Scalar::ofNumber(a + b, places));
        case kMinus: return void(left = Scalar::ofNumber(a - b, places));
        case kAndCode:
        case kOrCode: {
            const bool x = scalarTruth(a, leftInteger, leftPlaces);
            const bool y = scalarTruth(b, rightInteger, rightPlaces);
            return void(left = Scalar::ofInt((code == kAndCode ? x && y : x || y) ? 1 : 0));
        }
        default: break;
    }
    // Only comparisons are left here. They go by the sign of the difference, within the tolerance
    // of the larger number of places.
    left = Scalar::ofInt(compares(code, signWithTolerance(a - b, places)) ? 1 : 0);
}

void applyScalarBinary(uint8_t code, Value& left, const Value& right) {
    if (!isInlineNumber(left) || !isInlineNumber(right) || !isScalarOperator(code))
        return applyPlainBinary(code, left, right);
    Scalar result = Scalar::of(left);
    scalarBinary(code, result, Scalar::of(right));
    result.writeTo(left);
}

void negate(Value& value) {
    if (value.isNull()) return;
    toArithmetic(value);
    // INT32_MIN has no positive counterpart in 32 bits, so it becomes the number 2147483648 below.
    if (value.type() == DataType::Integer && value.getInt() != INT32_MIN) return value.setInt(-value.getInt());
    value.setNumber(-value.getNumber(), static_cast<uint8_t>(placesOf(value)));
}

}  // namespace pardo::calc
