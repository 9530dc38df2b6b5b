#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/evaluation/CalculationPlan.h"

namespace pardo {

/// What a line of a loaded method keeps so that it runs without finding things again: the plan of its compiled main
/// calculation, and the item that its value names (Calculate's target) with the place where that lives. The plan is
/// made when the line first runs and is remade when the compiled bytes differ; the item is kept for one scope while
/// the change count of item places stands and no reference field lies between the value and the item.
class LinePlan {
public:
    /// The item and its kept place.
    struct Target {
        ItemRef item;
        KeptPlace place;
    };

    /// The plan of the compiled parameter; null when it has none.
    CalculationPlan* calculation(const Parameter& compiled);

    /// The item of the line's value seen from the scope, when it is the item itself and nobody else uses the kept
    /// one now; null otherwise, and the caller takes the general path. Valid until release().
    Target* takeTarget(const CommandLine& line, const ItemScope& scope);
    void release() { m_targetBusy = false; }

private:
    const uint8_t* m_source = nullptr;
    size_t m_sourceSize = 0;
    bool m_planned = false;
    std::unique_ptr<CalculationPlan> m_calculation;

    uint64_t m_targetCount = 0;
    ItemScope m_targetScope;
    std::optional<Target> m_target;
    bool m_targetBusy = false;
};

/// The running line and its plan, as the line loop sets them before it calls the line's handler.
namespace line_plans {
void setRunning(const CommandLine* line, LinePlan* plan);
/// The plan of the line, if it is the one that the loop runs now.
LinePlan* of(const CommandLine& line);
}  // namespace line_plans

}  // namespace pardo
