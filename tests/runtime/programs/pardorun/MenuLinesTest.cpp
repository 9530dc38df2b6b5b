// The lines of pardorun's menus as a person meets them: each reached by its own letter, and each showing the state
// of its command as it is when the menu opens, not as it was when the menu was made.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ProgramServices.h"

#include "../../output/destinations/RecordingHost.h"

#include "runtime/builtin/output/ReportWindows.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/design/adhoc/DestinationWindow.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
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
#include "runtime/windows/ReportOutput.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/FileChoices.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"
#include "tests/support/NotedAlerts.h"

namespace pardo {
namespace {

constexpr int32_t kFileMenu = 102;
constexpr int32_t kRunMenu = 107;
constexpr int32_t kDestinationMenu = 114;
constexpr int32_t kPrinterLine = 28001;
constexpr int32_t kScreenLine = 28002;
constexpr int32_t kPortLine = 28005;
constexpr int32_t kDestinationOptionsLine = 28009;
constexpr int32_t kTraceAllEventsLine = 23904;
constexpr int32_t kCloseLibraryLine = 22;

/// The program's menus over an open library, in the bar as a first run has them.
class MenuLines : public testing::Test {
protected:
    MenuLines() {
        EXPECT_TRUE(kit::openOffscreenDisplay()) << "the windows draw text";
        registerFieldKinds();
        const std::string path = (folder / "SHOP.lbs").native();
        {
            LibraryFile file(dataClient());
            EXPECT_EQ(file.open(path, {}, {.create = true}), DataFileError::None);
            test::buildLibraryText(file, "class 5 Startup\n");
            (void)file.close();
        }
        EXPECT_EQ(app.openLibrary({.path = path}, &shop), 0);
        app.setCurrentLibrary(shop, false);
        app.installStandardMenus();
        updateMenuBar(true);
        desk.run();
    }
    ~MenuLines() override {
        if (NativeWindow* window = findWindowById(PageSettingsWindow::kWindowId)) window->closeWindow(true);
        desk.run();
        app.closeLibrary(nullptr, true);
        methodQueue().clear();
        mainEventQueue().clear();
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

    /// A line as the menu shows it once it opens again.
    static const MenuItem& shown(int32_t menu, int32_t command) {
        prepareMenusForUse();
        static const MenuItem kMissing;
        MenuRecord* record = menuTable().findNumber(menu);
        const MenuItem* item = record ? record->findCommand(command) : nullptr;
        EXPECT_TRUE(item) << "menu " << menu << " has no line " << command;
        return item ? *item : kMissing;
    }

    kit::Desk desk;
    test::TempDir folder;
    Application app{folder.path()};
    RuntimeHosts hosts{app};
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
    ReportOutput output;
    Service<ReportOutput>::Scope outputScope{output};
    OpenLibrary* shop = nullptr;
};

/// A letter that two lines of one menu share reaches only the first of them.
TEST(MenuTexts, NoTwoLinesOfAMenuShareALetter) {
    // The title text of each menu; its lines follow it up to an empty text. The file-class editor's menu has no
    // title of its own: its list starts at its first line.
    const std::vector<int32_t> menus = {
        100,   122,   31100, 160,   180,   8020,  20140, 20520, 23000, 20580, 16200, 28000, 200, 29050,  // standard
        22900, 22950, 23200, 23400, 6050,                                                                // search lines
        20100, 20220, 20240, 20260, 20300, 20340, 20200,                                                 // debugger
        15949,                                                                                           // class editor
    };
    for (const int32_t title : menus) {
        std::map<char, std::string> lines;
        for (int32_t number = title + 1;; ++number) {
            const std::string_view text = resourceText(TextId{number});
            if (text.empty()) break;
            const ParsedItemText line = parseItemText(text);
            const char letter = line.separator ? 0 : mnemonicOf(line.text);
            if (letter == 0) continue;
            const auto [first, added] = lines.emplace(letter, line.text);
            EXPECT_TRUE(added) << "menu " << title << ": \"" << line.text << "\" and \"" << first->second << "\" share "
                               << letter;
        }
    }
}

TEST_F(MenuLines, TheReportDestinationsCheckMarkAndOptionsLineFollowTheDestinationChosen) {
    ASSERT_TRUE(shown(kDestinationMenu, kPrinterLine).checked);
    EXPECT_TRUE(shown(kDestinationMenu, kDestinationOptionsLine).greyedByState);

    choose('F', "DS");  // Report &Destination, &Screen
    EXPECT_EQ(output.reportDestination(), 1);
    EXPECT_TRUE(shown(kDestinationMenu, kScreenLine).checked);
    EXPECT_FALSE(shown(kDestinationMenu, kPrinterLine).checked);

    choose('F', "DO");  // P&ort...: the port has page settings, which the options line opens
    EXPECT_EQ(output.reportDestination(), ReportOutput::kPort);
    EXPECT_TRUE(shown(kDestinationMenu, kPortLine).checked);
    EXPECT_FALSE(shown(kDestinationMenu, kScreenLine).checked);
    EXPECT_FALSE(shown(kDestinationMenu, kDestinationOptionsLine).greyedByState);
    choose('F', "DT");  // Op&tions...
    EXPECT_TRUE(findWindowById(PageSettingsWindow::kWindowId));
}

TEST_F(MenuLines, TraceAllEventsIsCheckedWhileItsOptionIsOnAndChosenTwiceIsAsItWas) {
    const bool before = shown(kRunMenu, kTraceAllEventsLine).checked;
    choose('R', "A");  // Trace &All Events
    EXPECT_NE(shown(kRunMenu, kTraceAllEventsLine).checked, before);
    EXPECT_EQ(shown(kRunMenu, kTraceAllEventsLine).checked, !commands.traceLogOption());
    choose('R', "A");
    EXPECT_EQ(shown(kRunMenu, kTraceAllEventsLine).checked, before);
}

/// A method's check mark or grey on a line of a standard menu stays until the line's own state changes.
TEST_F(MenuLines, ALineThatAMethodCheckedStaysChecked) {
    MenuRef file;
    ASSERT_TRUE(file.find(kFileMenu));
    file.checkItem(kCloseLibraryLine, true);
    EXPECT_TRUE(shown(kFileMenu, kCloseLibraryLine).checked);
}

/// The Tools menu's lines that print a report document file, given a library that is none.
class ReportFileLines : public testing::Test {
protected:
    ReportFileLines() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        LibraryFile file(dataClient());
        EXPECT_EQ(file.open(library.native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(file, "class 1 Items\n    field code (Character 10)\n");
        (void)file.close();
        EXPECT_EQ(createDataFile(dataFile.native()), DataFileError::None);
    }
    ~ReportFileLines() override {
        test::forgetFileChoices();
        if (NativeWindow* window = findWindowById(DestinationWindow::kWindowId)) window->closeWindow(true);
        app.closeDataFile(nullptr);
        mainEventQueue().clear();
    }

    /// Runs the command as its menu line does.
    int16_t dispatch(int32_t command) {
        const int16_t result = dispatcher.runCommand(MenuCommandEvent(command));
        if (result >= 100) alertMessage(result);
        return result;
    }

    kit::Desk desk;
    test::TempDir folder;
    const std::filesystem::path library = folder / "ITEMS.lbs";
    const std::filesystem::path dataFile = folder / "ITEMS.df1";
    Application app{folder.path()};
    RuntimeHosts hosts{app};
    ProgramCommandServices services;
    Service<CommandServices>::Scope servicesScope{services};
    AppCommandDispatcher dispatcher;
    Service<CommandDispatcher>::Scope dispatcherScope{dispatcher};
    test::NotedAlerts alerts;
    Service<AlertPresenter>::Scope alerting{alerts};
    test::RecordingHost outputHost;
    OutputRuntime outputRuntime{outputHost};
    OutputRuntime::Scope outputScope{outputRuntime};
};

TEST_F(ReportFileLines, ALibraryWithoutAReportIsToldOfAndNoDestinationIsAskedFor) {
    constexpr int32_t kOpenDataFile = 50;
    constexpr int32_t kPrintReportFile = 7003;
    constexpr int32_t kPrintReportFileTo = 7004;
    constexpr int32_t kNoReportToPrint = 18620;
    test::chooseFiles({dataFile.native(), library.native(), library.native()});
    ASSERT_EQ(dispatch(kOpenDataFile), 0);
    ASSERT_EQ(app.dataFiles().size(), 1u);
    for (const int32_t command : {kPrintReportFile, kPrintReportFileTo}) {
        alerts.texts.clear();
        dispatch(command);
        EXPECT_EQ(alerts.texts, std::vector<std::string>{std::string(resourceText(TextId{kNoReportToPrint}))})
            << command;
        EXPECT_FALSE(findWindowById(DestinationWindow::kWindowId)) << command;
    }
}

}  // namespace
}  // namespace pardo
