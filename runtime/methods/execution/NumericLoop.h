#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/foundation/rows/RowValue.h"
#include "runtime/methods/evaluation/CalculationEvaluator.h"
#include "runtime/methods/evaluation/NumericProgram.h"
#include "runtime/methods/evaluation/WholeCode.h"

namespace pardo {

class CalculationPlan;
class ItemAccess;
class LinePlan;
class LoadedMethod;
class MethodInstance;
class MethodLine;
struct LoopEntry;

/// Whether a For loop's value lies within the range that its step walks towards.
inline bool inForRange(double current, double end, double step) {
    return step > 0 ? end >= current : current >= end;
}

/// A For loop over a range whose body starts with Calculate lines on plain numbers. Once the line loop has run
/// the body, the loop's End For line runs the rest of the loop by itself: each line's plan reads its items and
/// writes its target in the rows that hold them, and the loop's own step and test follow each pass, with nothing
/// looked up again. Where other lines follow those, each pass hands over to the line loop at the first of them; when
/// the End For line comes back, the loop goes on with what it holds as after a break check that let other code run. A
/// notation path that stands for a variable or field is followed when the loop starts and again whenever other code may
/// have run. The items see the same values stored in the same order as the line loop would give them. A user break is
/// looked for at each End For that the line loop runs, and every kPassesPerBreakCheck passes that the loop runs itself.
///
/// A loop of nothing but calculations with forms on whole numbers, whose variable and targets are columns of
/// integers, runs its passes in registers: each cell that it reads or writes is read once into a register, every
/// line's form runs on those registers, and the cells that it writes take their registers' values before anything
/// else may look at them (another run of the line loop, a look for a user break, the end of the loop).
///
/// It hands back to the line loop, at the line where it stands, as soon as anything else might take part: the
/// debugger or the sequence log is switched on, the change count of item places moves, an item holds no plain
/// number or a row can no longer give it where it lies. A loop inside a reversible block, whose lines keep what
/// they change, is left to the line loop.
class NumericLoop {
public:
    /// For the lines from `first` to the line before `end` of the method, when at least the first of them is such a
    /// line; null otherwise. The loop keeps pointers to the method's line plans and lives no longer.
    static std::unique_ptr<NumericLoop> make(LoadedMethod& method, int first, int end);

    int firstLine() const { return m_first; }

    /// The End For line's work, and as many passes as the loop gives, for the instance whose loop is `entry`: the
    /// line's result, with the instance moved to where the line loop goes on. Nothing, with nothing done, when the
    /// loop cannot be held in this scope now; the End For line then does its work as ever. `breakQuits` is the End
    /// For line's look for a user break, which a pass takes before its step as often as the class comment says; it
    /// says whether it asked the interface, which may have let other code run.
    std::optional<int16_t> run(MethodInstance& instance, LoopEntry& entry, const ItemScope& scope,
                               bool (*breakQuits)(bool& asked));

private:
    struct BodyLine {
        int number = 0;
        MethodLine* line = nullptr;
        LinePlan* linePlan = nullptr;
        CalculationPlan* plan = nullptr;
        /// The plan on numbers in registers, where it has such a form.
        std::optional<NumericProgram> program;
        CalculationEvaluator::HeldItem target;
        RowValue::IntegerCell targetCell;  ///< where the target takes integers, once the loop has stored it
        size_t firstItem = 0;              ///< where its items start in m_items
        /// Whether the program's form on whole numbers is tried first; where it hands over, the general form alone
        /// runs until the next look for a user break.
        bool triesWhole = true;
    };
    using HeldItem = CalculationEvaluator::HeldItem;
    /// The passes in registers: register n holds the cell of cells[n], and the code runs every line in turn.
    struct Registers {
        WholeCode code;
        std::vector<HeldItem> cells;
        std::vector<const Value*> values;  ///< their current cells, found with m_cells
        uint8_t variable = 0;
        std::vector<uint8_t> targets;  ///< each line's
        std::vector<size_t> lineEnds;  ///< how many operations the lines up to each take
        bool found = false;            ///< whether every cell was found where it lies
        /// Until a pass cannot run in them; again from the next look for a user break.
        bool usable = false;
    };
    /// Where runInRegisters() stopped.
    struct RegisterRun {
        enum class End : uint8_t {
            AtLine,  ///< the pass goes on without registers at `line`; m_lines.size() where its step is due
            Looked,  ///< its look for a user break asked the interface, which may have let other code run
            Quits,   ///< a user break quits every method
            Ended,   ///< the loop has ended
        } end = End::AtLine;
        size_t line = 0;
    };
    /// What the look for a user break that follows a pass's body found.
    enum class Look : uint8_t { None, Asked, Quits };

    NumericLoop(int first, int end) : m_first(first), m_end(end) {}

    /// Holds every item of the body, its targets and the loop's variable in their rows; false when one cannot be.
    bool hold(LoopEntry& entry, const ItemScope& scope);
    bool holdLine(ItemAccess& items, BodyLine& line, const ItemScope& scope);
    /// After other code may have run: whether the loop may go on with what it holds, held again where need be.
    bool holdAgain(LoopEntry& entry, const ItemScope& scope);
    /// Whether the items are still held as they were and nothing asks to see each line.
    bool stillHeld() const;
    /// Finds the current cell of every held item; false when one has none.
    bool findCells();
    /// The loop's step and test: whether it goes on; nothing, with nothing changed, when its variable holds no plain
    /// number.
    std::optional<bool> step(LoopEntry& entry);
    /// The step of any other variable, or past the integers; out of line, so that step() stays short.
    [[gnu::noinline]] std::optional<bool> stepAsNumber(LoopEntry& entry);
    /// One body line; false, with nothing changed, when it must run through the line loop.
    bool runLine(BodyLine& line);
    /// Makes the code of the passes in registers where the loop has one; none otherwise.
    void holdRegisters();
    /// Runs passes in registers from the body of a pass whose step went on, looks for a user break as the class comment
    /// says, and stores the cells that they wrote before it looks and where it stops.
    RegisterRun runInRegisters(bool (*breakQuits)(bool& asked));
    /// Stores the registers of the variable, where it was stepped, and of the targets of the first `lines` lines.
    void storeRegisters(size_t lines, bool stepped);
    /// Counts a pass, and every kPassesPerBreakCheck passes looks for a user break with `breakQuits`.
    Look lookForBreak(bool (*breakQuits)(bool& asked));

    /// Passes that the loop runs by itself between two looks for a user break: a look costs more than a pass of
    /// a few calculations, and a break still ends the loop at once as people count time.
    static constexpr uint32_t kPassesPerBreakCheck = 16;

    int m_first;
    int m_end;
    int m_rest = 0;  ///< the first line that the line loop runs on each pass, or m_end
    std::vector<BodyLine> m_lines;
    std::vector<HeldItem> m_items;
    std::vector<const Value*> m_cells;  ///< the current cells of m_items, while nothing but the loop runs
    HeldItem m_variable;
    const Value* m_variableValue = nullptr;  ///< its current cell, found with m_cells
    RowValue::IntegerCell m_variableCell;
    std::optional<int32_t> m_wholeStep;  ///< the loop's step, when it is a whole number
    bool m_steppingUp = true;
    int64_t m_wholeBound = 0;  ///< where an integer that the whole step moves stays within the range (wholeBound())
    uint64_t m_heldCount = 0;
    uint64_t m_handOver = 0;      ///< the mark that the loop left in its entry when it last handed over
    bool m_followsPaths = false;  ///< whether an item or target was found through a notation path
    bool m_running = false;
    uint32_t m_passesToBreakCheck = kPassesPerBreakCheck;
    std::optional<Registers> m_registers;
};

}  // namespace pardo
