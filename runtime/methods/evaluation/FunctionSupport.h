#pragma once

#include <string>
#include <string_view>

#include "runtime/methods/evaluation/BuiltinFunctions.h"

/// What the built-in functions share among the files that hold them.
namespace pardo {

/// One call of a function: its entry, and its arguments on the value stack from the entry's level on.
struct FunctionCall {
    CalculationEvaluator& evaluator;
    CalculationEvaluator::PendingCode& entry;
    ValueStack& stack;
    int level;

    int count() const { return stack.depth() - level + 1; }
    /// Argument n, from 1; one that is not there reads as empty.
    Value& argument(int n) {
        const int at = level + n - 1;
        if (at > stack.depth()) {
            static ExtendedValue missing;
            missing.setText("");
            return missing;
        }
        return stack.value(at);
    }
    Value& result() { return stack.value(level); }
};

void listCell(FunctionCall& call);
void listTotal(FunctionCall& call);
int totalOverLines(FunctionCall& call, FunctionMode mode);
ErrorCode formatPairs(FunctionCall& call, FunctionMode mode);
void annuity(FunctionCall& call);
ErrorCode evaluateText(FunctionCall& call);
ErrorCode callExternalFunction(FunctionCall& call);

/// Each byte moved by the next byte of the key, as two hexadecimal digits, or back again; empty for text that
/// cannot be read back.
std::string scrambleText(std::string_view text, std::string_view key, bool forward);

}  // namespace pardo
