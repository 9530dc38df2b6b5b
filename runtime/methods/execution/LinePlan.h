#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/evaluation/CalculationPlan.h"

namespace pardo {

class LoadedMethod;
class NumericLoop;

/// What a line of a loaded method keeps so that it runs without finding things again: the plans of its compiled
/// calculations (the main one, or each part of one with several), and the item that its value names (Calculate's
/// target) with the place where that lives. A plan is made when its calculation first runs and belongs to those
/// compiled bytes; the item is kept for one scope while the change count of item places stands and no reference
/// field lies between the value and the item, and, for a notation path, while the notation keeps the path as the
/// item's own.
class LinePlan {
public:
    LinePlan();
    LinePlan(LinePlan&&) noexcept;
    LinePlan& operator=(LinePlan&&) noexcept;
    ~LinePlan();

    /// The item and its kept place.
    struct Target {
        ItemRef item;
        KeptPlace place;
    };

    /// The plan of a compiled calculation of the line; null when it has none.
    CalculationPlan* calculation(Bytes compiled);
    CalculationPlan* calculation(const Parameter& compiled) { return calculation(compiled.bytes); }

    /// The line's main parameter, asked for compiled, with the plan of its calculation and whether the line has any
    /// of the options that Calculate reads (an indirect target, the redisplay of fields). A loaded line never
    /// changes, so this is found once.
    struct Main {
        Parameter parameter;
        CalculationPlan* plan = nullptr;
        bool hasOptions = false;
    };
    const Main& main(const CommandLine& line) {
        if (!m_main) m_main = findMain(line);
        return *m_main;
    }

    /// The item of the line's value seen from the scope, when it is the item itself and nobody else uses the kept
    /// one now; null otherwise, and the caller takes the general path. Valid until release().
    Target* takeTarget(const CommandLine& line, const ItemScope& scope);
    void release() { m_targetBusy = false; }
    /// Whether the item that takeTarget() gave last was found through a notation path.
    bool targetIsPath() const { return m_targetIsPath; }

    /// Values that a line finds the same way each time it runs, such as a Case line's literals, kept with the scope
    /// and the change count they were found under. Empty until the line keeps some.
    struct KeptValues {
        uint64_t changeCount = 0;
        ItemScope scope;
        std::vector<Value> values;

        bool holdFor(const ItemScope& seenFrom) const {
            return changeCount == item_places::changeCount() && scope == seenFrom;
        }
    };
    KeptValues& keptValues() { return m_keptValues; }

    /// Of an End For line, for the loop whose body starts at `first`: the loop that the line may run by itself, made
    /// on first use; null when its body does not start with a calculation on plain numbers.
    NumericLoop* numericLoop(LoadedMethod& method, int first, int end);

private:
    Main findMain(const CommandLine& line);

    /// A line has a few calculations at most; beyond these the others run without plans.
    static constexpr size_t kMaxCalculations = 8;
    struct Planned {
        const uint8_t* source;
        size_t size;
        std::unique_ptr<CalculationPlan> plan;
    };
    std::vector<Planned> m_calculations;
    std::optional<Main> m_main;
    std::vector<uint8_t> m_loneItem;  ///< the compiled step of a main parameter that is a lone item

    uint64_t m_targetCount = 0;
    ItemScope m_targetScope;
    std::optional<Target> m_target;
    bool m_targetIsPath = false;
    bool m_targetFixed = false;  ///< a path that the notation keeps, with what it resolved to
    bool m_targetBusy = false;
    KeptValues m_keptValues;
    std::unique_ptr<NumericLoop> m_loop;
    int m_loopFirst = 0;  ///< the first body line that m_loop was looked for with, or 0
};

/// The running line and its plan, as the line loop sets them before it calls the line's handler.
namespace line_plans {
void setRunning(const CommandLine* line, LinePlan* plan);
/// The plan of the line, if it is the one that the loop runs now.
LinePlan* of(const CommandLine& line);
}  // namespace line_plans

}  // namespace pardo
