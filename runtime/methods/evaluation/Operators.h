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

void applyBinary(uint8_t code, Value& left, const Value& right);
/// applyBinary() of operands that are neither null nor a date and a sum, such as two integers or numbers.
void applyPlainBinary(uint8_t code, Value& left, const Value& right);
/// applyPlainBinary() of two inline integers or numbers, such as the operands of a scalar plan, working on their
/// numbers alone; any other pair takes applyPlainBinary().
void applyScalarBinary(uint8_t code, Value& left, const Value& right);
void negate(Value& value);

}  // namespace pardo::calc
