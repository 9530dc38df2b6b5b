/*
 * Drives the window placement editor on a simulated desk: one sample window for each placement
 * code from 1 to 15, where code 1 is the leader. Each test opens the editor for a library, moves
 * or closes sample windows or sends menu commands, and compares window rectangles with the shared
 * table behind windowPlacements(). Closing the leader ends the whole editor and writes the table
 * into the library. Effects that go through the event queue show only after desk.run(), so it
 * comes before checks on closed windows and menu state.
 */
#include <gtest/gtest.h>

#include "../widgets/AnotherProcess.h"
#include "runtime/builtin/placements/PlacementEditor.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/windows/DesignHooks.h"
#include "support/BuiltInTesting.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

// Answers yes to the editor question. It takes effect only while a Service scope has it installed,
// so a test without that scope runs with editors refused.
class EditorsAllowed : public DesignHooks {
public:
    bool mayOpenDesignEditors() override { return true; }
};

class PlacementEditor : public builtin_test::BuiltInWindowTest {
protected:
    // The placement table outlives a single test, so it is reset here to keep rectangles moved by
    // one test out of the next. EXPECT is used because the ASSERT macros return from the function,
    // which a constructor does not allow.
    PlacementEditor() {
        EXPECT_EQ(library.open(file.native(), {}, {.create = true}), DataFileError::None);
        resetWindowPlacements();
    }

    // Walks all native windows from a null cursor and counts those with the sample window id, so
    // other windows on the desk do not disturb the number.
    int openSampleWindows() {
        int count = 0;
        NativeWindow* cursor = nullptr;
        while (nextWindow(cursor)) count += cursor->windowId() == PlacementWindow::kWindowId ? 1 : 0;
        return count;
    }

    ::test::TempDir folder;
    // Declaration order matters from here on: the file path needs the folder, the client needs the
    // server, and the library needs the client. Destruction runs the other way, so the library
    // goes before its client and the folder goes last.
    std::filesystem::path file = folder / "Placed.df1";
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    EditorsAllowed allowed;
};

TEST_F(PlacementEditor, OpensOnlyWhereDesignModeAllowsEditors) {
    // No scope installs EditorsAllowed here. A result other than zero is the refusal, and no
    // sample window may be left behind by it.
    EXPECT_NE(openPlacementEditor(&library), 0);
    EXPECT_EQ(openSampleWindows(), 0);
}

TEST_F(PlacementEditor, ShowsFifteenWindowsWhereTheirPlacementsLie) {
    Service<DesignHooks>::Scope scope{allowed};
    ASSERT_EQ(openPlacementEditor(&library), 0);
    desk.run();
    EXPECT_EQ(openSampleWindows(), 15);
    for (int code = 1; code <= 15; ++code) {
        PlacementWindow* window = findPlacementWindow(code);
        ASSERT_NE(window, nullptr) << code;
        EXPECT_EQ(window->nativeWindow()->getRect(), windowPlacements().entry(code).rect) << code;
    }
    EXPECT_TRUE(findPlacementWindow(1)->isLeader());
    EXPECT_FALSE(findPlacementWindow(13)->isLeader());
}

TEST_F(PlacementEditor, ClosingTheLeaderWritesWhereTheWindowsWereMovedForAnotherProcess) {
    Service<DesignHooks>::Scope scope{allowed};
    ASSERT_EQ(openPlacementEditor(&library), 0);
    // Rectangles are left, top, right, bottom, so this one is 240 wide and 210 high.
    const ScreenRect moved{120, 90, 360, 300};
    findPlacementWindow(13)->nativeWindow()->move(moved);
    // Read before the move, because the next line asks for a width of 360. The entry must take the
    // new left edge of 40 and still keep this earlier width.
    const ScreenRect fixedSize = findPlacementWindow(6)->nativeWindow()->getRect();
    findPlacementWindow(6)->nativeWindow()->move({40, 50, 400, 500});
    findPlacementWindow(1)->closeWindow();
    desk.run();
    EXPECT_EQ(openSampleWindows(), 0);
    EXPECT_EQ(windowPlacements().entry(6).rect.left, 40);
    EXPECT_EQ(windowPlacements().entry(6).rect.width(), fixedSize.width()) << "code 6 keeps its size";
    // The library is closed before the other process opens the same path, so the data has to come
    // from the file.
    ASSERT_EQ(library.close(), DataFileError::None);

    const std::string path = file.native();
    // Only a number comes back: -1 when the library does not open, 0 when the rectangle differs, 1
    // when it matches.
    const int32_t found = widgets::inAnotherProcess([&]() -> int32_t {
        DataFileServer otherServer;
        DataClient& otherClient = otherServer.connect();
        MethodEngineServices otherServices{otherClient};
        LibraryFile reopened{otherClient};
        if (reopened.open(path) != DataFileError::None) return -1;
        // Drops whatever the table holds in that process, so a match with the moved rectangle can
        // come only from the load that follows.
        windowPlacements().reset(PlacementMetrics{});
        loadWindowPlacements(reopened);
        return windowPlacements().entry(13).rect == moved ? 1 : 0;
    });
    EXPECT_EQ(found, 1);
}

TEST_F(PlacementEditor, GoingBackTwiceReturnsAWindowToWhereItWas) {
    Service<DesignHooks>::Scope scope{allowed};
    ASSERT_EQ(openPlacementEditor(&library), 0);
    PlacementWindow* window = findPlacementWindow(3);
    const ScreenRect first = window->nativeWindow()->getRect();
    // Applying first makes the starting rectangle the one to go back to; the move after it is not
    // applied.
    window->applyPlacement(true);
    window->nativeWindow()->move({10, 10, 200, 200});
    window->restorePrevious();
    const ScreenRect back = window->nativeWindow()->getRect();
    // Going back swaps the present place with the previous one, so a pair of calls ends where it
    // began.
    window->restorePrevious();
    window->restorePrevious();
    EXPECT_EQ(window->nativeWindow()->getRect(), back);
    EXPECT_EQ(first, back);
}

TEST_F(PlacementEditor, TheMenuCommandsGoBackResetCascadeAndReopen) {
    Service<DesignHooks>::Scope scope{allowed};
    ASSERT_EQ(openPlacementEditor(&library), 0);
    PlacementWindow* leader = findPlacementWindow(1);
    PlacementWindow* window = findPlacementWindow(7);
    // The commands are sent to the leader but act on the front sample window, so window 7 has to
    // be in front first.
    window->nativeWindow()->bringToFront(true);
    const ScreenRect start = window->nativeWindow()->getRect();
    // The trace is start, moved, start, moved, start. Command 2652 puts the default back and
    // remembers the moved rectangle, so the first 2651 returns to {11, 12, 213, 214} and the
    // second to the start.
    window->nativeWindow()->move({11, 12, 213, 214});
    leader->menuCommand(2652);
    EXPECT_EQ(window->nativeWindow()->getRect(), start) << "the default again";
    leader->menuCommand(2651);
    EXPECT_EQ(window->nativeWindow()->getRect(), (ScreenRect{11, 12, 213, 214})) << "back where it was moved";
    leader->menuCommand(2651);
    EXPECT_EQ(window->nativeWindow()->getRect(), start);

    const bool cascaded = windowPlacements().entry(7).cascadeFlag;
    leader->menuCommand(2653);
    EXPECT_NE(windowPlacements().entry(7).cascadeFlag, cascaded);

    window->closeWindow();
    desk.run();
    EXPECT_EQ(findPlacementWindow(7), nullptr);
    // Reopen commands are 2610 plus the code, so 2617 brings back window 7. The old pointer
    // belongs to the closed window, hence the fresh lookups from here on.
    leader->menuCommand(2617);
    ASSERT_NE(findPlacementWindow(7), nullptr);

    findPlacementWindow(7)->nativeWindow()->move({30, 30, 100, 100});
    leader->menuCommand(2603);
    EXPECT_EQ(findPlacementWindow(7)->nativeWindow()->getRect(), start) << "the table as the editor opened";
}

TEST_F(PlacementEditor, TheMenuFollowsTheFrontSampleWindowAndGoesWithTheEditor) {
    Service<DesignHooks>::Scope scope{allowed};
    ASSERT_EQ(openPlacementEditor(&library), 0);
    desk.run();
    MenuRef menu, front;
    ASSERT_TRUE(menu.find(PlacementWindow::kMenuNumber));
    ASSERT_TRUE(front.find(PlacementWindow::kFrontWindowMenu));
    EXPECT_NE(menu.installKey(), 0);
    EXPECT_TRUE(menu.isItemChecked(2611)) << "the leader is in front";

    // Pairs a code with whether its window may cascade, which decides whether item 2653 is enabled
    // while that window is in front.
    const struct {
        int code;
        bool cascades;
    } cases[] = {{7, true}, {6, false}, {14, false}, {13, true}};
    for (const auto& [code, cascades] : cases) {
        findPlacementWindow(code)->nativeWindow()->bringToFront(true);
        desk.run();
        // Exactly one of the fifteen items carries the check: with window 7 in front that is 2617,
        // and the other fourteen must be clear.
        for (int each = 1; each <= 15; ++each) EXPECT_EQ(menu.isItemChecked(2610 + each), each == code) << code;
        EXPECT_EQ(front.isItemEnabled(2653), cascades) << code;
        EXPECT_EQ(menu.getItemText(PlacementWindow::kFrontWindowMenu),
                  findPlacementWindow(code)->nativeWindow()->getTitle());
    }
    shoot("placement-editor");

    // The submenu's items go to the front window: switching cascade checks the item.
    const bool cascaded = windowPlacements().entry(13).cascadeFlag != 0;
    // Window 13 is still in front from the last case. The event is cloned because running it
    // consumes it, while the menu keeps its own for the next choice.
    Event::run(front.getItemEvent(2653)->clone());
    desk.run();
    EXPECT_NE(windowPlacements().entry(13).cascadeFlag != 0, cascaded);
    EXPECT_EQ(front.isItemChecked(2653), !cascaded);

    Event::run(menu.getItemEvent(2601)->clone());  // close, from the menu of the front window
    findPlacementWindow(1)->closeWindow();
    desk.run();
    EXPECT_EQ(openSampleWindows(), 0);
    EXPECT_EQ(menu.installKey(), 0) << "the menu leaves the bar with the editor";
}

TEST_F(PlacementEditor, AnEditorOfAnotherLibraryClosesFirst) {
    Service<DesignHooks>::Scope scope{allowed};
    LibraryFile other{client};
    ASSERT_EQ(other.open((folder / "Other.df1").native(), {}, {.create = true}), DataFileError::None);
    ASSERT_EQ(openPlacementEditor(&library), 0);
    ASSERT_EQ(openPlacementEditor(&other), 0);
    desk.run();
    // Fifteen and not thirty: opening for the second library has closed the first library's set.
    EXPECT_EQ(openSampleWindows(), 15);
    EXPECT_EQ(findPlacementWindow(1)->library(), &other);
    EXPECT_TRUE(library.findClass(WindowPlacementTable::kClassName, {}).has_value()) << "the first one was written";
    // The windows refer to the local library, so they are closed and the queue is run before that
    // library is closed and goes out of scope.
    findPlacementWindow(1)->closeWindow();
    desk.run();
    EXPECT_EQ(other.close(), DataFileError::None);
}

}  // namespace
}  // namespace pardo
