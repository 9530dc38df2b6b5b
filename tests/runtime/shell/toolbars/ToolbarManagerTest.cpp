/*
 * Drives the toolbar manager through installing, docking, floating, dragging, tooltips, drop-downs
 * and editing, with toolbars read from a library text. Tests on the Toolbars fixture put a
 * recording host in the application's place and read from its log what the toolbars asked for.
 * Many others start the program's own RuntimeToolbars on an offscreen desk, feed it scripted
 * pointer input and look at the windows, pixels and commands that come of it. In both, the
 * services are in place before the manager is used, and tests that click drain the main queue to
 * let the commands arrive.
 */
#include "runtime/shell/toolbars/ToolbarManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "../../widgets/ScriptedInput.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/ShellServices.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/toolbars/IconFile.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarEditing.h"
#include "runtime/shell/toolbars/ToolbarHost.h"
#include "runtime/shell/toolbars/ToolbarObjects.h"
#include "runtime/shell/toolbars/ToolbarPainting.h"
#include "runtime/widgets/dragging/ScreenOverlay.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

using enum ToolbarPosition;

// An item's line gives its kind, icon, flags and width, then its name, text, list, action and
// tooltip. Kind 1 is a separator, 2 a push button, 3 a check button, 4 a radio button and 5 a
// combo box. An action is a class with its method, as in Tools/1, or a number 11000 above the
// command that it runs, so 11005 runs command 5. A toolbar's first number is the dock that it goes
// to when none is asked for. Two toolbars share the title Editing, so installing one replaces the
// other.
constexpr std::string_view kLibraryText =
    "library variables\n"
    "    Library variable towns (List) = \"\"\n"
    "    Library variable town (Character 20) = \"\"\n"
    "    Library variable county (Character 20) = \"\"\n"
    "class 5 Tools\n"
    "    method 1 1 Count\n"
    "        Quit method\n"
    "    toolbar 1 1 1 Editing\n"
    "        2 12 0 24 count | Count | | Tools/1 | Count once more\n"
    "        1 0 0 5 |  |  |  |\n"
    "        2 13 0 24 print | | | 11005 | Print\n"
    "        2 14 0 24 quiet | | | 11006 |\n"
    "class 5 Other tools\n"
    "    toolbar 2 0 0 Editing\n"
    "        2 20 0 24 other | | | 11007 | Other\n"
    "class 5 Places\n"
    "    toolbar 1 0 0 Places\n"
    "        5 0 0 70 town | | towns | 11008 | Town\n"
    "        5 0 0 70 nowhere | | no such list | 11009 |\n"
    "class 5 Files\n"
    "    toolbar 1 0 0 Files\n"
    "        2 101 0 24 new | New | | 11001 | New\n"
    "        2 102 0 24 open | Open | | 11002 |\n"
    "        2 103 1 24 save | Save | | 11003 |\n"
    "class 5 Modes\n"
    "    toolbar 1 0 0 Modes\n"
    "        3 104 0 24 bold | | | 11010 |\n"
    "        4 105 0 24 left | | | 11011 |\n"
    "        4 106 4 24 centre | | | 11012 |\n"
    "        4 107 4 24 right | | | 11013 |\n"
    "        1 0 0 5 |  |  |  |\n"
    "        4 108 4 24 alone | | | 11014 |\n";

/// Runs what the toolbars' windows posted to the main queue.
void runQueue() {
    // The loop also ends when runOne() returns false, even with events left in the queue.
    while (!mainEventQueue().isEmpty() && mainEventQueue().runOne()) {
    }
}

/// The application around the toolbars: a 640 by 480 work area and a log of what the toolbars ask of it.
class RecordingHost : public ToolbarHost {
public:
    ScreenRect workArea() const override { return area; }
    void toolbarsChanged() override { ++changes; }
    // Showing, hiding or resizing the top or left dock arrives here as the distance that the
    // application's windows must move. No window moves in these tests; the distance is just
    // logged.
    void moveWindows(int dx, int dy) override { log.push_back(fmt::format("windows by {},{}", dx, dy)); }
    // Command 6 is the action of the button named quiet, so running that button must leave no
    // trace in the log.
    bool isCommandAvailable(int command) override { return command != 6; }
    void postCommand(int command) override { log.push_back(fmt::format("command {}", command)); }
    void postMethod(const ClassRef& owner, int32_t method, int control) override {
        log.push_back(
            fmt::format("method {}/{} of control {}", owner.library->className(owner.number).view(), method, control));
    }
    std::vector<std::string> log;
    // Starts as the default host's work area. A test that plays a resized main window changes it
    // first and then calls mainWindowResized(), as the docks are placed by it.
    ScreenRect area = ToolbarHost().workArea();
    int changes = 0;
};

/// A library built from the text above.
class ToolbarLibrary : public test::DataFileTest {
protected:
    ToolbarLibrary() {
        // The members declared below are initialised before this body runs, so the record contexts
        // and the library object exist when the text is built into the file.
        test::require(library.open(path.native(), {}, {.create = true}));
        test::buildLibraryText(library, kLibraryText);
    }

    // A name that finds no class fails the test and gives 0 as the class number.
    ClassNumber classNamed(std::string_view name) {
        const auto listed = findToolbarClass(library, name);
        EXPECT_TRUE(listed) << name;
        return listed ? listed->number : 0;
    }

    /// The towns list, its one column bound to the town variable.
    void fillTowns(std::initializer_list<const char*> names) {
        // The names are looked up in this library's scope. An assertion that fails from here on
        // leaves this function and not the test that called it.
        const ItemScope scope{.library = &library};
        const auto towns = itemNames().findItemByName(scope, "towns", {});
        const auto town = itemNames().findItemByName(scope, "town", {});
        ASSERT_TRUE(towns && town);
        ListValue& list = itemValuePointer(*towns, true)->getList();
        // The column is defined before its cells are filled. Rows and columns count from 1, and
        // setCellGrowing() adds the row that it needs.
        list.defineColumn(1, *town, {DataType::Character, 0, 20});
        int32_t row = 0;
        for (const char* name : names) ASSERT_EQ(list.setCellGrowing(++row, 1, Value::ofText(name)), ErrorCode::None);
    }

    // With dock 0 the toolbar goes to the dock of its description; 1 to 4 ask for the top, bottom,
    // left or right dock. Do not use the reference after installing another toolbar with the same
    // title, which takes this one's place.
    Toolbar& install(ToolbarManager& manager, std::string_view name, int dock = 0) {
        Toolbar* toolbar = manager.installClassToolbar(library, classNamed(name), dock);
        EXPECT_TRUE(toolbar);
        return *toolbar;
    }

    /// The library's variables live in the record contexts, where a combo box finds its list.
    struct Started {
        // As the first of the members, this starts the contexts before the library is made and
        // stops them after it is destroyed. Copying is ruled out because the copy's end would stop
        // them a second time.
        Started() { startRecordContexts(); }
        ~Started() { stopRecordContexts(); }
        Started(const Started&) = delete;
        Started& operator=(const Started&) = delete;
    } started;
    DataClient& client = dataClient();
    MethodEngineServices services{client};
    LibraryFile library{client};
};

// The manager with the recording host behind it. The order of the members matters: the host is
// installed before the manager is made and taken out after the manager is destroyed, so the
// manager finds this host for as long as it lives.
class Toolbars : public ToolbarLibrary {
protected:
    Toolbar& install(std::string_view name, int dock = 0) { return ToolbarLibrary::install(manager, name, dock); }

    RecordingHost host;
    Service<ToolbarHost>::Scope hosting{host};
    ToolbarManager manager;
};

TEST_F(Toolbars, AClassToolbarInstallsInEachDockAndReplacesOneOfItsName) {
    // The top dock moves the windows down by 32 and the left one moves them right by 34. The
    // bottom and right docks leave them where they are, so four docks give two log entries.
    for (const ToolbarPosition position : {Top, Bottom, Left, Right}) manager.showDock(position);
    EXPECT_EQ(host.log, (std::vector<std::string>{"windows by 0,32", "windows by 34,0"}));
    // The top dock spans the work area; the side docks fit between the top and bottom ones.
    EXPECT_EQ(manager.dock(Top).rect(), (ScreenRect{-1, -1, 641, 31}));
    // The docks overhang the work area by a pixel. The bottom one, 32 high, therefore runs from
    // 449 to 481 although the work area ends at 480.
    EXPECT_EQ(manager.dock(Bottom).rect(), (ScreenRect{-1, 449, 641, 481}));
    EXPECT_EQ(manager.dock(Left).rect(), (ScreenRect{-1, 31, 33, 449}));
    EXPECT_EQ(manager.dock(Right).rect(), (ScreenRect{607, 31, 641, 449}));
    // What is left begins at the inner edges of the left and top docks, 33 and 31. On the right it
    // ends at 605, two pixels before the dock's edge at 607.
    EXPECT_EQ(manager.excludeDocks({0, 0, 640, 480}), (ScreenRect{33, 31, 605, 449}));
    // The rectangle's left of 10 lies under the left dock and moves by that dock's 34 to 44. Its
    // top of 40 is already below the top dock's edge at 31 and stays.
    EXPECT_EQ(manager.offsetForDocks({10, 40, 100, 100}), (ScreenRect{44, 40, 134, 100}));

    for (const int dock : {1, 2, 3, 4}) {
        Toolbar& toolbar = install("Tools", dock);
        ASSERT_EQ(toolbar.container(), &manager.dock(static_cast<ToolbarPosition>(dock)));
        EXPECT_EQ(manager.findToolbarByName("Editing"), &toolbar);  // the one before it has gone
        EXPECT_EQ(manager.dock(static_cast<ToolbarPosition>(dock)).toolbars().size(), 1u);
        EXPECT_EQ(toolbar.items().count(), 4);
    }
    // Four toolbars were installed one after another, yet the one that is left answers to number
    // 1.
    EXPECT_EQ(manager.findToolbarByNumber(1), manager.findToolbarByName("Editing"));
    const Toolbar& upright = *manager.findToolbarByName("Editing");
    // In the right dock the toolbar lies 2 pixels in. Three buttons of 22, a separator of 5 and 14
    // for the ends make it 85 long, so it ends at 87.
    EXPECT_EQ(upright.rectInContainer(), (ScreenRect{2, 2, 36, 2 + 8 + 22 + 5 + 22 + 22 + 6}));

    // Another class's toolbar of the same name replaces it too, in the dock of its description.
    Toolbar& other = install("Other tools");
    EXPECT_EQ(other.container(), &manager.dock(Bottom));
    EXPECT_FALSE(manager.dock(Right).hasToolbars());
    EXPECT_EQ(other.items().count(), 1);
}

TEST_F(Toolbars, TheDocksFollowANewSizeOfTheMainWindowAndAnOpenDropDownCloses) {
    fillTowns({"Visby", "Lund"});
    for (const ToolbarPosition position : {Top, Bottom, Left, Right}) manager.showDock(position);
    manager.openDropDown(install("Places"), 1);
    ASSERT_TRUE(manager.isDropDownOpen());
    host.area = {0, 0, 800, 600};
    manager.mainWindowResized();
    EXPECT_FALSE(manager.isDropDownOpen());
    EXPECT_EQ(manager.dock(Top).rect(), (ScreenRect{-1, -1, 801, 31}));
    EXPECT_EQ(manager.dock(Bottom).rect(), (ScreenRect{-1, 569, 801, 601}));
    EXPECT_EQ(manager.dock(Left).rect(), (ScreenRect{-1, 31, 33, 569}));
    EXPECT_EQ(manager.dock(Right).rect(), (ScreenRect{767, 31, 801, 569}));
    // What shows the docks follows them, also when the docks are all that changed.
    const int changes = host.changes;
    host.area = {0, 0, 700, 500};
    manager.mainWindowResized();
    // No drop-down is open for this second resize, so the one report to the host comes from the
    // docks alone.
    EXPECT_EQ(host.changes, changes + 1);
    EXPECT_EQ(manager.dock(Top).rect(), (ScreenRect{-1, -1, 701, 31}));
}

TEST_F(Toolbars, AComboDropsTheLinesOfItsListAndAChosenLineRunsItsAction) {
    fillTowns({"Visby", "Lund", "Umea"});
    manager.showDock(Top);
    Toolbar& toolbar = install("Places");
    ToolbarCombo* towns = toolbar.combo(1);
    ASSERT_NE(towns, nullptr);
    EXPECT_EQ(toolbar.combo(3), nullptr);  // no such item
    EXPECT_EQ(towns->lineCount(), 3);
    EXPECT_EQ(towns->lineText(2), "Lund");
    EXPECT_EQ(towns->currentLine(), ToolbarCombo::kNoLine);
    EXPECT_EQ(towns->shownText(), "");
    // loadChoice() tells whether the combo box can use the text: town is the item behind the
    // list's column, while the next text is refused.
    EXPECT_TRUE(towns->loadChoice("town"));
    EXPECT_FALSE(towns->loadChoice("nothing of the list"));

    manager.openDropDown(toolbar, 1);
    // An item's rectangle is relative to its dock, so the dock's corner is added to get its place
    // on the screen. The drop-down hangs from the control's lower left corner, as wide as the
    // combo box, and is two pixels higher than its three lines.
    const ScreenRect control = toolbar.itemRectInContainer(1).translated(manager.dock(Top).rect().topLeft());
    ASSERT_TRUE(manager.isDropDownOpen());
    EXPECT_EQ(manager.dock(DropDown).rect(),
              ScreenRect::ofSize(control.left, control.bottom, 70, 3 * ToolbarManager::kDropDownLineHeight + 2));
    EXPECT_EQ(manager.dropDownCombo(), towns);
    manager.chooseDropDownLine(2);
    EXPECT_FALSE(manager.isDropDownOpen());
    EXPECT_FALSE(manager.dock(DropDown).isVisible());
    EXPECT_EQ(towns->currentLine(), 2);
    EXPECT_EQ(towns->shownText(), "Lund");
    // The action 11008 comes out as command 8. It stays the last entry through the steps below,
    // because the second combo box has no lines to choose and so its 11009 does not run.
    EXPECT_EQ(host.log.back(), "command 8");

    // A list that the combo's name does not find offers nothing, and nothing runs.
    ToolbarCombo* nowhere = toolbar.combo(2);
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(nowhere->lineCount(), 0);
    manager.openDropDown(toolbar, 2);
    manager.chooseDropDownLine(1);
    EXPECT_EQ(host.log.back(), "command 8");

    // The choice that the combo box was given stays through a rebuild and a refresh of the toolbar.
    const ItemScope scope{.library = &library};
    ListValue& lines = itemValuePointer(*itemNames().findItemByName(scope, "towns", {}), true)->getList();
    // Binds county to the list as a second column, after which the combo box takes it as its
    // choice.
    lines.defineColumn(2, *itemNames().findItemByName(scope, "county", {}), {DataType::Character, 0, 20});
    ASSERT_TRUE(toolbar.combo(1)->loadChoice("county"));
    toolbar.setAllDisabled(true);
    manager.refreshControls(library, classNamed("Places"), true);
    // The combo box is asked for again here, so the check does not depend on a pointer from before
    // the rebuild.
    EXPECT_EQ(toolbar.combo(1)->choice(), "county");

    // The drop-down goes with its toolbar.
    manager.openDropDown(toolbar, 1);
    manager.removeLibraryToolbars(library);
    EXPECT_FALSE(manager.isDropDownOpen());
    EXPECT_EQ(manager.dropDownCombo(), nullptr);
}

TEST_F(Toolbars, AComboShowsItsChoiceCalculatedForEachLineAndRefusesATextThatIsNoCalculation) {
    const ItemScope scope{.library = &library};
    ListValue& lines = itemValuePointer(*itemNames().findItemByName(scope, "towns", {}), true)->getList();
    lines.defineColumn(1, *itemNames().findItemByName(scope, "town", {}), {DataType::Character, 0, 20});
    lines.defineColumn(2, *itemNames().findItemByName(scope, "county", {}), {DataType::Character, 0, 20});
    const std::pair<const char*, const char*> rows[] = {{"Visby", "Gotland"}, {"Lund", "Skane"}};
    // row goes up in the second call, after the town is stored, so a town and its county land in
    // the same row.
    for (int32_t row = 1; const auto& [town, county] : rows) {
        ASSERT_EQ(lines.setCellGrowing(row, 1, Value::ofText(town)), ErrorCode::None);
        ASSERT_EQ(lines.setCellGrowing(row++, 2, Value::ofText(county)), ErrorCode::None);
    }
    manager.showDock(Top);
    ToolbarCombo& towns = *install("Places").combo(1);

    // Without a text of its own the combo box shows the item behind the list's first column.
    EXPECT_EQ(towns.choice(), "town");
    EXPECT_EQ(towns.lineText(2), "Lund");

    ASSERT_TRUE(towns.loadChoice("con(town,' - ',county)"));
    EXPECT_EQ(towns.choice(), "con(town,' - ',county)");
    EXPECT_EQ(towns.lineText(1), "Visby - Gotland");
    EXPECT_EQ(towns.lineText(2), "Lund - Skane");
    // A line past the end of the list gives an empty text and no error, as shownText() does until
    // a line is chosen.
    EXPECT_EQ(towns.lineText(3), "");
    EXPECT_EQ(towns.shownText(), "");  // no current line
    ASSERT_TRUE(towns.choose(2));
    EXPECT_EQ(towns.shownText(), "Lund - Skane");
    EXPECT_EQ(towns.lineText(1), "Visby - Gotland");
    EXPECT_EQ(towns.currentLine(), 2);  // working out another line leaves the current one

    // A call left open, two operators in a row and a quote without its end. A refused text must
    // leave the choice and the shown line as they were, so that a mistyped calculation does not
    // empty a working combo box.
    for (const std::string_view refused : {"con(town,", "town +* 2", "'unclosed"}) {
        EXPECT_FALSE(towns.loadChoice(refused)) << refused;
        EXPECT_EQ(towns.choice(), "con(town,' - ',county)") << refused;
        EXPECT_EQ(towns.shownText(), "Lund - Skane") << refused;
    }
    ASSERT_TRUE(towns.loadChoice(""));
    EXPECT_EQ(towns.choice(), "town");
    EXPECT_EQ(towns.shownText(), "Lund");
}

/// The application in a flat toolbar style.
class FlatHost : public RecordingHost {
public:
    int toolbarStyle() const override { return 1; }
};

TEST_F(ToolbarLibrary, InTheFlatStyleOnlyAnEnabledUncheckedButtonBecomesTheHotControl) {
    FlatHost flat;
    // The two hosts stand for the application in turn. The flat one is installed before the
    // manager is made, and the classic one below takes its place for the rest of the test.
    Service<ToolbarHost>::Scope hosting{flat};
    ToolbarManager manager;
    manager.showDock(Top);
    Toolbar& toolbar = install(manager, "Tools");
    manager.setHotControl(&toolbar, 1);
    EXPECT_TRUE(manager.isHotControl(toolbar, 1));
    // Item 1 is hot at this point. Asking for an item that cannot be hot clears it, and does not
    // leave the old one raised.
    manager.setHotControl(&toolbar, 2);  // a separator
    EXPECT_FALSE(manager.hasHotControl());
    manager.setHotControl(&toolbar, 3);
    EXPECT_TRUE(manager.isHotControl(toolbar, 3));
    manager.setHotControl(nullptr, 0);
    EXPECT_FALSE(manager.hasHotControl());
    toolbar.setAllDisabled(true);
    manager.setHotControl(&toolbar, 4);  // disabled: it shows no raised edge
    EXPECT_FALSE(manager.hasHotControl());

    // The classic style has no hot control.
    RecordingHost classic;
    Service<ToolbarHost>::Scope classicHosting{classic};
    // The new toolbar takes the place of the disabled one. Its first button is enabled again, so
    // it can be just the style that keeps it from becoming hot.
    Toolbar& again = install(manager, "Tools");
    manager.setHotControl(&again, 1);
    EXPECT_FALSE(manager.hasHotControl());
}

TEST_F(Toolbars, DocksPushTheWindowsAsideByTheirSize) {
    manager.showDock(Top);
    manager.showDock(Left);
    // Large buttons raise the top band from 32 to 45 and widen the left one from 34 to 60, and the
    // windows move by the difference, 13 and 26. Hiding the top dock later takes back its full 45,
    // not the 32 that it was shown with.
    manager.setLargeButtons(Top, true);
    manager.setLargeButtons(Left, true);
    manager.setLargeButtons(Left, true);  // unchanged: nothing moves
    manager.hideDock(Top);
    manager.setLargeButtons(Top, false);  // hidden: nothing moves
    EXPECT_EQ(host.log, (std::vector<std::string>{"windows by 0,32", "windows by 34,0", "windows by 0,13",
                                                  "windows by 26,0", "windows by 0,-45"}));
    EXPECT_EQ(manager.leftDockWidth(), 60);
    EXPECT_EQ(manager.topDockHeight(), 0);
}

TEST_F(Toolbars, AToolbarRunsItsMethodAndCommandActions) {
    Toolbar& toolbar = install("Tools");
    // Item 1 asks for method 1 of its class and passes its control number along. The 11005 of item
    // 3 arrives as command 5.
    for (int index = 1; index <= toolbar.items().count(); ++index) manager.runControlAction(toolbar, index);
    // The separator runs nothing; command 6 is unavailable.
    EXPECT_EQ(host.log, (std::vector<std::string>{"method Tools/1 of control 1", "command 5"}));
}

/// The outline that a drag shows for each place of the pointer: along its own dock the toolbar only moves; over
/// another dock it takes that dock's shape at the pointer; elsewhere it floats, with a caption above it.
TEST_F(Toolbars, ADraggedToolbarsOutlineTakesTheShapeOfWhereItWouldGo) {
    manager.showDock(Top);
    manager.showDock(Left);
    Toolbar& across = install("Tools", 1);
    Toolbar& upright = install("Files", 3);
    const int caption = toolbarHost().captionHeight();
    const int band = manager.dock(Top).bandSize();  // the band's height, of the left dock's toolbars too
    const int leftBand = manager.dock(Left).bandSize();
    // The length that the toolbar would have in the given position, whatever dock it lies in now.
    // A level toolbar adds up widths and an upright one heights, so the two differ for the same
    // items.
    const auto extent = [](Toolbar& toolbar, ToolbarPosition position) {
        return toolbar_geometry::extent(toolbar.items().items(), position, toolbar.hasGrip(), toolbar.look());
    };
    // The drag is taken to begin 5 pixels inside the toolbar's corner. Where the toolbar merely
    // moves, its outline keeps this distance from the pointer.
    const auto pressedOn = [](Toolbar& toolbar) { return toolbar.rect().topLeft() + ScreenPoint{5, 5}; };
    const ScreenRect top = across.rect();
    const ScreenRect left = upright.rect();
    const ScreenPoint nowhere{300, 250};
    // Floating from the top dock, the toolbar itself moves exactly as far as the pointer. The
    // caption is added above it, so the outline grows upwards and the pointer stays on the same
    // spot of the toolbar.
    const ScreenRect topMoved = top.translated(nowhere - pressedOn(across));
    const ScreenRect topFloated{topMoved.left, topMoved.top - caption, topMoved.right, topMoved.bottom};
    struct Case {
        const char* name;
        Toolbar& toolbar;
        ScreenPoint pointer;
        ScreenRect outline;
        int pen;
    };
    // Over a dock that is not its own, the outline begins 10 pixels above the pointer: 200 gives
    // 190, and 10 gives 0. Floating from the left dock, the toolbar turns level. With a caption of
    // 15 its outline then begins at 250 + 15 - 20 = 245, which puts the pointer at 250 on the
    // caption. The last number is the pen that candidateRect() hands back, 1 for a place in a dock
    // and 2 for a floating one.
    const Case cases[] = {
        {"along its own top dock", across, pressedOn(across) + ScreenPoint{100, 2}, top.translated(100, 2), 1},
        {"over the left dock", across, {15, 200}, ScreenRect::ofSize(5, 190, leftBand, extent(across, Left)), 1},
        {"away from the top dock", across, nowhere, topFloated, 2},
        {"along its own left dock", upright, pressedOn(upright) + ScreenPoint{2, 60}, left.translated(2, 60), 1},
        {"over the top dock", upright, {300, 10}, ScreenRect::ofSize(295, 0, extent(upright, Top), band), 1},
        {"away from the left dock", upright, nowhere,
         ScreenRect::ofSize(295, 250 + caption - 20, extent(upright, Top), band + caption), 2},
    };
    for (const Case& c : cases) {
        int pen = 0;
        EXPECT_EQ(manager.candidateRect(c.toolbar, c.pointer, pressedOn(c.toolbar), pen), c.outline) << c.name;
        EXPECT_EQ(pen, c.pen) << c.name;
    }
}

TEST_F(Toolbars, AToolbarFloatsAndDocksAgainByScriptedDrags) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    desk.open(std::make_unique<kit::KitWindow>("area", 0xFFFFFF, desk.log), {0, 0, 640, 480},
              static_cast<uint16_t>(WindowKind::PlainPane));
    widgets::ScriptedInput script;
    // The scripted input is set up first, and trackToolbarDrag() then follows it until the toolbar
    // is dropped. desk.run() handles what the drag left to do, and the clock moves on so that the
    // presses of two drags lie apart in time.
    const auto drag = [&](Toolbar& toolbar, ScreenPoint from, std::initializer_list<ScreenPoint> via) {
        script.drag(from, via);
        trackToolbarDrag(manager, toolbar);
        desk.run();
        desk.clock.advance(1000);
    };
    manager.showDock(Top);
    manager.showDock(Left);
    Toolbar& toolbar = install("Tools");
    const ScreenRect docked = toolbar.rect();

    // The pointer goes from 20,10 to 300,250, so the toolbar moves by 280 and 240. The frame
    // begins 15 pixels higher than that, to hold the caption above the toolbar.
    drag(toolbar, {20, 10}, {{200, 200}, {300, 250}});
    ASSERT_TRUE(toolbar.isFloating());
    ASSERT_EQ(manager.floatingFrames().size(), 1u);
    const ScreenRect frame = manager.floatingFrames().front()->rect();
    EXPECT_EQ(frame.topLeft(), (ScreenPoint{docked.left + 280, docked.top + 240 - 15}));
    EXPECT_EQ(frame.height(), 32 + 15);

    // Pressed 20 pixels down the frame, the drag starts below the 15-pixel caption, on the toolbar
    // itself. The drop at 15,200 lies within the left dock's width.
    drag(toolbar, {frame.left + 10, frame.top + 20}, {{15, 200}});
    EXPECT_FALSE(toolbar.isFloating());
    EXPECT_EQ(toolbar.container(), &manager.dock(Left));
    EXPECT_TRUE(manager.floatingFrames().empty());

    drag(toolbar, {15, 200}, {{300, 15}});
    EXPECT_EQ(toolbar.container(), &manager.dock(Top));
    // The outline of a drag is drawn on the screen overlay, and nothing of it may be left once the
    // toolbar is dropped.
    EXPECT_TRUE(screenOverlay().frames().empty());

    // Floating again goes back to where it last floated.
    manager.toggleFloating(toolbar);
    EXPECT_TRUE(toolbar.isFloating());
    EXPECT_EQ(manager.floatingFrames().front()->rect().topLeft(), frame.topLeft());
    manager.toggleFloating(toolbar);
    EXPECT_EQ(toolbar.container(), &manager.dock(Top));
}

TEST_F(Toolbars, TwentyToolbarsFloatAtMostAndTheNextStaysDocked) {
    std::string text;
    // Builds one toolbar more than may float. Their titles must differ, since a toolbar replaces
    // one with the same title and a single one would be left.
    for (int n = 1; n <= ToolbarManager::kMaxFloating + 1; ++n)
        text += fmt::format("class 5 Tools{0}\n    toolbar 1 1 0 Bar{0}\n        2 101 0 24 b | | | 11001 |\n", n);
    ASSERT_NO_FATAL_FAILURE(test::buildLibraryText(library, text));
    manager.showDock(Top);
    std::vector<Toolbar*> toolbars;
    for (int n = 1; n <= ToolbarManager::kMaxFloating + 1; ++n) toolbars.push_back(&install(fmt::format("Tools{}", n)));
    for (Toolbar* toolbar : toolbars) manager.toggleFloating(*toolbar);
    // The last toggle finds the frames used up. It changes nothing, and its toolbar stays where it
    // was in the top dock.
    EXPECT_EQ(manager.floatingFrames().size(), static_cast<size_t>(ToolbarManager::kMaxFloating));
    EXPECT_FALSE(toolbars.back()->isFloating());
    EXPECT_EQ(toolbars.back()->container(), &manager.dock(Top));
    // A frame that its toolbar leaves goes, and makes room for the next.
    manager.toggleFloating(*toolbars.front());
    EXPECT_EQ(manager.floatingFrames().size(), static_cast<size_t>(ToolbarManager::kMaxFloating - 1));
    manager.toggleFloating(*toolbars.back());
    EXPECT_TRUE(toolbars.back()->isFloating());
}

TEST_F(Toolbars, ATooltipShowsAfterFiveTicksOnOneControlAndGoesWhenThePointerLeaves) {
    manager.showDock(Top);
    Toolbar& toolbar = install("Tools");
    EXPECT_TRUE(manager.wantsTooltipTimer());
    const ScreenRect count = toolbar.itemRectInContainer(1).translated(manager.dock(Top).rect().topLeft());
    const ScreenPoint onCount{count.left + 5, count.top + 5};
    // Runs one tick fewer than a tooltip needs, so that the single tick after the check is the one
    // that shows it.
    for (int tick = 1; tick < ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(onCount);
    EXPECT_EQ(manager.tooltipText(), "");
    manager.tooltipTick(onCount);
    EXPECT_EQ(manager.tooltipText(), "Count once more");
    EXPECT_TRUE(manager.dock(Tooltip).isVisible());
    // The tooltip lines up with the left side of its control and leaves a gap of 3 pixels below
    // it.
    EXPECT_EQ(manager.tooltipRect().left, count.left);
    EXPECT_EQ(manager.tooltipRect().top, count.bottom + 3);

    const ScreenRect print = toolbar.itemRectInContainer(3).translated(manager.dock(Top).rect().topLeft());
    manager.tooltipTick({print.left + 5, print.top + 5});
    EXPECT_EQ(manager.tooltipText(), "");  // another control starts its count afresh
    manager.tooltipTick({300, 300});
    EXPECT_FALSE(manager.dock(Tooltip).isVisible());
}

TEST_F(Toolbars, NoTooltipShowsWhileTheRuntimeIsNotTheActiveApplication) {
    manager.showDock(Top);
    Toolbar& toolbar = install("Tools");
    const ScreenRect count = toolbar.itemRectInContainer(1).translated(manager.dock(Top).rect().topLeft());
    // This state is not the test's own, so it is set back before the checks. Left off, it would
    // keep tooltips from showing in tests that run later in the same process.
    setRuntimeActive(false);
    for (int tick = 0; tick < ToolbarManager::kTooltipTicks; ++tick)
        manager.tooltipTick({count.left + 5, count.top + 5});
    setRuntimeActive(true);
    EXPECT_EQ(manager.tooltipText(), "");
    EXPECT_FALSE(manager.dock(Tooltip).isVisible());
}

TEST_F(Toolbars, NoTooltipShowsOverAnOpenDropDown) {
    fillTowns({"Visby", "Lund"});
    manager.showDock(Top);
    Toolbar& toolbar = install("Places");
    toolbar.setTooltips(true);
    const ScreenRect town = toolbar.itemRectInContainer(1).translated(manager.dock(Top).rect().topLeft());
    const ScreenPoint onTown{town.left + 5, town.top + 5};
    for (int tick = 0; tick < ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(onTown);
    ASSERT_EQ(manager.tooltipText(), "Town");
    manager.openDropDown(toolbar, 1);
    EXPECT_EQ(manager.tooltipText(), "");
    // Twice the usual wait shows that the open drop-down stops the tooltip and does not merely
    // delay it.
    for (int tick = 0; tick < 2 * ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(onTown);
    EXPECT_EQ(manager.tooltipText(), "");
    EXPECT_FALSE(manager.dock(Tooltip).isVisible());
    manager.closeDropDown();
    // With the drop-down closed, a full wait on the same control brings the tooltip back.
    for (int tick = 0; tick < ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(onTown);
    EXPECT_EQ(manager.tooltipText(), "Town");
}

/// The buttons of the toolbar that are checked.
std::vector<int> checkedButtons(Toolbar& toolbar) {
    std::vector<int> checked;
    for (int index = 1; index <= toolbar.items().count(); ++index)
        if (toolbar.isChecked(index)) checked.push_back(index);
    return checked;
}

TEST_F(Toolbars, ACheckButtonTurnsAndARunOfRadioButtonsChecksOneOfThem) {
    using Checked = std::vector<int>;
    // Items 2 to 4 form one run of radio buttons. Item 6 is a run of its own behind the separator,
    // so its check stays through the clicks below.
    Toolbar& toolbar = install("Modes");
    // Two of the run are marked selected: the first of them is the checked one. A separator ends the run.
    EXPECT_EQ(checkedButtons(toolbar), (Checked{3, 6}));
    struct Case {
        int clicked;
        bool changes;
        Checked checked;
    };
    // The clicks build on one another, so their order matters. A click turns the check button on
    // or off, while a radio button can be clicked on but not off: the second click on 4 reports no
    // change.
    const Case cases[] = {
        {1, true, {1, 3, 6}}, {4, true, {1, 4, 6}}, {4, false, {1, 4, 6}},  // checked already
        {2, true, {1, 2, 6}}, {1, true, {2, 6}},    {5, false, {2, 6}},     // a separator has no state
    };
    for (const auto& [clicked, changes, checked] : cases) {
        EXPECT_EQ(toolbar.clickControl(clicked), changes) << clicked;
        EXPECT_EQ(checkedButtons(toolbar), checked) << clicked;
    }
    // setChecked() can clear a radio button, which a click cannot do, and leaves the run with none
    // checked.
    toolbar.setChecked(2, false);
    EXPECT_EQ(checkedButtons(toolbar), (Checked{6}));
    toolbar.setChecked(3, true);
    EXPECT_EQ(checkedButtons(toolbar), (Checked{3, 6}));
}

TEST_F(Toolbars, AFloatingFrameKeepsItsCaptionAboveItsToolbar) {
    manager.showDock(Top);
    Toolbar& toolbar = install("Tools");
    manager.toggleFloating(toolbar);
    ASSERT_EQ(manager.floatingFrames().size(), 1u);
    const ToolbarWindow& frame = *manager.floatingFrames().front();
    const ScreenPoint corner = frame.rect().topLeft();
    const int caption = ToolbarHost::kCaptionHeight;
    // The changes are made in turn to one frame and add up, and its corner must stay where it is
    // through them. The first entry does nothing, so the frame is also checked just as floating
    // left it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"floated", [] {}},
        {"a dock shows", [&] { manager.showDock(Bottom); }},
        {"the main window grows", [&] { manager.mainWindowResized(); }},
        {"its items are disabled", [&] { toolbar.setAllDisabled(true); }},
        {"an item goes",
         [&] {
             // The item list is edited directly, and rebuild() then fits the toolbar and its frame
             // to the items that are left.
             toolbar.items().deleteItem(1);
             toolbar.rebuild();
         }},
    };
    for (const auto& [change, make] : changes) {
        make();
        EXPECT_EQ(toolbar.rectInContainer().top, caption) << change;
        // This toolbar is long enough for its title, so the frame is exactly as wide as the
        // toolbar. The next test has one that is too short.
        EXPECT_EQ(frame.rect(), ScreenRect::ofSize(corner.x, corner.y, toolbar.extent(), caption + frame.bandSize()))
            << change;
    }
}

TEST_F(Toolbars, AFloatingFrameOfAButtonOrTwoIsStillWideEnoughForItsCaption) {
    manager.showDock(Top);
    Toolbar& toolbar = install("Tools");
    while (toolbar.items().count() > 1) toolbar.items().deleteItem(1);
    // One 24-wide button is left. With 14 for the ends the toolbar is 38 long, less than its title
    // and close box need.
    toolbar.rebuild();
    manager.toggleFloating(toolbar);
    ASSERT_EQ(manager.floatingFrames().size(), 1u);
    const ToolbarWindow& frame = *manager.floatingFrames().front();
    // The title, then the close box, a caption high and wide, within the caption.
    const int caption = ToolbarHost::kCaptionHeight;
    const int title = host.toolbarTextWidth("Editing");
    EXPECT_GT(frame.rect().width(), toolbar.extent());
    EXPECT_GE(frame.rect().width(), title + caption);
    EXPECT_EQ(frame.rect().height(), caption + frame.bandSize());

    // Moved, or with a button more, it stays as wide.
    const ScreenRect before = frame.rect();
    // Asking for a floating window succeeds for a toolbar that floats already, and the frame keeps
    // its size at the new place.
    EXPECT_TRUE(manager.makeFloatingWindow(toolbar, {before.left + 40, before.top + 30}));
    EXPECT_EQ(frame.rect().width(), before.width());
    EXPECT_EQ(frame.rect().height(), before.height());
    ToolbarItem button;
    ASSERT_TRUE(toolbar.items().getItem(1, button));
    toolbar.items().insertItem(1, button);
    toolbar.rebuild();
    // Two buttons make the toolbar 14 + 24 + 24 = 62 long. The frame takes the larger of that and
    // the width it had for its caption.
    EXPECT_EQ(frame.rect().width(), std::max(before.width(), toolbar.extent()));
}

/// Run under a memory checker: the tooltip's toolbar is not read once it has gone.
TEST_F(Toolbars, AShownTooltipGoesWithTheToolbarsOfItsLibrary) {
    manager.showDock(Top);
    Toolbar& toolbar = install("Tools");
    const ScreenRect count = toolbar.itemRectInContainer(1).translated(manager.dock(Top).rect().topLeft());
    const ScreenPoint onCount{count.left + 5, count.top + 5};
    for (int tick = 0; tick < ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(onCount);
    ASSERT_EQ(manager.tooltipText(), "Count once more");
    manager.removeLibraryToolbars(library);
    EXPECT_EQ(manager.tooltipText(), "");
    EXPECT_FALSE(manager.dock(Tooltip).isVisible());
    // The pointer still rests where the control was. One more tick there must find no control, and
    // the tooltip must not come back.
    manager.tooltipTick(onCount);
    EXPECT_EQ(manager.tooltipText(), "");
}

TEST_F(Toolbars, ToolbarsLeaveWithTheirLibrary) {
    manager.showDock(Top);
    Toolbar& toolbar = install("Tools");
    manager.toggleFloating(toolbar);
    // A toolbar that has not floated before gets its frame at 100,100. One that has floated goes
    // back to its last place instead.
    EXPECT_EQ(manager.floatingFrames().front()->rect().topLeft(), (ScreenPoint{100, 100}));
    manager.removeLibraryToolbars(library);
    EXPECT_FALSE(manager.findToolbarByName("Editing"));
    EXPECT_TRUE(manager.floatingFrames().empty());
    EXPECT_FALSE(manager.wantsTooltipTimer());
}

/// The program's toolbars show in windows of their own: the docks with their toolbars, a floating frame and the
/// tooltip. With QUELVANE_WINDOW_SHOTS set to a folder, the screen is written there as toolbars.png.
TEST_F(ToolbarLibrary, TheProgramsWindowsKeepToWhatTheVisibleDocksLeave) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    ShellServices shell;
    // Made before toolbarManager() is called and kept until the test ends, as it puts the
    // program's own toolbar host and manager in place.
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    const ScreenRect main = windowManager().mainClient();
    EXPECT_EQ(windowSystemHooks().freeClientArea(main), main);
    manager.showDock(Top);
    manager.showDock(Left);
    const ScreenRect free = windowSystemHooks().freeClientArea(main);
    EXPECT_EQ(free, manager.excludeDocks(main));
    // The docks overhang the main window by a pixel, so the free area begins one pixel less than
    // the dock's size from the edge: 31 for a band of 32. These docks hold no toolbar and still
    // take their room once shown.
    EXPECT_EQ(free.top, main.top + manager.topDockHeight() - 1);
    EXPECT_EQ(free.left, main.left + manager.leftDockWidth() - 1);
    manager.hideDock(Top);
    EXPECT_EQ(windowSystemHooks().freeClientArea(main).top, main.top);
}

TEST_F(ToolbarLibrary, TheProgramsToolbarsShowInTheirWindows) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    manager.showDock(Top);
    manager.showDock(Left);
    Toolbar& top = install(manager, "Tools");
    install(manager, "Other tools", 3);  // the same title: it takes the place of the first
    // Installing the class again takes the title back from the other toolbar. With no dock asked
    // for it goes to the top, the dock of its description.
    Toolbar& again = install(manager, "Tools");
    EXPECT_EQ(again.container(), &manager.dock(Top));
    (void)top;
    const ScreenRect count = again.itemRectInContainer(1).translated(manager.dock(Top).rect().topLeft());
    // Enough ticks on the one control to have its tooltip on the screen before the picture is
    // taken.
    for (int tick = 0; tick < ToolbarManager::kTooltipTicks; ++tick)
        manager.tooltipTick({count.left + 5, count.top + 5});
    windowManager().updateScreen();
    const Image screen = windowManager().mainImage();
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        EXPECT_TRUE(screen.savePng(std::filesystem::path(folder) / "toolbars.png"));
    }

    constexpr uint32_t kFace = 0xC0C0C0;
    // The mask drops the pixel's top byte, so just red, green and blue are compared.
    EXPECT_EQ(screen.pixel(count.left + 12, count.top + 16) & 0xFFFFFF, kFace);  // the button's face
    // Its light edge, where the dock's window lies: the window manager keeps it within the main window.
    const bool lit = (screen.pixel(count.left, count.top + 5) & 0xFFFFFF) == 0xFFFFFFu ||
                     (screen.pixel(count.left + 1, count.top + 6) & 0xFFFFFF) == 0xFFFFFFu;
    EXPECT_TRUE(lit);
    const ScreenRect tip = manager.tooltipRect();
    EXPECT_NE(screen.pixel(tip.left + 2, tip.top + 2) & 0xFFFFFF, kFace);
    EXPECT_EQ(screen.pixel(300, 300) & 0xFFFFFF, screen.pixel(300, 301) & 0xFFFFFF);

    // Floating, the toolbar shows in a frame with its title above it.
    manager.toggleFloating(again);
    windowManager().updateScreen();
    const Image floating = windowManager().mainImage();
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        EXPECT_TRUE(floating.savePng(std::filesystem::path(folder) / "toolbar-floating.png"));
    }
    const ScreenRect frame = manager.floatingFrames().front()->rect();
    // The toolbar begins right below the caption, so its top within the frame is the caption's
    // height.
    const int caption = again.rectInContainer().top;
    // The caption's navy, left of the box that closes the frame.
    EXPECT_EQ(floating.pixel(frame.right - caption - 2, frame.top + 3) & 0xFFFFFF, 0x000080u);
    // Its raised edge, of the desktop's 3-D colours: the dark outer ring stands clear of the grey around it.
    constexpr uint32_t kLight = 0xDFDFDF, kHighlight = 0xFFFFFF, kShadow = 0x808080, kDarkShadow = 0x000000;
    const auto at = [&](int x, int y) { return floating.pixel(x, y) & 0xFFFFFF; };
    const int acrossX = (frame.left + frame.right) / 2;
    const int downY = frame.bottom - 4;
    // The edge is two rings deep. At the left the light ring lies outside the highlight; at the
    // right and the bottom the dark shadow lies outside the shadow. Exchanging the two rings would
    // look much the same but fail here.
    EXPECT_EQ(at(frame.left, downY), kLight);
    EXPECT_EQ(at(frame.left + 1, downY), kHighlight);
    EXPECT_EQ(at(frame.right - 2, downY), kShadow);
    EXPECT_EQ(at(frame.right - 1, downY), kDarkShadow);
    EXPECT_EQ(at(acrossX, frame.bottom - 2), kShadow);
    EXPECT_EQ(at(acrossX, frame.bottom - 1), kDarkShadow);
    EXPECT_EQ(at(acrossX, frame.top), kLight);
}

// Gives the names in the toolbar's present order. The separator of Tools has no name and shows as
// an empty string, which marks its place in the comparisons.
std::vector<std::string> namesOf(Toolbar& toolbar) {
    std::vector<std::string> names;
    for (const ToolbarItem& item : toolbar.items().items()) names.emplace_back(item.name.view());
    return names;
}

TEST_F(Toolbars, TheEditorMovesRemovesResizesAndDropsItems) {
    using namespace toolbar_editing;
    Toolbar& toolbar = install("Tools");
    // Worked out anew for each call, because a move shifts the items and an earlier rectangle
    // would point at another one.
    const auto middleOf = [&](int index) {
        const ScreenRect rect = toolbar.itemRectInContainer(index);
        return ScreenPoint{(rect.left + rect.right) / 2, rect.top + 5};
    };
    // Taken once, before the moves. The first item starts at the same place whatever it is, so the
    // point stays in front of its middle for the later steps too.
    const ScreenPoint beforeFirst{toolbar.itemRectInContainer(1).left + 1, 10};
    moveItem(toolbar, 1, middleOf(1));  // its own place
    EXPECT_EQ(namesOf(toolbar), (std::vector<std::string>{"count", "", "print", "quiet"}));
    moveItem(toolbar, 4, beforeFirst);
    EXPECT_EQ(namesOf(toolbar), (std::vector<std::string>{"quiet", "count", "", "print"}));
    moveItem(toolbar, 1, middleOf(4));  // past the last one's middle: behind it
    EXPECT_EQ(namesOf(toolbar), (std::vector<std::string>{"count", "", "print", "quiet"}));
    // Takes back the last move alone: the order is the one from after the move before it, not the
    // one that the test began with.
    toolbar.items().swapWithSaved();
    EXPECT_EQ(namesOf(toolbar), (std::vector<std::string>{"quiet", "count", "", "print"}));

    ASSERT_TRUE(insertItemAt(toolbar, beforeFirst, ToolbarItemKind::ComboBox, 0, 640));
    ToolbarItem combo;
    ASSERT_TRUE(toolbar.items().getItem(1, combo));
    EXPECT_TRUE(combo.isComboBox());
    // A combo box is kept between 40 and 450 wide: asking for 10 gives 40, asking for 900 gives
    // 450, and 200 is taken as it is.
    for (const auto& [asked, kept] : {std::pair{10, 40}, std::pair{200, 200}, std::pair{900, 450}}) {
        ASSERT_TRUE(resizeCombo(toolbar, 1, asked, 640));
        ASSERT_TRUE(toolbar.items().getItem(1, combo));
        EXPECT_EQ(combo.width, kept);
    }
    EXPECT_EQ(toolbar.extent(), 8 + 450 + 24 + 24 + 5 + 24 + 6);
    // A toolbar that would outgrow its window keeps its items.
    EXPECT_FALSE(insertItemAt(toolbar, beforeFirst, ToolbarItemKind::ComboBox, 0, toolbar.extent() + 69));
    EXPECT_FALSE(resizeCombo(toolbar, 1, 350, 400));
    EXPECT_EQ(toolbar.items().count(), 5);
    deleteItem(toolbar, 1);
    EXPECT_EQ(namesOf(toolbar), (std::vector<std::string>{"quiet", "count", "", "print"}));
}

TEST_F(Toolbars, ItemsAreNavigatedPastSeparatorsAndDisabledTogether) {
    Toolbar& toolbar = install("Tools");
    // The first argument picks the step: '*' gives the first item, '+' the last, and '/' the next
    // one after the given index. An answer of 0 means that there is none, as after item 4.
    EXPECT_EQ(toolbar.navigateItems('*', 0), 1);
    EXPECT_EQ(toolbar.navigateItems('/', 1), 3);  // the separator is skipped
    EXPECT_EQ(toolbar.navigateItems('+', 0), 4);
    EXPECT_EQ(toolbar.navigateItems('/', 4), 0);
    EXPECT_EQ(toolbar.validItemIndex(4), 4);
    EXPECT_EQ(toolbar.validItemIndex(5), 0);
    EXPECT_EQ(toolbar.findItemByName("print"), 3);
    EXPECT_EQ(toolbar.controlNumberOf(3), 2);  // separators are no controls in the classic style
    toolbar.setAllDisabled(true);
    for (const ToolbarItem& item : toolbar.items().items()) EXPECT_TRUE(item.flag(ToolbarItemFlag::Disabled));
}

TEST_F(Toolbars, AllToolbarsHideAndComeBackAsTheyWere) {
    manager.showDock(Top);
    // The left dock is shown and hidden again before hideAll(), so that restoreAll() meets a dock
    // that was hidden on its own. It must stay hidden, while the top dock and the floating frame
    // return.
    manager.showDock(Left);
    manager.hideDock(Left);
    Toolbar& toolbar = install("Tools");
    install("Files");  // it stays docked, and the top dock keeps its band
    const int number = toolbar.number();
    manager.toggleFloating(toolbar);
    EXPECT_EQ(manager.floatingFrames().front()->findToolbarByKey(number), &toolbar);
    EXPECT_TRUE(manager.hasFloating());
    manager.hideAll();
    EXPECT_FALSE(manager.dock(Top).isVisible());
    EXPECT_FALSE(manager.floatingFrames().front()->isVisible());
    EXPECT_FALSE(manager.anyShownDockContains({10, 10}));
    EXPECT_FALSE(manager.anyVisible());  // a hidden floating frame shows nothing either
    manager.restoreAll();
    EXPECT_TRUE(manager.anyVisible());
    EXPECT_TRUE(manager.dock(Top).isVisible());
    EXPECT_FALSE(manager.dock(Left).isVisible());
    EXPECT_TRUE(manager.floatingFrames().front()->isVisible());
    EXPECT_TRUE(manager.anyShownDockContains({10, 10}));
    manager.renameLibraryToolbars(library, "Stock");
    EXPECT_EQ(toolbar.libraryName(), "Stock");
}

/// The application commands that reach the dispatcher.
class RecordedCommands : public CommandDispatcher {
public:
    void dispatchAppCommand(MenuCommandEvent& event) override { commands.push_back(event.command()); }
    // The default of 0 is no command of the library text, so until a test sets unavailable the
    // toolbars can run all their commands.
    bool commandAvailable(int32_t command) override { return command != unavailable; }
    std::vector<int32_t> commands;
    int32_t unavailable = 0;
};

/// The window object of a toolbar window as the program shows it; null while none shows it.
ToolbarWindowObject* shownObject(const ToolbarWindow& window) {
    // The cast to a reference throws std::bad_cast under a host of another type, so this helper
    // works while RuntimeToolbars is in place and not with the recording host.
    NativeWindow* shown = dynamic_cast<RuntimeToolbarHost&>(toolbarHost()).windowOf(window);
    return shown ? dynamic_cast<ToolbarWindowObject*>(shown->windowObject()) : nullptr;
}

/// A dock is a window object whose children are its toolbars and theirs the controls: a button, and a separator
/// only in the flat styles. The dock keeps its window and object while its toolbars change.
TEST_F(ToolbarLibrary, ADocksObjectHoldsItsToolbarsWhoseChildrenAreTheControls) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    manager.showDock(Top);
    Toolbar& tools = install(manager, "Tools");
    // The pointer is kept to compare it later: installing a second toolbar must leave the dock
    // with this same object.
    ToolbarWindowObject* dock = shownObject(manager.dock(Top));
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->number(), ToolbarWindowObject::kToolbarWindowId);
    ASSERT_EQ(dock->children().size(), 1u);
    const ScreenObject& toolbar = *dock->children().front();
    EXPECT_EQ(toolbar.objectKind(), ToolbarObject::kObjectKind);
    EXPECT_EQ(toolbar.number(), tools.number());

    // The classic style leaves the separator out; controls count from 1 and take the items' kinds.
    const ScreenRect print = tools.itemRectInContainer(3);
    // objectAt() takes a point relative to the dock, so the item's rectangle is used as it is,
    // without the dock's corner added.
    ScreenObject* under = dock->objectAt({print.left + 4, print.top + 4}, HitMode::Press);
    ASSERT_TRUE(toolbarControlOf(under));
    EXPECT_EQ(under->objectKind(), kToolbarButtonKind);
    // print is the third item but the second control, as the separator is not counted. itemIndex()
    // leads from the control back to the item.
    EXPECT_EQ(under->number(), 2);
    EXPECT_EQ(toolbarControlOf(under)->itemIndex(), 3);
    EXPECT_EQ(under->parent(), &toolbar);
    EXPECT_EQ(dynamic_cast<const WindowObject&>(toolbar).children().size(), 3u);

    install(manager, "Places");
    EXPECT_EQ(shownObject(manager.dock(Top)), dock);
    ASSERT_EQ(dock->children().size(), 2u);
    const ScreenRect town = manager.findToolbarByName("Places")->itemRectInContainer(1);
    ScreenObject* combo = dock->objectAt({town.left + 4, town.top + 4}, HitMode::Press);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->objectKind(), kToolbarComboKind);

    // The manager tells its docks' and frames' windows from the others.
    const ToolbarHost& host = toolbarHost();
    NativeWindow* topWindow = host.windowOf(manager.dock(Top));
    EXPECT_TRUE(manager.isShownDockWindow(topWindow));
    EXPECT_EQ(manager.firstShownDock(), topWindow);
    EXPECT_FALSE(manager.isFloatingWindow(topWindow));
    EXPECT_FALSE(manager.firstFloatingWindow());
    // setFloating() names the state that is wanted, so asking for it again below makes no second
    // frame, where toggleFloating() would dock the toolbar.
    manager.setFloating(tools, true);
    ASSERT_EQ(manager.floatingFrames().size(), 1u);
    const ToolbarWindow& frame = *manager.floatingFrames().front();
    NativeWindow* frameWindow = host.windowOf(frame);
    EXPECT_TRUE(manager.isFloatingWindow(frameWindow));
    EXPECT_FALSE(manager.isShownDockWindow(frameWindow));
    EXPECT_EQ(manager.findFloatingByNative(frameWindow, true), &frame);
    EXPECT_EQ(manager.firstFloatingWindow(), frameWindow);
    EXPECT_EQ(shownObject(frame)->children().front()->number(), tools.number());
    manager.setFloating(tools, true);  // already floating
    EXPECT_EQ(manager.floatingFrames().size(), 1u);
    manager.setFloating(tools, false);
    EXPECT_TRUE(manager.floatingFrames().empty());
    EXPECT_EQ(tools.container(), &manager.dock(Top));

    // A hidden dock's window closes; the toolbars that it held are no controls of any window any more.
    manager.hideDock(Top);
    EXPECT_FALSE(shownObject(manager.dock(Top)));
}

/// A field that keeps the application events that reach it.
class RecordingField final : public ScreenObject {
public:
    RecordingField() : ScreenObject(kEntryFieldKind, 0, nullptr, {}) {}
    // Notes the codes of application events and ignores events of other types. Nothing is passed
    // on, so what reaches the field ends here.
    void processEvent(Event& event, EventSlot& /*slot*/) override {
        if (auto* app = dynamic_cast<AppEvent*>(&event)) seen.push_back(app->code());
    }
    std::vector<AppEventCode> seen;

    static constexpr int32_t kEntryFieldKind = 1025;
};

/// The current field has the application's events first, but not those aimed at a dock or a floating frame.
TEST_F(ToolbarLibrary, EventsAimedAtAToolbarWindowPassTheCurrentField) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    manager.showDock(Top);
    Toolbar& tools = install(manager, "Tools");
    RecordingField field;
    setCurrentField(&field);
    // Runs a key event aimed at the given window. The tests below pass the dock's window, the
    // frame's window and none, and just the last of them may reach the field.
    const auto send = [](NativeWindow* window) {
        Event::run(std::make_unique<AppEvent>(AppEventCode::Key, window, ScreenPoint{}, KeyCode()));
    };
    send(toolbarHost().windowOf(manager.dock(Top)));
    EXPECT_TRUE(field.seen.empty());
    manager.setFloating(tools, true);
    ASSERT_EQ(manager.floatingFrames().size(), 1u);
    send(toolbarHost().windowOf(*manager.floatingFrames().front()));
    EXPECT_TRUE(field.seen.empty());
    send(nullptr);
    EXPECT_EQ(field.seen, std::vector<AppEventCode>{AppEventCode::Key});
    // The field is a local of this test, so it must stop being the current field before it is
    // destroyed, or later events would be sent to an object that is gone.
    setCurrentField(nullptr);
}

TEST_F(ToolbarLibrary, AClickRunsAControlAndTheSecondButtonFloatsTheToolbar) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    RecordedCommands dispatched;
    Service<CommandDispatcher>::Scope dispatching{dispatched};
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    manager.showDock(Top);
    Toolbar& toolbar = install(manager, "Tools");
    const ScreenRect print = toolbar.itemRectInContainer(3).translated(manager.dock(Top).rect().topLeft());
    const ScreenPoint onPrint{(print.left + print.right) / 2, (print.top + print.bottom) / 2};
    widgets::ScriptedInput script;
    // A drag with no further points is a click. The click's command is posted and not run at once,
    // so the main queue is drained before the check.
    script.drag(onPrint, {});
    desk.run();
    runQueue();
    EXPECT_EQ(dispatched.commands, (std::vector<int32_t>{5}));

    // Let go away from the control, nothing runs.
    const ScreenRect quiet = toolbar.itemRectInContainer(4).translated(manager.dock(Top).rect().topLeft());
    // Nothing but command 0 is refused here, so the button's command 6 could run. It is the
    // release away from the button that prevents it.
    script.drag({quiet.left + 5, quiet.top + 5}, {{300, 300}});
    desk.run();
    desk.clock.advance(1000);
    runQueue();
    EXPECT_EQ(dispatched.commands, (std::vector<int32_t>{5}));

    // Three pixels from its end the toolbar has no control, since 8 pixels are left free behind
    // the last one. The press is therefore meant for the toolbar itself.
    const ScreenPoint beyondItems{toolbar.rect().right - 3, (print.top + print.bottom) / 2};
    windowManager().feed(
        {.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Right, .point = beyondItems});
    windowManager().feed(
        {.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Right, .point = beyondItems});
    desk.run();
    runQueue();
    EXPECT_TRUE(toolbar.isFloating());
    EXPECT_EQ(manager.floatingFrames().size(), 1u);
}

TEST_F(ToolbarLibrary, AClickOnAControlWhoseCommandIsUnavailableRunsNothing) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    RecordedCommands dispatched;
    // Command 5 belongs to print. It is refused to the click as well as to the direct
    // runControlAction() at the end.
    dispatched.unavailable = 5;
    Service<CommandDispatcher>::Scope dispatching{dispatched};
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    manager.showDock(Top);
    Toolbar& toolbar = install(manager, "Tools");
    const ScreenRect print = toolbar.itemRectInContainer(3).translated(manager.dock(Top).rect().topLeft());
    widgets::ScriptedInput script;
    script.drag({(print.left + print.right) / 2, (print.top + print.bottom) / 2}, {});
    desk.run();
    runQueue();
    EXPECT_TRUE(dispatched.commands.empty());
    manager.runControlAction(toolbar, 3);
    runQueue();
    EXPECT_TRUE(dispatched.commands.empty());
}

/// The program's toolbars in their windows on the offscreen desk, and the application commands that they run.
class ProgramToolbars : public ToolbarLibrary {
protected:
    // A member's initialiser cannot use ASSERT_TRUE, so the result is kept and the tests check it
    // first. The order of the members counts: the display opens before the desk is made, and the
    // dispatcher is installed before the toolbars start.
    const bool displayOpen = kit::openOffscreenDisplay();
    kit::Desk desk;
    RecordedCommands dispatched;
    Service<CommandDispatcher>::Scope dispatching{dispatched};
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
};

/// Showing the top or left dock moves the program's windows out of its way, and hiding it moves them back.
TEST_F(ProgramToolbars, TheProgramsWindowsMoveAsideForTheTopAndLeftDocks) {
    ASSERT_TRUE(displayOpen);
    const ScreenRect opened{60, 50, 260, 200};
    NativeWindow& window = desk.open(std::make_unique<kit::KitWindow>("stock", 0xFFFFFF, desk.log), opened,
                                     static_cast<uint16_t>(WindowKind::Document));
    manager.showDock(Top);
    // topDockHeight() is read after the dock is shown, as it is 0 for a hidden one.
    EXPECT_EQ(window.getRect(), opened.translated(0, manager.topDockHeight()));
    manager.showDock(Left);
    EXPECT_EQ(window.getRect(), opened.translated(manager.leftDockWidth(), manager.topDockHeight()));
    manager.hideDock(Top);
    manager.hideDock(Left);
    EXPECT_EQ(window.getRect(), opened);
    manager.showDock(Bottom);  // the bottom dock pushes nothing
    EXPECT_EQ(window.getRect(), opened);
}

/// A check button that is clicked stays down, and a radio button takes its run's place, as their pixels show.
TEST_F(ProgramToolbars, AClickedCheckButtonStaysDownAndAClickedRadioButtonTakesItsRun) {
    ASSERT_TRUE(displayOpen);
    manager.showDock(Top);
    Toolbar& toolbar = install(manager, "Modes");
    const auto button = [&](int index) {
        return toolbar.itemRectInContainer(index).translated(manager.dock(Top).rect().topLeft());
    };
    widgets::ScriptedInput script;
    const auto click = [&](int index) {
        const ScreenRect at = button(index);
        script.drag({(at.left + at.right) / 2, (at.top + at.bottom) / 2}, {});
        desk.run();
        runQueue();
    };
    // A pressed button has its shadow along its top edge; the window manager may keep the dock's window a pixel
    // within the main window.
    const auto showsPressed = [&](int index) {
        windowManager().updateScreen();
        const Image screen = windowManager().mainImage();
        const ScreenRect at = button(index);
        const auto shadow = [&](int y) { return (screen.pixel((at.left + at.right) / 2, y) & 0xFFFFFF) == 0x808080u; };
        return shadow(at.top) || shadow(at.top + 1);
    };
    EXPECT_FALSE(showsPressed(1));
    click(1);
    EXPECT_TRUE(showsPressed(1));
    // The library text marks item 3 as selected, so it is down without having been clicked. The
    // click on item 2 below releases it, as both belong to one run.
    EXPECT_TRUE(showsPressed(3));
    click(2);
    EXPECT_TRUE(showsPressed(2));
    EXPECT_FALSE(showsPressed(3));
    click(1);
    EXPECT_FALSE(showsPressed(1));
    // Turning the check button off runs its command just as turning it on does. The actions 11010
    // and 11011 arrive as 10, 11 and 10.
    EXPECT_EQ(dispatched.commands, (std::vector<int32_t>{10, 11, 10}));
}

/// A floating frame is dragged by its caption, and the box at the caption's end closes it with its toolbar.
TEST_F(ProgramToolbars, AFloatingFrameIsDraggedByItsCaptionAndClosedByTheBoxAtItsEnd) {
    ASSERT_TRUE(displayOpen);
    manager.showDock(Top);
    Toolbar& toolbar = install(manager, "Tools");
    manager.setFloating(toolbar, true);
    ASSERT_EQ(manager.floatingFrames().size(), 1u);
    const ScreenRect frame = manager.floatingFrames().front()->rect();
    widgets::ScriptedInput script;
    // A click on the caption leaves the frame where it is.
    script.drag({frame.left + 10, frame.top + 4}, {});
    desk.run();
    ASSERT_EQ(manager.floatingFrames().size(), 1u);
    EXPECT_EQ(manager.floatingFrames().front()->rect(), frame);
    // The pointer first stays on the spot and then goes on in two steps, ending 100 to the right
    // and 60 below the press. The frame must follow by exactly that much.
    script.drag(
        {frame.left + 10, frame.top + 4},
        {{frame.left + 10, frame.top + 4}, {frame.left + 60, frame.top + 34}, {frame.left + 110, frame.top + 64}});
    desk.run();
    ASSERT_EQ(manager.floatingFrames().size(), 1u);
    const ScreenRect moved = manager.floatingFrames().front()->rect();
    EXPECT_EQ(moved, frame.translated(100, 60));
    EXPECT_TRUE(toolbar.isFloating());
    windowManager().updateScreen();
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        EXPECT_TRUE(windowManager().mainImage().savePng(std::filesystem::path(folder) / "toolbar-frame-moved.png"));
    }

    // Let go away from the box, the frame stays.
    script.drag({moved.right - 5, moved.top + 5}, {{moved.right - 60, moved.top + 5}});
    desk.run();
    ASSERT_EQ(manager.floatingFrames().size(), 1u);
    // The box is as high and wide as the 15-pixel caption, so a point 5 pixels in from the frame's
    // corner lies on it. Pressed and released there, it removes the toolbar altogether; the
    // toolbar does not go back to the top dock.
    script.drag({moved.right - 5, moved.top + 5}, {});
    desk.run();
    EXPECT_TRUE(manager.floatingFrames().empty());
    EXPECT_FALSE(manager.findToolbarByName("Editing"));
}

/// The top dock that its only toolbar leaves gives its band back to the windows, and stays where the toolbar is
/// dragged back into: the band returns with it.
TEST_F(ProgramToolbars, ADockThatItsToolbarLeftTakesNoRoomYetTakesTheToolbarBackAtItsEdge) {
    ASSERT_TRUE(displayOpen);
    const ScreenRect opened{60, 80, 260, 200};
    NativeWindow& window = desk.open(std::make_unique<kit::KitWindow>("stock", 0xFFFFFF, desk.log), opened,
                                     static_cast<uint16_t>(WindowKind::Document));
    manager.showDock(Top);
    Toolbar& toolbar = install(manager, "Tools");
    const ScreenRect main = windowManager().mainClient();
    const int band = manager.dock(Top).bandSize();
    const auto freeTop = [&] { return windowSystemHooks().freeClientArea(main).top; };
    ASSERT_EQ(freeTop(), main.top + band - 1);
    ASSERT_EQ(window.getRect(), opened.translated(0, band));
    widgets::ScriptedInput script;

    // Pressed beside its buttons, the toolbar is dragged away from the dock and floats where its outline was: moved
    // as far as the pointer, its caption above it.
    const ScreenRect docked = toolbar.rect();
    // Three pixels from the end and half way down the band, the press lies on the toolbar but on
    // none of its controls, so it starts a drag and runs nothing.
    const ScreenPoint beside{docked.right - 3, docked.top + band / 2};
    const ScreenPoint dropped{300, 250};
    script.drag(beside, {{beside.x + 40, 150}, dropped});
    desk.run();
    ASSERT_TRUE(toolbar.isFloating());
    const ScreenRect floated = manager.floatingFrames().front()->rect();
    const ScreenPoint captionAbove{0, toolbarHost().captionHeight()};
    EXPECT_EQ(floated.topLeft(), docked.topLeft() + (dropped - beside) - captionAbove);
    EXPECT_TRUE(floated.contains(dropped));
    EXPECT_EQ(freeTop(), main.top);
    EXPECT_EQ(window.getRect(), opened);
    // The emptied dock has no window, although hideDock() was not called. Dropping the toolbar
    // back must therefore be recognised by the place alone, as there is no dock window under the
    // pointer.
    EXPECT_EQ(toolbarHost().windowOf(manager.dock(Top)), nullptr);
    windowManager().updateScreen();
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        EXPECT_TRUE(windowManager().mainImage().savePng(std::filesystem::path(folder) / "toolbar-dock-emptied.png"));
    }

    // Its frame dragged by the caption to the top edge, it docks there again.
    const ScreenRect frame = manager.floatingFrames().front()->rect();
    const ScreenPoint caption{frame.left + 10, frame.top + 4};
    // The last point is 5 pixels below the main window's top edge, within the band that the dock
    // would take if it had a toolbar.
    script.drag(caption, {{caption.x, caption.y - 100}, {caption.x - 40, main.top + 5}});
    desk.run();
    EXPECT_FALSE(toolbar.isFloating());
    EXPECT_EQ(toolbar.container(), &manager.dock(Top));
    EXPECT_TRUE(manager.floatingFrames().empty());
    EXPECT_EQ(freeTop(), main.top + band - 1);
    EXPECT_EQ(window.getRect(), opened.translated(0, band));
    EXPECT_NE(toolbarHost().windowOf(manager.dock(Top)), nullptr);
}

/// The top dock's only toolbar floated and the main window made smaller, the toolbar docks at the right edge where
/// that edge now lies; the top dock keeps no room for it.
TEST_F(ProgramToolbars, AFloatedToolbarDocksAtTheRightEdgeOfAMainWindowMadeSmaller) {
    ASSERT_TRUE(displayOpen);
    manager.showDock(Top);
    manager.showDock(Right);
    Toolbar& toolbar = install(manager, "Tools");
    manager.toggleFloating(toolbar);
    ASSERT_TRUE(toolbar.isFloating());
    // The top dock has not been hidden. It measures 0 because its one toolbar floats.
    ASSERT_EQ(manager.topDockHeight(), 0);

    constexpr int kNarrower = 120;
    constexpr int kShorter = 80;
    const ScreenRect before = windowManager().mainClient();
    windowManager().resizeMain(before.width() - kNarrower, before.height() - kShorter);
    desk.run();
    // The docks are placed again by this call, so it comes after the main window has its new size.
    manager.mainWindowResized();
    const ScreenRect main = windowManager().mainClient();
    ASSERT_EQ(main.right, before.right - kNarrower);
    EXPECT_EQ(manager.dock(Right).rect().right, toolbarHost().workArea().right + 1);

    const ScreenRect frame = manager.floatingFrames().front()->rect();
    ASSERT_TRUE(main.contains(frame.topLeft())) << "the frame's caption lies in the smaller window";
    const ScreenPoint caption{frame.left + 10, frame.top + 4};
    widgets::ScriptedInput script;
    // The drop lies 5 pixels inside the new right edge and 125 from the old one. A dock still
    // placed by the old size, with its width of 34, would not be found there.
    script.drag(caption, {{caption.x + 40, caption.y + 20}, {main.right - 5, main.top + 120}});
    desk.run();
    EXPECT_FALSE(toolbar.isFloating());
    EXPECT_EQ(toolbar.container(), &manager.dock(Right));
    EXPECT_EQ(manager.topDockHeight(), 0);
    EXPECT_EQ(manager.dock(Right).rect().top, -1) << "the right dock reaches up into the flat top dock's place";
}

TEST_F(ToolbarLibrary, TheProgramsComboDropsItsLinesInTheirWindowAndTakesAClickedOne) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    RecordedCommands dispatched;
    Service<CommandDispatcher>::Scope dispatching{dispatched};
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    // The list is filled before the combo box is clicked, as the drop-down shows a line for each
    // of its rows.
    fillTowns({"Visby", "Lund", "Umea"});
    manager.showDock(Top);
    Toolbar& toolbar = install(manager, "Places");
    const ScreenRect combo = toolbar.itemRectInContainer(1).translated(manager.dock(Top).rect().topLeft());
    widgets::ScriptedInput script;
    // The drop-down is looked for after both the window messages and the posted events have run.
    script.drag({combo.left + 10, combo.top + 5}, {});
    desk.run();
    runQueue();
    ASSERT_TRUE(manager.isDropDownOpen());
    windowManager().updateScreen();
    const Image dropped = windowManager().mainImage();
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        EXPECT_TRUE(dropped.savePng(std::filesystem::path(folder) / "toolbar-combo-dropped.png"));
    }
    const ScreenRect lines = manager.dock(DropDown).rect();
    EXPECT_EQ(dropped.pixel(lines.left + 60, lines.top + 4) & 0xFFFFFF, 0xFFFFFFu);  // the lines' white

    // The third line is clicked: the list takes it and the combo's command runs.
    const int third = lines.top + 1 + 2 * ToolbarManager::kDropDownLineHeight + 5;
    // third skips one pixel of border and two whole lines and goes 5 pixels into the next, so the
    // click lies well inside the line with Umea.
    script.drag({lines.left + 10, third}, {});
    desk.run();
    runQueue();
    EXPECT_FALSE(manager.isDropDownOpen());
    EXPECT_EQ(toolbar.combo(1)->shownText(), "Umea");
    EXPECT_EQ(dispatched.commands, (std::vector<int32_t>{8}));
    windowManager().updateScreen();
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        EXPECT_TRUE(windowManager().mainImage().savePng(std::filesystem::path(folder) / "toolbar-combo-chosen.png"));
    }

    // A press beside an open drop-down only folds it.
    manager.openDropDown(toolbar, 1);
    // This point lies 40 pixels beyond the first combo box, where the second one is. The press
    // still does no more than close the open drop-down: no other opens and no command is added.
    script.drag({combo.right + 40, combo.top + 5}, {});
    desk.run();
    runQueue();
    EXPECT_FALSE(manager.isDropDownOpen());
    EXPECT_EQ(dispatched.commands, (std::vector<int32_t>{8}));
}

TEST(IconFile, GivesEachIconInFourSizesWithItsName) {
    // The icons are read without a library or a display. Their numbers begin at 101, so 100 below
    // finds none.
    const std::vector<int> numbers = icon_file::iconNumbers();
    ASSERT_EQ(numbers.size(), 10u);
    EXPECT_EQ(numbers.front(), 101);
    const auto small = icon_file::readIcon(101, 1);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->name, "New");
    EXPECT_EQ(small->picture.width(), 16);
    const auto large = icon_file::readIcon(101, 3);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->picture.width(), 48);
    // The large picture is the small one enlarged three times, so a small pixel fills a block of
    // nine large ones. One pixel of the block is compared: for 3,1 it is the one at 3 * 3 + 2 = 11
    // across and 3 * 1 + 1 = 4 down.
    for (const auto& [x, y] : std::initializer_list<std::pair<int, int>>{{0, 0}, {3, 1}, {5, 5}, {15, 15}})
        EXPECT_EQ(large->picture.pixel(3 * x + 2, 3 * y + 1), small->picture.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(small->picture.pixel(0, 0), icon_file::Icon::kTransparent);
    EXPECT_EQ(small->picture.pixel(3, 1), 0u);  // the page's black edge
    EXPECT_FALSE(icon_file::readIcon(100, 1));
    // The sizes are numbered from 1 to 4, so 0 and 5 lie just outside and give no icon.
    EXPECT_FALSE(icon_file::readIcon(101, 0));
    EXPECT_FALSE(icon_file::readIcon(101, 5));
}

TEST_F(ToolbarLibrary, ButtonsShowTheirIconsAndADisabledOneGreyed) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    manager.showDock(Top);
    Toolbar& toolbar = install(manager, "Files");
    windowManager().updateScreen();
    const Image screen = windowManager().mainImage();
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        EXPECT_TRUE(screen.savePng(std::filesystem::path(folder) / "toolbar-icons.png"));
    }
    // Counts the pixels of a colour inside a button, its edges left out.
    const auto count = [&](int index, uint32_t colour) {
        const ScreenRect button =
            toolbar.itemRectInContainer(index).translated(manager.dock(Top).rect().topLeft()).inset(3, 3);
        int found = 0;
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x) found += (screen.pixel(x, y) & 0xFFFFFF) == colour;
        return found;
    };
    constexpr uint32_t kBlack = 0, kShadow = 0x808080, kFolder = 0xE0C040;  // the folder's yellow
    EXPECT_GT(count(1, kBlack), 30);                                        // the page's outline
    EXPECT_GT(count(2, kFolder), 60);
    // The third item carries the flag 1 in the library text, which disables it. No black may be
    // left in its icon, where the enabled first button has plenty.
    EXPECT_EQ(count(3, kBlack), 0);  // disabled: the disk's dark pixels are greyed
    EXPECT_GT(count(3, kShadow), 60);
}

/// The tooltip timer runs in the program's loop only while a toolbar with tooltips exists; its fifth tick with the
/// pointer resting on a control shows the tooltip.
TEST_F(ToolbarLibrary, TheProgramsTooltipTimerShowsATooltipAfterFiveTicks) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    RuntimeToolbars toolbars;
    ToolbarManager& manager = toolbarManager();
    manager.showDock(Top);
    constexpr uint64_t kTick = 100;
    // Moves the clock on by one tick and tells whether a timer message is waiting. The desk.run()
    // that a caller adds afterwards is what handles the tick.
    const auto timerDue = [&] {
        desk.clock.advance(kTick);
        return windowManager().peek({MessageKind::Timer, MessageKind::Timer}, false).has_value();
    };
    install(manager, "Other tools", 1);  // no tooltips
    EXPECT_FALSE(timerDue());

    // Tools has the same title and so takes the place of the toolbar without tooltips. From here
    // on there is a toolbar that needs the timer, and it must start.
    Toolbar& toolbar = install(manager, "Tools");
    const ScreenRect count = toolbar.itemRectInContainer(1).translated(manager.dock(Top).rect().topLeft());
    // The ticks go by where the pointer rests, so it is moved onto the control before the first of
    // them.
    windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = {count.left + 5, count.top + 5}});
    desk.run();
    for (int tick = 1; tick < ToolbarManager::kTooltipTicks; ++tick) {
        ASSERT_TRUE(timerDue());
        desk.run();
    }
    EXPECT_EQ(manager.tooltipText(), "");
    ASSERT_TRUE(timerDue());
    desk.run();
    EXPECT_EQ(manager.tooltipText(), "Count once more");
    EXPECT_TRUE(manager.dock(Tooltip).isVisible());
    // The tooltip fits its text as the toolbars' font draws it.
    NativeWindow* tip = dynamic_cast<RuntimeToolbarHost&>(toolbarHost()).windowOf(manager.dock(Tooltip));
    ASSERT_TRUE(tip);
    NativeDrawing* drawing = dynamic_cast<ScreenObject&>(*tip->windowObject()).drawing();
    ASSERT_TRUE(drawing);
    // These are the whole differences between the tooltip and its text, both sides together. The
    // text is measured with the toolbars' own font, so a tooltip sized with another font fails
    // here.
    constexpr int kTooltipMarginX = 8, kTooltipMarginY = 4;
    EXPECT_EQ(manager.dock(Tooltip).rect().width(),
              drawing->textWidth("Count once more", toolbarFont(), 0) + kTooltipMarginX);
    EXPECT_EQ(manager.dock(Tooltip).rect().height(), drawing->fontHeight(toolbarFont()) + kTooltipMarginY);

    // Showing the tooltip made the windows again; the timer follows them, and the pointer leaving hides it.
    windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = {300, 300}});
    ASSERT_TRUE(timerDue());
    desk.run();
    EXPECT_FALSE(manager.dock(Tooltip).isVisible());

    // With the last toolbar that has tooltips gone the timer must stop, so moving the clock on
    // brings no further message.
    manager.removeLibraryToolbars(library);
    EXPECT_FALSE(timerDue());
}

}  // namespace
}  // namespace pardo
