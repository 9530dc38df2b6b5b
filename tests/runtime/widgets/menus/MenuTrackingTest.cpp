#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "runtime/widgets/menus/MenuEvents.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/MenuPainting.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/widgets/menus/Menus.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

constexpr int kEnter = 0x0D, kDown = 0x28, kRight = 0x27, kEscape = 0x1B;

/// Records the commands that reach the dispatcher.
class RecordingDispatcher : public CommandDispatcher {
public:
    void dispatchAppCommand(MenuCommandEvent& event) override {
        commands.push_back(event.command());
        if (whenRun) whenRun();
    }
    std::vector<int32_t> commands;
    /// Runs as each command does, as a command that opens a modal dialog would.
    std::function<void()> whenRun;
};

/// Passes application events on, and remembers what the screen showed at each menu selection.
class WatchingRunner : public AppEventRunner {
public:
    explicit WatchingRunner(AppEventRunner& next) : m_next(next) {}
    void runAppEvent(const AppInput& event) override {
        if (event.code == AppEventCode::MenuKeySelect || event.code == AppEventCode::MenuMouseSelect) {
            selections.push_back(event.value);
            windowManager().updateScreen();
            shown = windowManager().mainImage();
            const MenuItem* item = itemOfIdentifier(static_cast<uint16_t>(event.value));
            if (item && menuTable().record(item->menuIndex)->number == 103 && editShown.width() == 0) editShown = shown;
        }
        if (event.code == AppEventCode::MenuIdle && whenIdle) std::exchange(whenIdle, nullptr)();
        m_next.runAppEvent(event);
    }
    /// Runs once, the first time an open menu waits for input.
    std::function<void()> whenIdle;
    std::vector<uint32_t> selections;
    Image shown;
    /// The picture at the first selection in the Edit menu.
    Image editShown;

private:
    AppEventRunner& m_next;
};

/// The lines of one menu class: its title alone, as a start-up class whose only method runs at start-up has.
class TitleOnlyMenus : public MenuHost {
public:
    bool classMenuLines(int32_t /*ownerKey*/, int32_t /*ownerClass*/, std::vector<MenuClassLine>& lines) override {
        lines = {MenuClassLine{.text = "Design the labels"}};
        return true;
    }
};

class MenuTracking : public ::testing::Test {
protected:
    explicit MenuTracking(kit::Desk::Road road = kit::Desk::Road::Direct) : desk(kDeskWidth, kDeskHeight, road) {}
    void SetUp() override {
        ASSERT_TRUE(kit::openOffscreenDisplay());
        freeAllMenus();
        editMenuState().setAll(true);
        for (const int32_t number : {102, 103, 116}) {
            MenuRef menu;
            menu.open(number, 0);
            menu.install(number);
        }
        updateMenuBar(true);
        desk.run();
    }
    void TearDown() override { freeAllMenus(); }

    /// The middle of a bar title, in the main image.
    ScreenPoint titlePoint(int32_t number) const {
        for (const BarTitle& title : layoutBar(windowManager().topStrip()))
            if (menuTable().record(title.menu)->number == number)
                return {(title.rect.left + title.rect.right) / 2, (title.rect.top + title.rect.bottom) / 2};
        return {};
    }
    /// The middle of an item of a bar menu's pop-up, in the main image.
    ScreenPoint itemPoint(int32_t number, int32_t command) const {
        const MenuRecord& menu = *menuTable().findNumber(number);
        const PopupLayout layout = layoutPopup(menu);
        const auto item = std::ranges::find(menu.items, command, &MenuItem::command);
        const ScreenRect& line = layout.lines[static_cast<size_t>(item - menu.items.begin())];
        const ScreenPoint title = titlePoint(number);
        int left = 0;
        for (const BarTitle& t : layoutBar(windowManager().topStrip()))
            if (t.rect.contains(title)) left = t.rect.left;
        return {left + (line.left + line.right) / 2, MenuMetrics::kBarHeight + (line.top + line.bottom) / 2};
    }
    void press(ScreenPoint point) {
        windowManager().feed({.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = point});
        windowManager().feed({.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left, .point = point});
    }
    void keyForBar(KeyCode key) {
        AppEvent event(AppEventCode::Key, nullptr, {}, key);
        EventSlot slot;
        handleMenuAppEvent(event, slot);
        desk.run();
    }

    static constexpr int kDeskWidth = 640, kDeskHeight = 480;
    kit::Desk desk;
    MenuBarStrip strip;
    MenuLayer layer;
    RecordingDispatcher dispatcher;
    Service<CommandDispatcher>::Scope dispatcherScope{dispatcher};
    WatchingRunner runner{appEventRunner()};
    Service<AppEventRunner>::Scope runnerScope{runner};
};

TEST_F(MenuTracking, TheBarStandsInTheTopStripOfTheFrame) {
    EXPECT_EQ(windowManager().mainClient().top, 0);
    EXPECT_EQ(windowManager().mainClient().height(), 480 - MenuMetrics::kBarHeight);
    const auto titles = layoutBar(windowManager().topStrip());
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_LT(titles[0].rect.right, titles[1].rect.left + 1);
    EXPECT_EQ(menuTable().record(titles[2].menu)->number, 116);
    const Image& shown = desk.grab();
    EXPECT_NE(shown.pixel(titlePoint(102).x, titlePoint(102).y), shown.pixel(2, MenuMetrics::kBarHeight + 5));
}

TEST_F(MenuTracking, AClickOnATitleAndOnAnItemRunsItsCommand) {
    press(titlePoint(102));
    press(itemPoint(102, 9));
    desk.run();
    EXPECT_EQ(dispatcher.commands, (std::vector<int32_t>{9}));
    // The menu showed over the windows' area while the item was selected, and went with the choice.
    ASSERT_GT(runner.shown.width(), 0);
    const ScreenPoint item = itemPoint(102, 9);
    EXPECT_NE(runner.shown.pixel(item.x, item.y), desk.grab().pixel(item.x, item.y));
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        runner.shown.savePng(std::string(folder) + "/menu-file.png");
}

/// The main window of the offscreen display shows what the window manager presents.
class MenuTrackingOnTheDesktop : public MenuTracking {
protected:
    MenuTrackingOnTheDesktop() : MenuTracking(kit::Desk::Road::Desktop) {}
};

/// A command that opens a modal dialog leaves our drawing until the dialog closes: the main window has lost the menu
/// before the command runs.
TEST_F(MenuTrackingOnTheDesktop, TheMenuIsGoneFromTheMainWindowBeforeTheChosenCommandRuns) {
    platform::desktop::MainWindow* main = platform::desktop::MainWindow::current();
    ASSERT_NE(main, nullptr);
    const ScreenPoint item = itemPoint(102, 9);
    const platform::desktop::Rgb without = desk.grab().pixel(item.x, item.y);
    std::optional<platform::desktop::Rgb> underDialog;
    dispatcher.whenRun = [&] { underDialog = main->frame().pixel(item.x, item.y); };
    press(titlePoint(102));
    press(item);
    desk.run();
    ASSERT_TRUE(underDialog);
    EXPECT_NE(runner.shown.pixel(item.x, item.y), without) << "the menu showed over the point while it was open";
    EXPECT_EQ(*underDialog, without);
}

TEST_F(MenuTracking, AltWithAMnemonicArrowsAndEnterRunTheItem) {
    // The menu opens on its first item, New Library.
    desk.tap(kDown);  // Open Library
    desk.tap(kEnter);
    keyForBar(makeCharKeyCode('F', {.alt = true}));
    EXPECT_EQ(dispatcher.commands, (std::vector<int32_t>{20}));

    desk.tap(kRight);  // on to the Edit menu, shown in the picture
    desk.tap(kRight);  // and the Help menu
    desk.tap(kEnter);  // Contents
    keyForBar(makeCharKeyCode('F', {.alt = true}));
    EXPECT_EQ(dispatcher.commands, (std::vector<int32_t>{20, 29051}));
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        runner.editShown.savePng(std::string(folder) + "/menu-edit.png");
}

TEST_F(MenuTracking, AnItemThatCannotBeChosenIsPassedOver) {
    MenuRef file;
    ASSERT_TRUE(file.find(102));
    file.setItemNeedsRecord(23, true);
    desk.tap(kEnter);  // New Library needs a record
    desk.tap(kEnter);
    desk.tap(kEscape);
    keyForBar(makeCharKeyCode('F', {.alt = true}));
    EXPECT_TRUE(dispatcher.commands.empty());

    press(titlePoint(102));
    press(itemPoint(102, 23));
    desk.run();
    EXPECT_TRUE(dispatcher.commands.empty());
    EXPECT_EQ(menuTable().trackingPopup, false);
}

TEST_F(MenuTracking, AcceleratorsRunItemsWithoutTheMenu) {
    keyForBar(makeCharKeyCode('Q', {.control = true}));
    EXPECT_TRUE(dispatcher.commands.empty());  // the key's event waits in the slot for the caller
    AppEvent event(AppEventCode::Key, nullptr, {}, makeCharKeyCode('Q', {.control = true}));
    EventSlot slot;
    handleMenuAppEvent(event, slot);
    runSlot(slot);
    EXPECT_EQ(dispatcher.commands, (std::vector<int32_t>{9}));
    EXPECT_TRUE(runner.selections.empty());
}

TEST_F(MenuTracking, APopupAnswersItsItemOrThePressInside) {
    MenuRef edit;
    ASSERT_TRUE(edit.find(103));
    const PopupLayout layout = layoutPopup(*edit.record());
    const ScreenPoint at{100, 100};
    const ScreenRect& copy = layout.lines[3];
    press({at.x + copy.left + 5, MenuMetrics::kBarHeight + at.y + copy.top + 5});
    const auto chosen = edit.popupAt(nullptr, {}, at);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->tellCommand(), 3);

    // A press outside the menu, inside the caller's rectangle.
    press({20, MenuMetrics::kBarHeight + 20});
    const MenuChoice inside = edit.popupInRect(nullptr, {}, at, {10, 10, 40, 40});
    EXPECT_EQ(inside.event, nullptr);
    EXPECT_TRUE(inside.insideMarker);
}

/// A menu dropped from a rectangle of a window (a title of the window's own menu bar, a menu button) shows below
/// it: the release of the press that dropped it, on the rectangle, chooses nothing, and a click on a line below
/// chooses that line.
TEST_F(MenuTracking, AMenuDroppedFromARectangleShowsBelowItAndTheReleaseOnItChoosesNothing) {
    NativeWindow& window =
        desk.open(std::make_unique<kit::KitWindow>("bar", 0xFFFFFF, desk.log), {40, 30, 400, 300}, 0);
    desk.run();
    MenuRef edit;
    ASSERT_TRUE(edit.find(103));
    const ScreenRect title{10, 0, 60, 20};
    const ScreenPoint onTitle = window.toMainClient({20, 10});
    const ScreenPoint below = window.toMainClient({title.left, title.bottom});
    const ScreenRect copy = layoutPopup(*edit.record()).lines[3];
    const auto inImage = [](ScreenPoint p) { return ScreenPoint{p.x, MenuMetrics::kBarHeight + p.y}; };
    windowManager().feed(
        {.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left, .point = inImage(onTitle)});
    press(inImage({below.x + copy.left + 5, below.y + copy.top + 5}));
    const auto chosen = edit.popupAt(&window, title, onTitle);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->tellCommand(), 3);
}

TEST_F(MenuTracking, AMenuWithoutItemsLightsItsTitleAndDropsNothing) {
    TitleOnlyMenus host;
    Service<MenuHost>::Scope hostScope{host};
    constexpr int32_t kClassMenuKey = 200;
    MenuRef labels;
    labels.openFor(1, 5);
    labels.install(kClassMenuKey);
    updateMenuBar(false);
    desk.run();
    const ScreenPoint title = titlePoint(menu::kClassMenu);
    ASSERT_NE(title.x, 0);
    const Image before = desk.grab();
    Image open;
    runner.whenIdle = [&] {
        windowManager().updateScreen();
        open = windowManager().mainImage();
        desk.tap(kEscape);
    };
    press(title);
    desk.run();
    ASSERT_GT(open.width(), 0) << "the menu was tracked";
    EXPECT_NE(open.pixel(title.x, title.y), before.pixel(title.x, title.y)) << "its title is lit";
    // Below the title, where a drop-down would stand, the windows' area shows as it did.
    int changed = 0;
    for (int y = MenuMetrics::kBarHeight; y < MenuMetrics::kBarHeight + 20; ++y)
        for (int x = title.x - 10; x < title.x + 10; ++x) changed += open.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(dispatcher.commands.empty());
}

}  // namespace
}  // namespace pardo
