#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// An integer or number that nothing but its number decides: what a scalar plan works on.
inline bool isScalarOperand(const Value& value) {
    return (value.type() == DataType::Integer || value.type() == DataType::Number) && value.isPlainScalar();
}

enum class PlanOp : uint8_t {
    Item,      ///< an item read into a new level
    Literal,   ///< a literal read into a new level
    Vacant,    ///< a level taken where no operand stands; before a closing bracket it reads as empty text
    Push,      ///< a function or bracket becomes pending in its slot
    Apply,     ///< a pending operator is applied; the operator itself needs no slot
    Argument,  ///< the function of a slot sees an argument separator
    Final,     ///< the function of a slot is called at its closing bracket
    Empty,     ///< a new level of empty text, in place of an item that the result is appended to
};
struct PlanStep {
    PlanOp op;
    uint8_t code;    ///< Push, Apply: the code; Vacant: the code behind the gap
    uint8_t slot;    ///< Push, Argument, Final: the pending slot
    int8_t level;    ///< Push, Apply: the level of the first operand, relative to the entry depth
    uint32_t index;  ///< Item: the item; Literal and Push: where its form or code stands in the compiled bytes
};

/// A compiled calculation in the order in which it runs. The evaluator, working through the compiled form, reads
/// operands, pushes operators and functions, and reduces them by precedence; which of these it does, and at which
/// value-stack levels relative to the depth where it starts, follows from the codes alone. A plan is that sequence,
/// found once by walking the compiled form without values. Running it takes the same levels, applies the same
/// operators and calls the same functions in the same order, and so gives the same result, errors and depths as the
/// general path, without reading the form again. Each item keeps where it was found.
///
/// A calculation has no plan (make() gives null) when it holds a raw operand, a function that evaluates its argument
/// again, or more pending codes than the evaluator allows: it then runs as it is. A notation path is an item of the
/// plan where the notation lends the variable or field that it stands for; seen from a scope where one stands for
/// anything else, the plan is not used (usableFrom()). A plan belongs to the compiled bytes it was made from and is
/// dropped with them; its kept places check themselves.
class NumericProgram;

class CalculationPlan {
public:
    using Op = PlanOp;
    using Step = PlanStep;

    /// An item operand and where it was last found, for the scope it was last read in.
    struct PlannedItem {
        int32_t group = 0;
        int16_t number = 0;
        Bytes path;  ///< the tokens of a notation path, which the item stands for; empty for a plain item
        ItemRef item;
        KeptPlace place;
        /// For a path: the change count under which the notation lent the item from a path that it keeps, which the
        /// item stays while the count does (Notation::KeptPath::fixed); 0 while it is followed at each evaluation.
        uint64_t fixedUnder = 0;
    };

    CalculationPlan();
    ~CalculationPlan();
    static std::unique_ptr<CalculationPlan> make(Bytes compiled);

    const std::vector<Step>& steps() const { return m_steps; }
    /// The item of a step, seen from the scope.
    PlannedItem& item(size_t index, const ItemScope& scope) {
        seeFrom(scope);
        return m_items[index];
    }
    /// Makes every item one of the scope; items found from another scope before are found again.
    void seeFrom(const ItemScope& scope) {
        if (!m_scoped || !(m_scope == scope)) scopeItems(scope);
    }
    /// Seen from the scope, with its paths followed again: whether the plan may run there, each of its paths
    /// standing for a variable or field. An evaluation asks once before it runs the plan.
    bool usableFrom(const ItemScope& scope) {
        seeFrom(scope);
        if (m_hasPaths) followPaths(scope);
        return !m_pathsElsewhere;
    }
    bool hasPaths() const { return m_hasPaths; }
    /// The item of a step, for the scope that the plan was last seen from.
    PlannedItem& item(size_t index) { return m_items[index]; }
    size_t itemCount() const { return m_items.size(); }

    /// Whether the plan computes its result from numbers alone: items, number literals, brackets, operators and the
    /// maths functions. While its items hold integers and numbers, it may run on them directly
    /// (CalculationEvaluator::runScalars()).
    bool isScalar() const { return m_scalar; }
    void stopScalars() { m_scalar = false; }
    /// The plan as a program on numbers that computes at least one operation, made when first asked for; null where
    /// it has none.
    const NumericProgram* numericProgram();
    /// Whether its items may be read without copies of their data: nothing that the plan calls changes an item or
    /// the text of an operand in place, so a read stays valid while the plan runs. What is left on the stack when it
    /// ends is made a value of its own.
    bool readsInPlace() const { return m_readsInPlace; }
    /// The most levels that the plan takes above its entry depth, also for a moment.
    int depth() const { return m_depth; }
    /// The literals of a scalar plan, in the order in which its steps read them.
    const Value& literal(size_t n) const { return m_literals[n]; }

    /// For a calculation that is con() of this item and more, seen from the scope: the plan of what con() appends to
    /// the item, its steps the same but for the item, which reads as empty text. Null for any other calculation. Only
    /// a plan that reads in place has one, so nothing that it runs changes the item before the text is appended.
    CalculationPlan* appendedPart(const ItemRef& item, const ItemScope& scope);
    /// The text that such a plan gives when con()'s other arguments are all text literals; null otherwise.
    const std::string* constantText() const { return m_constantText ? &*m_constantText : nullptr; }

private:
    friend class PlanBuilder;

    void scopeItems(const ItemScope& scope);
    void followPaths(const ItemScope& scope);
    void findAppendedPart(Bytes compiled);
    /// The texts of the literals among the steps, joined, when they hold nothing but literals of text and the
    /// separators of the call in the slot.
    static std::optional<std::string> literalTexts(Bytes compiled, std::span<const Step> steps, uint8_t slot);

    std::vector<Step> m_steps;
    std::vector<PlannedItem> m_items;
    ItemScope m_scope;
    bool m_scoped = false;
    bool m_hasPaths = false;
    bool m_pathsElsewhere = false;  ///< a path that stands for no variable or field in the scope
    std::vector<Value> m_literals;
    bool m_scalar = true;
    bool m_readsInPlace = true;
    int m_depth = 0;
    std::unique_ptr<CalculationPlan> m_appended;
    std::unique_ptr<NumericProgram> m_program;
    bool m_programTried = false;
    std::optional<std::string> m_constantText;
    size_t m_appendedItem = 0;  ///< the item that con() starts from
};

/// Whether two references name the same variable or field, neither through an object.
bool isSamePlainItem(const ItemRef& a, const ItemRef& b);

/// getItemValue(item, AsStored, subtype) and setItemValue() through a place that the caller keeps with the item: the
/// place is found on first use and found again whenever the items say that it no longer holds.
void readKeptItem(ItemAccess& items, const ItemRef& item, KeptPlace& place, Value& value, uint8_t subtype = 0);
void writeKeptItem(ItemAccess& items, const ItemRef& item, KeptPlace& place, const Value& value);
/// The same for a value that is not used again, whose payload the item may take.
void writeKeptItemTaking(ItemAccess& items, const ItemRef& item, KeptPlace& place, Value& value);

}  // namespace pardo
