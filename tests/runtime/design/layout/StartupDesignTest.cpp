// A start-up method that opens a window and then the design of its class, in the application on the offscreen desk:
// the running window gives way to the design, which holds the methods while it is in front, and closing the design
// gives no window back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../windows/WindowTestbed.h"
#include "ProgramServices.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/menus/RecentClasses.h"
#include "runtime/shell/methods/ClassCommandFamily.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

constexpr const char* kColours = R"(class 2 Colours
    item 0 10 10 20 100
class 2 Sizes
    item 0 10 10 20 100
class 5 Startup
    method 0 0 Open the window and its design
        Open window Colours
        Open class design {Colours}
    method 1 1 Open the window
        Open window Colours
    method 2 2 Open another class and the design
        Open window Sizes
        Open class design {Colours}
    method 3 3 Close the design
        Close class design {Colours}
)";

class StartupDesign : public WindowTestbed {
protected:
    StartupDesign() {
        registerClassCommands();
        registerWindowLayoutOpening();
        openLibrary(kColours, "colours");
    }
    ~StartupDesign() override { mainEventQueue().clear(); }

    /// Runs the method of the start-up class and the events it posted, such as the opening of a design.
    void runStartup(int32_t number) {
        runMethod("Startup", number);
        while (mainEventQueue().runOne()) {
        }
        desk.run();
    }
    ClassNumber classNumber(const std::string& name) const { return library->findClass(name, {})->number; }
    /// The open windows of the class.
    long windowsOf(const std::string& name) const {
        const ClassNumber number = classNumber(name);
        const std::vector<WindowInstance*> open = windowInstances();
        return std::ranges::count_if(open, [&](WindowInstance* window) { return window->classNumber() == number; });
    }
    WindowLayoutView* design() const { return WindowLayoutView::findFor(*library, classNumber("Colours")); }

    /// The class operations answered as pardorun answers them: design permitted, design windows closed.
    RecentClasses recent;
    ApplicationClassNotices notices{recent};
};

TEST_F(StartupDesign, TheWindowGivesWayToItsDesignAndClosingTheDesignGivesNoWindowBack) {
    runStartup(0);
    ASSERT_NE(design(), nullptr);
    EXPECT_EQ(frontWindow(), design()->nativeWindow());
    EXPECT_EQ(windowsOf("Colours"), 0) << "a class's windows close as its design comes to the front";
    EXPECT_TRUE(shellHost().modeFlag()) << "the design in front holds the methods";

    design()->nativeWindow()->closeWindow(false);
    desk.run();
    EXPECT_EQ(design(), nullptr);
    EXPECT_EQ(windowsOf("Colours"), 0) << "closing the design opens nothing";
    // The runtime goes on: a method opens the window again and leaves design mode with the window in front.
    runStartup(1);
    EXPECT_EQ(windowsOf("Colours"), 1);
    EXPECT_FALSE(shellHost().modeFlag());
}

/// The design holds the methods whenever it comes to the front, not only when it opens: the user goes from a running
/// window to the design and back.
TEST_F(StartupDesign, TheDesignHoldsTheMethodsEachTimeItComesToTheFront) {
    runStartup(2);
    ASSERT_NE(design(), nullptr);
    ASSERT_EQ(windowsOf("Sizes"), 1) << "the windows of other classes stay";
    NativeWindow* sizes = windowInstances().front()->nativeWindow();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        sizes->bringToFront(true);
        desk.run();
        EXPECT_FALSE(shellHost().modeFlag()) << "a running window in front lets the methods run";
        design()->nativeWindow()->bringToFront(true);
        desk.run();
        EXPECT_TRUE(shellHost().modeFlag());
        EXPECT_EQ(windowsOf("Sizes"), 1);
    }
    design()->nativeWindow()->closeWindow(false);
    desk.run();
    EXPECT_EQ(frontWindow(), sizes) << "the window behind comes forward";
    EXPECT_FALSE(shellHost().modeFlag());
}

/// A method that closes the design, such as one that a menu of the library runs while the design is in front.
TEST_F(StartupDesign, AMethodThatClosesTheDesignLeavesNoWindowAndTheMethodsFree) {
    runStartup(0);
    ASSERT_NE(design(), nullptr);
    runStartup(3);
    EXPECT_EQ(design(), nullptr);
    EXPECT_EQ(windowsOf("Colours"), 0);
    EXPECT_EQ(frontWindow(), nullptr);
    EXPECT_FALSE(shellHost().modeFlag());
}

}  // namespace
}  // namespace pardo
