#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Calculation.h"

/// As much of the stored form of calculations as it takes to see their structure and the items that they name.
namespace pardo {

class RecordContext;

/// The first byte of a token. Those between the named ones are further operators and functions.
enum class TokenCode : uint8_t {
    End = 0,
    OpenBracket = 5,
    CloseBracket = 6,  ///< also ends a call
    Greater = 7,
    Less = 8,
    NotEqual = 9,
    Equal = 10,
    GreaterOrEqual = 11,
    LessOrEqual = 12,
    And = 13,
    Or = 14,
    NotFunction = 15,
    Separator = 19,
    UnaryMinus = 25,
    FieldFunction = 33,  ///< the field that its argument names
    Quote = 39,
    EvalFunction = 82,  ///< this and the next evaluate their argument's text
    EvalFastFunction = 83,
    FirstListFunction = 87,  ///< these take a list of fields in place of calculations
    LastListFunction = 90,
    EmbeddedEnd = 93,
    AliasedListFunction = 100,
    FirstItem = 126,
};

struct Token {
    TokenCode code = TokenCode::End;
    Bytes bytes;
    int depth = 0;       ///< of the brackets and calls around it; one of those does not count itself
    bool opens = false;  ///< a bracket or a call
    ItemRef item;        ///< empty for any other token

    bool evaluatesText() const { return code == TokenCode::EvalFunction || code == TokenCode::EvalFastFunction; }
    bool namesItemsAtRunTime() const { return evaluatesText() || code == TokenCode::FieldFunction; }
};

using Tokens = std::span<const Token>;

/// The tokens refer to the calculation's bytes. Nothing for a parameter that is not made of tokens alone, and for
/// damaged ones.
std::optional<std::vector<Token>> readCalculationTokens(const ItemScope& scope, Calculation calculation);

/// Consecutive tokens as a calculation of their own.
Calculation calculationOf(Tokens tokens);

/// The length of the bracket or call that the tokens begin with, both ends counted; 0 when they begin with neither.
size_t groupLength(Tokens tokens);

/// The items that a calculation reads. Nothing when that shows only as it runs.
std::optional<std::vector<ItemRef>> itemsOfCalculation(const ItemScope& scope, Calculation calculation);

/// False for the fields of a data file, and for the date and the time.
bool isRecordIndependentItem(RecordContext& context, const ItemRef& item);

}  // namespace pardo
