// The standard menus as the program shows them: the File menu's Options switch the other standard menus in and
// out of the bar, the Design menu that one of them brings leads to the library options window, and the lines
// follow what the current library allows.
#include <gtest/gtest.h>

#include "MethodEngine.h"
#include "ProgramServices.h"

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/menus/LibraryMenus.h"
#include "runtime/shell/menus/MenuItemNames.h"
#include "runtime/widgets/menus/MenuEvents.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/widgets/menus/Menus.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

constexpr int32_t kDesignMenu = 105;
constexpr int32_t kProgramMenus = 112;
constexpr int32_t kShowLibraryMenu = 40;
constexpr int32_t kShowDesignMenu = 43;
constexpr int32_t kLibraryOptionsWindow = 4000;
constexpr int32_t kClassBrowser = 1500;
/// Checked while the current library's preference flag 3 is set.
constexpr int32_t kPreference3Line = 66;
constexpr int kPreference3 = 3;
/// Enabled only while the current library has a file, window or report class.
constexpr int32_t kClassesLine = 3950;

/// The program's menus over an open library, with its standard menus in the bar as a first run has them.
class ProgramMenus : public testing::Test {
protected:
    ProgramMenus() {
        EXPECT_TRUE(kit::openOffscreenDisplay()) << "the windows draw text";
        registerFieldKinds();
        const std::string path = (folder / "SHOP.lbs").native();
        ::test::writeLibrary(path, "class 5 Startup\n");
        EXPECT_EQ(app.openLibrary({.path = path}, &shop), 0);
        app.setCurrentLibrary(shop, false);
        app.installStandardMenus();
        updateMenuBar(true);
        desk.run();
    }
    ~ProgramMenus() override {
        if (NativeWindow* window = findWindowById(kLibraryOptionsWindow)) window->closeWindow(true);
        desk.run();
        app.closeLibrary(nullptr, true);
        methodQueue().clear();
        freeAllMenus();
    }

    /// Alt and the letter open a menu of the bar, where the mnemonics, tapped ahead, choose their lines.
    void choose(char menu, std::string_view mnemonics) {
        for (const char letter : mnemonics) desk.tap(letter);
        AppEvent event(AppEventCode::Key, nullptr, {}, makeCharKeyCode(menu, {.alt = true}));
        EventSlot slot;
        handleMenuAppEvent(event, slot);
        desk.run();
    }

    static bool inBar(int32_t number) {
        MenuRef menu;
        return menu.find(number) && menu.installKey() != 0;
    }
    static MenuItem* optionsItem(int32_t command) {
        MenuRecord* options = menuTable().findNumber(kProgramMenus);
        return options ? options->findCommand(command) : nullptr;
    }

    kit::Desk desk;
    ::test::TempDir folder;
    Application app{folder.path()};
    RuntimeHosts hosts{app};
    ::test::MethodEngine engine;
    AppCommandDispatcher commands;
    Service<CommandDispatcher>::Scope commandScope{commands};
    ProgramCommandServices commandServices;
    Service<CommandServices>::Scope commandServicesScope{commandServices};
    LibraryMenus menus;
    Service<ApplicationMenus>::Scope menusScope{menus};
    CommandMenuHost menuHost{commands, menus};
    Service<MenuHost>::Scope menuHostScope{menuHost};
    StandardMenuNames menuNames;
    MenuBarStrip strip;
    MenuLayer layer;
    OpenLibrary* shop = nullptr;
};

TEST_F(ProgramMenus, ItsDesignMenuLineBringsTheDesignMenuWhoseFirstLineOpensTheLibraryOptions) {
    ASSERT_FALSE(inBar(kDesignMenu)) << "a first run shows no Design menu";
    ASSERT_TRUE(optionsItem(kShowLibraryMenu));
    EXPECT_TRUE(optionsItem(kShowLibraryMenu)->checked) << "the Library menu shows from the start";
    choose('F', "PD");  // O&ptions, then &Design Menu in its cascade
    ASSERT_TRUE(inBar(kDesignMenu));
    const MenuItem* line = optionsItem(kShowDesignMenu);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->checked) << "the line is checked while its menu shows";

    choose('S', "O");  // De&sign, Library &Options...
    NativeWindow* window = findWindowById(kLibraryOptionsWindow);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());

    window->closeWindow(true);
    desk.run();
    choose('F', "PD");
    EXPECT_FALSE(inBar(kDesignMenu)) << "chosen again, the line takes the menu away";
    EXPECT_FALSE(optionsItem(kShowDesignMenu)->checked);
}

TEST_F(ProgramMenus, TheWindowMenusCloseAllLineClosesEveryWindow) {
    ASSERT_EQ(commandServices.openWindow(kLibraryOptionsWindow, nullptr), CommandServices::kDone);
    ASSERT_EQ(commandServices.openWindow(kClassBrowser, nullptr), CommandServices::kDone);
    desk.run();
    ASSERT_TRUE(findWindowById(kLibraryOptionsWindow));
    ASSERT_TRUE(findWindowById(kClassBrowser));

    choose('W', "A");  // &Window, Close &All
    destroyPendingWindows();
    EXPECT_FALSE(findWindowById(kLibraryOptionsWindow));
    EXPECT_FALSE(findWindowById(kClassBrowser));
}

TEST_F(ProgramMenus, TheDataMenusLinesSayWhatTheirCommandsDo) {
    constexpr int32_t kDataMenu = 106;
    MenuRecord* data = menuTable().findNumber(kDataMenu);
    ASSERT_TRUE(data);
    // 1200 brings the stored classes in line with the libraries, 1250 opens the check window, 1400 the maintenance
    // window.
    const std::pair<int32_t, std::string_view> lines[] = {{1200, "Reorganise"}, {1250, "Check"}, {1400, "Maintenance"}};
    for (const auto& [command, name] : lines) {
        const MenuItem* line = data->findCommand(command);
        ASSERT_TRUE(line) << command;
        std::string shown = line->text;
        std::erase(shown, '&');
        EXPECT_TRUE(shown.starts_with(name)) << command << " shows " << line->text;
    }
}

TEST_F(ProgramMenus, LinesReadThePreferencesAndTheClassesOfTheCurrentLibrary) {
    EXPECT_FALSE(commands.menuCommandState(kPreference3Line).checked);
    shop->preferences().set(kPreference3, 1);
    EXPECT_TRUE(commands.menuCommandState(kPreference3Line).checked);

    EXPECT_TRUE(commands.menuCommandState(kClassesLine).disabled) << "a menu class is none of those kinds";
    ClassNumber orders = 0;
    ASSERT_EQ(shop->file().createClass("Orders", LibraryClassKind::Window, orders), DataFileError::None);
    EXPECT_FALSE(commands.menuCommandState(kClassesLine).disabled);
}

}  // namespace
}  // namespace pardo
