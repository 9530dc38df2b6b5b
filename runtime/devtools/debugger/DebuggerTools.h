#pragma once

#include <string_view>
#include <vector>

#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/shell/app/BreakModeWatch.h"
#include "runtime/windows/DevTools.h"

namespace pardo {

/// The development tools as the built-in windows, interop and the engine meet them: the debugger's mode and watch
/// list, and the trace log with its window. The program installs one for its run.
class DebuggerTools final : public DevTools {
public:
    bool isDebugMode() const override;
    std::vector<ItemRef> watchList() const override;
    void addWatchEntries(MenuRef& menu, const ItemRef& item) override;
    bool runWatchEntry(int32_t command, const ItemRef& item) override;
    void showValue(std::string_view title, std::string_view text, const ItemRef& item) override;
    bool tracesExternalCalls() const override;
    void addTraceLine(std::string_view text, std::string_view detail) override;
    void addItemTraceLine(Library& library, ClassNumber classNumber, int32_t item, std::string_view text) override;
    void openTraceLog() override;
    const std::vector<TraceLine>& traceLines() const override;
    void clearTraceLog() override;

    /// A library closes: positions in it name nothing from now on; the log goes with the last library.
    static void libraryClosing(const Library& library, bool last);

private:
    mutable std::vector<TraceLine> m_lines;
};

/// The method queue's errors go to the debugger first; a taken one shows once the run has stopped.
class DebuggerQueueHost final : public MethodQueueHost {
public:
    void afterMethods(bool emptied) override;
    bool debuggerTakesError(MethodInstance& instance) override;
};

/// The application's break mode as the debugger follows it.
class DebuggerBreakMode final : public BreakModeWatch {
public:
    bool holdsMode() const override { return methodDebugger().isHolding(); }
    void modeChanged(bool on) override { methodDebugger().modeChanged(on); }
    bool isActive() const override { return methodDebugger().isActive(); }
    void seesMessage(const Message& message) override { methodDebugger().noteBreakKey(&message); }
    bool takesMessage(const Message& message, bool wait) override;
    bool isStopButtonAt(const Message& press) override { return methodDebugger().isStopButtonAt(press); }
};

/// The method editor's links to the debugger: its margin marks, the lines selected and edited in debug mode, and
/// the margin's menu. The program adds the links to the other tools.
class DebuggerEditorLinks : public EditorLinks {
public:
    bool isDebuggerActive() const override { return methodDebugger().isActive(); }
    std::vector<MarginMark> marginMarks(const ClassRef& ref) override;
    void debugLineSelected(const ClassRef& ref, int method, int lineOffset, bool goPoint) override;
    void debugModeChanged(MethodEditorWindow& window, bool on) override;
    EditorOptions editorOptions() const override { return methodDebugger().editorOptions(); }
    int32_t marksChangeCounter() const override { return methodDebugger().changeCounter(); }
    void applyMarks(const ClassRef& ref, const EditedMarks& marks) override;
    bool marginMenu(MethodEditorWindow& window, const ClassRef& ref, MarkPosition position, ScreenPoint press,
                    bool shift) override;
};

/// Everything the development tools install for the length of a run: the tools themselves, the debugger's link to
/// the method engine, its hold on the method queue's errors and on the break mode, and its commands.
class DebuggerServices {
public:
    DebuggerServices();
    DebuggerServices(const DebuggerServices&) = delete;
    DebuggerServices& operator=(const DebuggerServices&) = delete;
    ~DebuggerServices();

private:
    DebuggerTools m_tools;
    Service<DevTools>::Scope m_toolsScope{m_tools};
    Service<DebuggerLink>::Scope m_linkScope{methodDebugger()};
    DebuggerQueueHost m_queueHost;
    Service<MethodQueueHost>::Scope m_queueHostScope{m_queueHost};
    DebuggerBreakMode m_breakMode;
    Service<BreakModeWatch>::Scope m_breakModeScope{m_breakMode};
};

}  // namespace pardo
