// The lines of pardorun's menus as a person meets them: each reached by its own letter, and each showing the state
// of its command as it is when the menu opens, not as it was when the menu was made.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "ProgramServices.h"

#include "../../output/destinations/RecordingHost.h"

#include "runtime/builtin/output/ReportWindows.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/design/adhoc/DestinationWindow.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/menus/LibraryMenus.h"
#include "runtime/shell/menus/MenuItemNames.h"
#include "runtime/shell/menus/RecentClasses.h"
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

/// The program's menus over an open library of the classes of a text, in the bar as a first run has them.
class MenuLines : public testing::Test {
protected:
    explicit MenuLines(std::string_view classes = "class 5 Startup\n") {
        EXPECT_TRUE(kit::openOffscreenDisplay()) << "the windows draw text";
        registerFieldKinds();
        const std::string path = (folder / "SHOP.lbs").native();
        {
            LibraryFile file(dataClient());
            EXPECT_EQ(file.open(path, {}, {.create = true}), DataFileError::None);
            test::buildLibraryText(file, std::string(classes));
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

/// Checks the lines of a menu from its first line to an empty text: no two share a letter, and with `eachMarked` every
/// line that is no separator has one.
void expectALetterALine(int32_t firstLine, bool eachMarked) {
    std::map<char, std::string> lines;
    for (int32_t number = firstLine;; ++number) {
        const std::string_view text = resourceText(TextId{number});
        if (text.empty()) break;
        const ParsedItemText line = parseItemText(text);
        if (line.separator) continue;
        const char letter = mnemonicOf(line.text);
        EXPECT_TRUE(letter != 0 || !eachMarked) << "text " << number << ": \"" << line.text << "\" has no letter";
        if (letter == 0) continue;
        const auto [first, added] = lines.emplace(letter, line.text);
        EXPECT_TRUE(added) << "text " << number << ": \"" << line.text << "\" and \"" << first->second << "\" share "
                           << letter;
    }
}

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
    for (const int32_t title : menus) expectALetterALine(title + 1, false);
    // The layout views' menus, each line with a letter of its own, by their first lines: the design menus of window
    // and report views, as each shows beside its layout and beside its field list; the layout menus and their
    // floating, group and lock menus; the text menus and their font, size and style menus.
    for (const int32_t first : {4220, 4240, 5120, 5140, 4311, 4341, 4351, 4356, 5211, 5241, 5246, 28101, 28121, 15935,
                                5151, 28141, 28161, 28181, 28201})
        expectALetterALine(first, true);
}

/// Alt and a letter open the first menu of the bar whose title has it: the menus of a layout view in front stand
/// beside the program's own and keep clear of their letters.
TEST(MenuTexts, TheLayoutViewsMenusHaveLettersOfTheirOwnOnTheBar) {
    const std::vector<int32_t> programMenus = {100, 122, 31100, 160, 180, 8020, 20140, 20520, 23000, 20580, 200, 29050};
    for (const auto& viewMenus : {std::vector<int32_t>{4180, 4310, 28100}, std::vector<int32_t>{5100, 5210, 28120}}) {
        std::map<char, int32_t> titles;
        for (const int32_t title : programMenus) titles.emplace(mnemonicOf(resourceText(TextId{title})), title);
        for (const int32_t title : viewMenus) {
            const char letter = mnemonicOf(resourceText(TextId{title}));
            ASSERT_NE(letter, 0) << "text " << title << " has no letter";
            const auto [first, added] = titles.emplace(letter, title);
            EXPECT_TRUE(added) << "texts " << title << " and " << first->second << " share " << letter;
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

/// A window class and a report class, each designed in its layout view, whose menus the bar then holds beside the
/// program's own.
class LayoutMenuLines : public MenuLines {
protected:
    LayoutMenuLines() : MenuLines("class 2 Orders\n    item 0 10 10 20 100\nclass 3 Sales\n") {
        registerWindowLayoutOpening();
        registerReportLayoutOpening();
    }
    /// Opens the class in its layout view, which comes to the front.
    ClassNumber design(std::string_view name) {
        const auto found = shop->file().findClass(name, {});
        EXPECT_TRUE(found) << name;
        if (!found) return 0;
        ClassRef ref{&shop->file(), found->number};
        EXPECT_EQ(doClassOperation(ref, class_operation::kDesign), 0) << name;
        runEvents();
        return found->number;
    }
    /// Alt and the letter of a menu, pressed on the keyboard in the view, then the letters of the lines, typed ahead
    /// while Alt is still held.
    void press(char menu, std::string_view mnemonics) {
        constexpr int kAlt = 0x12;
        desk.key(kAlt);
        desk.tap(menu, static_cast<char>(std::tolower(static_cast<unsigned char>(menu))));
        for (const char letter : mnemonics) desk.tap(letter);
        desk.run();
        desk.key(kAlt, 0, false);
        runEvents();
    }
    void runEvents() {
        desk.run();
        while (mainEventQueue().runOne()) {
        }
        desk.run();
    }

    ApplicationClassEditorHost designHost;
    Service<ClassEditorHost>::Scope designScope{designHost};
    RecentClasses recent;
    ApplicationClassNotices notices{recent};
};

TEST_F(LayoutMenuLines, AltAndTheLettersReachTheLinesOfTheLayoutViewsMenus) {
    WindowLayoutView* window = WindowLayoutView::findFor(shop->file(), design("Orders"));
    ASSERT_NE(window, nullptr);
    press('A', "G");  // L&ayout, Show &Grid
    EXPECT_TRUE(window->grid().showGrid);
    const bool rulers = window->rulersShown();
    press('G', "U");  // Desi&gn, R&ulers
    EXPECT_NE(window->rulersShown(), rulers);
    press('X', "YB");  // Te&xt, St&yle, &Bold
    constexpr int kTextStyle = 8, kBold = 1;
    EXPECT_EQ(window->appearance(kTextStyle).kind8Byte(), kBold);

    ReportLayoutView* report = ReportLayoutView::findFor(shop->file(), design("Sales"));
    ASSERT_NE(report, nullptr);
    const bool outlines = report->viewOption();
    press('G', "O");  // Desi&gn, Item &Outlines
    EXPECT_NE(report->viewOption(), outlines);
    press('A', "G");
    EXPECT_TRUE(report->grid().showGrid);
    press('X', "J");  // Te&xt, &Justify
    constexpr int kAlignment = 9, kJustified = 3;
    EXPECT_EQ(report->appearance(kAlignment).kind9Number(), kJustified);

    // F10 opens the bar's first menu: File, Report &Destination, &Screen.
    constexpr int kF10 = 0x79;
    desk.tap(kF10);
    for (const char letter : {'D', 'S'}) desk.tap(letter);
    runEvents();
    EXPECT_EQ(output.reportDestination(), 1);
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
