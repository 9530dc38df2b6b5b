#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/devtools/debugger/DebugOptions.h"
#include "runtime/devtools/debugger/DebugTraceList.h"
#include "runtime/devtools/debugger/MethodPosition.h"
#include "runtime/devtools/debugger/WatchTable.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/methods/execution/DebuggerLink.h"

namespace pardo {

class EventQueue;
struct Message;
class MenuRef;
class MethodEditorWindow;
class ScreenObject;

/// How execution resumes: the run mode that the panel's button shows and the actions choose.
enum class RunMode : int32_t { None = 0, Go = 1, StepInto = 2, StepOver = 3, Trace = 4 };

/// The method debugger: break points, the go point, stepping and tracing, the hand-over of method errors and the
/// debugger's options. The method engine asks it before each line while it runs (`stopsBeforeLine`); a stop is a
/// return, which leaves the instance at the head of the method queue while the application is in break mode, so
/// that the editor and every other window work as always until execution resumes.
class MethodDebugger final : public DebuggerLink {
public:
    static constexpr size_t kMaxBreakPoints = 2000;

    /// The debugger comes on for the library, with its options; nothing when it is on already.
    void start(Library& library);
    /// Off: break points, watches and the trace list go.
    void stop();
    bool isActive() const { return m_active; }
    /// The method engine stops asking before each line; break points, watches and the trace list stay as they are.
    void clearActive();

    bool stopsBeforeLine(MethodInstance& instance) override { return lineHook(&instance); }
    /// Neither stepping nor tracing; the line that execution resumes on is always looked at, so that the look
    /// after it is no longer taken for the first.
    bool allowsFastRun() const override { return !m_traceFlag && !m_stepFlag && !m_resumeFlag; }
    /// The test before a line; with no instance, a break between events stops the first method of the queue.
    bool lineHook(MethodInstance* instance);
    /// The message pump's test between events: an error break not yet shown, or a break key.
    bool checkPendingBreak(bool testKeys);
    /// The method queue has run: the editors' marks follow the go point that resuming cleared, and once the queue
    /// holds no method, the marks of the lines that ran go too.
    void methodsRan();
    /// A method failed with the error: true when the debugger took it, so that no alert shows. The failing line
    /// runs again when execution resumes.
    bool debugBreakOnError(MethodInstance* instance, int32_t error, std::string_view message);
    /// The application entered (true) or left break mode.
    void modeChanged(bool breakMode);
    /// The application may not leave break mode now: the debugger is busy, or with the break-hold setting on an
    /// error or a break is waiting to be shown.
    bool isHolding() const { return m_busy || (m_breakHold && (m_errorPending || m_breakTaken)); }
    /// The runtime's break-hold setting, which the program reads from its settings; it counts from the next start.
    void setBreakHold(bool on) { m_breakHold = on; }
    bool breakHold() const { return m_breakHold; }
    /// An event for the application arrived: with the option on, execution stops before the next line.
    void noteEvent();
    /// Tests a message that long work took (with none, the next waiting one) for the break keys or a press on the
    /// panel's stop button: the next line stops. Nothing while a result is held or the option turns the keys off.
    void noteBreakKey(const Message* message);
    /// The application's message filter: refreshes the displays when due and tests the message as `noteBreakKey`
    /// does; true when it was a break key.
    bool filterMessage(const Message& message);
    bool hasKeyBreak() const { return m_keyBreakResult != 0; }
    /// The press lies on the stop button of a debugger panel; only while there is a debugging window.
    bool isStopButtonAt(const Message& press) const;
    /// Closes every method editor that shows the same class as one before it.
    void closeSurplusWindows();

    /// A menu action of the debugger (3001 to 3470): resumes, sets break points and the go point, walks the method
    /// stack. Gives the run mode when execution resumed, else 0.
    int performAction(int32_t action, int32_t argument = 0, bool clearSelection = false, bool newWindow = false);

    // The options menu.
    const DebugOptions& options() const { return m_options; }
    /// Options 4 and 5 for the method editors that open.
    EditorOptions editorOptions() const {
        return {m_options.flags[DebugOptions::kEditorDebug], m_options.flags[DebugOptions::kEditorReadOnly]};
    }
    std::optional<bool> optionChecked(int32_t item) const;
    /// Commands 1901 to 1911 and 1913; 0, or the error of writing the options.
    int16_t optionCommand(int32_t item, Library* library);
    bool eventBreakOption() const { return m_eventBreakOption; }

    // What the windows show.
    const std::vector<MethodPosition>& breakPoints() const { return m_breakPoints; }
    /// Empty when there is none.
    MethodPosition goPoint() const { return m_goPoint; }
    MethodInstance* goPointInstance() const { return m_goInstance.instance(); }
    MethodInstance* currentInstance() const { return m_currentInstance.instance(); }
    const MethodPosition& selection() const { return m_selection; }
    void setSelection(const MethodPosition& selection) { m_selection = selection; }
    const std::string& statusText() const { return m_statusText; }
    RunMode runMode() const { return m_runMode; }
    RunMode displayedMode() const { return m_displayedMode; }
    void setDisplayedMode(RunMode mode) { m_displayedMode = mode; }
    bool breakTaken() const { return m_breakTaken; }
    bool hasPendingError() const { return m_errorPending; }
    bool isTracing() const { return m_traceFlag; }
    bool isStepping() const { return m_stepFlag; }
    int32_t changeCounter() const { return m_changeCounter; }
    DebugTraceList& traceList() { return m_traceList; }
    WatchTable& watches() { return m_watches; }
    /// Execution can resume: a modal wait heads the method queue, or there is a go point or a selected line.
    bool canResume() const;

    // The commands of methods (388 to 393).
    void commandBreak(MethodInstance& instance, std::string_view text);
    void traceOn(MethodInstance* instance, bool emptyList);
    void traceOff();
    void sendToTrace(std::string_view text);
    /// Command 392: watch action n + 100 for each item, or with none for every watched item (but modes 1, 3, 5, 7).
    void watchCommand(int32_t mode, const std::vector<ItemRef>& items);

    /// The class name, "/" and the method number; mode 0 adds the method's name, mode 1 the line's text.
    std::string positionText(const MethodPosition& position, int mode) const;
    /// The editor's selected line in debug mode becomes the selection; with `goPoint`, also the go point.
    void selectLine(const ClassRef& ref, int method, int lineOffset, bool goPoint);
    /// The selection becomes the go point, and the selection is forgotten (a double click in the editor).
    void setGoPointHere();
    /// The margin marks of a class for its method editor. The debugger keeps what it gave, so that the marks the
    /// editor hands back after an edit can be told from stale ones and matched to the instances they stood for.
    std::vector<MarginMark> buildMarks(Library& library, ClassNumber number);
    /// The editor moved the class's marks with their lines: break points and the go point of the class follow their
    /// lines and every running instance of it its line; when a running line went, the method queue is emptied. Marks
    /// given before the last change of the debugger's state are ignored.
    void applyMarks(Library& library, ClassNumber number, const EditedMarks& edited);
    /// The menu of the editor's margin at a line: its break points, its go point and going on from there. False,
    /// and no menu, for a position that names no line.
    bool marginMenu(MethodEditorWindow& window, const MethodPosition& position, ScreenPoint point, bool newWindow);
    /// Fills a menu of the debugger panel (1901 to 1904) as the debugger stands before it opens; with a target,
    /// every item is sent to it.
    void prepareMenu(MenuRef& menu, ScreenObject* target = nullptr);

    /// Shows the line in the debugging window, brought to the front.
    void showLine(const MethodPosition& position) { showPosition(position, nullptr, true); }
    /// The class's methods changed or it went: instances running it and the go point in it go.
    void forgetClass(Library& library, ClassNumber number);
    /// The editor that shows stopped code; `on` false forgets it when it is that one.
    void setDebugWindow(MethodEditorWindow* window, bool on);
    MethodEditorWindow* debugWindow() const;

private:
    /// What `buildMarks` gave an editor for one class: the lines of its running instances by entry number (the
    /// marks' low bits) and every mark.
    struct MarginMarkBlock {
        uint32_t library = 0;
        ClassNumber number = 0;
        int32_t changeCounter = 0;
        std::vector<MethodPosition> entries;
        std::vector<MarginMark> marks;
    };

    enum Reason : int32_t {
        kNoReason = 0,
        kBreakKey = 20060,
        kStopButton = 20061,
        kStepped = 20062,
        kBreakPoint = 20063,
        kCommandBreak = 20064,
        kEventBreak = 20067,
    };

    bool inStepScope(const MethodInstance* instance) const;
    Reason reasonToStop(const MethodInstance* instance, bool inScope, bool watchHit);
    Reason breakPointAt(const MethodInstance& instance);
    Reason breakKeyReason();
    void stopAt(Reason reason, const ItemRef& trigger);
    void resume(RunMode mode, bool stepOut);
    MethodInstance* instanceToResume(const MethodPosition& target);
    void toggleBreakPoint(int32_t action);
    void setGoPointToSelection();
    void changed();
    void rebuildBreakIndex();
    void setBreakMode(bool on);
    void showPosition(const MethodPosition& position, MethodInstance* instance, bool activate);
    void selectInstance(MethodInstance* instance);
    void refreshPanels();
    void applyOptions();
    void addBreakPoint(const MethodPosition& position, bool oneShot);
    /// The break point on the line, or null.
    MethodPosition* breakPointOn(const MethodPosition& line);
    const MethodPosition* breakPointOn(const MethodPosition& line) const;
    MethodInstance* currentInstanceIn(uint32_t library, ClassNumber number) const;
    bool moveInstances(const MarginMarkBlock& block, const MarginMark& mark, std::vector<MethodInstance*>& unmoved);
    void prepareResumeMenu(MenuRef& menu) const;
    void prepareBreakPointMenu(MenuRef& menu) const;
    void prepareStackMenu(MenuRef& menu);
    void prepareWindowMenu(MenuRef& menu);
    bool canResumeFrom(const MethodPosition& position) const;
    bool hasCaller() const;
    void chooseMenuEntry(int32_t action);

    bool m_active = false;
    int32_t m_changeCounter = 0;
    /// The last marks built showed lines of running methods.
    bool m_runningMarked = false;
    /// The go point went while methods ran, and the editors still show it.
    bool m_marksStale = false;
    bool m_busy = false;
    std::vector<MethodPosition> m_breakPoints;
    std::unordered_set<MethodPosition, MethodPositionHash, SameLine> m_breakIndex;
    MethodPosition m_checkedMethod;
    int32_t m_checkedCounter = -1;
    bool m_methodHasBreaks = false;
    RunMode m_runMode = RunMode::Go;
    RunMode m_displayedMode = RunMode::None;
    bool m_stepFlag = false;
    bool m_traceFlag = false;
    bool m_commandBreak = false;
    bool m_resumeFlag = false;
    bool m_resumeSnapshot = false;
    bool m_refreshPending = false;
    bool m_errorPending = false;
    bool m_breakTaken = false;
    bool m_breakHold = false;
    int32_t m_errorNumber = 0;
    EventRef m_errorInstance;
    EventRef m_stepTarget;
    int m_keyBreakResult = 0;
    EventRef m_shownInstance;
    EventRef m_currentInstance;
    bool m_eventBreakOption = false;
    bool m_eventBreak = false;
    /// The tick of the last look for a break key; none since the start.
    std::optional<uint32_t> m_lastKeyTick;
    uint32_t m_linesSinceClockRead = 0;
    /// The application is in break mode: the panel's run button resumes instead of stopping.
    bool m_inBreakMode = false;
    MethodPosition m_goPoint;
    EventRef m_goInstance;
    MethodPosition m_selection;
    std::string m_breakMessage;
    std::string m_statusText;
    DebugOptions m_options;
    DebugTraceList m_traceList;
    WatchTable m_watches;
    std::string m_watchMessage;
    Handle<MethodEditorWindow> m_debugWindow;
    std::vector<MarginMarkBlock> m_markBlocks;
    /// What the method-stack and window menus offered when they were last filled, by item.
    std::vector<EventRef> m_menuInstances;
    std::vector<std::pair<uint32_t, uint32_t>> m_menuWindows;
};

MethodDebugger& methodDebugger();

}  // namespace pardo
