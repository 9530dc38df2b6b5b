#pragma once

#include <cstdint>

#include "runtime/foundation/values/Value.h"

/// The operators of calculations. Each leaves its result in the left operand.
namespace pardo::calc {

inline constexpr uint8_t kPlus = 1;
inline constexpr uint8_t kMinus = 2;
inline constexpr uint8_t kTimes = 3;
inline constexpr uint8_t kDivide = 4;
inline constexpr uint8_t kGreater = 7;
inline constexpr uint8_t kLess = 8;
inline constexpr uint8_t kNotEqual = 9;
inline constexpr uint8_t kEqual = 10;
inline constexpr uint8_t kNotLess = 11;
inline constexpr uint8_t kNotGreater = 12;

/// What a zero divisor gives, and the bound of every product and quotient.
inline constexpr double kHuge = 1e100;

double clampHuge(double number);
/// Every operand of arithmetic is an integer or a number: booleans and constants become integers, text becomes an
/// integer when it is a whole number or empty.
void toArithmetic(Value& value);
/// Whether a number counts as true: integers exactly, other numbers within the tolerance of their places.
bool isTrue(const Value& number);

/// An inline integer or number as an operand of arithmetic sees it: its type, its subtype (a number's places) and
/// its number. It is left unset until one of its makers fills it.
struct Scalar {
    DataType type;
    uint8_t subtype;
    union {
        int32_t integer;
        double number;
    };

    static Scalar of(const Value& value) {
        Scalar scalar;
        scalar.type = value.type();
        scalar.subtype = value.subtype();
        if (scalar.type == DataType::Integer)
            scalar.integer = value.getInt();
        else
            scalar.number = value.getNumber();
        return scalar;
    }
    static Scalar ofInt(int32_t n) {
        Scalar scalar;
        scalar.type = DataType::Integer;
        scalar.subtype = 0;
        scalar.integer = n;
        return scalar;
    }
    /// As Value::setNumber() keeps the places.
    static Scalar ofNumber(double n, uint8_t places = kNoSubtype);
    bool isInteger() const { return type == DataType::Integer; }
    double asNumber() const { return isInteger() ? integer : number; }
    void writeTo(Value& value) const {
        if (isInteger())
            value.setInt(integer);
        else
            value.setNumber(number);
        value.setSubtype(subtype);
    }
};

/// The operators that scalarBinary() works out from two numbers alone.
bool isScalarOperator(uint8_t code);
/// applyScalarBinary() of two such operands, the result in the left one; only for an operator that
/// isScalarOperator() names.
void scalarBinary(uint8_t code, Scalar& left, const Scalar& right);

void applyBinary(uint8_t code, Value& left, const Value& right);
/// applyBinary() of operands that are neither null nor a date and a sum, such as two integers or numbers.
void applyPlainBinary(uint8_t code, Value& left, const Value& right);
/// applyPlainBinary() of two inline integers or numbers, such as the operands of a scalar plan, working on their
/// numbers alone; any other pair takes applyPlainBinary().
void applyScalarBinary(uint8_t code, Value& left, const Value& right);
void negate(Value& value);

}  // namespace pardo::calc
