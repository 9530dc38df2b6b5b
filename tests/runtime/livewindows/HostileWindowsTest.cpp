#include <gtest/gtest.h>

#include "NotationTestbed.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarCommands.h"
#include "runtime/shell/toolbars/ToolbarManager.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// Windows that methods open and close in odd orders: from their own fields' methods, from their own opening
/// method, and over and over in one method; toolbars installed and removed in loops.
const std::string kHostileLibrary = R"(library variables
    Library variable result (Character 10000) = ""
    Library variable name (Character 100) = ""
    Library variable dock (Long integer) = 0
class 5 Tools
    toolbar 1 1 1 Editing
        2 12 0 24 again | Again | | 11005 | Again
class 2 Form
    item 0 10 10 20 100 data name
    item 3 40 10 22 80
        Close
    item 3 70 10 22 80
        Reopen
    method 2 2
        Close window {Form}
        Calculate result as con(result,'closed ',$cwind.$name,' ')
        Redraw
        Calculate name as 'after'
        Calculate result as con(result,'went on ')
    method 3 3
        Close window {Form}
        Open window {Form}
        Close window {Form}
        Open window {Form}
        Calculate result as con(result,'reopened ',$iwindows.Form.$name,' ')
class 2 SelfClosing
    item 0 10 10 20 100 data name
    method 0 0
        Close window {SelfClosing}
        Calculate result as con(result,'opening ')
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Open window {SelfClosing}
        Test if window open {SelfClosing}
        Calculate result as con(result,'open ',#F)
    method 3 3
        Open window {Form}
        Open window {Form}
        Open window {Form/10/20}
        Close window {Form}
        Close window {Form}
        Close all windows
        Close top window
        Close other windows
        Test if window open {Form}
        Calculate result as con(result,'open ',#F)
    method 4 4
        Show docking area {1}
        Show docking area {2}
        Show docking area {3}
        Show docking area {4}
        For dock from 1 to 400 step 1
            Install toolbar {[con('Tools/',mod(dock,8))]}
            If mod(dock,7)=0
                Remove toolbar {Tools}
            End if
            If mod(dock,11)=0
                Hide docking area {[mod(dock,7)]}
                Show docking area {[mod(dock,7)]}
            End if
        End for
        Calculate result as con(result,'installed')
    method 5 5
        Open window {Form}
        Enter data
        Calculate result as con(result,'resumed ',#F)
    method 6 6
        Open window {Spare}
        Open window {Form}
        Enter data
        Calculate result as con(result,'resumed ',#F)
class 2 Spare
    item 0 10 10 20 100 data name
)";

class HostileWindows : public NotationTestbed {
protected:
    HostileWindows() {
        registerToolbarCommands();
        openLibrary(kHostileLibrary);
    }

    std::string result() { return variable("Start", "result"); }

    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
};

TEST_F(HostileWindows, AWindowClosedByItsOwnFieldsMethodLetsTheMethodGoOn) {
    runMethod("Start", 1);
    clickField(2);
    runQueuedMethods();
    // Once its window has closed, the method's class has none, and the method ends as written. It runs once: the
    // press that follows the field's entering is an event of a window that has gone.
    EXPECT_EQ(result(), "closed $cwind went on ");
    EXPECT_EQ(topWindowInstance(), nullptr);
    EXPECT_EQ(variable("Start", "name"), "after");
}

TEST_F(HostileWindows, DataEntryWhoseWindowClosesWithNoWindowLeftEndsAsCancelled) {
    runMethod("Start", 5);
    ASSERT_EQ(result(), "");
    clickField(2);
    runQueuedMethods();
    // The method behind the entry goes on, with the flag false as after a cancel.
    EXPECT_EQ(result(), "closed $cwind went on resumed 0");
    EXPECT_EQ(ModeEvent::queuedMode(), entry_mode::kNone);
}

TEST_F(HostileWindows, DataEntryWhoseWindowClosesGoesOnInTheWindowLeft) {
    runMethod("Start", 6);
    clickField(2);
    runQueuedMethods();
    ASSERT_EQ(top().classNumber(), library->findClass("Spare", {.includeAll = true})->number);
    EXPECT_EQ(result().find("resumed"), std::string::npos) << result();
    EXPECT_EQ(top().entryMode(), entry_mode::kEntry);
    // Return in the window left accepts the entry.
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_TRUE(result().ends_with("went on resumed 1")) << result();
}

TEST_F(HostileWindows, AWindowClosedAndOpenedAgainByItsOwnFieldsMethodIsTheOneWindowOfItsClass) {
    runMethod("Start", 1);
    for (int press = 0; press < 2; ++press) {
        clickField(3);
        runQueuedMethods();
        ASSERT_EQ(windowInstances().size(), 1u);
        EXPECT_EQ(top().classNumber(), library->findClass("Form", {.includeAll = true})->number);
    }
    EXPECT_EQ(result().rfind("reopened Form ", 0), 0u) << result();
}

TEST_F(HostileWindows, AWindowThatClosesItselfAsItOpensStaysClosed) {
    runMethod("Start", 2);
    EXPECT_EQ(result(), "opening open 0");
    EXPECT_TRUE(windowInstances(true).empty());
}

TEST_F(HostileWindows, OpeningTheSameClassAgainAndClosingMoreThanIsOpen) {
    runMethod("Start", 3);
    EXPECT_EQ(result(), "open 0");
    EXPECT_TRUE(windowInstances().empty());
}

TEST_F(HostileWindows, ToolbarsInstalledAndRemovedInLoopsInEveryDock) {
    runMethod("Start", 4);
    // The last pass installed the toolbar in its own dock, the top one (400 mod 8 is 0).
    EXPECT_EQ(result(), "installed");
    ToolbarManager& manager = toolbarManager();
    ASSERT_NE(manager.findToolbarByName("Editing"), nullptr);
    EXPECT_EQ(manager.findToolbarByName("Editing")->container(), &manager.dock(ToolbarPosition::Top));
}

}  // namespace
}  // namespace pardo
