/*
 * Works the library window, the class browser with its name dialog and palette, and the printed
 * listings through their controls, then compares what is shown with what the library holds. The
 * fixture builds two libraries from text, opens the library window on the first and keeps the
 * second as a target for copies. Alerts go to a scripted presenter that keeps their texts, so a
 * test can count and read them. Opening, closing and menu choices are followed by desk.run(),
 * which lets the desk carry out pending work before the result is looked at.
 */
#include "runtime/library/windows/LibraryWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../output/destinations/RecordingHost.h"
#include "../../output/support/PrintedPages.h"
#include "../LibraryTesting.h"
#include "ScriptedAlerts.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/windows/ClassBrowser.h"
#include "runtime/library/windows/ClassBrowserNotices.h"
#include "runtime/library/windows/ClassToolsPalette.h"
#include "runtime/library/windows/KindListings.h"
#include "runtime/library/windows/LibraryPrompts.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/menus/RecentClasses.h"
#include "runtime/widgets/menus/Menus.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

// The number after "class" is the kind: 5 is a menu, 2 a window and 3 a report. The classes are
// out of order on purpose for the listing test, which expects Customers before Orders and both
// before Sales.
constexpr std::string_view kShownText =
    "class 5 Tools\n"
    "    method 0 0\n"
    "        Quit method\n"
    "class 2 Orders\n"
    "    item 0 10 10 15 80\n"
    "class 3 Sales\n"
    "    item 0 20 100 -1 2000\n"
    "class 2 Customers\n"
    "    item 0 10 10 15 80\n";

// The target of copies holds a report under the name of a window of the shown library.
constexpr std::string_view kTargetText =
    "class 3 Orders\n"
    "    item 0 20 100 -1 2000\n";

using library_test::FailingLibrary;

using Alerts = library_test::ScriptedAlerts;

/// The output layer with the file destination current, in pages of 66 lines: what the listings print goes there.
class ListingFile {
public:
    explicit ListingFile(std::filesystem::path path) : m_path(std::move(path)) {
        m_host.breakAfter = std::numeric_limits<int>::max();
        // The outcome is kept for isOpen() because a constructor cannot end the test; tests assert
        // it before they print.
        m_open =
            m_output.destinations().openReportDestination(DestinationCode::File, m_path.string()) == OutputError::None;
        // The shift binds tighter than the or, so the word is 66 + 1024 = 1090: the lines of a
        // page in the low bits and bit 10 for the form feeds.
        constexpr uint32_t kPagesOf66WithFormFeed = 66 | 1U << 10;
        m_output.destinations().setPageSettingsWord(DestinationCode::File, kPagesOf66WithFormFeed);
        m_output.destinations().resetDestinationSettings(DestinationCode::File);
    }
    bool isOpen() const { return m_open; }
    /// Closes the file and gives its pages' lines.
    std::string close() {
        // The destination is closed before the pages are read, so that the file holds all that was
        // printed.
        m_output.destinations().closeReportDestination(DestinationCode::File);
        std::string printed;
        for (const auto& page : test::printedPages(m_path))
            for (const std::string& line : page) printed += line + "\n";
        return printed;
    }

private:
    // The output runtime is built on the host and installed by the scope after it, so these
    // members must keep their order. Destruction runs backwards and uninstalls the runtime before
    // it goes.
    std::filesystem::path m_path;
    test::RecordingHost m_host;
    OutputRuntime m_output{m_host};
    const OutputRuntime::Scope m_installed{m_output};
    bool m_open = false;
};

class LibraryWindowTest : public builtin_test::BuiltInWindowTest {
protected:
    LibraryWindowTest() : BuiltInWindowTest(kit::Desk::Road::Desktop) {}
    void SetUp() override {
        build(library, path, kShownText);
        build(target, path.parent_path() / "Target.lbs", kTargetText);
        // 0 is the result for an opened window; a locked library or a null pointer gives 1. The
        // window is looked up after the desk has run.
        ASSERT_EQ(LibraryWindow::openLibraryWindow(&library), 0);
        desk.run();
        window = LibraryWindow::shown();
        ASSERT_NE(window, nullptr);
    }
    // Closes whatever a test left open, also after an assertion ended it early. The lookups give
    // null for a window that is not there. This happens here and not in a destructor because the
    // libraries are members of the fixture and still exist at this point.
    void TearDown() override {
        if (ClassNameDialog* dialog = ClassNameDialog::shown()) dialog->closeWindow();
        for (ClassBrowser* browser : ClassBrowser::openBrowsers()) browser->closeWindow();
        if (ClassToolsPalette* palette = ClassToolsPalette::shown()) palette->closeWindow();
        if (ClassNamePrompt* prompt = ClassNamePrompt::shown()) prompt->closeWindow();
        if (LibraryWindow* open = LibraryWindow::shown()) open->closeWindow();
        desk.run();
    }

    static void build(LibraryFile& into, const std::filesystem::path& file, std::string_view text) {
        library_test::buildLibrary(into, file, text);
    }

    HeadedListField& list() { return *window->classList(); }
    /// The first column of every line: a class's marks and name.
    std::vector<std::string> names() {
        std::vector<std::string> shown;
        // Lines are counted from 1. The first column includes the marks, so a hidden class reads
        // "* Customers" here.
        for (int32_t line = 1; line <= list().lineCount(); ++line)
            shown.emplace_back(tabColumns(list().lineText(line)).front());
        return shown;
    }
    void selectOnly(std::string_view name) {
        // Sets the selection of all lines, so earlier selections are dropped. The name must match
        // the first column with its marks; a name that matches no line leaves nothing selected.
        for (int32_t line = 1; line <= list().lineCount(); ++line)
            list().selectLine(line, tabColumns(list().lineText(line)).front() == name);
    }
    void press(int32_t button) { clickControl(*window, button); }
    /// Types the name into the prompt and accepts it.
    void answerPrompt(std::string_view name) {
        ClassNamePrompt* prompt = ClassNamePrompt::shown();
        ASSERT_NE(prompt, nullptr);
        typeInto(*prompt, ClassNamePrompt::kName, name);
        clickOk(*prompt);
    }
    void shoot(const std::string& name) {
        // Pictures are saved when the variable names a folder; in an ordinary run this does
        // nothing.
        if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
            desk.grab().savePng(std::string(shots) + "/" + name + ".png");
    }

    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    test::TempDir folder;
    const std::filesystem::path path = folder / "Shown.lbs";
    // Both libraries have switches that make writing or growing fail on request, which lets a test
    // reach the error paths without a full disk.
    FailingLibrary library{client};
    FailingLibrary target{client};
    // The presenter must exist before the scope below installs it, and it is uninstalled before it
    // is destroyed.
    Alerts alerts;
    Service<AlertPresenter>::Scope alerting{alerts};
    Service<FieldFactory>::Scope frameworkScope{builtin_test::frameworkFactory()};
    LibraryWindow* window = nullptr;
};

TEST_F(LibraryWindowTest, ListsTheClassesByKindAndRenamesThroughThePrompt) {
    EXPECT_EQ(names(), (std::vector<std::string>{"Tools", "Customers", "Orders", "Sales"}))
        << "menus, then windows, then reports, each in name order";
    EXPECT_EQ(window->nativeWindow()->getTitle(), "Library Shown.lbs");
    shoot("library-window");

    selectOnly("Orders");
    press(LibraryWindow::kRename);
    ClassNamePrompt* prompt = ClassNamePrompt::shown();
    ASSERT_NE(prompt, nullptr);
    // The prompt starts out with the present name of the class.
    EXPECT_EQ(prompt->findChild(ClassNamePrompt::kName)->text(), "Orders");
    shoot("class-name-prompt");
    answerPrompt("Customers");
    ASSERT_EQ(alerts.shown.size(), 1U) << "the name is in use";
    EXPECT_NE(alerts.shown[0].find("Customers"), std::string::npos);
    EXPECT_NE(ClassNamePrompt::shown(), nullptr) << "the prompt waits for another name";
    // The prompt that refused Customers takes a second answer without being opened again.
    answerPrompt("Invoices");
    EXPECT_EQ(ClassNamePrompt::shown(), nullptr);
    EXPECT_TRUE(library.findClass("Invoices", {}));
    // The window lists the class under its new name at once, in the place that the name order
    // gives it.
    EXPECT_EQ(names(), (std::vector<std::string>{"Tools", "Customers", "Invoices", "Sales"}));
}

TEST_F(LibraryWindowTest, DuplicatesHidesAndMarksClasses) {
    selectOnly("Sales");
    press(LibraryWindow::kDuplicate);
    answerPrompt("Sales copy");
    ASSERT_TRUE(library.findClass("Sales copy", {}));

    selectOnly("Customers");
    press(LibraryWindow::kHide);
    // Index 1 is the second line, after the menu Tools; hiding a class does not move it.
    EXPECT_EQ(names()[1], "* Customers") << "a hidden class stays listed, marked";
    // A hidden class is left out of a duplication, which then has nothing to do.
    selectOnly("* Customers");
    alerts.shown.clear();
    press(LibraryWindow::kDuplicate);
    // No prompt and a single alert: the duplication stopped before asking for a name.
    EXPECT_EQ(ClassNamePrompt::shown(), nullptr);
    EXPECT_EQ(alerts.shown.size(), 1U);

    selectOnly("Tools");
    press(LibraryWindow::kAlwaysList);
    EXPECT_EQ(names()[0], "+ Tools");
    // Selecting goes by the displayed text, so the mark added by the previous step has to be part
    // of the name.
    selectOnly("+ Tools");
    press(LibraryWindow::kListAsUsual);
    EXPECT_EQ(names()[0], "Tools");
}

TEST_F(LibraryWindowTest, DeletesAndChecksTheLibrary) {
    selectOnly("Sales");
    press(LibraryWindow::kDelete);
    // Both filters are set so that a class that was just hidden, and not deleted, would still be
    // found.
    EXPECT_FALSE(library.findClass("Sales", {.includeOrdinary = true, .includeAll = true}));
    EXPECT_EQ(names().size(), 3U);

    alerts.shown.clear();
    ASSERT_TRUE(window->runMenuCommand(LibraryWindow::kCheckAndRepair));
    ASSERT_EQ(alerts.shown.size(), 2U) << "the question, then the outcome";
    EXPECT_NE(alerts.shown[1].find("blocks are free"), std::string::npos) << alerts.shown[1];
}

TEST_F(LibraryWindowTest, CopiesToAnotherLibraryAndAFailedReplacementKeepsTheOldClass) {
    selectOnly("Customers");
    // With true the classes are copied at once under their own names. With false, as further down,
    // a prompt asks for the name and the copy is made when it is accepted.
    ASSERT_EQ(window->copyClassesToLibrary(target, true), 0);
    const auto copied = target.findClass("Customers", {});
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->kind, LibraryClassKind::Window);

    // The report of the target that has the window's name is to be replaced, but the copy cannot be written.
    const auto old = target.findClass("Orders", {});
    ASSERT_TRUE(old);
    selectOnly("Orders");
    ASSERT_EQ(window->copyClassesToLibrary(target, false), 0);
    // Writing starts to fail after the prompt is open, so the failure falls in the copy itself and
    // not in the preparation.
    target.failWrites = true;
    answerPrompt("Orders");
    const auto kept = target.findClass("Orders", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(kept);
    // The same number shows that the old class was left in place and not deleted and made again.
    EXPECT_EQ(kept->number, old->number);
    EXPECT_EQ(kept->kind, LibraryClassKind::Report);
    EXPECT_FALSE(target.findClass("Orders_1", {.includeOrdinary = true, .includeAll = true}))
        << "nothing is left of the failed copy";

    // The same steps with writing restored replace the report, so the refusal above came from the
    // failed write and not from the name being in use.
    target.failWrites = false;
    ASSERT_EQ(window->copyClassesToLibrary(target, false), 0);
    answerPrompt("Orders");
    const auto replaced = target.findClass("Orders", {});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->kind, LibraryClassKind::Window);

    // A class is never copied onto itself.
    alerts.shown.clear();
    // The result tells the caller that a message has already been shown, and the recorded alert
    // confirms it.
    ASSERT_EQ(window->copyClassesToLibrary(library, true), class_operation_error::kShown);
    EXPECT_FALSE(alerts.shown.empty());
}

TEST_F(LibraryWindowTest, ASizeOutsideTheRangeIsRefusedWithTheCurrentSize) {
    // The window's menu is in the bar while the window is active; its item opens the size window.
    MenuRef menu;
    ASSERT_TRUE(menu.find(13100));
    EXPECT_FALSE(menu.isItemChecked(LibraryWindow::kLock));
    Event* chosen = menu.getItemEvent(LibraryWindow::kSetSize);
    ASSERT_NE(chosen, nullptr);
    // A clone of the item's event is run, which leaves the event itself with the menu.
    Event::run(chosen->clone());
    desk.run();
    auto* size = BuiltInWindow::find<LibrarySizeWindow>(LibrarySizeWindow::kWindowId);
    ASSERT_NE(size, nullptr);
    // The present size is read from the window as text. It is looked for in the refusal message
    // and is the base for the larger sizes tried below.
    const std::string current(size->findChild(LibrarySizeWindow::kSize)->text());
    // One value is too small and one too large. The size window stays open after a refusal, so the
    // same pointer serves both rounds.
    for (const char* wanted : {"1", "65521"}) {
        alerts.shown.clear();
        typeInto(*size, LibrarySizeWindow::kSize, wanted);
        clickOk(*size);
        ASSERT_EQ(alerts.shown.size(), 1U) << wanted;
        EXPECT_NE(alerts.shown[0].find(current), std::string::npos) << alerts.shown[0];
    }
    // Eight more than the present size lies within the range, so what goes wrong next is the
    // growth and not the check of the value.
    typeInto(*size, LibrarySizeWindow::kSize, std::to_string(std::stoi(current) + 8));
    library.failGrowth = true;
    alerts.shown.clear();
    clickOk(*size);
    EXPECT_EQ(alerts.shown, std::vector<std::string>{"The library could not be made larger than its 4096 bytes."});
    library.failGrowth = false;
    desk.run();
    // Unlike a refused value, a failed growth closes the size window, so the menu has to open it
    // again for the successful try.
    ASSERT_EQ(BuiltInWindow::find<LibrarySizeWindow>(LibrarySizeWindow::kWindowId), nullptr);

    MenuRef again;
    ASSERT_TRUE(again.find(13100));
    chosen = again.getItemEvent(LibraryWindow::kSetSize);
    ASSERT_NE(chosen, nullptr);
    Event::run(chosen->clone());
    desk.run();
    size = BuiltInWindow::find<LibrarySizeWindow>(LibrarySizeWindow::kWindowId);
    ASSERT_NE(size, nullptr);
    typeInto(*size, LibrarySizeWindow::kSize, std::to_string(std::stoi(current) + 8));
    clickOk(*size);
    EXPECT_EQ(BuiltInWindow::find<LibrarySizeWindow>(LibrarySizeWindow::kWindowId), nullptr);
    Library::Usage usage;
    ASSERT_EQ(library.usage(usage), DataFileError::None);
    // The library may have grown by more than was asked, so the new size is a lower limit.
    EXPECT_GE(static_cast<int>(usage.size), std::stoi(current) + 8);
}

TEST_F(LibraryWindowTest, ALockedLibraryGetsNoWindowAndNoSelectionBeeps) {
    const size_t before = names().size();
    // With all lines deselected the delete button has nothing to act on, and the number of classes
    // stays as it was.
    for (int32_t line = 1; line <= list().lineCount(); ++line) list().selectLine(line, false);
    press(LibraryWindow::kDelete);
    EXPECT_EQ(names().size(), before);
    // The shown window is closed first, so a result of 1 below comes from the lock and not from a
    // window that is already open.
    window->closeWindow();
    desk.run();
    ASSERT_EQ(target.lockLibrary(), DataFileError::None);
    EXPECT_EQ(LibraryWindow::openLibraryWindow(&target), 1);
    EXPECT_EQ(LibraryWindow::openLibraryWindow(nullptr), 1);
}

TEST_F(LibraryWindowTest, TheListingsGoToTheCurrentDestination) {
    ListingFile file(folder / "listing.txt");
    ASSERT_TRUE(file.isOpen());
    // Both printouts, the list of classes and then the menu's own listing, go to the one open file
    // until close() reads it.
    ASSERT_TRUE(window->runMenuCommand(LibraryWindow::kPrintListing));
    selectOnly("Tools");
    press(LibraryWindow::kPrint);
    const std::string printed = file.close();
    // A line for each class, in the order of the window, then the methods of the menu.
    const size_t tools = printed.find("   Tools ");
    ASSERT_NE(tools, std::string::npos) << printed;
    // Positions in the text stand for the order of the lines: a smaller one was printed earlier.
    EXPECT_LT(tools, printed.find("   Customers "));
    EXPECT_LT(printed.find("   Orders "), printed.find("   Sales "));
    // Below the classes, the library's blocks, each count at the column of its "=".
    Library::Usage usage;
    ASSERT_EQ(library.usage(usage), DataFileError::None);
    const std::string sizes(resourceText(TextId{13026}));
    // The heading has one blank line above it and two below. The first line break of the pattern
    // ends the line before it.
    const size_t note = printed.find("\n\n" + sizes + "\n\n\n");
    ASSERT_NE(note, std::string::npos) << printed;
    const std::string counts = printed.substr(note);
    // The method text is printed by the second command and so has to come after the block counts
    // of the first.
    EXPECT_LT(note, printed.find("Quit method"));
    for (const auto& [label, count] :
         {std::pair{"Blocks in the library", usage.size}, std::pair{"Blocks of its classes", usage.used},
          std::pair{"Free blocks          ", usage.free}})
        EXPECT_NE(counts.find(std::string(label) + " = " + std::to_string(count) + "\n"), std::string::npos)
            << label << "\n"
            << counts;
    EXPECT_GT(usage.size, 0U) << counts;
    EXPECT_NE(printed.find("Quit method"), std::string::npos) << printed;
}

/// The parts of a class browser's line: its marks, its name and its detail, each at the column its tab form gives.
struct BrowsedLine {
    std::string marks;
    std::string name;
    std::string detail;
    uint8_t nameColumn = 0;
};

BrowsedLine browsedLine(ClassBrowser& browser, int32_t line) {
    auto* list = dynamic_cast<ListField*>(browser.findChild(ClassBrowser::kList));
    const std::string text = list->lineText(line);
    const std::vector<TabPart> parts = tabParts(text);
    // A line that does not split into three parts gives an empty result, so a comparison fails on
    // it instead of reading beyond the parts.
    if (parts.size() != 3) return {};
    // The parts are copied into strings because the line's text is local to this function.
    return {std::string(parts[0].text), std::string(parts[1].text), std::string(parts[2].text), parts[1].column};
}

/// The names in a class browser's lines, in order.
std::vector<std::string> browsed(ClassBrowser& browser) {
    auto* list = dynamic_cast<ListField*>(browser.findChild(ClassBrowser::kList));
    std::vector<std::string> names;
    // A browser without the list control gives no names, since the loop tests the pointer before
    // it asks for lines.
    for (int32_t line = 1; list && line <= list->lineCount(); ++line) names.push_back(browsedLine(browser, line).name);
    return names;
}

TEST_F(LibraryWindowTest, TheClassBrowserCreatesRenamesAndDeletesThroughItsNameDialog) {
    ClassBrowser* browser = ClassBrowser::openClassBrowser(&library);
    desk.run();
    ASSERT_NE(browser, nullptr);
    browser->setKindFilter(LibraryClassKind::Window);
    EXPECT_EQ(browser->nativeWindow()->getTitle(), "Windows");
    EXPECT_EQ(browsed(*browser), (std::vector<std::string>{"Customers", "Orders"}));

    // Types both fields and accepts the dialog. The description is replaced along with the name,
    // so a rename that should keep the description has to pass it again.
    const auto fill = [&](std::string_view name, std::string_view description) {
        ClassNameDialog* dialog = ClassNameDialog::shown();
        ASSERT_NE(dialog, nullptr);
        typeInto(*dialog, ClassNameDialog::kName, name);
        typeInto(*dialog, ClassNameDialog::kDescription, description);
        clickOk(*dialog);
    };
    clickControl(*browser, ClassBrowser::kCreate);
    ASSERT_NE(ClassNameDialog::shown(), nullptr);
    EXPECT_EQ(ClassNameDialog::shown()->nativeWindow()->getTitle(), "New Window class");
    shoot("class-browser");
    fill("Orders", "");
    EXPECT_NE(ClassNameDialog::shown(), nullptr) << "the name is taken: the dialog stays";
    fill("Invoices", "What was sold");
    EXPECT_EQ(ClassNameDialog::shown(), nullptr);
    const auto invoices = library.findClass("Invoices", {});
    ASSERT_TRUE(invoices);
    EXPECT_EQ(invoices->kind, LibraryClassKind::Window);
    EXPECT_EQ(library.classDescription(invoices->number).view(), "What was sold");
    EXPECT_EQ(browsed(*browser), (std::vector<std::string>{"Customers", "Invoices", "Orders"}));
    // The class just made becomes the current one, so the rename that follows needs no selection.
    EXPECT_EQ(browser->currentClass(), invoices->number);

    clickControl(*browser, ClassBrowser::kRename);
    ASSERT_NE(ClassNameDialog::shown(), nullptr);
    EXPECT_EQ(ClassNameDialog::shown()->findChild(ClassNameDialog::kName)->text(), "Invoices");
    fill("Bills", "What was sold");
    // The number obtained before the rename still leads to the class; renaming changes the name
    // alone.
    EXPECT_EQ(library.className(invoices->number).view(), "Bills");
    EXPECT_EQ(browsed(*browser), (std::vector<std::string>{"Bills", "Customers", "Orders"}));

    ASSERT_TRUE(browser->chooseClass(invoices->number));
    clickControl(*browser, ClassBrowser::kDelete);
    EXPECT_FALSE(library.classExists(invoices->number));
    EXPECT_EQ(browsed(*browser), (std::vector<std::string>{"Customers", "Orders"}));

    // Operations from elsewhere reach the browser and the name dialog through the notices of the class operations.
    RecentClasses recent;
    ClassBrowserNotices notices(recent);
    // The number is 0 because the class does not exist yet. Creating it fills the number in, so
    // the rename below acts on Later through the same reference.
    ClassRef made{&library, 0};
    // The kind is added to the base of the create operations; 2 is a window, as in the library
    // texts, so the new class passes the browser's filter.
    ASSERT_EQ(doClassOperation(made, class_operation::kCreateBase + 2, "Later"), 0);
    EXPECT_EQ(browsed(*browser), (std::vector<std::string>{"Customers", "Later", "Orders"}));
    ASSERT_EQ(doClassOperation(made, class_operation::kRename), 0);
    desk.run();
    ASSERT_NE(ClassNameDialog::shown(), nullptr) << "a rename without a name asks for one";
    fill("Soon", "");
    EXPECT_EQ(browsed(*browser), (std::vector<std::string>{"Customers", "Orders", "Soon"}));
}

// A message that the class operations show names the class, and the browser does not show another for it.
TEST_F(LibraryWindowTest, TheBrowserShowsTheMessagesOfTheOperationsOnce) {
    RecentClasses recent;
    ClassBrowserNotices notices(recent);
    const auto orders = library.findClass("Orders", {});
    ASSERT_TRUE(orders);
    // The first flag makes the deletion fail. The second keeps the class in the browser's list,
    // where the test has to choose it.
    ASSERT_EQ(library.setClassFlags(orders->number, class_flag::kHidden | class_flag::kAlwaysListed),
              DataFileError::None);
    ClassBrowser* browser = ClassBrowser::openClassBrowser(&library);
    desk.run();
    ASSERT_NE(browser, nullptr);
    browser->setKindFilter(LibraryClassKind::Window);
    ASSERT_TRUE(browser->chooseClass(orders->number));
    // Answers yes to the question, so the deletion goes ahead and meets the refusal.
    alerts.answer = true;
    alerts.shown.clear();
    clickControl(*browser, ClassBrowser::kDelete);
    EXPECT_TRUE(library.classExists(orders->number));
    // The whole list is compared, so a second message for the same refusal would fail the test.
    EXPECT_EQ(alerts.shown, (std::vector<std::string>{"Delete the class Orders?",
                                                      "The class Orders is hidden and cannot be deleted."}));
}

TEST_F(LibraryWindowTest, FileAndSearchClassesPrintTheirListingsAndReportsHaveNone) {
    // Here 1 is a file class, 4 a search class and 3 a report. The search refers to People.name,
    // so that field name appears in both listings.
    constexpr std::string_view kListed =
        "class 1 People\n"
        "    field name (Character 30)\n"
        "class 4 Adults\n"
        "    settings 0 1 100\n"
        "    line 1 name People.name\n"
        "class 3 Sales\n";
    FailingLibrary listed{client};
    library_test::buildLibrary(listed, folder / "Listed.lbs", kListed);
    ListingFile file(folder / "kinds.txt");
    ASSERT_TRUE(file.isOpen());
    const auto numberOf = [&](std::string_view name) { return listed.findClass(name, {})->number; };
    EXPECT_EQ(printClassListing({&listed, numberOf("People")}), 0);
    EXPECT_EQ(printClassListing({&listed, numberOf("Adults")}), 0);
    // A report has no listing of this sort: the call says so and the file keeps the two listings
    // printed before.
    EXPECT_EQ(printClassListing({&listed, numberOf("Sales")}), ClassOperationHost::kNotAvailable);
    const std::string printed = file.close();
    EXPECT_NE(printed.find("Search class Adults"), std::string::npos) << printed;
    const size_t field = printed.find("name");
    ASSERT_NE(field, std::string::npos) << printed;
    // Searching again from one character past the first match finds a second appearance of the
    // word.
    EXPECT_NE(printed.find("name", field + 1), std::string::npos) << "the file class's field, then the search line";
}

/// The class operations' questions answered as a test sets them, and the operations that they open remembered.
class BrowsedNotices final : public ClassBrowserNotices {
public:
    using ClassBrowserNotices::ClassBrowserNotices;
    // Classes are matched by number. Both numbers start at 0, which is not the number of a class,
    // so no class is marked until a test sets one.
    bool hasInstances(const ClassRef& ref) override { return ref.number == withInstance; }
    bool hasDesignWindows(const ClassRef& ref) override { return ref.number == inDesign; }
    void closeInstances(const ClassRef& ref) override { closed.push_back(ref.number); }
    // The operation is recorded and not carried out, so a test sees the class and the window code
    // without a window being opened.
    void postOpenClass(const ClassRef& ref, int code, int /*position*/) override {
        opened.emplace_back(ref.number, code);
    }
    ClassRef currentFileClass() override { return search; }
    void setCurrentFileClass(const ClassRef& ref) override { search = ref; }
    bool designPermitted(const Library& /*library*/) override { return true; }
    bool isCurrentLibrary(const Library* library) override { return library == current; }

    ClassNumber withInstance = 0;
    ClassNumber inDesign = 0;
    ClassRef search;
    const Library* current = nullptr;
    std::vector<ClassNumber> closed;
    std::vector<std::pair<ClassNumber, int>> opened;
};

TEST_F(LibraryWindowTest, TheBrowserMarksOpenClassesAndItsDoubleClickFollowsTheMarkAndShift) {
    RecentClasses recent;
    BrowsedNotices notices(recent);
    const ClassNumber orders = library.findClass("Orders", {})->number;
    const ClassNumber customers = library.findClass("Customers", {})->number;
    // The answers are set before the browser opens, so its first listing already has the marks.
    notices.withInstance = orders;
    notices.inDesign = customers;
    ClassBrowser* browser = ClassBrowser::openClassBrowser(&library);
    desk.run();
    ASSERT_NE(browser, nullptr);
    browser->setKindFilter(LibraryClassKind::Window);
    ASSERT_EQ(browsed(*browser), (std::vector<std::string>{"Customers", "Orders"}));
    // The marks take two places: the first is a star for a class with an instance, the second a
    // plus for one open in design. Customers is in design and gives a blank and a plus; Orders has
    // an instance and gives a star and a blank.
    EXPECT_EQ(browsedLine(*browser, 1).marks, " +");
    EXPECT_EQ(browsedLine(*browser, 2).marks, "* ");
    EXPECT_EQ(browsedLine(*browser, 1).nameColumn, kNameColumn);
    EXPECT_EQ(browser->currentClass(), customers) << "the first marked line";
    EXPECT_EQ(browser->statusText(), "A window opens to show its fields.   Double-click a class to design it.");

    // Shift with the mark closes the instances, without it opens one; without Shift the class opens in design.
    ASSERT_TRUE(browser->chooseClass(orders));
    // The second argument stands for Shift. Orders has an instance, so its instances are closed;
    // Customers has none further down, so one is opened with code 700.
    browser->runControl(ClassBrowser::kList, true);
    EXPECT_EQ(notices.closed, std::vector<ClassNumber>{orders});
    ASSERT_TRUE(browser->chooseClass(customers));
    browser->runControl(ClassBrowser::kList, true);
    desk.run();
    constexpr int kInstance = 700;
    EXPECT_EQ(notices.opened, (std::vector<std::pair<ClassNumber, int>>{{customers, kInstance}}));
    EXPECT_EQ(ClassBrowser::shown(), nullptr) << "opening an instance closes the general browser";
}

TEST_F(LibraryWindowTest, TheGeneralBrowserClosesAfterDesignAndTheSearchClassBrowserAfterMakingOneCurrent) {
    RecentClasses recent;
    BrowsedNotices notices(recent);
    constexpr std::string_view kSearches = "class 4 Recent\n    settings 0 1 100\nclass 4 Open\n    settings 0 1 100\n";
    FailingLibrary searchLibrary{client};
    library_test::buildLibrary(searchLibrary, path.parent_path() / "Searches.lbs", kSearches);
    ClassBrowser* browser = ClassBrowser::openClassBrowser(&library);
    desk.run();
    ASSERT_NE(browser, nullptr);
    browser->setKindFilter(LibraryClassKind::Window);
    // Without Shift the current line opens in design, recorded with code 400. No class is chosen
    // here, so the browser's own current line is used.
    browser->runControl(ClassBrowser::kList, false);
    desk.run();
    EXPECT_EQ(ClassBrowser::shown(), nullptr) << "design closes the general browser";
    constexpr int kWindowDesign = 400;
    ASSERT_EQ(notices.opened.size(), 1u);
    EXPECT_EQ(notices.opened.front().second, kWindowDesign);

    ClassBrowser* searches = ClassBrowser::openSingleKindBrowser(LibraryClassKind::RowTable, &searchLibrary);
    desk.run();
    ASSERT_NE(searches, nullptr);
    // Asking a single-kind browser for another kind has no effect: it goes on listing search
    // classes.
    searches->setKindFilter(LibraryClassKind::Window);
    EXPECT_EQ(searches->kindFilter(), LibraryClassKind::RowTable) << "a single-kind browser keeps its kind";
    EXPECT_EQ(browsed(*searches), (std::vector<std::string>{"Open", "Recent"}));
    ASSERT_TRUE(searches->chooseLine(2));
    searches->runControl(ClassBrowser::kList, true);
    desk.run();
    // With Shift, the search class browser makes the chosen class current through the notices and
    // then closes.
    EXPECT_EQ(notices.search.number, searchLibrary.findClass("Recent", {})->number);
    EXPECT_EQ(BuiltInWindow::find<ClassBrowser>(ClassBrowser::kSearchClassesWindowId), nullptr);
}

TEST_F(LibraryWindowTest, ThePaletteShowsTheControlsOfTheListedKindAndListsLibraries) {
    RecentClasses recent;
    BrowsedNotices notices(recent);
    notices.current = &library;
    ClassBrowser* browser = ClassBrowser::openClassBrowser(&library);
    desk.run();
    ASSERT_NE(browser, nullptr);
    ClassToolsPalette* palette = ClassToolsPalette::bindTo(*browser);
    desk.run();
    ASSERT_NE(palette, nullptr);
    // Collects the numbers of the palette's visible controls in rising order. Numbers without a
    // control in the range are passed over, as are hidden controls.
    const auto shownControls = [&] {
        std::vector<int32_t> shown;
        for (int32_t id = ClassBrowser::kCreate; id <= ClassBrowser::kMakeDataFileCurrent; ++id)
            if (const ScreenObject* control = palette->findChild(id); control && control->isShown())
                shown.push_back(id);
        return shown;
    };
    auto* kinds = dynamic_cast<ListField*>(palette->findChild(ClassToolsPalette::kKindList));
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->lineCount(), 7);
    pressLine(*kinds, 1);
    EXPECT_EQ(browser->kindFilter(), LibraryClassKind::Menu);
    EXPECT_EQ(browser->nativeWindow()->getTitle(), "Menus");
    EXPECT_EQ(shownControls(), (std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22}));
    EXPECT_EQ(palette->findChild(ClassBrowser::kKindAction)->text(), "Install");
    shoot("class-tools-palette");

    browser->setKindFilter(LibraryClassKind::File);
    // Compared with a menu, a file class loses controls 12, 13, 16, 17 and 18.
    EXPECT_EQ(shownControls(), (std::vector<int32_t>{10, 11, 14, 15, 20, 21, 22}));
    EXPECT_EQ(kinds->currentLine(), 4);

    browser->setFilter(browser_filter::kLibraries);
    EXPECT_EQ(browser->nativeWindow()->getTitle(), "Libraries");
    // In the list of libraries just control 22 stays from the class controls, and 30 to 33 take
    // the place of the others.
    EXPECT_EQ(shownControls(), (std::vector<int32_t>{22, 30, 31, 32, 33}));
    // Without the application the libraries are the application layer's: none here.
    EXPECT_TRUE(browsed(*browser).empty());
    // The list is empty, so there is no library to choose and the browser stays on the one it was
    // opened for.
    browser->runControl(ClassBrowser::kMakeCurrent);
    EXPECT_EQ(browser->browsedLibrary(), &library) << "nothing to make current";

    browser->closeWindow();
    desk.run();
    EXPECT_EQ(ClassToolsPalette::shown(), nullptr) << "the palette goes with its browser";
}

}  // namespace
}  // namespace pardo
