/*
 * Runs window commands from a scripted library and checks the window they leave. The fixture opens
 * the library before each test; a test then runs methods of Start by number and reads back field
 * flags, the title, the frame or the library variable result. Methods 3 and 4 append #F to result,
 * so its characters record the outcomes in order. Method 1 or 5 has to open a window before top()
 * is called, which throws when there is none.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarManager.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

constexpr int kFieldCount = 300;

/// A window of 300 entry fields in rows, with methods that change their flags inside and outside a reversible block.
std::string manyFieldsLibrary() {
    std::string text =
        "library variables\n"
        "    Library variable result (Character 255) = \"\"\n"
        "class 2 Grid\n"
        "    variables\n"
        "        Class variable cell (Character 10) = \"\"\n";
    // Ten fields share a row, with rows 22 apart and columns 42 apart, so fields 20 high and 40
    // wide do not touch. The last, n = 299, has top 10 + 29 * 22 = 648 and left 10 + 9 * 42 = 388.
    for (int n = 0; n < kFieldCount; ++n)
        text += "    item 0 " + std::to_string(10 + (n / 10) * 22) + " " + std::to_string(10 + (n % 10) * 42) +
                " 20 40 data cell\n";
    // Method 2 tests field 5 inside the block but stores #F after the block has ended, replacing
    // result where methods 3 and 4 extend it.
    text += R"(class 5 Start
    method 1 1
        Open window {Grid}
    method 2 2
        Begin reversible block
        Hide fields [1] to [300]
        Disable fields [5] to [5]
        Test if field enabled [5]
        End reversible block
        Calculate result as con(#F)
    method 3 3
        Hide fields [3] to [4]
        Test if field enabled [3]
        Calculate result as con(result,#F)
        Disable fields [3] to [3]
        Test if field enabled [3]
        Calculate result as con(result,#F)
        Set window title {Cells}
    method 4 4
        Close top window
        Test if window open {Grid}
        Calculate result as con(result,#F)
    method 5 5
        Open window {Grid/10/20}
)";
    return text;
}

class WindowCommands : public WindowTestbed {
protected:
    WindowCommands() { openLibrary(manyFieldsLibrary()); }

    int hiddenCount() {
        int hidden = 0;
        for (FieldObject* field : top().fields()) hidden += field->flagB() ? 1 : 0;
        return hidden;
    }
};

TEST_F(WindowCommands, FlagsOfEveryFieldOfARangeComeBackWhenTheReversibleBlockEnds) {
    runMethod("Start", 1);
    ASSERT_EQ(top().fields().size(), static_cast<size_t>(kFieldCount));
    runMethod("Start", 2);
    EXPECT_EQ(variable("Start", "result"), "0");  // field 5 was disabled while the block ran
    EXPECT_EQ(hiddenCount(), 0);                  // all 300, not only the first 256, are shown again
    EXPECT_FALSE(top().findField(5)->flagA());
    EXPECT_TRUE(top().findField(300)->isShown());
}

/// Notes the application commands that events run.
class NotedCommands : public CommandDispatcher {
public:
    void dispatchAppCommand(MenuCommandEvent& event) override { commands.push_back(event.command()); }
    std::vector<int32_t> commands;
};

TEST_F(WindowCommands, AWindowOpenedAtAPlaceIsPlacedInWhatTheDockedToolbarsLeave) {
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    manager.showDock(ToolbarPosition::Top);
    manager.showDock(ToolbarPosition::Left);
    runMethod("Start", 5);
    // With docks of no size, the position checks below would hold even if the docks were ignored.
    ASSERT_GT(manager.topDockHeight(), 0);
    ASSERT_GT(manager.leftDockWidth(), 0);
    const ScreenRect frame = top().nativeWindow()->getRect();
    EXPECT_EQ(frame.top, manager.excludeDocks(windowManager().mainClient()).top + 20);
    EXPECT_EQ(frame.left, 10 + manager.leftDockWidth());
}

TEST_F(WindowCommands, OpeningAndClosingAWindowQueueTheActivationUpkeepAndTheEndOfEntry) {
    NotedCommands noted;
    // Declared after noted, so that the scope ends before the dispatcher it refers to.
    Service<CommandDispatcher>::Scope installed(noted);
    runMethod("Start", 1);
    EXPECT_EQ(noted.commands, (std::vector<int32_t>{8001, 8000}));
    // Emptied so that the second comparison sees only what closing the window queues.
    noted.commands.clear();
    runMethod("Start", 4);
    EXPECT_EQ(noted.commands, (std::vector<int32_t>{8001, 8000}));
}

TEST_F(WindowCommands, FlagsTitleAndClosingOutsideABlockStay) {
    runMethod("Start", 1);
    runMethod("Start", 3);
    EXPECT_EQ(hiddenCount(), 2);
    // Field 3 is hidden but still enabled at the first test, which gives 1; once disabled it gives
    // 0.
    EXPECT_EQ(variable("Start", "result"), "10");
    EXPECT_TRUE(top().findField(3)->isDisabled());
    EXPECT_EQ(top().nativeWindow()->getTitle(), "Cells");
    runMethod("Start", 4);
    // Method 4 finds Grid no longer open and appends 0 to the "10" left by method 3.
    EXPECT_EQ(variable("Start", "result"), "100");
    EXPECT_EQ(topWindowInstance(), nullptr);
}

// Closing a library closes the windows of its classes with it: none is left to run a method of a library that is
// gone.
TEST_F(WindowCommands, ClosingTheLibraryClosesItsWindows) {
    runMethod("Start", 1);
    ASSERT_EQ(windowInstances(true).size(), 1u);
    Application& app = *application();
    app.closeLibrary(app.findByFile(library));
    // The closed library must not be reached through the fixture again: runMethod() and variable()
    // both dereference this pointer.
    library = nullptr;
    desk.run();
    EXPECT_TRUE(windowInstances(true).empty());
    EXPECT_EQ(topWindowInstance(), nullptr);
}

}  // namespace
}  // namespace pardo
