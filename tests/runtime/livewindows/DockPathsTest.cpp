#include <gtest/gtest.h>

#include "NotationTestbed.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/livewindows/ManagerToolbars.h"
#include "runtime/notation/live/DockItems.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarCombo.h"
#include "runtime/shell/toolbars/ToolbarCommands.h"
#include "runtime/shell/toolbars/ToolbarObjects.h"
#include "runtime/shell/toolbars/ToolbarPainting.h"
#include "runtime/widgets/help/HelpManager.h"

namespace pardo {
namespace {

using enum ToolbarPosition;

/// Two toolbars, each the first of its dock, and methods that reach the docks, toolbars and controls by notation.
const std::string kDockLibrary = R"lib(library variables
    Library variable result (Character 255) = ""
    Library variable towns (List)
    Library variable town (Character 20) = ""
    Library variable county (Character 20) = ""
class 5 Tools
    method 1 1 Count
        Help heading (Short help) {Counting is off}
        Help heading {Count the items}
        Quit method
    toolbar 1 1 1 Editing
        2 12 0 24 count | Count | | Tools/1 | Count once more
        1 0 0 5 |  |  |  |
        2 13 0 24 print | | | 11005 | Print
class 5 Places
    toolbar 2 0 0 Places
        2 20 0 24 home | | | 11007 | Home
class 5 Towns
    toolbar 2 0 0 Towns
        5 0 0 70 town | | towns | 11008 | Town
class 5 Start
    method 1 1
        Show docking area {1}
        Show docking area {2}
        Install toolbar {Tools}
        Install toolbar {Places}
    method 2 2
        Calculate result as con($runtime.$toolbarpos.$findident(1).$name,'/',$runtime.$toolbarpos.DockTop.$toolbars.$findname('Editing').$name,'/',$runtime.$toolbarpos.DockBottom.$toolbars.$first().$name,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$dockpos,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$floating.$canassign)
    method 3 3
        Calculate $runtime.$toolbarpos.DockBottom.$visible as 0
        Calculate $runtime.$toolbarpos.DockTop.$levelflag as 1
        Calculate $runtime.$toolbarpos.DockTop.$dockable as 2
        Calculate result as con($runtime.$toolbarpos.DockBottom.$visible,'/',$runtime.$toolbarpos.DockTop.$levelflag,'/',$runtime.$toolbarpos.DockTop.$dockable)
    method 4 4
        Calculate $runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.count.$enabled as 0
        Calculate $runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.count.$buttonon as 1
        Calculate $runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.count.$controltext as 'Tally'
        Calculate $runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.print.$controltip as 'Print it'
        Calculate result as con($runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.count.$enabled,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.count.$buttonon,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.count.$controltext,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.print.$controltip)
    method 5 5
        Calculate result as con($runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.$next($runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.$first()).$name,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.$findident(3).$controlnumber,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$controls.$findident(3).$controlnumber.$canassign)
    method 6 6
        Calculate $runtime.$toolbarpos.DockTop.$toolbars.Editing.$buttonstate as 0
        Calculate $runtime.$toolbarpos.DockTop.$toolbars.Editing.$buttonchecked as 2
        Calculate result as con($runtime.$toolbarpos.DockTop.$toolbars.Editing.$buttonstate,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$buttonchecked)
    method 7 7
        Remove toolbar {Tools}
    method 9 9
        Calculate result as con($runtime.$toolbarpos.DockTop.$toolbars.Editing.$visible.$assign(0),'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$visible,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$visible.$canassign)
    method 10 10
        Calculate result as con($runtime.$toolbarpos.DockTop.$toolbars.Editing.$visible.$assign(1),'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$visible)
    method 8 8
        Calculate result as con($runtime.$toolbarpos.DockTop.$toolbars.Editing.$name,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$dockpos,'/',$runtime.$toolbarpos.DockTop.$toolbars.Editing.$floating,'/',$runtime.$toolbarpos.DockBottom.$toolbars.Editing.$dockpos)
    method 11 11
        Calculate result as con($runtime.$toolbarstyle,'/',$runtime.$toolbarstyle.$canassign,'/',$runtime.$toolbarstyle.$assign(1),'/',$runtime.$toolbarstyle)
    method 12 12
        Calculate result as con($runtime.$toolbarstyle.$assign(3),'/',$runtime.$toolbarstyle.$assign(0),'/',$runtime.$toolbarstyle)
    method 13 13
        Set current list towns
        Define list {town,county}
        Add line to list {('Visby','Gotland')}
        Add line to list {('Lund','Skane')}
        Install toolbar {Towns}
    method 16 16
        Calculate result as $runtime.$toolbarpos.DockBottom.$toolbars.Towns.$controls.town.$controlvalue
    method 14 14
        Calculate $runtime.$toolbarpos.DockBottom.$toolbars.Towns.$controls.town.$controlvalue as "con(town,' - ',county)"
        Calculate result as $runtime.$toolbarpos.DockBottom.$toolbars.Towns.$controls.town.$controlvalue
    method 15 15
        Calculate $runtime.$toolbarpos.DockBottom.$toolbars.Towns.$controls.town.$controlvalue as 'con(town,'
        Calculate result as $runtime.$toolbarpos.DockBottom.$toolbars.Towns.$controls.town.$controlvalue
)lib";

class DockPaths : public NotationTestbed {
protected:
    DockPaths() {
        registerToolbarCommands();
        registerListCommands();
        openLibrary(kDockLibrary);
        runMethod("Start", 1);
    }

    ToolbarManager& manager() { return toolbarManager(); }
    /// The object under a point of the top dock's window, disabled or not, as the mouse functions find it.
    ScreenObject* objectInTopDock(ScreenPoint point) {
        NativeWindow* window = dynamic_cast<RuntimeToolbarHost&>(toolbarHost()).windowOf(manager().dock(Top));
        auto* dock = window ? dynamic_cast<WindowObject*>(window->windowObject()) : nullptr;
        return dock ? dock->objectAt(point, HitMode::Cursor) : nullptr;
    }
    ToolbarItem control(int index) {
        ToolbarItem item;
        manager().findToolbarByName("Editing")->items().getItem(index, item);
        return item;
    }

    RuntimeToolbars toolbars;
    ManagerToolbars live;
    Service<paths::LiveToolbars>::Scope liveInstalled{live};
};

TEST_F(DockPaths, DocksAndTheirToolbarsAreFoundByNameAndNumber) {
    EXPECT_EQ(run(2), "DockTop/Editing/Places/1/0");
}

TEST_F(DockPaths, ADockIsHiddenGivenLargeButtonsAndOnlyOneCountsAsTrue) {
    EXPECT_EQ(run(3), "0/1/0");
    EXPECT_FALSE(manager().dock(Bottom).isVisible());
    EXPECT_TRUE(manager().dock(Top).largeButtons());
    EXPECT_FALSE(manager().dock(Top).acceptsDocking());
}

TEST_F(DockPaths, ControlsAreDisabledCheckedAndGivenTextAndTips) {
    EXPECT_EQ(run(4), "0/1/Tally/Print it");
    EXPECT_TRUE(control(1).flag(ToolbarItemFlag::Disabled));
    EXPECT_TRUE(control(1).flag(ToolbarItemFlag::Checked));
    EXPECT_EQ(control(1).text.view(), "Tally");
    EXPECT_EQ(control(3).tooltip.view(), "Print it");
}

TEST_F(DockPaths, TheNextControlPassesOverSeparatorsAndTheNumberIsReadOnly) {
    EXPECT_EQ(run(5), "print/3/0");
}

TEST_F(DockPaths, AToolbarIsFoundByNameInItsDockAndWhereItFloats) {
    EXPECT_EQ(run(8), "Editing/1/0/");
    manager().toggleFloating(*manager().findToolbarByName("Editing"));
    EXPECT_EQ(run(8), "Editing/7/1/7");
    manager().toggleFloating(*manager().findToolbarByName("Editing"));
    EXPECT_EQ(run(8), "Editing/1/0/");
}

TEST_F(DockPaths, AHiddenToolbarKeepsItsPlaceButShowsNoControl) {
    const ScreenRect print = manager().findToolbarByName("Editing")->itemRectInContainer(3);
    const ScreenPoint onPrint{print.left + 4, print.top + 4};
    EXPECT_EQ(run(9), "1/0/1");
    EXPECT_FALSE(asField(objectInTopDock(onPrint)));
    EXPECT_EQ(manager().findToolbarByName("Editing")->itemRectInContainer(3), print);
    EXPECT_EQ(run(10), "1/1");
    EXPECT_TRUE(asField(objectInTopDock(onPrint)));
}

TEST_F(DockPaths, AToolbarStopsFloatingAndShowingTips) {
    EXPECT_EQ(run(6), "0/0");
    EXPECT_FALSE(manager().findToolbarByName("Editing")->isFloatable());
    EXPECT_FALSE(manager().findToolbarByName("Editing")->hasTooltips());
}

TEST_F(DockPaths, ToolbarsOfTheSameNumberInTwoDocksAreNotTheSame) {
    const paths::ToolbarPlace top{live.dock(1), 1};
    const paths::ToolbarPlace bottom{live.dock(2), 1};
    const auto editing = paths::makeDockedToolbarItem(top);
    EXPECT_TRUE(editing->isSame(*paths::makeDockedToolbarItem(top)));
    EXPECT_FALSE(editing->isSame(*paths::makeDockedToolbarItem(bottom)));
    EXPECT_FALSE(paths::makeToolbarControlItem(top, 1)->isSame(*paths::makeToolbarControlItem(bottom, 1)));
}

TEST_F(DockPaths, AKeptToolbarItemAnswersAsGoneOnceItsToolbarIsRemoved) {
    const auto editing = paths::makeDockedToolbarItem({live.dock(1), 1});
    const auto count = paths::makeToolbarControlItem({live.dock(1), 1}, 1);
    EXPECT_EQ(ask(*editing, paths::property::kName), "Editing");
    EXPECT_EQ(ask(*count, paths::property::kName), "count");
    runMethod("Start", 7);
    EXPECT_EQ(ask(*editing, paths::property::kName), "1");
    EXPECT_EQ(ask(*count, paths::property::kName), "1");
    EXPECT_EQ(ask(*count, 256), "");
}

/// The pointer over a control that runs a method shows the method's help heading that suits the control's state; a
/// control that runs a command shows none.
TEST_F(DockPaths, AControlThatRunsAMethodShowsItsHelpHeading) {
    ToolbarHelpLine helpLine;
    Service<ToolbarHelp>::Scope helping{helpLine};
    HelpManager& help = HelpManager::instance();
    help.reset();
    Toolbar& editing = *manager().findToolbarByName("Editing");
    const ScreenRect count = editing.itemRectInContainer(1).translated(manager().dock(Top).rect().topLeft());
    windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = {count.left + 5, count.top + 5}});
    desk.run();
    EXPECT_TRUE(manager().isPointedControl(&editing, 1));
    EXPECT_EQ(help.currentText(), "Count the items");
    manager().pointerOver(&editing, 3);  // a command
    EXPECT_EQ(help.currentText(), "");
    editing.setAllDisabled(true);
    manager().pointerOver(&editing, 1);
    EXPECT_EQ(help.currentText(), "Counting is off");
    manager().pointerOver(nullptr, 0);
    EXPECT_EQ(help.currentText(), "");
    help.reset();
}

/// The toolbar style changes only while no dock shows; the flat style gives a floatable toolbar its grip.
TEST_F(DockPaths, TheToolbarStyleChangesOnlyWhileNoDockShows) {
    Toolbar& editing = *manager().findToolbarByName("Editing");
    EXPECT_EQ(run(11), "0/0/0/0");
    manager().hideDock(Top);
    manager().hideDock(Bottom);
    EXPECT_EQ(run(11), "0/1/1/1");
    EXPECT_TRUE(editing.look().isFlat());
    EXPECT_TRUE(editing.hasGrip());
    EXPECT_EQ(editing.extent(), 6 + 24 + 5 + 3 + 24 + 6 + 5);  // the flat start, an etched separator, the grip
    EXPECT_EQ(run(12), "0/1/0");
    EXPECT_FALSE(editing.hasGrip());
}

/// What lies under the pointer in a dock is a control.s field, which the notation names as the toolbar's control;
/// a change to the control shows in the field made again in the same dock window.
TEST_F(DockPaths, AControlUnderThePointerIsAFieldThatTheNotationNames) {
    Toolbar& editing = *manager().findToolbarByName("Editing");
    const ScreenRect print = editing.itemRectInContainer(3);
    ScreenObject* under = objectInTopDock({print.left + 4, print.top + 4});
    ASSERT_TRUE(asField(under));
    EXPECT_EQ(under->objectKind(), kToolbarButtonKind);
    const auto item = toolbarControlItemOf(under);
    ASSERT_TRUE(item);
    EXPECT_EQ(ask(*item, paths::property::kName), "print");
    EXPECT_TRUE(item->isSame(*paths::makeToolbarControlItem({live.dock(1), 1}, 3)));
    EXPECT_FALSE(toolbarControlItemOf(nullptr));

    EXPECT_EQ(run(4), "0/1/Tally/Print it");
    const ScreenRect count = editing.itemRectInContainer(1);
    ScreenObject* tally = objectInTopDock({count.left + 4, count.top + 4});
    ASSERT_TRUE(asField(tally));
    EXPECT_TRUE(tally->isDisabled());
}

/// A combo box's value is its current line worked out by its choice, a calculation over the list's columns; a text
/// that is no calculation leaves the choice as it was.
TEST_F(DockPaths, AComboShowsItsCurrentLineByTheCalculationGivenAsItsValue) {
    runMethod("Start", 13);
    ToolbarCombo* towns = manager().findToolbarByName("Towns")->combo(1);
    ASSERT_TRUE(towns);
    ASSERT_EQ(towns->lineCount(), 2);
    ASSERT_TRUE(towns->choose(2));
    EXPECT_EQ(run(16), "Lund");
    EXPECT_EQ(run(14), "Lund - Skane");
    EXPECT_EQ(towns->lineText(1), "Visby - Gotland");
    EXPECT_EQ(run(15), "Lund - Skane");
    EXPECT_EQ(towns->choice(), "con(town,' - ',county)");
}

}  // namespace
}  // namespace pardo
