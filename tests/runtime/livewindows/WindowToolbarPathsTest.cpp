/*
 * Opens a window with a class toolbar from a small library written as text, then runs numbered
 * methods that read and change that toolbar by notation. Results are checked both in the string a
 * method calculates into result and in the native band, toolbar and frame. The methods of class
 * Start work on $topwind, so they reach whichever window is on top. Some tests also hold live
 * items in C++ to follow what becomes of them once their window closes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "NotationTestbed.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/livewindows/ManagerToolbars.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/notation/live/DockItems.h"
#include "runtime/notation/live/WindowItems.h"
#include "runtime/shell/objects/WindowBands.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// A window whose class toolbar shows in a band along its top edge, and methods that reach that toolbar and its
/// controls by notation.
const std::string kBandLibrary = R"(library variables
    Library variable result (Character 255) = ""
class 2 Form
    method 5 5 Count
        Quit method
    bars 0 0 1 0
    item 0 10 10 20 100 data result
    toolbar 1 0 1 Form tools
        2 12 0 24 count | Count | | Form/5 | Count once more
        1 0 0 5 | | | |
        2 13 0 24 off | Off | | Form/5 |
        2 14 0 24 print | Print | | 11005 | Print
class 2 Plain
    item 0 10 10 20 100 data result
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Open window {Plain}
    method 3 3
        Calculate result as con($topwind.$toolbar.$name,'/',$topwind.$toolbar.$controls.$findname('print').$name,'/',$topwind.$toolbar.$controls.$next($topwind.$toolbar.$controls.$first()).$name,'/',$topwind.$toolbar.$buttonchecked,'/',$topwind.$toolbar.$levelflag)
    method 4 4
        Calculate result as con($topwind.$toolbar.$levelflag.$assign(1),'/',$topwind.$toolbar.$levelflag,'/',$topwind.$toolbar.$levelflag.$assign(1),'/',$topwind.$toolbar.$levelflag.$canassign)
    method 5 5
        Calculate result as con($topwind.$toolbar.$levelflag.$assign(2),'/',$topwind.$toolbar.$levelflag)
    method 6 6
        Calculate $topwind.$toolbar.$controls.count.$enabled as 0
        Calculate $topwind.$toolbar.$controls.off.$buttonon as 1
        Calculate $topwind.$toolbar.$controls.count.$controltext as 'Tally'
        Calculate $topwind.$toolbar.$controls.print.$controltip as 'Print it'
        Calculate $topwind.$toolbar.$buttonchecked as 0
        Calculate result as con($topwind.$toolbar.$controls.count.$enabled,'/',$topwind.$toolbar.$controls.off.$buttonon,'/',$topwind.$toolbar.$controls.count.$controltext,'/',$topwind.$toolbar.$controls.print.$controltip,'/',$topwind.$toolbar.$buttonchecked)
    method 8 8
        Calculate result as con($topwind.$toolbar.$controls.0.$enabled.$assign(0),'/',$topwind.$toolbar.$controls.count.$enabled,'/',$topwind.$toolbar.$controls.print.$enabled)
    method 9 9
        Calculate result as con($topwind.$toolbar.$controls.0.$enabled.$assign(1),'/',$topwind.$toolbar.$controls.print.$enabled)
    method 10 10
        Calculate result as con($topwind.$toolbarpos,'/',$topwind.$toolbarpos.$assign(DockLeft),'/',$topwind.$toolbarpos,'/',$topwind.$toolbarpos.$assign(5),'/',$topwind.$toolbarpos)
    method 11 11
        Calculate result as con($topwind.$toolbarpos.$assign(0),'/',$topwind.$toolbarpos)
    method 12 12
        Calculate result as con($topwind.$toolbarpos.$assign(2),'/',$topwind.$toolbarpos)
    method 7 7
        Calculate result as con($topwind.$toolbar.$levelflag,'/',$topwind.$toolbar.$levelflag.$assign(1),'/',$topwind.$toolbar.$buttonchecked)
)";

class WindowToolbarPaths : public NotationTestbed {
protected:
    // The members below are built before this body runs, so the live services are in place when
    // method 1 of Start opens the Form window.
    WindowToolbarPaths() {
        openLibrary(kBandLibrary);
        runMethod("Start", 1);
    }

    ToolbarBand& band() {
        ToolbarBand* band = top().toolbarBand();
        EXPECT_NE(band, nullptr);
        return *band;
    }
    // Gives a copy, so call it again after a change. Positions count from 1 and include the
    // nameless second entry: count is 1, off is 3 and print is 4.
    ToolbarItem control(int index) {
        ToolbarItem item;
        band().toolbar().items().getItem(index, item);
        return item;
    }
    // Asks the window how much room it sets aside for the band. For a band docked at the left,
    // this figure is a width.
    int bandHeight() { return top().bands().height(WindowBands::Band::Toolbar); }
    void closeTop() { top().nativeWindow()->closeWindow(true); }

    // Keep each Scope after the object it installs: members are destroyed in reverse order, so the
    // installation ends while the object still exists.
    RuntimeToolbars toolbars;
    ManagerToolbars live;
    Service<paths::LiveToolbars>::Scope toolbarsInstalled{live};
    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
};

// $next of $first, which is count, gives off: the nameless second entry is passed over. The last
// two values are the starting state that later tests change.
TEST_F(WindowToolbarPaths, TheWindowsToolbarAndItsControlsAreFoundByNameAndInTurn) {
    EXPECT_EQ(run(3), "$toolbar/print/off/1/0");
}

TEST_F(WindowToolbarPaths, LargeButtonsGrowTheBandOnceAndOnlyOneCountsAsTrue) {
    // Measured first, so that the test checks growth and not an absolute size. Method 4 assigns 1
    // twice and both report success, yet the band must end at usual + 13, not usual + 26.
    const int usual = bandHeight();
    EXPECT_EQ(run(4), "1/1/1/1");
    EXPECT_TRUE(band().largeButtons());
    EXPECT_EQ(bandHeight(), usual + 13);
    EXPECT_EQ(band().getContentRect().height(), usual + 13);
    desk.run();
    saveShot("window-toolbar-large-buttons");

    // Assigning 2 reports success but reads back as 0, so it turns large buttons off again.
    EXPECT_EQ(run(5), "1/0");
    EXPECT_FALSE(band().largeButtons());
    EXPECT_EQ(bandHeight(), usual);
}

TEST_F(WindowToolbarPaths, ControlsAreDisabledCheckedAndGivenTextAndTips) {
    EXPECT_EQ(run(6), "0/1/Tally/Print it/0");
    EXPECT_TRUE(control(1).flag(ToolbarItemFlag::Disabled));
    EXPECT_TRUE(control(3).flag(ToolbarItemFlag::Checked));
    EXPECT_EQ(control(1).text.view(), "Tally");
    EXPECT_EQ(control(4).tooltip.view(), "Print it");
    // Control 4 keeps its tip text, but with $buttonchecked at 0 the toolbar has no tooltips and
    // the band must be absent from the withTooltips() list.
    EXPECT_FALSE(band().toolbar().hasTooltips());
    EXPECT_TRUE(std::ranges::find(ToolbarBand::withTooltips(), &band()) == ToolbarBand::withTooltips().end());
}

TEST_F(WindowToolbarPaths, ControlZeroDisablesAndEnablesTheWholeToolbar) {
    // Control 0 stands for the toolbar as a whole, since real controls count from 1. The first
    // value is the outcome of the assignment, and the others show count and print following it.
    EXPECT_EQ(run(8), "1/0/0");
    for (const int index : {1, 3, 4}) EXPECT_TRUE(control(index).flag(ToolbarItemFlag::Disabled)) << index;
    EXPECT_EQ(run(9), "1/1");
    for (const int index : {1, 3, 4}) EXPECT_FALSE(control(index).flag(ToolbarItemFlag::Disabled)) << index;
}

TEST_F(WindowToolbarPaths, AWindowWithoutABandHasAToolbarWithNoControls) {
    runMethod("Start", 2);
    EXPECT_EQ(top().toolbarBand(), nullptr);
    // Without a band the properties read as 0, and assigning $levelflag is refused with 0.
    EXPECT_EQ(run(7), "0/0/0");
}

TEST_F(WindowToolbarPaths, TheBandMovesToAnotherEdgeAndGoesWhileTheFieldsKeepTheirRoom) {
    const int across = bandHeight();
    const ScreenRect frame = top().nativeWindow()->getRect();
    // A position past the right edge is refused.
    EXPECT_EQ(run(10), "DockTop/1/DockLeft/0/DockLeft");
    ASSERT_EQ(band().position(), ToolbarPosition::Left);
    const int down = bandHeight();
    EXPECT_EQ(band().getContentRect().left, 0);
    const ScreenRect moved = top().nativeWindow()->getRect();
    // The frame gives back the height the band took along the top and gains the width it takes at
    // the left, so the fields keep the same room.
    EXPECT_EQ(moved.width(), frame.width() + down);
    EXPECT_EQ(moved.height(), frame.height() - across);
    desk.run();
    saveShot("window-toolbar-moved-left");

    EXPECT_EQ(run(11), "1/DockNone");
    EXPECT_EQ(top().toolbarBand(), nullptr);
    EXPECT_EQ(top().nativeWindow()->getRect().width(), frame.width());
    // The band is made again from the class's toolbar.
    EXPECT_EQ(run(12), "1/DockBottom");
    EXPECT_EQ(band().position(), ToolbarPosition::Bottom);
    EXPECT_EQ(band().toolbar().items().count(), 4);
    EXPECT_EQ(top().nativeWindow()->getRect().height(), frame.height());

    // A class without a toolbar gets no band.
    runMethod("Start", 2);
    // The assignment still reports 1, so only reading $toolbarpos back shows that nothing was
    // docked.
    EXPECT_EQ(run(12), "1/DockNone");
}

TEST_F(WindowToolbarPaths, KeptItemsOfAClosedWindowStayGoneWhenAnotherWindowOpens) {
    paths::LiveWindow* window = windows.openWindows().front();
    const auto toolbar = paths::makeWindowToolbarItem(window);
    const auto count = paths::makeToolbarControlItem(window->toolbarBand(), 1);
    EXPECT_EQ(ask(*toolbar, 212), "0");
    EXPECT_EQ(ask(*count, paths::property::kName), "count");
    closeTop();
    // The second window is of the same class and opens before the kept items are asked. An item
    // that turned to whatever window is open now would answer count and change the new band;
    // instead its name becomes 1, the number it was made with.
    runMethod("Start", 1);
    EXPECT_EQ(ask(*count, paths::property::kName), "1");
    EXPECT_EQ(ask(*count, 256), "");
    assign(*toolbar, 212, 1);
    EXPECT_FALSE(band().largeButtons());
}

TEST_F(WindowToolbarPaths, AClosedWindowsToolbarIsThatOfTheOpenWindowOfTheClassThatAsks) {
    const auto gone = paths::makeWindowInstanceItem(*windows.openWindows().front());
    closeTop();
    runMethod("Start", 1);
    // Asked from a method of another class, the closed window has no toolbar.
    currentEvaluationScope() = makeScopeRef(library, library->findClass("Start", {})->number);
    // The toolbar child is made again under each scope, so the two assignments differ only in the
    // class that asks.
    assign(*gone->makeChild(paths::kWindowToolbar), 212, 1);
    EXPECT_FALSE(band().largeButtons());
    // Asked from a method of its own class, it has the toolbar of the window of that class that is open now.
    currentEvaluationScope() = makeScopeRef(library, top().classNumber());
    assign(*gone->makeChild(paths::kWindowToolbar), 212, 1);
    EXPECT_TRUE(band().largeButtons());
    // The evaluation scope outlives this test's objects, so it is cleared here.
    currentEvaluationScope() = {};
}

/// What lies under the pointer in the window's toolbar band is the control's field, which the notation names as the
/// control of the window's toolbar; a change to the control shows in the field made again.
TEST_F(WindowToolbarPaths, AControlUnderThePointerInTheBandIsAFieldThatTheNotationNames) {
    // The item rectangle is relative to the toolbar's container, so it is moved by the band's
    // content origin before the window is asked what lies there. The 3 pixels added below keep the
    // point off the control's corner.
    const ScreenRect print = band().toolbar().itemRectInContainer(4).translated(band().getContentRect().topLeft());
    ScreenObject* under = top().objectAt({print.left + 3, print.top + 3}, HitMode::Cursor);
    ASSERT_TRUE(asField(under));
    const auto item = toolbarControlItemOf(under);
    ASSERT_TRUE(item);
    EXPECT_EQ(ask(*item, paths::property::kName), "print");
    EXPECT_TRUE(item->isSame(*paths::makeToolbarControlItem(windows.openWindows().front()->toolbarBand(), 4)));

    EXPECT_EQ(run(6), "0/1/Tally/Print it/0");
    const ScreenRect count = band().toolbar().itemRectInContainer(1).translated(band().getContentRect().topLeft());
    ScreenObject* tally = top().objectAt({count.left + 3, count.top + 3}, HitMode::Cursor);
    ASSERT_TRUE(asField(tally));
    EXPECT_TRUE(tally->isDisabled());
}

}  // namespace
}  // namespace pardo
