#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ErrorHandlers.h"
#include "runtime/methods/execution/LoadedMethod.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

class EventQueue;

/// The event kind of a running method.
constexpr EventKind kMethodInstanceKind = static_cast<EventKind>(9);

/// One open block of a method: a loop or a switch, and where it goes back to.
struct LoopEntry {
    CommandNumber opener = 0;
    /// The line after a Repeat, For or Switch line; the While line itself for a While.
    int resumeLine = 0;
    bool isWhile() const;
    // A For loop.
    std::optional<ItemRef> variable;
    KeptPlace variablePlace;
    double end = 0;
    double step = 1;
    /// 1 selected list lines only, -1 every line.
    int listMode = 0;
    /// The mark of the loop that runs by itself (NumericLoop) on the pass that it handed over to the line loop.
    uint64_t handOver = 0;
    // A Switch.
    Value switchValue;
    bool matched = false;
};

/// A running method: an event in a queue, normally the method queue, that runs the method's lines one by one until a
/// line gives a result. It is also the method's scope, through which its lines reach its local variables. Each
/// instance keeps its own position, loop stack of kMaxLoopDepth entries and undo log; the lines are the cached
/// LoadedMethod's, shared by every instance of the method.
class MethodInstance : public Event, public MethodScope {
public:
    static constexpr int kMaxLoopDepth = 10;
    static constexpr int kFirstLine = 1;

    MethodInstance(Library* library, ClassNumber classNumber, int32_t methodNumber);
    ~MethodInstance() override;

    /// Runs lines from where it stopped. The holder, for a caller that waits for the method's end, receives the
    /// value that the method returns.
    int16_t execute(Value* holder = nullptr);
    /// The same, from a line loop built without the debugger's test before each line: only for measuring that the
    /// test costs nothing.
    int16_t executeWithoutDebugger(Value* holder = nullptr);

    /// Whether the pointer names a method instance that is alive; reads nothing of a pointer that is not.
    static bool isMethodInstance(const Event* pointer);
    /// The running instance of a scope, or null. The instance whose line runs now answers without a search.
    static MethodInstance* fromScope(const ItemScope& scope);
    /// The queue of the instance that runs a scope's line, or the first event queue outside a method: where a
    /// command posts what must happen before the method goes on.
    static EventQueue& queueOf(const ItemScope& scope);

    std::unique_ptr<Event> clone() const override;

    // The position: the next line, and the line that runs (or ran last).
    int lineNumber() const { return m_lineNumber; }
    uint32_t lineOffset() const { return m_lineOffset; }
    uint32_t previousLineOffset() const { return m_previousOffset; }
    /// Continues at line n (from 1), the line before it counting as the one that ran.
    void moveTo(int number);
    /// Runs the line that ran last once more.
    void rewindLine();
    /// The line that runs now, from 1.
    int runningLine() const;
    bool started() const { return m_lineOffset != 0; }

    LoadedMethod* loaded() const { return m_loaded.get(); }
    /// Reads the method's lines, again when its library changed them. A method that cannot be read has none.
    int16_t load();
    /// Every instance runs the method's shared decoded form; switching it off makes the method be read anew the
    /// next time it runs.
    void setUseLoadedMethod(bool on);
    bool usesLoadedMethod() const { return m_useLoadedMethod; }

    // Call parameters and results.

    /// Makes the local variables, filling the parameter variables from the arguments, evaluated in `source`.
    int16_t createLocals(const ItemScope& source, std::optional<Parameter> arguments);
    /// The values become parameters 1 on; a parameter numbered 255 receives the count.
    void setParameters(std::span<const Value> values);
    void passError(int32_t error, std::string_view text);
    void setResultReference(const ItemRef& item) { m_resultReference = item; }
    const ItemRef& resultReference() const { return m_resultReference; }
    Value* resultValue() const { return m_resultValue; }

    // The loop stack.
    int loopDepth() const { return m_loopDepth; }
    LoopEntry& topLoop() { return m_loops[static_cast<size_t>(m_loopDepth)]; }
    /// False when the stack is full.
    bool pushLoop(CommandNumber opener, int resumeLine);
    void popLoop();
    /// Rebuilds the stack from the block lines before the next line (the next line was moved).
    void rebuildLoopStack();

    /// Has an event run before the method's next line: windows marked for closing close, the working message too
    /// when asked, the flag is cleared, and the event goes to the front of the instance's queue with a wait behind it
    /// that holds the method while a window newer than the event is in front. Without a queue the event goes to the
    /// front of the main queue alone. A null event posts only the wait.
    void postEvent(std::unique_ptr<Event> event, bool closeWorkingMessage);

    // The reversible block.
    bool reversible() const { return m_reversible; }
    void setReversible(bool on) { m_reversible = on; }
    /// Registers a change to undo when the method ends; only inside a reversible block, or when forced.
    void addUndoRecord(std::function<void()> undo, bool force = false);
    /// Keeps the item's value, whole, to bring back when the method ends.
    void saveItemForUndo(const ItemRef& item);
    static void restoreItemFromUndo(const ItemRef& item, const Value& saved);

    // Error handling.
    int32_t handlerDepth() const { return m_handlerDepth; }
    void setHandlerDepth(int32_t depth) { m_handlerDepth = depth; }
    ErrorHandlerList& localHandlers() { return m_localHandlers; }
    ClassRef owner() const { return {library(), classNumber()}; }
    /// The window whose method this is. While that window is open when the method ends, the undo records of its
    /// reversible blocks go to the window, which replays them when it closes.
    void setOwnerWindow(WindowObject& window) { m_ownerWindow = Handle<WindowObject>(window); }
    /// The method hears an event of its owner window: it does not start once that window is closing or has gone,
    /// since the window's events go with it.
    void setHearsWindowEvent() { m_hearsWindowEvent = true; }

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    template <bool kDebuggerTest>
    int16_t executeWith(Value* holder);
    int16_t start();
    bool ownerWindowOpen() const;
    template <bool kDebuggerTest>
    int16_t runLines();
    /// Gives the instance the method's local variable definitions, the method being loaded first; the locals count as
    /// made from then on.
    int16_t copyLocalDefinitions();
    /// Out of the line loop's way: the loop only tests the debugger's flag.
    [[gnu::noinline, gnu::cold]] bool debuggerStops(bool doesNothing);
    bool stillQueued(const EventQueue& queue) const;
    /// Writes the line that runs now to the sequence log.
    void logLine() const;
    void replayUndoLog();

    /// The line handler runs; false when an instance has ended meanwhile, so that the caller checks whether this one
    /// still lives.
    bool runHandler(CommandHandler handler, MethodLine& line, const ItemScope& scope, int16_t& result);

    /// The instance whose line runs now, and a count of the instances that have ended.
    static inline MethodInstance* s_running = nullptr;
    static inline uint64_t s_ended = 0;

    std::shared_ptr<LoadedMethod> m_loaded;
    bool m_useLoadedMethod = false;
    uintptr_t m_scopeWord = 0;
    int m_lineNumber = 0;
    uint32_t m_lineOffset = 0;
    uint32_t m_previousOffset = 0;
    bool m_localsCreated = false;
    ItemRef m_resultReference;
    Value* m_resultValue = nullptr;
    int m_loopDepth = 0;
    std::array<LoopEntry, kMaxLoopDepth + 1> m_loops;
    bool m_reversible = false;
    std::vector<std::function<void()>> m_undoLog;
    Handle<WindowObject> m_ownerWindow;
    bool m_hearsWindowEvent = false;
    int32_t m_handlerDepth = 0;
    ErrorHandlerList m_localHandlers;
};

}  // namespace pardo
