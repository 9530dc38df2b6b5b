#include "runtime/methods/execution/NumericLoop.h"

#include <algorithm>
#include <cmath>

#include "runtime/datafiles/client/ItemHooks.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/evaluation/CalculationPlan.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/execution/DebuggerLink.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/LinePlan.h"
#include "runtime/methods/execution/LoadedMethod.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {

namespace {

/// What a loop's variable and a Calculate line's target must be for a number to be stored in place.
bool storesNumbers(const RowValue& row, int column) {
    const DataType type = row.storedColumnType(column).type;
    return type == DataType::Integer || type == DataType::Number;
}

/// Stores a result through the row, and finds whether the next may go straight into the cell. Out of line, so that
/// the common path of its callers stays short.
[[gnu::noinline]] bool storeThroughRow(const CalculationEvaluator::HeldItem& target, RowValue::IntegerCell& again,
                                       const calc::Scalar& result) {
    Value value;
    result.writeTo(value);
    if (!target.row->storeScalar(target.column, value)) return false;
    again = target.row->integerCellAfterStore(target.column);
    return true;
}

/// The whole number that an integer stepped up stays at or below, or stepped down at or above, while inForRange()
/// holds for it; beyond every integer's reach where the range has no end that way, and short of it where no number
/// lies within an end that is not a number.
int64_t wholeBound(double end, bool steppingUp) {
    constexpr int64_t kBeyondIntegers = int64_t{1} << 40;
    if (std::isnan(end)) return steppingUp ? -kBeyondIntegers : kBeyondIntegers;
    const double bound = steppingUp ? std::floor(end) : std::ceil(end);
    constexpr auto kBeyond = static_cast<double>(kBeyondIntegers);
    return static_cast<int64_t>(std::clamp(bound, -kBeyond, kBeyond));
}

/// Whether a cell that takes integers takes a whole result as it stands, as storeResult() would take it.
bool takesWhole(int64_t whole, bool integer) {
    return integer ? whole >= INT32_MIN && whole <= INT32_MAX : whole >= -INT32_MAX && whole <= INT32_MAX;
}

/// Stores a result as storeScalar() would. Once it has stored in a column of integers, a whole number that follows
/// goes straight into the cell, as long as the loop alone uses the row.
bool storeResult(const CalculationEvaluator::HeldItem& target, RowValue::IntegerCell& again,
                 const calc::Scalar& result) {
    if (again) {
        if (result.isInteger()) {
            again.store(result.integer);
            return true;
        }
        // As a column of integers takes a number that is whole.
        if (const double number = result.number; number >= -INT32_MAX && number <= INT32_MAX) {
            const auto whole = static_cast<int32_t>(number);
            if (whole == number) {
                again.store(whole);
                return true;
            }
        }
    }
    return storeThroughRow(target, again, result);
}

/// The row of an item's kept place, when the place was found by these items and still holds.
bool holdItem(ItemAccess& items, const KeptPlace& place, CalculationEvaluator::HeldItem& held) {
    if (place.access != &items) return false;
    RowValue* row = items.holdRow(place);
    if (!row) return false;
    held = {row, place.column};
    return true;
}

}  // namespace

std::unique_ptr<NumericLoop> NumericLoop::make(LoadedMethod& method, int first, int end) {
    if (first < 1 || end > method.lineCount() || first > end) return nullptr;
    std::unique_ptr<NumericLoop> loop(new NumericLoop(first, end));
    int number = first;
    for (; number < end && method.command(number) == command::kCalculate; ++number) {
        LinePlan& linePlan = method.plan(number);
        const LinePlan::Main& main = linePlan.main(method.line(number));
        if (main.hasOptions || main.parameter.kind != kCompiledKind || !main.plan || !main.plan->isScalar()) break;
        loop->m_lines.push_back(
            {number, &method.line(number), &linePlan, main.plan, NumericProgram::make(*main.plan), {}, {}, 0});
    }
    if (loop->m_lines.empty()) return nullptr;
    loop->m_rest = number;
    return loop;
}

bool NumericLoop::hold(LoopEntry& entry, const ItemScope& scope) {
    ItemAccess& items = currentItems();
    if (!entry.variable || !holdItem(items, entry.variablePlace, m_variable) ||
        !storesNumbers(*m_variable.row, m_variable.column))
        return false;
    m_items.clear();
    m_followsPaths = false;
    const bool whole = std::trunc(entry.step) == entry.step && std::fabs(entry.step) <= INT32_MAX;
    m_wholeStep = whole ? std::optional(static_cast<int32_t>(entry.step)) : std::nullopt;
    m_steppingUp = entry.step > 0;
    m_wholeBound = wholeBound(entry.end, m_steppingUp);
    for (BodyLine& line : m_lines)
        if (!holdLine(items, line, scope)) return false;
    holdRegisters();
    m_heldCount = item_places::changeCount();
    return stillHeld() && findCells();
}

void NumericLoop::holdRegisters() {
    m_registers.reset();
    if (m_rest != m_end || !m_wholeStep) return;
    for (const BodyLine& line : m_lines)
        if (!line.program || !line.program->hasWholeForm()) return;
    Registers& held = m_registers.emplace();
    // Each cell gets one register, the first time that the loop's variable, a target or an item names it.
    const auto registerOf = [&](const HeldItem& item) -> std::optional<uint8_t> {
        const auto same = [&](const HeldItem& cell) { return cell.row == item.row && cell.column == item.column; };
        if (const auto found = std::ranges::find_if(held.cells, same); found != held.cells.end())
            return static_cast<uint8_t>(found - held.cells.begin());
        const std::optional<uint8_t> added = held.code.addRegister();
        if (added) held.cells.push_back(item);
        return added;
    };
    std::vector<std::vector<uint8_t>> itemRegisters(m_lines.size());
    const std::optional<uint8_t> variable = registerOf(m_variable);
    if (!variable) return m_registers.reset();
    held.variable = *variable;
    for (size_t n = 0; n < m_lines.size(); ++n) {
        const BodyLine& line = m_lines[n];
        const std::optional<uint8_t> target = registerOf(line.target);
        if (!target) return m_registers.reset();
        held.targets.push_back(*target);
        for (size_t item = 0; item < line.plan->itemCount(); ++item) {
            const std::optional<uint8_t> cell = registerOf(m_items[line.firstItem + item]);
            if (!cell) return m_registers.reset();
            itemRegisters[n].push_back(*cell);
        }
    }
    for (size_t n = 0; n < m_lines.size(); ++n) {
        if (!m_lines[n].program->appendWhole(held.code, itemRegisters[n], held.targets[n])) return m_registers.reset();
        held.lineEnds.push_back(held.code.operations().size());
    }
    held.values.resize(held.cells.size());
}

bool NumericLoop::holdAgain(LoopEntry& entry, const ItemScope& scope) {
    // While only the loop runs, nothing that a path is resolved through changes: no line assigns anything but
    // numbers, and a path through objects of the moment, such as the current window, goes through nothing that the
    // loop changes. Other code may have changed them, so the paths are followed again and their items held anew.
    if (m_followsPaths) return hold(entry, scope);
    return stillHeld() && findCells();
}

bool NumericLoop::findCells() {
    // Another user of the rows may have saved them: then the first store of each target marks its row changed again.
    m_variableCell = m_variable.row->integerCellAfterStore(m_variable.column);
    for (BodyLine& line : m_lines) {
        line.targetCell = line.target.row->integerCellAfterStore(line.target.column);
        line.triesWhole = true;
    }
    if (!(m_variableValue = m_variable.row->currentCellValue(m_variable.column))) return false;
    m_cells.resize(m_items.size());
    for (size_t n = 0; n < m_items.size(); ++n)
        if (!(m_cells[n] = m_items[n].row->currentCellValue(m_items[n].column))) return false;
    if (m_registers) {
        Registers& held = *m_registers;
        held.found = true;
        for (size_t n = 0; n < held.cells.size(); ++n)
            held.found = (held.values[n] = held.cells[n].row->currentCellValue(held.cells[n].column)) && held.found;
        held.usable = held.found;
    }
    return true;
}

bool NumericLoop::holdLine(ItemAccess& items, BodyLine& line, const ItemScope& scope) {
    CalculationPlan& plan = *line.plan;
    if (!plan.isScalar()) return false;
    LinePlan::Target* target = line.linePlan->takeTarget(*line.line, scope);
    if (!target) return false;
    const bool heldTarget = holdItem(items, target->place, line.target);
    line.linePlan->release();
    if (!heldTarget || !storesNumbers(*line.target.row, line.target.column)) return false;
    // Its paths are followed now, once for the passes to come; each stands for a variable or field.
    if (!plan.usableFrom(scope)) return false;
    m_followsPaths = m_followsPaths || plan.hasPaths() || line.linePlan->targetIsPath();
    line.firstItem = m_items.size();
    for (size_t index = 0; index < plan.itemCount(); ++index) {
        HeldItem& held = m_items.emplace_back();
        if (!holdItem(items, plan.item(index).place, held)) return false;
    }
    return true;
}

bool NumericLoop::stillHeld() const {
    const ItemHooks::Interests& interests = itemHooks().interests();
    return m_heldCount == item_places::changeCount() && !debuggerActive && !execution().sequenceLogOn &&
           !interests.overridesValues && !(interests.watchesChanges && itemChangeNotification());
}

[[gnu::always_inline]] inline std::optional<bool> NumericLoop::step(LoopEntry& entry) {
    const Value& current = *m_variableValue;
    // An integer moved on by a whole step stays an integer, which its cell takes as it is.
    if (m_variableCell && m_wholeStep && current.type() == DataType::Integer && current.isPlainScalar()) {
        const int64_t next = int64_t{current.getInt()} + *m_wholeStep;
        if (next >= INT32_MIN && next <= INT32_MAX) {
            m_variableCell.store(static_cast<int32_t>(next));
            return m_steppingUp ? next <= m_wholeBound : next >= m_wholeBound;
        }
    }
    return stepAsNumber(entry);
}

std::optional<bool> NumericLoop::stepAsNumber(LoopEntry& entry) {
    if (!isScalarOperand(*m_variableValue)) return std::nullopt;
    const double next = m_variableValue->getNumber() + entry.step;
    if (!storeResult(m_variable, m_variableCell, calc::Scalar::ofNumber(next))) return std::nullopt;
    return inForRange(next, entry.end, entry.step);
}

[[gnu::always_inline]] inline bool NumericLoop::runLine(BodyLine& line) {
    if (line.program) {
        const std::span<const Value* const> cells = std::span(m_cells).subspan(line.firstItem);
        calc::Scalar result;
        if (line.triesWhole) {
            if (int64_t whole = 0; line.program->runWhole(cells, whole)) {
                if (line.targetCell && takesWhole(whole, line.program->integerResults())) {
                    line.targetCell.store(static_cast<int32_t>(whole));
                    return true;
                }
                line.program->wholeResult(whole, result);
                return storeResult(line.target, line.targetCell, result);
            }
            // Until the next look for a user break: an item that holds a number, say, holds one on the next pass too.
            line.triesWhole = false;
        }
        return line.program->runGeneral(cells, result) && storeResult(line.target, line.targetCell, result);
    }
    const ExtendedValue* result =
        CalculationEvaluator::runHeldScalarPlan(*line.plan, std::span(m_items).subspan(line.firstItem));
    return result && line.target.row->storeScalar(line.target.column, *result);
}

NumericLoop::RegisterRun NumericLoop::runInRegisters(bool (*breakQuits)(bool& asked)) {
    Registers& held = *m_registers;
    int64_t* const registers = held.code.registers();
    bool stores = static_cast<bool>(m_variableCell);
    for (const BodyLine& line : m_lines) stores = stores && line.targetCell;
    for (size_t n = 0; stores && n < held.values.size(); ++n) {
        const Value& cell = *held.values[n];
        if ((stores = cell.type() == DataType::Integer && cell.isPlainScalar())) registers[n] = cell.getInt();
    }
    if (!stores) {
        held.usable = false;
        return {};
    }
    // What each pass reads is held in locals, so that a pass touches no member but the registers.
    const int64_t step = *m_wholeStep;
    const int64_t bound = m_wholeBound;
    const bool steppingUp = m_steppingUp;
    const size_t operations = held.code.operations().size();
    const size_t lines = m_lines.size();
    int64_t& variable = registers[held.variable];
    size_t linesRun = 0;  // the lines that have stored their targets at least once
    bool stepped = false;
    RegisterRun stopped;
    for (;;) {
        if (const size_t ran = held.code.run(); ran != operations) {
            stopped.line = static_cast<size_t>(std::ranges::upper_bound(held.lineEnds, ran) - held.lineEnds.begin());
            linesRun = std::max(linesRun, stopped.line);
            held.usable = false;
            break;
        }
        linesRun = lines;
        const int64_t next = variable + step;
        if (next < INT32_MIN || next > INT32_MAX) {
            stopped.line = lines;
            break;
        }
        if (m_passesToBreakCheck == 1) {
            storeRegisters(linesRun, stepped);
            if (const Look look = lookForBreak(breakQuits); look != Look::None) {
                stopped.end = look == Look::Quits ? RegisterRun::End::Quits : RegisterRun::End::Looked;
                return stopped;
            }
        } else {
            --m_passesToBreakCheck;
        }
        variable = next;
        stepped = true;
        if (steppingUp ? next > bound : next < bound) {
            stopped.end = RegisterRun::End::Ended;
            break;
        }
    }
    storeRegisters(linesRun, stepped);
    return stopped;
}

void NumericLoop::storeRegisters(size_t lines, bool stepped) {
    const Registers& held = *m_registers;
    const int64_t* const registers = held.code.registers();
    if (stepped) m_variableCell.store(static_cast<int32_t>(registers[held.variable]));
    for (size_t n = 0; n < lines; ++n) m_lines[n].targetCell.store(static_cast<int32_t>(registers[held.targets[n]]));
}

NumericLoop::Look NumericLoop::lookForBreak(bool (*breakQuits)(bool& asked)) {
    if (--m_passesToBreakCheck != 0) return Look::None;
    m_passesToBreakCheck = kPassesPerBreakCheck;
    if (m_registers) m_registers->usable = m_registers->found;
    for (BodyLine& line : m_lines) line.triesWhole = true;
    bool asked = false;
    if (breakQuits(asked)) return Look::Quits;
    return asked ? Look::Asked : Look::None;
}

std::optional<int16_t> NumericLoop::run(MethodInstance& instance, LoopEntry& entry, const ItemScope& scope,
                                        bool (*breakQuits)(bool& asked)) {
    // Back from the lines after the calculations, the items stay held as they would after a break check.
    const bool handedOver = m_handOver != 0 && entry.handOver == m_handOver;
    if (m_running || instance.reversible() ||
        !(handedOver ? holdAgain(entry, scope) || hold(entry, scope) : hold(entry, scope)))
        return std::nullopt;
    m_running = true;
    const struct Finished {
        bool& running;
        ~Finished() { running = false; }
    } finished{m_running};

    std::optional<bool> goesOn = step(entry);
    if (!goesOn) return std::nullopt;
    for (;;) {
        if (!*goesOn) {
            instance.popLoop();
            return result_code::kGoOn;
        }
        RegisterRun ran;
        if (m_registers && m_registers->usable) {
            ran = runInRegisters(breakQuits);
            if (ran.end == RegisterRun::End::Ended) {
                instance.popLoop();
                return result_code::kGoOn;
            }
            if (ran.end == RegisterRun::End::Quits) return result_code::kQuitAll;
        }
        const bool looked = ran.end == RegisterRun::End::Looked;
        for (size_t n = looked ? m_lines.size() : ran.line; n < m_lines.size(); ++n) {
            if (!runLine(m_lines[n])) {
                instance.moveTo(m_lines[n].number);
                return result_code::kGoOn;
            }
        }
        // The rest of the body runs through the line loop, which comes back to the End For line.
        if (m_rest != m_end) {
            static uint64_t handOvers = 0;
            entry.handOver = m_handOver = ++handOvers;
            instance.moveTo(m_rest);
            return result_code::kGoOn;
        }
        const Look look = looked ? Look::Asked : lookForBreak(breakQuits);
        if (look == Look::Quits) return result_code::kQuitAll;
        // Other code may have run meanwhile: from here the End For line checks for itself.
        if (look == Look::Asked && !holdAgain(entry, scope)) {
            instance.moveTo(m_end);
            return result_code::kGoOn;
        }
        if (!(goesOn = step(entry))) {
            instance.moveTo(m_end);
            return result_code::kGoOn;
        }
    }
}

}  // namespace pardo
