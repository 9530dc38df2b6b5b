#pragma once

#include <cstdint>
#include <string>

#include "runtime/foundation/values/Value.h"
#include "runtime/methods/evaluation/CalculationEvaluator.h"

namespace pardo {

/// A function is called at each argument separator (only those that fold their arguments act there) and once at its
/// closing bracket.
enum class FunctionMode { Argument, Final };

/// The answer of a function that wants its last argument evaluated again.
inline constexpr int kCallAgain = -1;

/// Whether the function folds each argument into its result as the argument comes, at the separator behind it.
bool foldsArguments(uint8_t code);

/// Whether the function works only at the value-stack levels of its arguments and never evaluates one again: the
/// total over list lines and the pairs of the formatting function do not.
bool keepsToItsLevels(uint8_t code);

/// Whether the function is one of the maths functions, which take numbers and give a number.
bool isMathsFunction(uint8_t code);
/// A maths function of x and, for those that take one, the second argument; the result replaces x.
void applyMaths(uint8_t code, Value& x, const Value* second);
/// The number that maths function `code` gives for its arguments (0 for one that it does not take).
double mathsResult(uint8_t code, double x, double y);

/// Runs the built-in function of the entry over its arguments on the value stack and leaves its result at the
/// entry's level. Gives 0, an error number or kCallAgain.
int callBuiltinFunction(CalculationEvaluator& evaluator, CalculationEvaluator::PendingCode& entry, FunctionMode mode);

/// An external function's access to the arguments and result of the call that runs it. Field 202 writes `value`
/// as the result; the others read into `value`, or give the argument's item in `item` when `type` asks for one.
void externalParameterAccess(int field, Value& value, int type, ItemRef* item);

/// The date functions and text formatting.
namespace dates {
void convertToDate(uint8_t code, Value& value, const Value* format);
void datePart(uint8_t code, Value& value);
void addMonths(Value& value, int32_t months);
}  // namespace dates

/// Appends one (value, format) pair of the formatting function; an error for a field that is too wide.
ErrorCode appendFormatted(const Value& value, const Value& format, std::string& out);

/// Capitalises each word: the first byte and every byte after one that cannot be part of a name.
void capitaliseWords(std::string& text);

}  // namespace pardo
