/*
 * Turns a compiled calculation into a flat list of steps by walking its codes without values, and
 * keeps with each item operand the place where it was found. make() has the builder fill a plan,
 * then checks whether the calculation is one concatenation that starts from an item; if so, it
 * keeps a second plan without that item. Before a run the items are seen from a scope, which
 * builds their references and follows notation paths. The functions at the end read and write an
 * item through its kept place, and go through the general access when that place does not serve.
 */
#include "runtime/methods/evaluation/CalculationPlan.h"

#include <algorithm>
#include <utility>

#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/methods/evaluation/BuiltinFunctions.h"
#include "runtime/methods/evaluation/CalculationEvaluator.h"
#include "runtime/methods/evaluation/CompiledCalculation.h"
#include "runtime/methods/evaluation/NumericProgram.h"
#include "runtime/methods/evaluation/Precedence.h"

namespace pardo {

using namespace calc;

/// Walks a compiled calculation as CalculationEvaluator::run() does, keeping the depth that each step leaves instead
/// of values, and writes down the steps.
class PlanBuilder {
public:
    PlanBuilder(Bytes compiled, CalculationPlan& plan) : m_text(compiled), m_plan(plan) {}

    /// False when the calculation cannot have a plan.
    bool build() {
        // Each round takes one operand, or a gap where none stands, and then the one code behind
        // it. The walk ends at kEnd, which a position past the last byte also reads as, so bytes
        // that break off still end the loop.
        size_t position = 0;
        for (bool done = false; !done;) {
            // Checked before the operand, since each round takes one more level, if only for the
            // moment of a gap.
            if (m_depth + 1 >= ValueStack::kLevels) return false;
            bool read = false;
            if (!readOperand(position, read)) return false;
            const size_t codePosition = position;
            const uint8_t code = codePosition < m_text.size() ? m_text[codePosition] : kEnd;
            position = codePosition + 1;
            if (read) {
                m_plan.m_depth = std::max(m_plan.m_depth, ++m_depth);
            } else {
                // A gap takes a level for a moment, as if an operand stood there.
                m_plan.m_depth = std::max(m_plan.m_depth, m_depth + 1);
                // The code is kept with the gap because a gap before kClose reads as empty text,
                // while other gaps leave nothing.
                add({CalculationPlan::Op::Vacant, code, 0, 0, 0});
            }
            if (!actOn(code, codePosition, done)) return false;
        }
        return true;
    }

private:
    struct Pending {
        uint8_t code;
        int level;
    };

    // Steps of the walk are recorded through here, so that the plan's two flags follow from its
    // steps. Both start true, and one step that does not fit clears its flag for the whole plan.
    void add(CalculationPlan::Step step) {
        if (!isScalarStep(step)) m_plan.m_scalar = false;
        if (step.op == PlanOp::Push && !readsOperandsOnly(step.code)) m_plan.m_readsInPlace = false;
        m_plan.m_steps.push_back(step);
    }

    /// Brackets, the maths functions, len() and con() read their operands and give new values.
    static bool readsOperandsOnly(uint8_t code) {
        constexpr uint8_t kLength = 17;
        constexpr uint8_t kConcatenation = 21;
        return code == kOpen || isMathsFunction(code) || code == kLength || code == kConcatenation;
    }

    static bool isScalarStep(const CalculationPlan::Step& step) {
        switch (step.op) {
            case PlanOp::Item:
            case PlanOp::Literal:
            case PlanOp::Apply: return true;
            case PlanOp::Push:
            case PlanOp::Argument:
            case PlanOp::Final: return step.code == kOpen || isMathsFunction(step.code);
            // The empty text before a closing bracket is no number, so a call with such a gap
            // cannot run on numbers alone.
            case PlanOp::Vacant: return step.code != kClose;
            case PlanOp::Empty: return false;
        }
        return false;
    }

    // Moves the position behind the operand. When the byte is none of the three marks the position
    // stays, and build() reads the same byte as the code.
    bool readOperand(size_t& position, bool& read) {
        const uint8_t mark = position < m_text.size() ? m_text[position] : kEnd;
        if (mark == kPathStep) {
            // Read as CalculationEvaluator::readCompiledOperand() reads it.
            const auto length = readMachineOrder<uint32_t>(m_text, position + 1);
            // Start and length are both held within the bytes. A path that claims 10 bytes where 6
            // are left gets those 6, and the code behind it then reads as kEnd.
            const size_t begin = std::min(position + 1 + sizeof(uint32_t), m_text.size());
            CalculationPlan::PlannedItem item;
            item.path = m_text.subspan(begin, std::min<size_t>(length, m_text.size() - begin));
            position = begin + item.path.size();
            // The index is the list's size before the item is added, so the step must be written
            // before the push_back.
            add({CalculationPlan::Op::Item, 0, 0, 0, static_cast<uint32_t>(m_plan.m_items.size())});
            m_plan.m_items.push_back(std::move(item));
            m_plan.m_hasPaths = true;
            read = true;
        } else if (mark == kItemStep) {
            CalculationPlan::PlannedItem item;
            item.group = readMachineOrder<int32_t>(m_text, position + 1);
            item.number = readMachineOrder<int16_t>(m_text, position + 1 + sizeof(int32_t));
            add({CalculationPlan::Op::Item, 0, 0, 0, static_cast<uint32_t>(m_plan.m_items.size())});
            m_plan.m_items.push_back(std::move(item));
            // The mark, a four-byte group and a two-byte number: 7 bytes in all.
            position += 1 + sizeof(int32_t) + sizeof(int16_t);
            read = true;
        } else if (mark == kLiteralStep) {
            // The step points behind the mark, where readLiteralStep() starts, so that the literal
            // can be read again from the compiled bytes.
            add({CalculationPlan::Op::Literal, 0, 0, 0, static_cast<uint32_t>(position + 1)});
            ExtendedValue literal;
            position = readLiteralStep(m_text, position + 1, literal);
            // Literals are found by counting, not by step, so the list is usable only while the
            // plan is scalar. The first literal left out therefore clears the flag.
            if (isScalarOperand(literal))
                m_plan.m_literals.push_back(literal);
            else
                m_plan.m_scalar = false;
            read = true;
        }
        return true;
    }

    // Codes below kFirstFunction first reduce what is pending, then wait themselves. kEnd and
    // kClose are not pushed: their work is done once the reduction is.
    bool actOn(uint8_t code, size_t codePosition, bool& done) {
        if (code < kFirstFunction) {
            if (!m_pending.empty()) reduce(code);
            if (code == kEnd) done = true;
            if (code == kEnd || code == kClose) return true;
            return push(code, codePosition);
        }
        // A separator first settles the operators of the argument it ends, so that the function is
        // on top when its Argument step is written. With nothing pending it has no effect.
        if (code == kSeparator) {
            reduce(code);
            if (m_pending.empty()) return true;
            callFunction(CalculationPlan::Op::Argument);
            return true;
        }
        if (takesRawOperand(code) || !keepsToItsLevels(code)) return false;
        return push(code, codePosition);
    }

    // The level is the one that the next operand will take. For a function that is its first
    // argument, for an operator between two operands the second: in a + b, a leaves depth 1 and
    // the operator gets level 2.
    bool push(uint8_t code, size_t codePosition) {
        if (m_pending.size() == CalculationEvaluator::kMaxOperators) return false;
        const int level = m_depth + 1;
        // An operator gets no step yet; the Apply step written when it is reduced carries its code
        // and level.
        if (!isOperator(code))
            add({CalculationPlan::Op::Push, code, slot(m_pending.size()), static_cast<int8_t>(level),
                 static_cast<uint32_t>(codePosition)});
        m_pending.push_back({code, level});
        return true;
    }

    static uint8_t slot(size_t index) { return static_cast<uint8_t>(index); }

    // Works from the newest pending code down, until one holds against the incoming code. In
    // 2*(3+4) the closing bracket applies the addition, drops the opening bracket and stops there,
    // so the multiplication stays pending until the end.
    void reduce(uint8_t incoming) {
        const std::optional<uint32_t> set = reducedBy(incoming);
        while (!m_pending.empty()) {
            const Pending top = m_pending.back();
            if (stopsReduction(set, top.code)) break;
            if (top.code == kOpen) {
                m_pending.pop_back();
                if (incoming == kClose) break;
                continue;
            }
            if (isOperator(top.code)) {
                add({CalculationPlan::Op::Apply, top.code, 0, static_cast<int8_t>(top.level), 0});
                applyOperator(top);
                m_pending.pop_back();
                continue;
            }
            // The call comes before the pop, because callFunction() takes the function and its
            // slot from the top entry.
            callFunction(CalculationPlan::Op::Final);
            m_pending.pop_back();
            if (incoming == kClose) break;
        }
    }

    /// The depth that CalculationEvaluator::applyOperator() leaves.
    void applyOperator(const Pending& entry) {
        // A missing operand still counts as a level. For a + b the operator's level is 2 and the
        // depth goes from 2 to 1. At level 1 there is no level below to hold the result, so the
        // depth stays 1, as it does for a unary minus.
        m_depth = std::max(m_depth, entry.level);
        constexpr int kEntry = 0;
        if (entry.code != kUnaryMinus && entry.level - 1 > kEntry) m_depth = entry.level - 1;
    }

    /// The depth that callBuiltinFunction() leaves: a function that runs or folds ends at its first level.
    void callFunction(CalculationPlan::Op op) {
        const Pending& top = m_pending.back();
        add({op, top.code, slot(m_pending.size() - 1), 0, 0});
        // A call without operands still leaves a result: pushed at level 1 with depth 0, it ends
        // at depth 1. Arguments that are not folded pile up until Final brings the depth back to
        // the first level.
        m_depth = std::max(m_depth, top.level);
        if (op == CalculationPlan::Op::Final || foldsArguments(top.code)) m_depth = top.level;
    }

    Bytes m_text;
    CalculationPlan& m_plan;
    int m_depth = 0;  ///< relative to the entry depth
    std::vector<Pending> m_pending;
};

// Defined here because the header only declares NumericProgram, and destroying a unique_ptr to it
// needs the full type.
CalculationPlan::CalculationPlan() = default;
CalculationPlan::~CalculationPlan() = default;

const NumericProgram* CalculationPlan::numericProgram() {
    // The flag is set before the attempt, so a plan without a program is not tried again at each
    // call.
    if (!std::exchange(m_programTried, true)) {
        std::optional<NumericProgram> program = NumericProgram::make(*this);
        if (program && program->computes()) m_program = std::make_unique<NumericProgram>(std::move(*program));
    }
    return m_program.get();
}

std::unique_ptr<CalculationPlan> CalculationPlan::make(Bytes compiled) {
    auto plan = std::make_unique<CalculationPlan>();
    // A failed build leaves the plan partly filled, so it is dropped whole.
    if (!PlanBuilder(compiled, *plan).build()) return nullptr;
    plan->findAppendedPart(compiled);
    return plan;
}

// For con(item,'x') the steps are a gap, Push, Item, Argument, Literal, Final and a gap. Without
// the outer gaps, the call's Push must stand first and its Final last.
void CalculationPlan::findAppendedPart(Bytes compiled) {
    constexpr uint8_t kConcatenation = 21;
    constexpr int8_t kFirstLevel = 1;
    if (!m_readsInPlace) return;
    // Gaps where no operand stands, but before a closing bracket, leave nothing behind.
    const auto leavesNothing = [](const Step& step) { return step.op == Op::Vacant && step.code != kClose; };
    const std::vector<Step>& steps = m_steps;
    const auto first = std::ranges::find_if_not(steps, leavesNothing);
    const auto end = std::find_if_not(steps.rbegin(), steps.rend(), leavesNothing).base();
    constexpr ptrdiff_t kShortest = 4;  // con, its item, a separator and its end
    // When the plan holds nothing but such gaps, first lies behind end; the signed difference is
    // then negative and ends the search here as well.
    if (end - first < kShortest) return;
    const Step& opening = *first;
    // A slot is used again after its function has ended, so equal slots at both ends do not prove
    // a single call. One Push and one Final in that slot do.
    const auto ofTheCall = [&](Op op) {
        return std::count_if(first, end, [&](const Step& step) { return step.op == op && step.slot == opening.slot; });
    };
    // The call is the whole calculation: it opens first and ends last, once each, and its first argument is the item.
    const Step& item = first[1];
    const Step& separator = first[2];
    const Step& closing = end[-1];
    // A path is refused because appendedPart() compares the group and number from the compiled
    // form, which a path item does not have.
    const bool shaped = opening.op == Op::Push && opening.code == kConcatenation && opening.level == kFirstLevel &&
                        item.op == Op::Item && m_items[item.index].path.empty() && separator.op == Op::Argument &&
                        separator.slot == opening.slot && closing.op == Op::Final && closing.slot == opening.slot &&
                        ofTheCall(Op::Push) == 1 && ofTheCall(Op::Final) == 1;
    if (!shaped) return;
    m_appended = std::make_unique<CalculationPlan>();
    CalculationPlan& appended = *m_appended;
    appended.m_steps = steps;
    // Replaced in place, not removed, so the steps behind it find the same levels as before.
    appended.m_steps[&item - steps.data()] = {Op::Empty, 0, 0, 0, 0};
    // The list is copied whole, with the item that is no longer read, so that the indexes in the
    // steps still fit.
    appended.m_items = m_items;
    appended.m_hasPaths = m_hasPaths;
    appended.m_scalar = false;
    appended.m_readsInPlace = true;
    appended.m_depth = m_depth;
    m_appendedItem = item.index;
    // The span starts at the first separator and stops before the closing step. con(item,'x','y')
    // gives "xy"; a nested call, an item or a gap among the arguments gives no constant text.
    appended.m_constantText = literalTexts(compiled, std::span(&separator, &closing), opening.slot);
}

std::optional<std::string> CalculationPlan::literalTexts(Bytes compiled, std::span<const Step> steps, uint8_t slot) {
    std::string joined;
    for (const Step& step : steps) {
        if (step.op == Op::Argument && step.slot == slot) continue;
        if (step.op != Op::Literal) return std::nullopt;
        ExtendedValue literal;
        readLiteralStep(compiled, step.index, literal);
        // A number's text follows the settings of the moment, so only text is the same each time.
        if (literal.type() != DataType::Character) return std::nullopt;
        CountedString scratch;
        joined += literal.peekText(scratch);
    }
    return joined;
}

CalculationPlan* CalculationPlan::appendedPart(const ItemRef& item, const ItemScope& scope) {
    // The compiled group and number name a plain item of the calculation's own scope, so an item
    // of an object, a data file or another scope cannot match.
    if (!m_appended || item.hasLiveObject() || item.dataFile() || !(item.scope() == scope)) return nullptr;
    const PlannedItem& first = m_items[m_appendedItem];
    return item.groupCode() == first.group && item.itemNumber() == first.number ? m_appended.get() : nullptr;
}

// Starts each item afresh: a place found for another scope's item must not serve the new one.
// Paths get an empty item and no count, which makes followPaths() follow them.
void CalculationPlan::scopeItems(const ItemScope& scope) {
    for (PlannedItem& planned : m_items) {
        planned.item = planned.path.empty() ? ItemRef(scope, planned.group, planned.number) : ItemRef();
        planned.place = {};
        planned.fixedUnder = 0;
    }
    m_scope = scope;
    m_scoped = true;
    if (m_hasPaths) followPaths(scope);
}

void CalculationPlan::followPaths(const ItemScope& scope) {
    m_pathsElsewhere = false;
    // Read once before the loop. Should the count move while paths are followed, they keep the
    // older count and are followed again next time.
    const uint64_t count = item_places::changeCount();
    for (PlannedItem& planned : m_items) {
        if (planned.path.empty() || (planned.fixedUnder != 0 && planned.fixedUnder == count)) continue;
        // As the evaluator reads a path: the variable or field that the notation lends for it, or an object.
        bool fixed = false;
        ItemRef now = ItemRef::fromTokens(scope, planned.path, true, &fixed);
        planned.fixedUnder = fixed ? count : 0;
        // The kept place survives while the path leads to the same item, which spares a new search
        // at each evaluation.
        if (!isSamePlainItem(now, planned.item)) {
            planned.item = std::move(now);
            planned.place = {};
        }
        if (planned.item.hasLiveObject() || planned.item.isEmpty()) m_pathsElsewhere = true;
    }
}

bool isSamePlainItem(const ItemRef& a, const ItemRef& b) {
    // An item with a live object equals nothing here, not even itself, so such a path is taken
    // anew each time.
    return !a.hasLiveObject() && !b.hasLiveObject() && a.scope() == b.scope() && a.groupCode() == b.groupCode() &&
           a.itemNumber() == b.itemNumber() && a.dataFile() == b.dataFile();
}

namespace {

/// Looks for the place once per change count when the items keep none for the item.
void findPlace(ItemAccess& items, const ItemRef& item, KeptPlace& place) {
    if (place.changeCount == item_places::changeCount()) return;
    // A failed search is noted as well: the current count with null pointers. It matches no item
    // access, and the place is not searched for again until the count changes.
    if (!items.findPlace(item, place)) place = {item_places::changeCount(), nullptr, nullptr, 0, 0};
}

}  // namespace

void readKeptItem(ItemAccess& items, const ItemRef& item, KeptPlace& place, Value& value, uint8_t subtype) {
    // A place found through another ItemAccess is passed over. When the kept read does not
    // succeed, the general read gives the value and the place is looked up for next time.
    if (place.access == &items && items.readKept(place, item, value)) return;
    items.getItemValue(item, DataType::AsStored, subtype, value);
    findPlace(items, item, place);
}

void writeKeptItem(ItemAccess& items, const ItemRef& item, KeptPlace& place, const Value& value) {
    if (place.access == &items && items.writeKept(place, item, value)) return;
    items.setItemValue(item, value);
    findPlace(items, item, place);
}

void writeKeptItemTaking(ItemAccess& items, const ItemRef& item, KeptPlace& place, Value& value) {
    // A refused taking must leave the value whole, since setItemValue() writes it next.
    if (place.access == &items && items.writeKeptTaking(place, item, value)) return;
    items.setItemValue(item, value);
    findPlace(items, item, place);
}

}  // namespace pardo
