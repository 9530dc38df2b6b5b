#include "runtime/methods/execution/LinePlan.h"

#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/methods/evaluation/CompiledCalculation.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/execution/NumericLoop.h"

namespace pardo {

namespace {

struct RunningLine {
    const CommandLine* line = nullptr;
    LinePlan* plan = nullptr;
};

RunningLine s_running;

bool isVariable(int32_t group) {
    return group == item_group::kLibraryVariables || group == item_group::kClassVariables ||
           group == item_group::kLocalVariables;
}

}  // namespace

LinePlan::LinePlan() = default;
LinePlan::LinePlan(LinePlan&&) noexcept = default;
LinePlan& LinePlan::operator=(LinePlan&&) noexcept = default;
LinePlan::~LinePlan() = default;

NumericLoop* LinePlan::numericLoop(LoadedMethod& method, int first, int end) {
    if (m_loopFirst != first) {
        m_loop = NumericLoop::make(method, first, end);
        m_loopFirst = first;
    }
    return m_loop.get();
}

CalculationPlan* LinePlan::calculation(Bytes compiled) {
    for (const Planned& planned : m_calculations)
        if (planned.source == compiled.data() && planned.size == compiled.size()) return planned.plan.get();
    if (m_calculations.size() == kMaxCalculations) return nullptr;
    m_calculations.push_back({compiled.data(), compiled.size(), CalculationPlan::make(compiled)});
    return m_calculations.back().plan.get();
}

LinePlan::Main LinePlan::findMain(const CommandLine& line) {
    constexpr int kLastOption = 4;
    Main found{line.getParameter(0, true)};
    // A lone item, kept as tokens, is evaluated as its compiled step gives it, by a plan as any other.
    if (found.parameter.kind == kindByte(ParameterKind::Calculation) &&
        compileLoneItem(found.parameter.bytes, m_loneItem))
        found.parameter = {kCompiledKind, {m_loneItem.data(), m_loneItem.size()}};
    if (found.parameter.kind == kCompiledKind) found.plan = calculation(found.parameter);
    for (int option = 1; option <= kLastOption && !found.hasOptions; ++option)
        found.hasOptions = line.testOption(option);
    return found;
}

LinePlan::Target* LinePlan::takeTarget(const CommandLine& line, const ItemScope& scope) {
    if (m_targetBusy) return nullptr;
    // A path is followed again each time unless the notation keeps it: then the item stands, as the kept path does,
    // while the count and the scope do. The evaluator keeps the items of its operands' paths the same way.
    const bool stands = m_targetCount == item_places::changeCount() && m_targetScope == scope;
    if (!stands || (m_targetIsPath && !m_targetFixed)) {
        m_targetCount = item_places::changeCount();
        m_targetScope = scope;
        const ItemRef value = line.getLentValue(scope, m_targetIsPath, m_targetFixed);
        // Through a path only a variable is assigned as itself: a field hears of its assignment through its object.
        const bool assignable = !m_targetIsPath || isVariable(value.groupCode());
        if (value.isEmpty() || !assignable || !isSamePlainItem(currentItems().resolveIndirectItem(value), value)) {
            m_target.reset();
        } else if (!m_target || !isSamePlainItem(m_target->item, value)) {
            m_target = Target{value, {}};
        }
    }
    if (!m_target) return nullptr;
    m_targetBusy = true;
    return &*m_target;
}

namespace line_plans {

void setRunning(const CommandLine* line, LinePlan* plan) {
    s_running = {line, plan};
}

LinePlan* of(const CommandLine& line) {
    return s_running.line == &line ? s_running.plan : nullptr;
}

}  // namespace line_plans

}  // namespace pardo
