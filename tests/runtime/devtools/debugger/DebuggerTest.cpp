/*
 * Runs the small Calls methods through the method queue with the debugger switched on and checks
 * where they halt, what total has become and what the windows show. The usual path is to select a
 * line, give a command by number through performAction, move the queue with start or run, and then
 * compare stoppedAt and total. Tests that work through windows send clicks and keys to the
 * offscreen desk instead and need desk.run() before they look at the result. The debugger and the
 * queue are shared services, so break points, selection and mode carry over from step to step
 * within a test.
 */
#include <gtest/gtest.h>

#include "DebuggerFixture.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/devtools/debugger/DebuggerMenus.h"
#include "runtime/devtools/debugger/DebuggerPanel.h"
#include "runtime/devtools/debugger/TraceListWindow.h"
#include "runtime/devtools/debugger/TraceLogWindow.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/BreakModeWatch.h"
#include "runtime/shell/dialogs/WorkingMessageWindow.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

using Debugger = debugger_test::DebuggerFixture;

namespace act {
// These numbers go to performAction. A resuming command does not by itself bring the queue to its
// next stop here: run() has to follow before stoppedAt or total can be compared.
constexpr int32_t kGo = 3001;
constexpr int32_t kStepInto = 3002;
constexpr int32_t kStepOver = 3003;
constexpr int32_t kTrace = 3004;
constexpr int32_t kBreakPoint = 3101;
constexpr int32_t kOneShot = 3102;
constexpr int32_t kGoFromHere = 3121;
constexpr int32_t kStepOut = 3161;
constexpr int32_t kRemoveAll = 3301;
constexpr int32_t kReadOnlyLook = 3006;
}  // namespace act

// Goes to optionCommand together with the library, not to performAction like the numbers above.
constexpr int32_t kIgnoreErrors = 1903;

// Returns an owned string, so that a test can append to it, as with the braces text behind the
// Breakpoint status, and compare it with strings from the windows.
std::string text(int32_t number) {
    return std::string(resourceText(TextId{number}));
}

TEST_F(Debugger, ABreakPointStopsBeforeItsLineAndTheStepsFollowTheCalls) {
    select(1, 2);
    methodDebugger().performAction(act::kBreakPoint);
    start(0);
    EXPECT_EQ(stoppedAt(), std::make_pair(1, 2)) << "before A's calling line";
    // Main has set total to 1 and A's first line has added 10; the calling line itself has not
    // run.
    EXPECT_EQ(total(), 11);
    EXPECT_EQ(methodDebugger().statusText(), text(20063));

    methodDebugger().performAction(act::kStepInto);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(2, 1)) << "inside B";
    EXPECT_EQ(methodDebugger().statusText(), text(20062));

    methodDebugger().performAction(act::kStepOver);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(2, 2));
    // B's first line has doubled 11 to 22, and its second has yet to add 1.
    EXPECT_EQ(total(), 22);

    methodDebugger().performAction(act::kStepOut);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(1, 3)) << "in A, B's caller";
    // Stepping out still runs the rest of B, so 22 becomes 23 before the halt in A.
    EXPECT_EQ(total(), 23);

    methodDebugger().performAction(act::kGo);
    run();
    EXPECT_TRUE(methodQueue().isEmpty());
    // A's last line adds 20 to 23 and Main's last line adds 100 to 43, which gives 143.
    EXPECT_EQ(total(), 143);
}

TEST_F(Debugger, LinesThatDoNothingStopOnlyWhileStepping) {
    constexpr int kCommented = 8;
    for (const int number : {1, 2}) {
        select(kCommented, number);
        methodDebugger().performAction(act::kBreakPoint);
    }
    start(kCommented);
    ASSERT_EQ(stoppedAt(), std::make_pair(kCommented, 1));
    methodDebugger().performAction(act::kGo);
    run();
    EXPECT_TRUE(methodQueue().isEmpty()) << "going on passes the comment and its break point";
    EXPECT_EQ(total(), 2);

    start(kCommented);
    ASSERT_EQ(stoppedAt(), std::make_pair(kCommented, 1));
    methodDebugger().performAction(act::kStepInto);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(kCommented, 2)) << "a step stops on every line";

    // Going on from the comment, the break point on the line after it still stops.
    select(kCommented, 3);
    methodDebugger().performAction(act::kBreakPoint);
    methodDebugger().performAction(act::kGo);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(kCommented, 3));
}

// Only the break point on A's calling line is set. B's two lines therefore run without a halt and
// turn 11 into 22 and then 23 before the step ends at A's third line.
TEST_F(Debugger, StepOverFromTheCallingLineStopsAtTheNextLineOfTheCaller) {
    select(1, 2);
    methodDebugger().performAction(act::kBreakPoint);
    start(0);
    methodDebugger().performAction(act::kStepOver);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(1, 3)) << "B ran through";
    EXPECT_EQ(total(), 23);
    // Over A's last line: A ends and the step stops in its caller.
    methodDebugger().performAction(act::kStepOver);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(0, 3));
    // A's last line has added 20 to 23. Main's own last line is the next to run, so its 100 is
    // still missing.
    EXPECT_EQ(total(), 43);
}

TEST_F(Debugger, APlainBreakPointStopsEveryTimeAndAOneShotOnce) {
    select(2, 1);
    methodDebugger().performAction(act::kOneShot);
    // Stops the test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ(methodDebugger().breakPoints().size(), 1u);
    EXPECT_TRUE(methodDebugger().breakPoints()[0].oneShot);
    start(0);
    EXPECT_EQ(stoppedAt(), std::make_pair(2, 1));
    EXPECT_TRUE(methodDebugger().breakPoints().empty()) << "gone once it stopped";
    methodDebugger().performAction(act::kGo);
    run();
    EXPECT_TRUE(methodQueue().isEmpty());

    select(2, 1);
    methodDebugger().performAction(act::kBreakPoint);
    // Two rounds are needed to tell a plain break point from a one-shot, which would let the
    // second round run through.
    for (int round = 0; round < 2; ++round) {
        start(0);
        EXPECT_EQ(stoppedAt(), std::make_pair(2, 1)) << round;
        methodDebugger().performAction(act::kGo);
        run();
        EXPECT_TRUE(methodQueue().isEmpty());
    }
    // Switched off without stopping, the debugger asks nothing and keeps its break points.
    methodDebugger().clearActive();
    start(0);
    EXPECT_TRUE(methodQueue().isEmpty()) << "the methods ran through";
    EXPECT_EQ(methodDebugger().breakPoints().size(), 1u);
}

// The plain command on a one-shot converts it, so the count stays at 1; the same command on a
// plain break point removes it. Both outcomes depend on the selection staying on the same line
// between the commands.
TEST_F(Debugger, BreakPointTogglesFollowTheirKind) {
    select(0, 1);
    MethodDebugger& debugger = methodDebugger();
    debugger.performAction(act::kOneShot);
    debugger.performAction(act::kBreakPoint);
    ASSERT_EQ(debugger.breakPoints().size(), 1u);
    EXPECT_FALSE(debugger.breakPoints()[0].oneShot) << "a one-shot made plain";
    debugger.performAction(act::kBreakPoint);
    EXPECT_TRUE(debugger.breakPoints().empty());
    // Each pass selects a different offset, from 1 to 2001, so no command meets an earlier break
    // point and toggles it off. The offsets need not be those of real lines, because these
    // positions are never run.
    for (int n = 0; n < 2001; ++n) {
        debugger.setSelection({1, calls, 0, n + 1, false});
        debugger.performAction(act::kBreakPoint);
    }
    EXPECT_EQ(debugger.breakPoints().size(), MethodDebugger::kMaxBreakPoints) << "the 2001st is refused";
    // Without a debugging window the read-only switch does nothing; it never removes break points.
    debugger.performAction(act::kReadOnlyLook);
    EXPECT_EQ(debugger.breakPoints().size(), MethodDebugger::kMaxBreakPoints);
    debugger.performAction(act::kRemoveAll);
    EXPECT_TRUE(debugger.breakPoints().empty());
}

TEST_F(Debugger, TheFirstLineAfterResumingNeverStopsAndAGoPointMovesExecution) {
    select(1, 1);
    methodDebugger().performAction(act::kBreakPoint);
    select(1, 3);
    methodDebugger().performAction(act::kBreakPoint);
    start(0);
    EXPECT_EQ(stoppedAt(), std::make_pair(1, 1));
    EXPECT_FALSE(methodDebugger().goPoint().empty()) << "the stopped line is the go point";
    methodDebugger().performAction(act::kGo);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(1, 3));
    // Total was 1 at the first halt; A adds 10, B doubles 11 to 22 and adds 1.
    EXPECT_EQ(total(), 23);
    // Back to A's first line: it runs again, and the break point there does not stop it.
    select(1, 1);
    methodDebugger().performAction(act::kGoFromHere);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(1, 3));
    // Moving execution back does not undo what has run: total enters A's first line again as 23,
    // becomes 33, then 66 in B and 67 at the halt.
    EXPECT_EQ(total(), (23 + 10) * 2 + 1);
}

// The list may grow past its limit of 200 to 250 rows before old rows go. The next row is then
// reported as number 201 with the redraw flag set. Counting goes round its loop 200 times with at
// least two lines a round, so 400 or more lines are traced and the list must be cut at least once.
TEST_F(Debugger, TraceModeFillsTheTraceListUpToItsLimitAndFifty) {
    select(3, 1);
    methodDebugger().performAction(act::kBreakPoint);
    start(3);
    int32_t largest = 0;
    int redraws = 0;
    methodDebugger().traceList().setListener([&](int32_t row, bool redraw) {
        largest = std::max(largest, row);
        if (redraw) {
            ++redraws;
            EXPECT_EQ(row, 201);
        }
    });
    // The break point was only needed to halt Counting before its first line, so that the listener
    // and the trace mode are in place before the loop starts.
    methodDebugger().performAction(act::kRemoveAll);
    methodDebugger().performAction(act::kTrace);
    run();
    // The listener holds references to this test's local variables, so it has to be taken off
    // before they go out of scope.
    methodDebugger().traceList().setListener({});
    EXPECT_TRUE(methodQueue().isEmpty());
    EXPECT_EQ(largest, 250);
    EXPECT_GE(redraws, 1);
    const auto& rows = methodDebugger().traceList().rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().position.methodNumber, 3);
    EXPECT_NE(rows.back().text.find("Calls/3"), std::string::npos) << rows.back().text;
}

// The status is the general text, two spaces and the command's parameter in its braces. After Go
// the same command is the first line to run and is passed, so total becomes 5 and the text sent to
// the trace log ends up as the last trace row.
TEST_F(Debugger, TheBreakpointCommandStopsWithItsTextButNotAsTheFirstLineAfterResuming) {
    start(4);
    EXPECT_EQ(stoppedAt(), std::make_pair(4, 1));
    EXPECT_EQ(methodDebugger().statusText(), text(20064) + "  {Look here}");
    methodDebugger().performAction(act::kGo);
    run();
    EXPECT_TRUE(methodQueue().isEmpty());
    EXPECT_EQ(total(), 5);
    const auto& rows = methodDebugger().traceList().rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().text, "Sent");
}

/// The application leaves its mode once the libraries have opened, before any stop: a start-up method's first line
/// still stops.
TEST_F(Debugger, ABreakpointOnAMethodsFirstLineStopsAfterTheApplicationLeftItsModeWithoutAStop) {
    methodDebugger().modeChanged(false);
    start(4);
    EXPECT_EQ(stoppedAt(), std::make_pair(4, 1));
    EXPECT_EQ(methodDebugger().statusText(), text(20064) + "  {Look here}");
}

// The error leaves the method standing on the failing line instead of moving past it, which is why
// Go meets the same error again and the line after it never sets total to 7.
TEST_F(Debugger, AFailingLineBreaksAndRunsAgainOnResume) {
    start(5);
    EXPECT_EQ(stoppedAt(), std::make_pair(5, 1));
    EXPECT_NE(methodDebugger().statusText().find("1234"), std::string::npos) << methodDebugger().statusText();
    EXPECT_NE(methodDebugger().statusText().find("Boom"), std::string::npos);
    methodDebugger().performAction(act::kGo);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(5, 1)) << "the line ran again and failed again";
    // The failed method is still at the head of the queue and has to go before the method is
    // started afresh below.
    methodQueue().clear();

    (void)methodDebugger().optionCommand(kIgnoreErrors, &library);
    // With the option switched, the error no longer becomes a halt but leaves start() as an
    // exception. The fixture's destructor clears whatever the queue still holds.
    EXPECT_THROW(start(5), FatalError) << "the usual report";
}

// Holding takes two things at once, an error waiting to be shown and the setting. The method is
// posted but not run, and the error is reported by hand, because start() would go on to the
// pending break check and the waiting state could not be looked at.
TEST_F(Debugger, WithTheBreakHoldSettingAnErrorToShowKeepsTheApplicationInBreakMode) {
    // An error of the method at the head of the queue waits to be shown until the main loop's next pass.
    methodQueue().postFront(std::make_unique<MethodInstance>(&library, calls, 5));
    constexpr int32_t kError = 1234;
    ASSERT_TRUE(methodDebugger().debugBreakOnError(nullptr, kError, "Boom"));
    ASSERT_TRUE(methodDebugger().hasPendingError());
    EXPECT_FALSE(methodDebugger().isHolding()) << "without the setting the application may leave break mode";
    methodDebugger().setBreakHold(true);
    EXPECT_TRUE(methodDebugger().isHolding());
    methodQueue().clear();
    for (const bool hold : {true, false}) {
        methodDebugger().setBreakHold(hold);
        // The setting also decides the mode shown after a start, so the debugger is stopped and
        // started again for each value: Go with the setting on, None with it off.
        methodDebugger().stop();
        methodDebugger().start(library);
        EXPECT_EQ(methodDebugger().displayedMode(), hold ? RunMode::Go : RunMode::None) << hold;
        EXPECT_FALSE(methodDebugger().isHolding()) << "nothing to show after a start";
    }
}

TEST_F(Debugger, TheMarginMarksShowBreakPointsTheGoPointAndTheRunningLines) {
    select(1, 2);
    methodDebugger().performAction(act::kBreakPoint);
    select(1, 3);
    methodDebugger().performAction(act::kOneShot);
    start(0);
    // Built after the halt, because the go point and the instance marks exist only while methods
    // stand in the queue. The one-shot on A's third line has not been reached and so is still
    // listed.
    const std::vector<MarginMark> marks = methodDebugger().buildMarks(library, calls);
    const auto at = [&](int method, int number) {
        const auto found = std::ranges::find_if(marks, [&](const MarginMark& m) {
            return m.method == method && m.lineOffset == line(method, number).lineOffset;
        });
        // A line without a mark counts as flags 0, so a missing mark fails the comparison instead
        // of reading past the end of the list.
        return found == marks.end() ? uint16_t{0} : found->flags;
    };
    // The low bits number the running methods from the head of the queue: A, which stands at this
    // line, has 1 and its caller Main has 2. The number is combined with the other flags in one
    // value.
    EXPECT_EQ(at(1, 2), MarginMark::kGoPoint | MarginMark::kCurrentLine | MarginMark::kBreakPoint | 1)
        << "A stands there";
    EXPECT_EQ(at(1, 3), MarginMark::kOneShot);
    EXPECT_EQ(at(0, 3) & MarginMark::kInstanceBits, 2) << "Main goes on at the line after its call";
}

// Editing A must carry along three kinds of position: the break points, the go point and the place
// where A's instance stands. Each is compared by line after A has been left for Main in the method
// list, where Main is row 1 and A row 2.
TEST_F(Debugger, EditedLinesTakeTheirMarksAlongAndARunningLineThatGoesEndsTheMethods) {
    select(1, 3);
    methodDebugger().performAction(act::kBreakPoint);
    select(1, 2);
    methodDebugger().performAction(act::kBreakPoint);
    start(0);
    ASSERT_EQ(stoppedAt(), std::make_pair(1, 2));
    MethodEditorWindow* editor = methodDebugger().debugWindow();
    ASSERT_NE(editor, nullptr);
    desk.run();
    ASSERT_EQ(editor->currentMethod(), 1);

    // The first line of A goes: its other lines move up, and with them the break points and A's instance.
    pressLine(*editor, editor_control::kLineList, 1);
    EXPECT_TRUE(editor->runCommand(editor_command::kDelete));
    pressLine(*editor, editor_control::kMethodList, 1);
    ASSERT_EQ(stoppedAt(), std::make_pair(1, 1)) << "A still stands on its calling line";
    std::vector<MethodPosition> expected{line(1, 1), line(1, 2)};
    std::vector<MethodPosition> points = methodDebugger().breakPoints();
    const auto byOffset = [](const MethodPosition& a, const MethodPosition& b) { return a.lineOffset < b.lineOffset; };
    std::ranges::sort(points, byOffset);
    ASSERT_EQ(points.size(), 2U);
    for (size_t n = 0; n < points.size(); ++n) EXPECT_TRUE(points[n].sameLine(expected[n])) << n;
    EXPECT_TRUE(methodDebugger().goPoint().sameLine(line(1, 1)));

    // The line A stands on goes: A cannot go on, and every running method is abandoned.
    pressLine(*editor, editor_control::kMethodList, 2);
    // With the old first line gone, row 1 is now the calling line on which A stands.
    pressLine(*editor, editor_control::kLineList, 1);
    EXPECT_TRUE(editor->runCommand(editor_command::kDelete));
    pressLine(*editor, editor_control::kMethodList, 1);
    EXPECT_TRUE(methodQueue().isEmpty());
}

TEST_F(Debugger, TheMarginMenuSetsABreakPointAtTheLinePressed) {
    // No break point is set yet, so Main runs to its end and the editor is then opened on B with
    // nothing halted.
    start(0);
    MethodEditorWindow* editor = openMethodEditorAt(library, calls, 2, 0, true);
    ASSERT_NE(editor, nullptr);
    desk.run();
    const ScreenPoint margin = lineAt(*editor, editor_control::kLineList, 2, true);
    constexpr int kDown = 0x28;
    constexpr int kReturn = 0x0D;
    // The press in the margin of line 2 opens the menu, which the keys behind it choose from.
    desk.press(margin);
    desk.tap(kDown);
    desk.tap(kReturn, '\r');
    desk.release(margin);
    desk.run();
    ASSERT_EQ(methodDebugger().breakPoints().size(), 1U) << "the menu's first item";
    // line() gives a position that is not a one-shot, and the kind of break point is checked
    // separately below.
    EXPECT_TRUE(methodDebugger().breakPoints()[0].sameLine(line(2, 2)));
    EXPECT_FALSE(methodDebugger().breakPoints()[0].oneShot);
    EXPECT_EQ(methodDebugger().debugWindow(), editor);
}

TEST_F(Debugger, APressOnTheRunButtonResumesAndIsNoClickOnTheLinesThatShareItsNumber) {
    MethodEditorWindow* editor = stopBeforeTheCallInA();
    ASSERT_NE(editor, nullptr);
    const ScreenObject* button = DebuggerPanel::of(*editor)->findChild(DebuggerPanel::kRunButton, false);
    ASSERT_EQ(std::string(button->text()), text(20071)) << "the button goes on";
    // Kept from before the press: if the press were also taken for one on the line list, the
    // current line would change.
    const int32_t shownLine = field(*editor, editor_control::kLineList).currentLine();
    const ScreenRect at = button->visibleRect();
    desk.click(editor->nativeWindow()->toMainClient({(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
    desk.run();
    // Nobody calls run() after the click, so the button itself must have set the queue going. The
    // pair (-1, 0) stands for an empty queue.
    EXPECT_EQ(stoppedAt(), std::make_pair(-1, 0)) << "the methods ran to their end";
    EXPECT_EQ(field(*editor, editor_control::kLineList).currentLine(), shownLine) << "no line was chosen";
}

TEST_F(Debugger, APressOnTheRunButtonInStepIntoModeStopsInsideTheCalledMethod) {
    MethodEditorWindow* editor = stopBeforeTheCallInA();
    ASSERT_NE(editor, nullptr);
    methodDebugger().setDisplayedMode(RunMode::StepInto);
    // Brings the panel up to the new mode, so that the button's text is the step into one before
    // it is pressed.
    DebuggerPanel::of(*editor)->refresh(false);
    desk.run();
    const ScreenObject* button = DebuggerPanel::of(*editor)->findChild(DebuggerPanel::kRunButton, false);
    ASSERT_EQ(std::string(button->text()), text(20073));
    // Reads the button's place anew at each press and turns its centre from the editor window's
    // coordinates into those of the main window, which the desk's clicks use.
    const auto pressButton = [&] {
        const ScreenRect at = button->visibleRect();
        desk.click(editor->nativeWindow()->toMainClient({(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
        desk.run();
    };
    pressButton();
    EXPECT_EQ(stoppedAt(), std::make_pair(2, 1)) << "inside B, which A's line called";
    EXPECT_EQ(total(), 11);
    pressButton();
    EXPECT_EQ(stoppedAt(), std::make_pair(2, 2)) << "the next line of B";
    // The second press ran B's first line, which doubles 11 to 22. The button therefore kept its
    // step into mode after the first halt.
    EXPECT_EQ(total(), 22);
}

TEST_F(Debugger, ThePanelShowsWhyItStoppedAndItsButtonResumesInTheModeItShows) {
    MethodEditorWindow* editor = stopBeforeTheCallInA();
    ASSERT_NE(editor, nullptr);
    DebuggerPanel* panel = DebuggerPanel::of(*editor);
    ASSERT_NE(panel, nullptr) << "debug mode shows the panel";
    EXPECT_LE(panel->rect().bottom, field(*editor, editor_control::kLineList).rect().top) << "above the lines";
    EXPECT_EQ(std::string(panel->findChild(DebuggerPanel::kStatus, false)->text()), text(20063));
    ScreenObject* button = panel->findChild(DebuggerPanel::kRunButton, false);
    EXPECT_EQ(std::string(button->text()), text(20071));

    const auto clickRunButton = [&] {
        const ScreenRect at = button->visibleRect();
        desk.click(editor->nativeWindow()->toMainClient({(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
        desk.run();
    };
    constexpr int kAlt = 0x12;
    // The key is held down across the click and let go before the next one. With Alt still down,
    // the second click would step the mode again instead of resuming.
    desk.key(kAlt);
    clickRunButton();
    desk.key(kAlt, 0, false);
    desk.run();
    EXPECT_EQ(std::string(button->text()), text(20073)) << "Alt steps to the next mode";
    clickRunButton();
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(2, 1)) << "stepped into B";
    EXPECT_EQ(std::string(panel->findChild(DebuggerPanel::kStatus, false)->text()), text(20062));

    // The method stack lists the running methods; choosing the caller shows it.
    MenuRef stack;
    debugger_menu::open(stack, debugger_menu::kMethodStack);
    methodDebugger().prepareMenu(stack);
    // B is at the head of the queue, so there is no called method to go to, while its caller A can
    // be reached.
    EXPECT_FALSE(stack.isItemEnabled(3342)) << "B called nothing";
    EXPECT_TRUE(stack.isItemEnabled(3343));
    EXPECT_TRUE(stack.isItemChecked(3346)) << "B is current";
    // Choosing the second method of the stack makes A the current instance, and the open editor
    // changes to A's lines with it.
    methodDebugger().performAction(3347);
    EXPECT_EQ(methodDebugger().currentInstance()->methodNumber(), 1);
    EXPECT_EQ(editor->currentMethod(), 1);
}

/// Time that passes as it is read, as it does while methods run.
class RunningClock final : public Clock {
public:
    // Moves on by one with each call, so the first reading is 10'001 and the next 10'002. Code
    // that waits for time to pass while a method runs gets there by asking alone, with nobody else
    // moving the clock.
    uint64_t milliseconds() const override { return m_now += kPerReading; }

private:
    static constexpr uint64_t kPerReading = 1;
    static constexpr uint64_t kStart = 10'000;
    // Mutable because a reading changes it, although the clock's interface makes reading const.
    mutable uint64_t m_now = kStart;
};

// Covers three ways to interrupt: keys held while a method runs, the same key arriving between
// events, and a press on the panel's button, which counts as a stop request only outside break
// mode.
TEST_F(Debugger, TheBreakKeysStopARunningMethodAndThePanelsButtonIsTheStopButton) {
    constexpr int kControl = 0x11, kShift = 0x10, kBreak = 0x03;
    const WorkingMessageDisplay pumpHooks;  // the program's answers to the message pump
    desk.key(kControl);
    desk.key(kShift);
    desk.key(kBreak);
    {
        // The keys come in while the method runs, and time passes meanwhile.
        const RunningClock running;
        windowManager().setClock(&running);
        start(3);
        // The window manager was given a pointer to the local clock, so the desk's clock has to be
        // back before that one is destroyed at the end of the block.
        windowManager().setClock(&desk.clock);
    }
    for (const int key : {kBreak, kShift, kControl}) desk.key(key, 0, false);
    // Only the method is compared, because the line in the loop depends on when the keys are
    // noticed.
    ASSERT_EQ(stoppedAt().first, 3) << "Counting stops in its loop";
    EXPECT_EQ(methodDebugger().statusText(), text(20060));
    // Total starts at 0 and gains 1 a round, so a loop that had finished would have left 200.
    EXPECT_LT(total(), 200);

    // Between events the key stops the first method of the queue, and goes no further.
    methodDebugger().performAction(act::kGo);
    // Go has been given but run() has not, so the message is handed over while the method still
    // waits in the queue. The true result means that the key was taken.
    const Message breakKey{.kind = MessageKind::KeyDown, .value = kBreak, .modifiers = kControlDown | kShiftDown};
    EXPECT_TRUE(Service<BreakModeWatch>::get().takesMessage(breakKey, false));
    EXPECT_EQ(stoppedAt().first, 3);
    EXPECT_EQ(methodDebugger().statusText(), text(20060));

    // While methods run, a press on the run button is a request to stop; in break mode it resumes.
    MethodEditorWindow* editor = methodDebugger().debugWindow();
    ASSERT_NE(editor, nullptr);
    desk.run();
    const ScreenObject* button = DebuggerPanel::of(*editor)->findChild(DebuggerPanel::kRunButton, false);
    const ScreenRect at = button->visibleRect();
    const Message press{.kind = MessageKind::LeftDown,
                        .window = editor->nativeWindow()->handle(),
                        .point = {(at.left + at.right) / 2, (at.top + at.bottom) / 2}};
    EXPECT_FALSE(methodDebugger().isStopButtonAt(press));
    methodDebugger().modeChanged(false);
    EXPECT_TRUE(methodDebugger().isStopButtonAt(press));
}

// The read-only look needs debug mode: switching it on switches debug mode on too, and switching
// debug mode off takes the look away again. Each command turns its option over, so the order of
// the two calls matters.
TEST_F(Debugger, TheEditorOptionsOpenEditorsInDebugModeWithTheReadOnlyLook) {
    constexpr int32_t kEditorDebug = 1906, kEditorReadOnly = 1907;
    (void)methodDebugger().optionCommand(kEditorReadOnly, &library);
    EXPECT_TRUE(methodDebugger().options().flags[DebugOptions::kEditorDebug]) << "B turns A on";
    ASSERT_EQ(openMethodEditor(library, calls, 1), 0);
    desk.run();
    MethodEditorWindow* editor = MethodEditorWindow::findFor(library, calls);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isDebugMode());
    EXPECT_TRUE(editor->isDisabledWindow());
    // The editor opened in debug mode has to go first, or the lookup below could find it in place
    // of one opened under the changed options.
    editor->nativeWindow()->closeWindow(true);
    desk.run();

    (void)methodDebugger().optionCommand(kEditorDebug, &library);
    EXPECT_FALSE(methodDebugger().options().flags[DebugOptions::kEditorReadOnly]) << "A off turns B off";
    ASSERT_EQ(openMethodEditor(library, calls, 1), 0);
    desk.run();
    EXPECT_FALSE(MethodEditorWindow::findFor(library, calls)->isDebugMode());
}

TEST_F(Debugger, TheTraceListWindowShowsTheListAndKeepsItsLimitInRange) {
    methodDebugger().traceList().appendText("first", {});
    TraceListWindow* window = TraceListWindow::show();
    ASSERT_NE(window, nullptr);
    desk.run();
    auto* list = dynamic_cast<ListField*>(window->findChild(TraceListWindow::kList, false));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lineCount(), 1);
    // One value below the range and one above it. Leaving the field is what applies the entry, and
    // a refused one puts the 200 in force back into the field.
    for (const char* refused : {"0", "100000000"}) {
        typeInto(*window, TraceListWindow::kLimit, refused);
        tabOut();
        EXPECT_EQ(methodDebugger().traceList().limit(), 200) << refused;
        EXPECT_EQ(std::string(window->findChild(TraceListWindow::kLimit, false)->text()), "200");
    }
    start(4);
    methodDebugger().performAction(act::kTrace);
    run();
    EXPECT_EQ(list->lineCount(), methodDebugger().traceList().rowCount());
    EXPECT_EQ(list->lineText(list->lineCount()), "Sent");
    // A traced line opens in the debugging window, which now covers the list: the list is told of the double click.
    list->setCurrentLine(2);
    tell(*window, {.category = WindowAction::kDoubleClickCategory, .item = TraceListWindow::kList});
    desk.run();
    ASSERT_NE(methodDebugger().debugWindow(), nullptr);
    EXPECT_EQ(methodDebugger().debugWindow()->currentMethod(), 4);
}

TEST_F(Debugger, AStopShowsItsLineInAnEditorInDebugModeBesideTheTraceWindows) {
    constexpr int kShotWidth = 1024;
    constexpr int kShotHeight = 768;
    windowManager().resizeMain(kShotWidth, kShotHeight);
    traceLog().addLine("Find Hello", {});
    traceLog().addPositionLine({libraryIds().idOf(library), calls, -1, 1, line(1, 2).lineOffset, true, false},
                               "Do method Calls/2");
    ASSERT_NE(TraceLogWindow::show(), nullptr);
    // The first break point halts Main's run at A's call, and the second ends the trace that
    // starts from there, so the traced stretch is known exactly.
    for (const int number : {2, 3}) {
        select(1, number);
        methodDebugger().performAction(act::kBreakPoint);
    }
    start(0);
    ASSERT_NE(TraceListWindow::show(), nullptr);
    methodDebugger().performAction(act::kTrace);
    run();
    ASSERT_EQ(stoppedAt(), std::make_pair(1, 3));
    MethodEditorWindow* editor = methodDebugger().debugWindow();
    ASSERT_NE(editor, nullptr);
    // The trace windows were opened as well, so the editor is raised before it is looked at and
    // pictured.
    editor->nativeWindow()->bringToFront(true);
    desk.run();
    EXPECT_TRUE(editor->isDebugMode());
    EXPECT_EQ(editor->currentMethod(), 1);
    EXPECT_EQ(editor->currentLine(), 3) << "the stopped line is the editor's";
    // Pictures are saved only when this variable names a folder. Without it getenv gives null and
    // the checks run just the same.
    const char* folder = std::getenv("QUELVANE_DEBUGGER_SHOTS");
    if (folder) desk.grab().savePng(std::string(folder) + "/method-editor-debug.png");
    // The trace list in front of it, with the lines traced on the way to the stop.
    TraceListWindow* traced = TraceListWindow::show();
    desk.run();
    auto* lines = dynamic_cast<ListField*>(traced->findChild(TraceListWindow::kList, false));
    ASSERT_NE(lines, nullptr);
    // One row for A's call, two for B and one for the reason of the halt make 4. The halt at the
    // first break point came before trace mode and left no row.
    EXPECT_EQ(lines->lineCount(), 4) << "A's calling line, both of B's and the stop's reason";
    if (folder) desk.grab().savePng(std::string(folder) + "/debugger-trace-list.png");
    // The fixture's teardown does not close the log, so the test does it.
    traceLog().close();
}

/// The debugging window lights the line that runs next, the one its go point mark stands on, whatever the lines
/// passed on the way to it: showing a line leaves the lines before it as they are stored.
TEST_F(Debugger, TheLitLineIsTheStoppedLineWithTheGoPointMark) {
    constexpr int kPrinting = 9, kPrintingAgain = 10;
    // A failed ASSERT in here leaves only this lambda; the test itself goes on with its next step.
    const auto expectLitAt = [&](int method, int number, const char* where) {
        ASSERT_EQ(stoppedAt(), std::make_pair(method, number)) << where;
        MethodEditorWindow* editor = methodDebugger().debugWindow();
        ASSERT_NE(editor, nullptr) << where;
        desk.run();
        EXPECT_EQ(editor->currentMethod(), method) << where;
        ListField& lines = field(*editor, editor_control::kLineList);
        EXPECT_EQ(lines.currentLine(), number) << where;
        const char goPointMark = resourceText(TextId{20020})[0];
        // Goes through the whole list rather than the stopped line alone, so a second mark left on
        // an earlier line fails too.
        for (int32_t n = 1; n <= lines.lineCount(); ++n)
            EXPECT_EQ(shownLine(*editor, n).starts_with(goPointMark), n == number) << where << ", line " << n;
    };
    start(kPrinting);
    expectLitAt(kPrinting, 4, "at the Breakpoint line");

    // A break point set by a press in the margin of the calling line, and the menu's first item.
    MethodEditorWindow* editor = methodDebugger().debugWindow();
    ASSERT_NE(editor, nullptr);
    const ScreenPoint margin = lineAt(*editor, editor_control::kLineList, 5, true);
    constexpr int kDown = 0x28, kReturn = 0x0D;
    desk.press(margin);
    desk.tap(kDown);
    desk.tap(kReturn, '\r');
    desk.release(margin);
    desk.run();
    ASSERT_EQ(methodDebugger().breakPoints().size(), 1U);
    methodDebugger().performAction(act::kGo);
    run();
    expectLitAt(kPrinting, 5, "at the break point set in the margin");

    methodDebugger().performAction(act::kStepInto);
    run();
    expectLitAt(kPrintingAgain, 1, "inside the called method");
    methodDebugger().performAction(act::kStepOver);
    run();
    expectLitAt(kPrintingAgain, 2, "a step on");
    methodDebugger().performAction(act::kStepOut);
    run();
    expectLitAt(kPrinting, 6, "back in the caller");
}

TEST_F(Debugger, AfterAStepTheBreakPointCommandActsOnTheLineShownAsCurrent) {
    constexpr int kCounting = 3, kInTheLoop = 2, kEndFor = 3;
    MethodEditorWindow* editor = stopBeforeTheCallInA();
    ASSERT_NE(editor, nullptr);
    // Takes away the break point on A's call that the fixture's helper set, so that only those set
    // below are counted.
    methodDebugger().performAction(act::kRemoveAll);
    // The loop's line is clicked and made a break point; Go ends the stopped methods and Counting stops there.
    pressLine(*editor, editor_control::kMethodList, kCounting + 1);
    pressLine(*editor, editor_control::kLineList, kInTheLoop);
    methodDebugger().performAction(act::kBreakPoint);
    methodDebugger().performAction(act::kGo);
    run();
    ASSERT_TRUE(methodQueue().isEmpty());
    start(kCounting);
    ASSERT_EQ(stoppedAt(), std::make_pair(kCounting, kInTheLoop));
    methodDebugger().performAction(act::kStepOver);
    run();
    ASSERT_EQ(stoppedAt(), std::make_pair(kCounting, kEndFor));
    ASSERT_NE(methodDebugger().debugWindow(), nullptr);
    ASSERT_EQ(field(*methodDebugger().debugWindow(), editor_control::kLineList).currentLine(), kEndFor);

    methodDebugger().performAction(act::kBreakPoint);
    const std::vector<MethodPosition> points = methodDebugger().breakPoints();
    ASSERT_EQ(points.size(), 2U) << "the loop's break point stays and the current line gets one";
    EXPECT_TRUE(points[0].sameLine(line(kCounting, kInTheLoop)));
    EXPECT_TRUE(points[1].sameLine(line(kCounting, kEndFor)));
}

/// Once Go has run the methods to their end, the debugging window marks no running line and no go point; the break
/// points stay, and so does the line the user looks at.
TEST_F(Debugger, AfterGoRunsTheMethodsToTheirEndTheEditorMarksOnlyTheBreakPoints) {
    constexpr int kPrinting = 9;
    start(kPrinting);
    ASSERT_EQ(stoppedAt(), std::make_pair(kPrinting, 4));
    select(kPrinting, 2);
    methodDebugger().performAction(act::kBreakPoint);
    MethodEditorWindow* editor = methodDebugger().debugWindow();
    ASSERT_NE(editor, nullptr);
    constexpr int kWideDesk = 1024, kHighDesk = 768;
    windowManager().resizeMain(kWideDesk, kHighDesk);
    desk.run();
    const std::string_view marks = resourceText(TextId{20020});
    // The first character shown for a line is the place of the go point or running mark, and the
    // second that of the break point mark.
    const char goPointMark = marks[0], runningMark = marks[1], breakPointMark = marks[2];
    // Makes sure that the mark is there before the run; otherwise its absence afterwards would
    // prove nothing.
    ASSERT_EQ(shownLine(*editor, 4)[0], goPointMark);

    DebuggerPanel* panel = DebuggerPanel::of(*editor);
    ASSERT_NE(panel, nullptr);
    const ScreenObject* button = panel->findChild(DebuggerPanel::kRunButton, false);
    ASSERT_EQ(std::string(button->text()), text(20071));
    const ScreenRect at = button->visibleRect();
    desk.click(editor->nativeWindow()->toMainClient({(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
    desk.run();
    ASSERT_EQ(stoppedAt(), std::make_pair(-1, 0)) << "the methods ran to their end";
    // The button's text differs from the one it had during the halt, now that no method is left to
    // go on with.
    EXPECT_EQ(std::string(button->text()), text(20070));
    ListField& lines = field(*editor, editor_control::kLineList);
    for (int32_t n = 1; n <= lines.lineCount(); ++n) {
        const std::string shown = shownLine(*editor, n);
        EXPECT_NE(shown[0], goPointMark) << "line " << n;
        EXPECT_NE(shown[0], runningMark) << "line " << n;
        EXPECT_EQ(shown.size() > 1 && shown[1] == breakPointMark, n == 2) << "line " << n;
    }
}

}  // namespace
}  // namespace pardo
