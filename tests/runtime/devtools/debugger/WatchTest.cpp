/*
 * Drives the debugger's watches through a method that changes total and i, and checks where each
 * kind of watch stops it. Settings go into the debugger's WatchTable by code, start runs a method,
 * stoppedAt gives its method and line, and performAction with kGo followed by run carries on to
 * the next stop or the end. An empty method queue means that the method ran through. The same
 * table is also reached from the watch window, the calculation window, item menus and commands in
 * methods.
 */
#include <gtest/gtest.h>

#include "DebuggerFixture.h"
#include "runtime/builtin/itemmenus/ItemMenu.h"
#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/devtools/debugger/BreakCalculationWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

using Watches = debugger_test::DebuggerFixture;

namespace watch_code {
constexpr int32_t kChange = 101;
constexpr int32_t kCalculationOn = 103;
constexpr int32_t kRange = 105;
constexpr int32_t kOnce = 3462;
constexpr int32_t kSetCalculation = 199;
}  // namespace watch_code

constexpr int32_t kGo = 3001;

// Builds the expected status from the text resource, so the tests do not depend on its wording.
std::string changed(std::string_view name) {
    return std::string(fillText(TextId{20065}, name).view());
}

TEST_F(Watches, AChangeStopsAtEveryChangeAndOnceOnlyAtTheNext) {
    WatchTable& watches = methodDebugger().watches();
    watches.apply(watch_code::kChange, variable("total"));
    start(6);
    EXPECT_EQ(stoppedAt(), std::make_pair(6, 3)) << "after the line that changed it";
    EXPECT_EQ(methodDebugger().statusText(), changed("total"));
    methodDebugger().performAction(kGo);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(6, 6));
    methodDebugger().performAction(kGo);
    run();
    EXPECT_TRUE(methodQueue().isEmpty());

    watches.apply(watch_code::kOnce, variable("total"));
    start(6);
    EXPECT_EQ(stoppedAt(), std::make_pair(6, 2)) << "3 became 0";
    methodDebugger().performAction(kGo);
    run();
    EXPECT_TRUE(methodQueue().isEmpty()) << "once is over";
    // The earlier change setting was not taken off here, so setting once must have replaced it;
    // otherwise the record would stay.
    EXPECT_TRUE(watches.empty()) << "a record left without settings goes";
}

TEST_F(Watches, TheWatchWindowListsTheWatchedItemsAndShowsTheOneThatStopped) {
    ValuesWindow* window = ValuesWindow::openWatchWindow();
    ASSERT_NE(window, nullptr);
    desk.run();
    WatchTable& watches = methodDebugger().watches();
    watches.apply(watch_code::kChange, variable("i"));
    watches.apply(watch_code::kChange, variable("total"));
    ASSERT_EQ(window->lineCount(), 2);
    EXPECT_EQ(window->findItemLine(variable("total")), 2);
    window->showLine(1);
    start(6);
    ASSERT_EQ(stoppedAt(), std::make_pair(6, 3));
    auto* lines = dynamic_cast<ListField*>(window->findChild(ValuesWindow::kList, false));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->currentLine(), 2) << "the line of total, which stopped it";
}

TEST_F(Watches, TheBreakCalculationWindowStoresWhatIsEnteredUnlessCancelled) {
    constexpr int32_t kCalculationWindow = 3464;
    WatchTable& watches = methodDebugger().watches();
    // Returns false when the window is not open, which lets the assertions catch an apply that
    // opened nothing.
    const auto enter = [&](std::string_view text, int32_t code) {
        auto* window = BuiltInWindow::find<BreakCalculationWindow>(BreakCalculationWindow::kWindowId);
        if (!window) return false;
        window->findChild(BreakCalculationWindow::kCalculation, false)->setText(text, false);
        // The code goes straight to the window's event action, as if the OK or Cancel button had
        // sent it.
        builtin_test::DescribedEvent event({.category = 0, .eventNumber = code});
        EventSlot slot;
        window->defaultEventAction(event, slot);
        desk.run();
        return true;
    };
    watches.apply(kCalculationWindow, variable("i"));
    desk.run();
    if (const char* folder = std::getenv("QUELVANE_DEBUGGER_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/debugger-break-calculation.png");
    ASSERT_TRUE(enter("i>7", WindowAction::kAcceptCode)) << "the window opened";
    ASSERT_NE(watches.find(variable("i")), nullptr);
    EXPECT_TRUE(watches.find(variable("i"))->calcBreak);
    EXPECT_EQ(watches.calculationText(variable("i")), "i>7");

    watches.apply(kCalculationWindow, variable("i"));
    desk.run();
    ASSERT_TRUE(enter("", WindowAction::kCancelCode));
    EXPECT_EQ(watches.calculationText(variable("i")), "i>7") << "cancelled";
    watches.apply(kCalculationWindow, variable("i"));
    desk.run();
    // Accepting an empty text removes the calculation and its break; i has no other setting, so
    // its record goes too.
    ASSERT_TRUE(enter("", WindowAction::kAcceptCode));
    EXPECT_EQ(watches.find(variable("i")), nullptr) << "no calculation, no break, nothing kept";
}

TEST_F(Watches, ACalculationStopsOnlyWhenItTurnsTrue) {
    WatchTable& watches = methodDebugger().watches();
    watches.apply(watch_code::kCalculationOn, variable("total"));
    watches.apply(watch_code::kSetCalculation, variable("total"), "total>2");
    start(6);
    EXPECT_EQ(stoppedAt(), std::make_pair(6, 6));
    EXPECT_EQ(methodDebugger().statusText(), std::string(fillText(TextId{20066}, "total").view()));
    methodDebugger().performAction(kGo);
    run();
    EXPECT_TRUE(methodQueue().isEmpty());
    // Already true at the start (total is 3): it never stops until it has been false once.
    watches.apply(watch_code::kSetCalculation, variable("total"), "total>-1");
    start(6);
    EXPECT_TRUE(methodQueue().isEmpty());
}

TEST_F(Watches, ARangeKeepsTheSmallestAndLargestValue) {
    WatchTable& watches = methodDebugger().watches();
    watches.apply(watch_code::kRange, variable("i"));
    start(6);
    const WatchedItem* watched = watches.find(variable("i"));
    ASSERT_NE(watched, nullptr);
    ASSERT_TRUE(watched->minValue && watched->maxValue);
    EXPECT_EQ(watched->minValue->getNumber(), 0);
    EXPECT_EQ(watched->maxValue->getNumber(), 7) << "the last line's change is seen by no later line";
    // Three places, one per kind of mark: two are blank and the last shows the range.
    EXPECT_EQ(watches.statusMarks(variable("i")), "\xA0\xA0~");

    // The watch window's item menu shows the settings and the range, and its entries change them.
    MenuRef menu;
    menu.create(1972, "i");
    watches.buildItemMenu(menu, variable("i"));
    // Setting the range by code 105 checks entry 3465, and applying 3465 further down takes it off
    // again.
    EXPECT_TRUE(menu.isItemChecked(3465));
    EXPECT_FALSE(menu.isItemChecked(3461));
    EXPECT_EQ(menu.getItemText(3469), fillText(TextId{20368}, "0").view());
    EXPECT_EQ(menu.getItemText(3470), fillText(TextId{20369}, "7").view());
    DebuggerTools tools;
    EXPECT_TRUE(tools.runWatchEntry(3461, variable("i")));
    EXPECT_TRUE(watches.find(variable("i"))->changeBreak);
    // False tells the caller that the entry is not one of the watches and is still to be handled.
    EXPECT_FALSE(tools.runWatchEntry(3442, variable("i"))) << "the item menu's own";
    menu.release();
    // Off and on again forgets it.
    watches.apply(3465, variable("i"));
    watches.apply(watch_code::kRange, variable("i"));
    EXPECT_FALSE(watches.find(variable("i"))->minValue);
}

TEST_F(Watches, TheItemMenuOfANameInAnyWindowCanWatchTheItem) {
    constexpr int32_t kBreakOnChange = 3461;
    const ItemRef total = variable("total");
    MenuRef menu;
    buildItemMenu(menu, total);
    EXPECT_FALSE(menu.getItemText(kBreakOnChange).empty()) << "an item not yet watched";
    menu.release();
    runItemCommand(kBreakOnChange, total);
    const WatchedItem* watched = methodDebugger().watches().find(total);
    ASSERT_NE(watched, nullptr);
    EXPECT_TRUE(watched->changeBreak);
    // The command reaches the list of the development tools as well as the debugger's table.
    ASSERT_EQ(devTools().watchList().size(), 1U);
    EXPECT_TRUE(devTools().watchList()[0].sameItem(total));
}

// No watch is applied from here: the lines of method 7 set them while it runs, which is why the
// list is filled at the first stop.
TEST_F(Watches, TheCommandsOfMethodsSetWatches) {
    start(7);
    EXPECT_EQ(stoppedAt(), std::make_pair(7, 5)) << "total changed on line 4";
    ASSERT_EQ(devTools().watchList().size(), 2u);
    EXPECT_TRUE(devTools().watchList()[0].sameItem(variable("total")));
    methodDebugger().performAction(kGo);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(7, 6)) << "i > 7 turned true, and total did not change";
    EXPECT_NE(methodDebugger().statusText().find("i"), std::string::npos);
    methodDebugger().performAction(kGo);
    run();
    EXPECT_TRUE(methodQueue().isEmpty());
}

}  // namespace
}  // namespace pardo
