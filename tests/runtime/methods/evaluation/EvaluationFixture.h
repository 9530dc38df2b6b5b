#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "../calculation/CalculationNames.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/methods/evaluation/BuiltinFunctions.h"
#include "runtime/methods/evaluation/CalculationPlan.h"
#include "runtime/methods/evaluation/CompiledCalculation.h"
#include "runtime/methods/evaluation/EvaluationHost.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/evaluation/ValueStack.h"

namespace pardo::test {

/// Variables by group and number, for calculations to read and write.
class VariableStore : public ItemAccess {
public:
    void getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value) override {
        const auto found = m_values.find(key(item));
        if (found == m_values.end()) return value.setEmptyOfType(DataType::Character, 0);
        value = found->second;
        if (type != DataType::AsStored) value.convertTo(type, subtype);
    }
    void setItemValue(const ItemRef& item, const Value& value) override {
        m_values[key(item)] = value;
        m_values[key(item)].makeOwned();
    }
    bool findPlace(const ItemRef& item, KeptPlace& place) override {
        place = {item_places::changeCount(), this, nullptr, item.groupCode(), item.itemNumber()};
        return true;
    }
    bool readKept(const KeptPlace& /*place*/, const ItemRef& item, Value& value) override {
        getItemValue(item, DataType::AsStored, 0, value);
        return true;
    }
    bool writeKept(const KeptPlace& /*place*/, const ItemRef& item, const Value& value) override {
        setItemValue(item, value);
        return true;
    }
    Value* itemValuePointer(const ItemRef& item, bool /*markChanged*/) override {
        const auto found = m_values.find(key(item));
        return found == m_values.end() ? nullptr : &found->second;
    }
    /// A row whose cell holds the item's value as it is now, so that calculations also run on cells in rows.
    RowValue* holdRow(const KeptPlace& place) override {
        const auto found = m_values.find({place.group, place.column});
        if (found == m_values.end()) return nullptr;
        m_held.setCell(place.column, found->second, CellAccess::Direct, Precision::Keep);
        return &m_held;
    }

    Value& operator[](std::pair<int32_t, int16_t> item) { return m_values[item]; }

private:
    static std::pair<int32_t, int16_t> key(const ItemRef& item) { return {item.groupCode(), item.itemNumber()}; }

    std::map<std::pair<int32_t, int16_t>, Value> m_values;
    RowValue m_held;
};

/// What one evaluation gave, in a form that two evaluations can be compared by.
struct Outcome {
    ErrorCode error = ErrorCode::None;
    DataType type = DataType::Untyped;
    bool null = false;
    std::string text;
    double number = 0;

    bool operator==(const Outcome& other) const {
        return error == other.error && type == other.type && null == other.null && text == other.text;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << "{error " << static_cast<int>(outcome.error) << ", type " << static_cast<int>(outcome.type)
               << (outcome.null ? ", null" : "") << ", \"" << outcome.text << "\"}";
}

/// A calculation and the type and text of its result.
struct TextCase {
    std::string calculation;
    DataType type;
    std::string text;
};

/// Evaluates calculations typed as text, in token form and compiled, with the variables a and b.
class EvaluationTest : public CalculationTest {
public:
    static constexpr std::pair<int32_t, int16_t> kA{item_group::kClassVariables, 1};
    static constexpr std::pair<int32_t, int16_t> kB{item_group::kClassVariables, 2};

    Outcome outcomeOf(uint8_t kind, Bytes parameter) {
        ExtendedValue result;
        Outcome outcome;
        const int entryDepth = valueStack().depth();
        outcome.error = evaluateParameterOfKind(items, scope, kind, parameter, DataType::AsStored, 0, result);
        outcome.type = result.type();
        outcome.null = result.isNull();
        CountedString scratch;
        outcome.text = result.peekText(scratch);
        outcome.number = result.getNumber();
        EXPECT_EQ(valueStack().depth(), entryDepth) << "the value stack is left at another depth";
        return outcome;
    }
    /// The outcome of the compiled form run in place, by the plan when one is given.
    Outcome sharedOutcome(Bytes compiled, CalculationPlan* plan) {
        takeLastEvaluationError();
        const int entryDepth = valueStack().depth();
        const Value& result = evaluateToShared(items, scope, kCompiledKind, compiled, plan);
        Outcome outcome{takeLastEvaluationError(), result.type(), result.isNull()};
        CountedString scratch;
        outcome.text = result.peekText(scratch);
        outcome.number = result.getNumber();
        EXPECT_EQ(valueStack().depth(), entryDepth) << "the value stack is left at another depth";
        return outcome;
    }
    /// The token form's outcome, checked against the compiled form's and, where the compiled form has a plan, against
    /// the plan's: run once to find its items, and again with them found.
    Outcome evaluate(std::string_view text) {
        const std::string tokens = tokenize(kindByte(ParameterKind::Calculation), text);
        const Outcome plain = outcomeOf(kindByte(ParameterKind::Calculation), asBytes(tokens));
        const CompiledParameter compiled(true, kindByte(ParameterKind::Calculation), asBytes(tokens));
        const Outcome fast = outcomeOf(compiled.kind(), compiled.bytes());
        EXPECT_EQ(plain, fast) << text;
        if (compiled.isCompiled()) {
            if (const auto plan = CalculationPlan::make(compiled.bytes())) {
                ++planned;
                const Outcome general = sharedOutcome(compiled.bytes(), nullptr);
                EXPECT_EQ(sharedOutcome(compiled.bytes(), plan.get()), general) << text;
                EXPECT_EQ(sharedOutcome(compiled.bytes(), plan.get()), general) << text << ", its items found";
            }
        }
        takeLastEvaluationError();
        return plain;
    }

    VariableStore items;
    int planned = 0;  ///< calculations that were also run by their plans
};

}  // namespace pardo::test
