#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/datafiles/client/RecordContext.h"

namespace pardo {

/// What a term tests, and how terms are put together. Applications store these numbers. A number that has no
/// name makes a term that never matches.
enum class SearchOperation : int32_t {
    Always = 0,
    ChildOf = 1,   ///< the record of the item's class is connected to the current record of the other class
    ParentOf = 2,  ///< the other way round
    NotChildOf = 3,
    NotParentOf = 4,
    Greater = 10,
    GreaterOrEqual = 11,
    Less = 12,
    LessOrEqual = 13,
    NotEqual = 14,
    NotLike = 15,
    NotNull = 16,
    NoRecord = 17,
    HasRecord = 18,
    Equal = 20,
    Like = 21,
    IsNull = 22,
    Contains = 23,
    BeginsWith = 24,
    FirstUntranslated = 26,  ///< the values of these four are taken as they come
    LastUntranslated = 29,
    True = 30,
    CalculationTrue = 31,
    CalculationFalse = 32,

    And = 40,
    Or = 41,
    Placeholder = 42,  ///< a node with one operand
    OpenBracket = 43,
    OpenNegatedBracket = 44,
    CloseBracket = 45,
    Enclose = 46,  ///< opens a bracket before everything so far
    Start = 47,
    Finish = 48,
};

/// Nothing for an operation that has none.
std::optional<SearchOperation> complementOf(SearchOperation operation);

/// One node of a search: a test of an item, or an operator over other nodes.
struct SearchTerm {
    static constexpr int kNoNode = -1;

    SearchOperation operation = SearchOperation::Placeholder;
    bool negated = false;
    bool bracketOpen = false;  ///< one of its operands is a bracket that is not closed yet
    int parent = kNoNode;
    int left = kNoNode;
    int right = kNoNode;

    ItemRef item;        ///< also gives the calculation its scope
    TypeDesc type;       ///< of the item
    ItemRef otherClass;  ///< of a connection term

    /// The tokens of a value that is calculated while the search runs.
    std::optional<CalculationKind> calculationKind;
    MemHandle tokens;

    /// What the item is compared with, and for a comparison its form as a key. Unset while it is yet to be calculated.
    std::optional<Value> value;
    std::vector<uint8_t> keyForm;

    // In a join: the source whose record decides the term, and the last one that its calculation depends on.
    int source = 0;
    int valueSource = 0;

    bool isTest() const { return operation < SearchOperation::And || operation > SearchOperation::Finish; }
    bool isConnection() const {
        return operation >= SearchOperation::ChildOf && operation <= SearchOperation::NotParentOf;
    }
    bool isComparison() const;
    bool isCalculated() const { return calculationKind.has_value(); }
    Calculation calculation() const { return {*calculationKind, tokens.bytes()}; }

    /// The two ends of a connection term.
    const ItemRef& childClass() const { return itemIsChild() ? item : otherClass; }
    const ItemRef& parentClass() const { return itemIsChild() ? otherClass : item; }
    bool itemIsChild() const {
        return operation == SearchOperation::ChildOf || operation == SearchOperation::NotChildOf;
    }

    /// Makes a connection term say the same from the side of the other class.
    void exchangeClasses();

    /// Takes the value, converted as the operation needs it.
    void setValue(Value newValue);
    Value calculate(RecordContext& context) const;

    /// Tests the current records, without regard to `negated`.
    bool matches(RecordContext& context) const;

private:
    bool testConnection(RecordContext& context) const;
    bool testComparison(RecordContext& context) const;
    bool testText(RecordContext& context) const;
    bool testCalculation(RecordContext& context) const;
};

}  // namespace pardo
