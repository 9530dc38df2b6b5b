#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../EditorFixture.h"
#include "TestApplication.h"
#include "runtime/desktop/windows/DesktopHost.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/devtools/debugger/DebuggerTools.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo::debugger_test {

/// Main calls A, A calls B; Counting loops; Commands stops itself; Failing raises an error; Commented has a comment
/// line between two others; Printing stops itself after lines stored in their shortest form, and calls Printing again.
inline constexpr const char* kCalls = R"(class 5 Calls
    variables
        Class variable total (Number) = 0
        Class variable i (Long integer) = 0
    method 0 0 Main
        Calculate total as 1
        Do method Calls/1
        Calculate total as total+100
    method 1 1 A
        Calculate total as total+10
        Do method Calls/2
        Calculate total as total+20
    method 2 2 B
        Calculate total as total*2
        Calculate total as total+1
    method 3 3 Counting
        For i from 1 to 200 step 1
            Calculate total as total+1
        End for
    method 4 4 Commands
        Breakpoint {Look here}
        Calculate total as 5
        Send to trace log {Sent}
    method 5 5 Failing
        Raise error {1234,"Boom"}
        Calculate total as 7
    method 6 6 Watching
        Calculate total as 0
        Calculate total as 1
        Calculate total as 1
        Calculate i as 7
        Calculate total as 3
        Calculate i as 8
    method 7 7 Watch commands
        Watch Add to watch list {total}
        Watch Break on change {i}
        Set break calculation on i {i>7}
        Calculate total as 4
        Calculate i as 9
        Calculate total as 5
    method 8 8 Commented
        Calculate total as 1
        # A note
        Calculate total as 2
    method 9 9 Printing
        Close print file
        Calculate total as 1
        Close print file
        Breakpoint {Printed}
        Do method 10
        Calculate total as total+10
    method 10 10 Printing again
        Close print file
        Calculate total as total*2
)";

/// The calls library on the offscreen desk, its methods run through the method engine with the debugger on.
class DebuggerFixture : public editor_test::EditorFixture {
protected:
    DebuggerFixture() {
        addClasses(kCalls);
        calls = classNumber("Calls");
        app.setModeFlag(false);
        methodDebugger().start(library);
    }
    ~DebuggerFixture() override {
        methodQueue().clear();
        methodDebugger().stop();
        discardAllLoadedMethods();
        libraryIds().forget(library);
    }

    /// Posts the method and runs the queue until it is empty or a method stops.
    void start(int method) {
        methodQueue().postFront(std::make_unique<MethodInstance>(&library, calls, method));
        run();
    }
    void run() {
        Service<MethodQueueHooks>::get().run(methodQueue());
        // The message pump's test between events, which also redraws the debugger's displays.
        (void)methodDebugger().checkPendingBreak(false);
        desk.run();
    }
    /// The method and line (from 1) that the head of the method queue runs next; (-1, 0) for an empty queue.
    std::pair<int, int> stoppedAt() {
        auto* head = dynamic_cast<MethodInstance*>(methodQueue().first());
        if (!head) return {-1, 0};
        return {head->methodNumber(), head->loaded()->lineAt(head->lineOffset())};
    }
    /// Stops before A's calling line by a break point, and widens the main window so that the whole debugging
    /// window shows, its run button too.
    MethodEditorWindow* stopBeforeTheCallInA() {
        select(1, 2);
        constexpr int32_t kToggleBreakPoint = 3101;
        methodDebugger().performAction(kToggleBreakPoint);
        start(0);
        EXPECT_EQ(stoppedAt(), std::make_pair(1, 2));
        constexpr int kWideDesk = 1024, kHighDesk = 768;
        windowManager().resizeMain(kWideDesk, kHighDesk);
        desk.run();
        return methodDebugger().debugWindow();
    }
    MethodPosition line(int method, int number) {
        const auto loaded = acquireLoadedMethod(library, calls, method, true);
        return {libraryIds().idOf(library), calls, static_cast<int16_t>(method),
                static_cast<int32_t>(loaded->offset(number)), false};
    }
    void select(int method, int number) { methodDebugger().setSelection(line(method, number)); }
    /// Where line n (from 1) of a list of the editor shows, in the main window; `inMargin` at its left edge.
    ScreenPoint lineAt(MethodEditorWindow& editor, int32_t list, int32_t number, bool inMargin = false) {
        ListField& lines = field(editor, list);
        const ScreenRect shown = lines.visibleRect();
        const int height = lines.lineHeight();
        const int x = inMargin ? shown.left + 2 : (shown.left + shown.right) / 2;
        return editor.nativeWindow()->toMainClient({x, shown.top + (number - 1) * height + height / 2});
    }
    /// A real click on line n of a list of the editor.
    void pressLine(MethodEditorWindow& editor, int32_t list, int32_t number) {
        desk.click(lineAt(editor, list, number));
        desk.run();
    }
    ItemRef variable(std::string_view name) {
        const MethodScope scope(&library, calls, 0);
        const auto item = itemNames().findItemByName(scope.itemScope(), name, {});
        EXPECT_TRUE(item) << name;
        return item.value_or(ItemRef());
    }
    double total() {
        Value value;
        currentItems().getItemValue(variable("total"), DataType::Number, kNoSubtype, value);
        return value.getNumber();
    }

    test::TempDir home;
    /// The program's host: ticks come from the desk's clock, and long work looks for input through the message pump.
    DesktopHost desktopHost;
    Service<Host>::Scope desktopHostScope{desktopHost};
    TestApplication app{home.path()};
    MethodExecutionServices execution;
    DebuggerServices debuggerServices;
    DebuggerEditorLinks editorLinks;
    Service<EditorLinks>::Scope editorLinksScope{editorLinks};
    ClassNumber calls = 0;
};

}  // namespace pardo::debugger_test
