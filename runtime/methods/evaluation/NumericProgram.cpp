/*
 * Turns a scalar plan into a flat list of operations by following its steps with a simulated stack
 * that records where each level's value comes from. Running the general form fetches operands from
 * cells, literals or earlier result slots and applies the operators in order. Once the program is
 * complete, a second translation tries to express it as register code on 64-bit integers, which
 * can run alone or be copied into a loop's own code. Either translation gives null at the first
 * thing it cannot express, and a run gives false when a cell does not suit it.
 */
#include "runtime/methods/evaluation/NumericProgram.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/values/NumericFunctions.h"
#include "runtime/methods/evaluation/BuiltinFunctions.h"
#include "runtime/methods/evaluation/CalculationEvaluator.h"
#include "runtime/methods/evaluation/CalculationPlan.h"
#include "runtime/methods/evaluation/Precedence.h"

namespace pardo {

using namespace calc;

namespace {

/// As many result slots as the value stack has levels, which no plan passes.
constexpr size_t kMaxResults = ValueStack::kLevels;

// The one maths function that the form on whole numbers accepts; others leave the program with its
// general form only.
constexpr uint8_t kRemainder = static_cast<uint8_t>(NumericFunction::Remainder);

}  // namespace

// For (a + 2) * b, a and 2 take levels 1 and 2, and the sum goes to slot 1. Then b takes level 2,
// and the product reads slot 1 and item b and writes slot 1 again, which becomes the program's
// result.
std::optional<NumericProgram> NumericProgram::make(CalculationPlan& plan) {
    if (!plan.isScalar() || plan.depth() + 1 >= static_cast<int>(kMaxResults)) return std::nullopt;
    NumericProgram program;
    std::array<int, CalculationEvaluator::kMaxOperators> functionLevels{};
    // What each level holds, as runScalarSteps() takes the levels from an entry depth of 0.
    std::array<Source, kMaxResults> levels{};
    size_t literal = 0;
    int depth = 0;
    // A result's slot has the number of its level. A slot is thus overwritten only when its level
    // gets a new value, so a source still standing on another level stays valid.
    const auto result = [&](int level) {
        levels[static_cast<size_t>(level)] = {Source::Kind::Result, static_cast<uint32_t>(level)};
        return static_cast<uint8_t>(level);
    };
    for (const PlanStep& step : plan.steps()) {
        switch (step.op) {
            case PlanOp::Item: levels[static_cast<size_t>(++depth)] = {Source::Kind::Item, step.index}; break;
            case PlanOp::Literal:
                levels[static_cast<size_t>(++depth)] = {Source::Kind::Literal,
                                                        static_cast<uint32_t>(program.m_literals.size())};
                program.m_literals.push_back(Scalar::of(plan.literal(literal++)));
                break;
            // Remembers at which level the function's first argument will stand; the Argument and
            // Final steps of the same slot look it up.
            case PlanOp::Push: functionLevels[step.slot] = step.level; break;
            case PlanOp::Apply: {
                const int level = step.level;
                // The operator's right operand must be on top, with a left operand at level 1 or
                // higher beneath it. Anything else needs more than two numbers side by side.
                if (depth != level || level - 1 <= 0 || step.code == kUnaryMinus || !isScalarOperator(step.code))
                    return std::nullopt;
                // Both sources are copied before result() runs, as it replaces the left operand's
                // level with the new result.
                const Source first = levels[static_cast<size_t>(level - 1)];
                const Source second = levels[static_cast<size_t>(level)];
                program.m_operations.push_back({Op::Binary, step.code, result(level - 1), true, first, second});
                depth = level - 1;
                break;
            }
            case PlanOp::Argument:
                if (depth < functionLevels[step.slot]) return std::nullopt;
                break;
            case PlanOp::Final: {
                const int level = functionLevels[step.slot];
                if (depth < level) return std::nullopt;
                const Source first = levels[static_cast<size_t>(level)];
                // A second argument exists only if the stack reaches past the function's level;
                // otherwise the empty source stays unread, because hasSecond is false.
                const Source second = depth > level ? levels[static_cast<size_t>(level + 1)] : Source{};
                program.m_operations.push_back({Op::Maths, step.code, result(level), depth > level, first, second});
                depth = level;
                break;
            }
            case PlanOp::Vacant: break;
            case PlanOp::Empty: return std::nullopt;
        }
    }
    if (depth <= 0) return std::nullopt;
    program.m_result = levels[static_cast<size_t>(depth)];
    // This comes last, since the translation reads the finished operations, literals and result
    // source.
    program.m_whole = WholeForm::make(program);
    return program;
}

bool NumericProgram::fetch(const Source& source, std::span<const Value* const> cells, const Scalar* results,
                           Scalar& operand) const {
    switch (source.kind) {
        case Source::Kind::Result: operand = results[source.index]; return true;
        case Source::Kind::Literal: operand = m_literals[source.index]; return true;
        case Source::Kind::Item: {
            const Value& cell = *cells[source.index];
            // A cell can hold something else at each run, so its type is checked here and not when
            // the program is made.
            if (!isScalarOperand(cell)) return false;
            operand = Scalar::of(cell);
            return true;
        }
    }
    return false;
}

bool NumericProgram::runGeneral(std::span<const Value* const> cells, Scalar& result) const {
    std::array<Scalar, kMaxResults> results;
    for (const Operation& operation : m_operations) {
        Scalar first;
        Scalar second;
        if (!fetch(operation.first, cells, results.data(), first)) return false;
        if (operation.hasSecond && !fetch(operation.second, cells, results.data(), second)) return false;
        if (operation.op == Op::Binary) {
            scalarBinary(operation.code, first, second);
        } else {
            // A maths result is made as a number even when the arguments are integers; an absent
            // second argument is passed as 0.
            first = Scalar::ofNumber(
                mathsResult(operation.code, first.asNumber(), operation.hasSecond ? second.asNumber() : 0));
        }
        // Stored only after both operands were copied to locals, because the target is often the
        // slot that the first operand came from.
        results[operation.target] = first;
    }
    return fetch(m_result, cells, results.data(), result);
}

std::optional<NumericProgram::WholeForm> NumericProgram::WholeForm::make(const NumericProgram& program) {
    const std::vector<NumericProgram::Operation>& operations = program.m_operations;
    if (operations.empty() || program.m_result.kind != Source::Kind::Result) return std::nullopt;
    WholeForm form;
    std::vector<int64_t> literals;
    for (const Scalar& literal : program.m_literals) {
        const double number = literal.asNumber();
        // A number literal must be whole, exactly representable and without a sign bit: 3.0
        // passes, while 2.5, -3.0 and minus zero do not. A 64-bit integer could not keep minus
        // zero apart from zero. Integer literals may be negative.
        if (!literal.isInteger() &&
            !(std::fabs(number) <= WholeCode::kExactWhole && number == std::trunc(number) && !std::signbit(number)))
            return std::nullopt;
        literals.push_back(literal.isInteger() ? literal.integer : static_cast<int64_t>(number));
    }
    for (const NumericProgram::Operation& operation : operations)
        for (const Source& source : {operation.first, operation.second})
            if (source.kind == Source::Kind::Item)
                form.m_items = static_cast<uint8_t>(std::max<uint32_t>(form.m_items, source.index + 1));
    // Registers are laid out as items, literals, then result slots. With two items and one
    // literal, the items have registers 0 and 1, the literal 2, and the slots start at 3, so slot
    // 1 is register 4.
    const size_t results = form.m_items + literals.size();
    if (results + kMaxResults > WholeCode::kRegisters) return std::nullopt;
    for (size_t item = 0; item < form.m_items; ++item) (void)form.m_code.addRegister();
    for (const int64_t literal : literals) (void)form.m_code.addRegister(literal);
    for (size_t slot = 0; slot < kMaxResults; ++slot) (void)form.m_code.addRegister();

    const auto registerOf = [&](const Source& source) {
        switch (source.kind) {
            case Source::Kind::Item: return static_cast<uint8_t>(source.index);
            case Source::Kind::Literal: return static_cast<uint8_t>(form.m_items + source.index);
            case Source::Kind::Result: break;
        }
        return static_cast<uint8_t>(results + source.index);
    };
    // The kinds of the results follow from those of the operands, as the general form's operators give them.
    std::array<Kind, kMaxResults> slots{};
    // Items count as integers here because runWhole() refuses a cell of any other type before the
    // code starts.
    const auto kindOf = [&](const Source& source) {
        if (source.kind == Source::Kind::Result) return slots[source.index];
        if (source.kind == Source::Kind::Item) return Kind{};
        const Scalar& literal = program.m_literals[source.index];
        return literal.isInteger() ? Kind{} : Kind{DataType::Number, literal.subtype};
    };
    const auto placesOf = [](const Kind& kind) {
        return kind.type == DataType::Integer ? 0 : kind.subtype & kDecimalsMask;
    };
    const Kind floating{DataType::Number, kFloatingDecimals};
    for (const NumericProgram::Operation& operation : operations) {
        if (!operation.hasSecond) return std::nullopt;
        const Kind first = kindOf(operation.first);
        const Kind second = kindOf(operation.second);
        // Comparisons keep this default kind, an integer.
        Kind kind;
        bool integers = false;
        if (operation.op == Op::Maths) {
            if (operation.code != kRemainder) return std::nullopt;
            kind = floating;
        } else if (operation.code == kPlus || operation.code == kMinus) {
            integers = first.type == DataType::Integer && second.type == DataType::Integer;
            // A sum or difference keeps the larger number of places: an integer and a number with
            // 2 places give 2. Two integers stay an integer and get the operation meant for
            // integers.
            const auto places = static_cast<uint8_t>(std::max(placesOf(first), placesOf(second)));
            kind = integers ? Kind{} : Kind{DataType::Number, places};
        } else if (operation.code == kTimes) {
            kind = floating;
        }
        using Code = WholeCode::Code;
        const std::optional<Code> code =
            operation.op == Op::Maths ? std::optional(Code::Remainder) : codeOf(operation.code, integers);
        if (!code) return std::nullopt;
        slots[operation.target] = kind;
        WholeCode::Operation added{*code, registerOf({Source::Kind::Result, operation.target}),
                                   registerOf(operation.first), registerOf(operation.second)};
        if (const Source& divisor = operation.second;
            *code == Code::Remainder && divisor.kind == Source::Kind::Literal) {
            // Only a positive literal below the limit gets the faster code; zero, negative or
            // larger divisors keep the plain remainder.
            if (const int64_t literal = literals[divisor.index]; literal > 0 && literal < WholeCode::kReciprocalLimit) {
                added.code = Code::RemainderByLiteral;
                // This is 2^64 divided by the literal, rounded up: for 10 it is
                // 1844674407370955161 + 1. For 1 the addition wraps round to 0.
                added.reciprocal = UINT64_MAX / static_cast<uint64_t>(literal) + 1;
            }
        }
        form.m_code.add(added);
    }
    form.m_result = registerOf(program.m_result);
    form.m_resultKind = slots[program.m_result.index];
    return form;
}

// The flag matters for sums and differences alone. An operator without a case here gives null, and
// the program then has no form on whole numbers.
std::optional<WholeCode::Code> NumericProgram::WholeForm::codeOf(uint8_t op, bool integers) {
    using Code = WholeCode::Code;
    switch (op) {
        case kPlus: return integers ? Code::SumOfIntegers : Code::Sum;
        case kMinus: return integers ? Code::DifferenceOfIntegers : Code::Difference;
        case kTimes: return Code::Product;
        case kGreater: return Code::Greater;
        case kLess: return Code::Less;
        case kNotEqual: return Code::NotEqual;
        case kEqual: return Code::Equal;
        case kNotLess: return Code::NotLess;
        case kNotGreater: return Code::NotGreater;
        default: return std::nullopt;
    }
}

bool NumericProgram::WholeForm::appendTo(WholeCode& code, std::span<const uint8_t> items, uint8_t target) const {
    if (items.size() < m_items) return false;
    // Each register of the form other than an item's gets one of the code's, a literal's with its value.
    std::array<std::optional<uint8_t>, WholeCode::kRegisters> renamed{};
    const int64_t* const registers = m_code.registers();
    // Registers are claimed on first use, so result slots that no operation touches cost the
    // loop's code nothing. Later uses get the same register, which keeps a result connected to the
    // operations that read it.
    const auto rename = [&](uint8_t own) -> std::optional<uint8_t> {
        if (own < m_items) return items[own];
        if (!renamed[own]) renamed[own] = code.addRegister(registers[own]);
        return renamed[own];
    };
    const std::span<const WholeCode::Operation> operations = m_code.operations();
    for (const WholeCode::Operation& operation : operations) {
        const std::optional<uint8_t> first = rename(operation.first);
        const std::optional<uint8_t> second = rename(operation.second);
        const std::optional<uint8_t> result = rename(operation.target);
        if (!first || !second || !result) return false;
        WholeCode::Operation added = operation;
        added.first = *first;
        added.second = *second;
        added.target = *result;
        code.add(added);
    }
    // A last operation whose every result a column of integers takes gives it to the target itself.
    if (operations.back().target == m_result && alwaysTaken(operations.back())) {
        code.retargetLast(target);
        return true;
    }
    const std::optional<uint8_t> result = rename(m_result);
    if (!result) return false;
    const auto into = integerResults() ? WholeCode::Code::IntoInteger : WholeCode::Code::IntoWhole;
    // The closing operation has a single operand, so the same register is given as first and
    // second.
    code.add({into, target, *result, *result});
    return true;
}

bool NumericProgram::WholeForm::alwaysTaken(const WholeCode::Operation& operation) const {
    using Code = WholeCode::Code;
    switch (operation.code) {
        case Code::SumOfIntegers:
        case Code::DifferenceOfIntegers:
        case Code::Greater:
        case Code::Less:
        case Code::NotEqual:
        case Code::Equal:
        case Code::NotLess:
        case Code::NotGreater: return true;
        // A remainder lies closer to zero than its divisor.
        case Code::RemainderByLiteral: return m_code.registers()[operation.second] <= INT32_MAX;
        default: return false;
    }
}

bool NumericProgram::WholeForm::run(std::span<const Value* const> cells, Scalar& result) const {
    int64_t whole = 0;
    // The result is written only after the code has run to its end, so the general form can take
    // over with it untouched.
    if (!runWhole(cells, whole)) return false;
    toScalar(whole, result);
    return true;
}

void NumericProgram::WholeForm::toScalar(int64_t whole, Scalar& result) const {
    // The kind's places are those that Scalar::ofNumber() gives.
    result.type = m_resultKind.type;
    result.subtype = m_resultKind.subtype;
    if (result.isInteger())
        result.integer = static_cast<int32_t>(whole);
    else
        result.number = static_cast<double>(whole);
}

}  // namespace pardo
