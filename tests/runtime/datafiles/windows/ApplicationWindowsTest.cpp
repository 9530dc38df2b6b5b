/*
 * Drives the windows for the main file, the check of a data file and its report as a user would,
 * and checks what they leave in the application state and in the file. The fixtures build on one
 * another: ShopWindows opens two libraries and a data file, Reorganisation stores a class that
 * differs from its library definition, and CheckWindowTest adds the check window. Clicks and keys
 * go through the simulated desk, and desk.run() lets pending window work finish before a test
 * looks at the result. Questions to the user are answered by an installed presenter, whose
 * collected texts the tests compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../support/UserHand.h"
#include "../../windows/WindowTestbed.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/WindowAction.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/datafiles/commands/SlotDefinitions.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/windows/CheckWindow.h"
#include "runtime/datafiles/windows/MainFileWindow.h"
#include "runtime/datafiles/windows/MaintenanceReportWindow.h"
#include "runtime/datafiles/windows/MaintenanceWindow.h"
#include "runtime/datafiles/windows/Reorganisation.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Keyboard.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

// Two details matter to the tests: the index on orderNo is the one that they clear and have
// rebuilt, and the method of Start sets `done` just after the command that opens the report, so
// the variable tells whether the method has gone on.
constexpr const char* kShop = R"(library variables
    Library variable done (Long integer) = 0
class 1 Customers
    field customerNo (Long integer)
class 1 Orders
    field orderNo (Long integer) indexed
class 1 Scratch
    field note (Character 20)
class 5 Start
    method 1 1
        Open maintenance report
        Calculate done as 1
)";
constexpr const char* kStock = R"(class 1 Parts
    field partNo (Long integer)
class 5 Begin
)";

/// The windows of the record and maintenance commands over two open libraries, the first one current, and a data file,
/// with class Scratch kept in memory only.
class ShopWindows : public WindowTestbed {
protected:
    // openLibrary() leaves the library it opened in `library`, so the first one is kept aside and
    // put back once the second is open.
    ShopWindows() {
        openLibrary(kShop, "shop");
        LibraryFile* shop = library;
        openLibrary(kStock, "stock");
        stock = library;
        library = shop;
        EXPECT_EQ(openApplicationDataFile((folder / "shop.df1").string(), true, false, "SHOP"), 0);
        EXPECT_EQ(setFileClassMode(*library, numberOf("Scratch"), ClassKind::MemoryOnly), DataFileError::None);
    }
    // The window goes first, while its libraries and data file are still there. The result of
    // closing the data file is ignored, because some tests have closed it themselves.
    ~ShopWindows() override {
        if (MainFileWindow* window = MainFileWindow::shown()) window->closeWindow();
        desk.run();
        setApplicationMainFile({});
        (void)closeApplicationDataFile({});
    }

    // Looks in the current library unless another is given. A name that is not found fails the
    // test but does not stop it, and gives 0.
    ClassNumber numberOf(std::string_view name, Library* in = nullptr) const {
        const auto found = (in ? in : library)->findClass(name, {.includeOrdinary = true, .includeAll = true});
        EXPECT_TRUE(found) << name;
        return found ? found->number : 0;
    }
    void makeMainFile(Library& owner, std::string_view name) {
        setApplicationMainFile(ItemRef(ItemScope{.library = &owner}, static_cast<int32_t>(numberOf(name, &owner)), 0));
    }

    MainFileWindow& open() {
        EXPECT_EQ(MainFileWindow::openMainFileWindow(), 0);
        desk.run();
        MainFileWindow* window = MainFileWindow::shown();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    static std::vector<std::string> lines(const MainFileWindow& window) {
        std::vector<std::string> texts;
        const ListField& list = *window.classList();
        for (int32_t line = 1; line <= list.lineCount(); ++line)
            texts.push_back(list.lineText(line) + (line == list.currentLine() ? "*" : ""));
        return texts;
    }
    // A person's input at the controls' pixels.
    void click(BuiltInWindow& window, int32_t id) { hand.click(window, id); }
    void clickOk(BuiltInWindow& window) { hand.click(window, WindowAction::kDefaultButton); }
    void clickCancel(BuiltInWindow& window) { hand.click(window, WindowAction::kCancelButton); }
    void choose(MainFileWindow& window, std::string_view text) {
        ListField& list = *window.classList();
        hand.clickLine(list, list.findLineByText(text));
    }
    // The library belongs to the answer, since a class number is looked up within one library.
    std::pair<Library*, int32_t> mainFile() const {
        const ItemRef main = applicationMainFile();
        return {main.scope().library, main.groupCode()};
    }

    Library* stock = nullptr;
    kit::UserHand hand{desk};
};

// With Orders as the main file its line must be the current one when the window opens. Scratch is
// left out for its mode, which the fixture set.
TEST_F(ShopWindows, ListsTheFileClassesThatCanBeTheMainFileAndMarksIt) {
    makeMainFile(*library, "Orders");
    MainFileWindow& window = open();
    EXPECT_EQ(lines(window), (std::vector<std::string>{"Customers", "Orders*", "STOCK.Parts"}))
        << "a class in memory only cannot be the main file; another library's classes carry its name";
    saveShot("main-file-window");

    // Opening again succeeds and leads to the window that is already there.
    EXPECT_EQ(MainFileWindow::openMainFileWindow(), 0);
    desk.run();
    EXPECT_EQ(MainFileWindow::shown(), &window) << "the window exists once";
}

// Runs the same choice through every way of accepting it. The double click goes to the current
// line, which choose() has set just before.
TEST_F(ShopWindows, AcceptingMakesTheChosenClassTheMainFileOfTheCurrentDataFile) {
    const std::pair<std::string_view, std::function<void(MainFileWindow&)>> accepts[] = {
        {"Return", [&](MainFileWindow&) { pressKey(KeyNumber::Enter); }},
        {"OK", [&](MainFileWindow& window) { clickOk(window); }},
        {"a double click",
         [&](MainFileWindow& window) { hand.doubleClickLine(*window.classList(), window.classList()->currentLine()); }},
    };
    for (const auto& [how, accept] : accepts) {
        // Without this the second round would start with the main file of the first, and the list
        // would show "STOCK.Parts*".
        setApplicationMainFile({});
        MainFileWindow& window = open();
        EXPECT_EQ(lines(window), (std::vector<std::string>{"Customers", "Orders", "STOCK.Parts"}))
            << "no line is the main file's";
        choose(window, "STOCK.Parts");
        accept(window);
        EXPECT_EQ(MainFileWindow::shown(), nullptr) << how;
        EXPECT_EQ(mainFile(), std::make_pair(stock, static_cast<int32_t>(numberOf("Parts", stock)))) << how;
        // The main file is tied to the data file that is current when the choice is accepted.
        EXPECT_EQ(applicationMainFile().dataFile(), applicationCurrentDataFile());
    }
}

// The line chosen differs from the main file in force, so a cancel that took over the choice would
// show as Orders.
TEST_F(ShopWindows, CancellingKeepsTheMainFile) {
    const std::pair<std::string_view, std::function<void(MainFileWindow&)>> cancels[] = {
        {"Escape", [&](MainFileWindow&) { pressKey(KeyNumber::Escape); }},
        {"Cancel", [&](MainFileWindow& window) { clickCancel(window); }},
    };
    for (const auto& [how, cancel] : cancels) {
        makeMainFile(*library, "Customers");
        MainFileWindow& window = open();
        choose(window, "Orders");
        cancel(window);
        EXPECT_EQ(MainFileWindow::shown(), nullptr) << how;
        EXPECT_EQ(mainFile(),
                  std::make_pair(static_cast<Library*>(library), static_cast<int32_t>(numberOf("Customers"))));
    }
}

// Losing the front counts as accepting, not as cancelling: Customers becomes the main file
// although neither OK nor Return was used.
TEST_F(ShopWindows, AnotherWindowInFrontClosesItWithTheChoice) {
    MainFileWindow& window = open();
    choose(window, "Customers");
    ASSERT_NE(MaintenanceWindow::openFor(*applicationCurrentDataFile()), nullptr);
    desk.run();
    EXPECT_EQ(MainFileWindow::shown(), nullptr);
    EXPECT_EQ(mainFile().second, static_cast<int32_t>(numberOf("Customers")));
    // The fixture's destructor closes just the main file window, so this one has to be closed
    // here.
    if (MaintenanceWindow* other = MaintenanceWindow::shown()) other->closeWindow();
}

// The call still returns 0, so success does not mean that a window is there.
TEST_F(ShopWindows, WithoutADataFileTheDefaultOneOpensFirst) {
    ASSERT_TRUE(closeApplicationDataFile({}));
    EXPECT_EQ(MainFileWindow::openMainFileWindow(), 0);
    EXPECT_EQ(MainFileWindow::shown(), nullptr) << "the window waits for the data file";
}

// The method is held at its first command, so `done` keeps its initial 0. Closing the report lets
// it go on, but the desk has to handle the closing before the queued methods are run.
TEST_F(ShopWindows, AMethodWaitsBehindTheMaintenanceReportThatItOpens) {
    registerRecordCommands();
    const MaintenanceReportWindows reportWindows;
    runMethod("Start", 1);
    MaintenanceReportWindow* report = MaintenanceReportWindow::shown();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(variable("Start", "done"), "0") << "the method waits while the report is in front";
    report->closeWindow();
    desk.run();
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "done"), "1");
}

/// Answers every question as the test says and keeps the texts shown.
class Answers final : public AlertPresenter {
public:
    // Serves questions and plain messages alike, so `texts` also holds outcomes such as the one
    // after a reorganisation.
    std::optional<bool> present(const AlertRequest& alert) override {
        texts.push_back(alert.text);
        return answer;
    }
    std::vector<std::string> texts;
    bool answer = true;
};

/// The class Orders stored with a field of another type than its library class gives it.
class Reorganisation : public ShopWindows {
protected:
    // The library has orderNo as an indexed long integer, the file now has it as 10 characters
    // without an index. Orders alone is defined here; Customers stays without a slot, which a
    // later test relies on.
    Reorganisation() {
        EXPECT_EQ(dataFileDefineClass(*applicationCurrentDataFile(), "Orders",
                                      test::namedDefinitions({{"orderNo", {DataType::Character, 0, 10}}})),
                  DataFileError::None);
    }
    // Analyses the file afresh at each call, so it can be asked before and after a reorganisation.
    ChangeLevel storedChange() {
        DataFileHandle& file = *applicationCurrentDataFile();
        ChangeAnalysis analysis;
        EXPECT_EQ(analyseSlotDefinitions(file, dataFileFindSlotByName(file, "Orders"), analysis), DataFileError::None);
        return analysis.level;
    }

    Answers answers;
    // Declared after `answers`, so it is destroyed first and the service is released while the
    // presenter still exists.
    Service<AlertPresenter>::Scope installedAnswers{answers};
};

// A refusal returns 1 and leaves the stored class as it was; the same call then succeeds with 0.
// The texts are cleared in between, so that the count of three belongs to the second call alone.
TEST_F(Reorganisation, TheStoredClassesFollowTheirLibraryDefinitionsOnceTheUserAgreesTwice) {
    ASSERT_NE(storedChange(), ChangeLevel::None);
    answers.answer = false;
    EXPECT_EQ(reorganiseDataFileClasses(), 1);
    EXPECT_NE(storedChange(), ChangeLevel::None) << "declined: nothing changed";

    answers.answer = true;
    answers.texts.clear();
    EXPECT_EQ(reorganiseDataFileClasses(), 0);
    EXPECT_EQ(storedChange(), ChangeLevel::None);
    ASSERT_EQ(answers.texts.size(), 3u) << "two questions and the outcome";
    EXPECT_EQ(answers.texts.back(), "The classes of the data file are in line with their definitions.");
}

// The result is 0 here as well, although no class has been looked at yet.
TEST_F(Reorganisation, WithoutADataFileTheDefaultOneOpensFirst) {
    ASSERT_TRUE(closeApplicationDataFile({}));
    EXPECT_EQ(reorganiseDataFileClasses(), 0);
    EXPECT_TRUE(answers.texts.empty()) << "nothing is asked before the data file is open";
}

/// Notes the application events that reach the platform layer and hands each on.
class HeardEvents final : public AppEventHandlers {
public:
    // Passed on without being noted: the events counted in these tests arrive as platform events.
    AppReply handleWindowEvent(const AppInput& event) override { return m_previous.handleWindowEvent(event); }
    AppReply handlePlatformEvent(const AppInput& event) override {
        codes.push_back(static_cast<int32_t>(event.code));
        return m_previous.handlePlatformEvent(event);
    }
    int count(AppEventCode code) const {
        return static_cast<int>(std::ranges::count(codes, static_cast<int32_t>(code)));
    }

    std::vector<int32_t> codes;

private:
    // Fetched when the object is made, which must be before it is installed itself. Otherwise it
    // would hand events to itself without end.
    AppEventHandlers& m_previous = Service<AppEventHandlers>::get();
};

/// Window 1250 over the shop's data file, whose class Orders needs a reorganisation.
/// The texts of the working messages opened, in order.
class WorkingMessagesShown final : public WorkingMessageView {
public:
    void opened(const WorkingMessageState& state) override { texts.push_back(state.text()); }
    std::vector<std::string> texts;
};

class CheckWindowTest : public Reorganisation {
protected:
    // Runs before the destructor of ShopWindows closes the data file. The report is shared by the
    // whole program, so lines left in it would turn up in the next test.
    ~CheckWindowTest() override {
        if (CheckWindow* window = CheckWindow::shown()) window->closeWindow();
        if (MaintenanceReportWindow* report = MaintenanceReportWindow::shown()) report->closeWindow();
        desk.run();
        maintenanceReport().clearReport();
    }

    // Hides the open() of ShopWindows, as lines() and choose() below hide theirs: in these tests
    // the names mean the check window.
    CheckWindow& open() {
        EXPECT_EQ(CheckWindow::openCheckWindow(), 0);
        desk.run();
        CheckWindow* window = CheckWindow::shown();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    /// The lines, a selected one marked with a final "<".
    static std::vector<std::string> lines(const CheckWindow& window) {
        std::vector<std::string> texts;
        const ListField& list = *window.slotList();
        for (int32_t line = 1; line <= list.lineCount(); ++line)
            texts.push_back(list.lineText(line) + (list.isLineSelected(line) ? "<" : ""));
        return texts;
    }
    /// Chooses the action and sets the check boxes of the check as given.
    void choose(CheckWindow& window, int32_t action, std::initializer_list<int32_t> boxes = {}) {
        // The action comes first, because the boxes are shown for the check alone. A click toggles
        // a box, so one that already has the wanted state is passed over: asked for the records
        // while the structure is ticked, it clicks both.
        click(window, action);
        for (const int32_t box :
             {CheckWindow::kStructure, CheckWindow::kRecords, CheckWindow::kIndexes, CheckWindow::kRepair}) {
            const bool wanted = std::ranges::find(boxes, box) != boxes.end();
            if (isChecked(window, box) == wanted) continue;
            click(window, box);
        }
    }
    static bool isChecked(const CheckWindow& window, int32_t id) {
        return fieldCheckState().isChecked(*window.findChild(id));
    }
    static bool isShown(const CheckWindow& window, int32_t id) { return window.findChild(id)->isShown(); }
    // Reads the report itself and not the list of its window, so the tests can compare the two.
    std::vector<std::string> reportLines() {
        std::vector<std::string> texts;
        for (const MaintenanceReportEntry& entry : maintenanceReport().entries())
            texts.emplace_back(entry.text().view());
        return texts;
    }
    uint32_t ordersSlot() { return dataFileFindSlotByName(*applicationCurrentDataFile(), "Orders"); }
};

TEST_F(CheckWindowTest, ListsTheDescribedClassesWithWhatTheyNeedAndReorganisesTheSelected) {
    HeardEvents heard;
    // Installed before the window opens, since opening it is what sends the event of the
    // beginning.
    Service<AppEventHandlers>::Scope hearing{heard};
    CheckWindow& window = open();
    EXPECT_EQ(heard.count(AppEvents::kMaintenanceBegins), 1);
    // The directories have no class of a library; the class that needs a reorganisation starts selected.
    EXPECT_EQ(lines(window), (std::vector<std::string>{"* Orders<"}));
    EXPECT_TRUE(isChecked(window, CheckWindow::kReorganise));
    EXPECT_TRUE(isShown(window, CheckWindow::kConvertPictures));
    EXPECT_FALSE(isShown(window, CheckWindow::kRepair)) << "the check's boxes show for the check alone";
    saveShot("data-file-check");
    EXPECT_EQ(CheckWindow::openCheckWindow(), 0);
    EXPECT_EQ(CheckWindow::shown(), &window) << "the window exists once";

    // In the lines compared here a leading "* " marks a class that needs a reorganisation and
    // blanks take its place when it does not, while the final "<" comes from lines(). After the
    // refusal the mark must still be justified.
    answers.texts.clear();
    answers.answer = false;
    clickOk(window);
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"1 classes will be reorganised. Do you want to go on?"}));
    EXPECT_NE(storedChange(), ChangeLevel::None) << "declined: nothing changed";

    answers.answer = true;
    // A double click on a line starts the chosen action just as OK does. Afterwards the list is
    // filled anew, and Orders has lost both its mark and its selection.
    hand.doubleClickLine(*window.slotList(), 1);
    EXPECT_EQ(storedChange(), ChangeLevel::None);
    EXPECT_EQ(lines(window), (std::vector<std::string>{"  Orders"})) << "filled again: nothing more to do";

    clickCancel(window);
    EXPECT_EQ(CheckWindow::shown(), nullptr);
    EXPECT_EQ(heard.count(AppEvents::kMaintenanceEnds), 1);
}

TEST_F(CheckWindowTest, WithoutASelectedClassOnlyTheStructureIsChecked) {
    CheckWindow& window = open();
    // Orders starts out selected because it needs a reorganisation, so the selection has to be
    // taken away first.
    window.slotList()->selectLine(1, false);
    answers.texts.clear();
    choose(window, CheckWindow::kConvertOlderLayout);
    EXPECT_FALSE(isShown(window, CheckWindow::kConvertPictures));
    clickOk(window);
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"No class is selected."}));

    answers.texts.clear();
    choose(window, CheckWindow::kCheck, {CheckWindow::kRecords});
    clickOk(window);
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"No class is selected."})) << "records need a class";

    answers.texts.clear();
    // The structure can be checked without a class, so the check goes ahead this time. The records
    // are ticked too, but with no class selected the question names the structure alone.
    choose(window, CheckWindow::kCheck, {CheckWindow::kStructure, CheckWindow::kRecords});
    clickOk(window);
    EXPECT_EQ(
        answers.texts,
        (std::vector<std::string>{"The structure of the data file will be checked. Do you want to start the check?"}));
    ASSERT_NE(MaintenanceReportWindow::shown(), nullptr) << "the check shows its report";
    EXPECT_EQ(reportLines(), (std::vector<std::string>{"Check of data file shop.df1", ""}))
        << "a sound file: its title and the end of the check";
}

// Follows one fault through the check: found without repair it stays open, and a second run with
// repair closes it.
TEST_F(CheckWindowTest, AClassWhoseIndexesWereClearedIsReportedAndRepaired) {
    CheckWindow& window = open();
    answers.answer = true;
    clickOk(window);  // Orders in line with the library: now it has its index
    ASSERT_EQ(storedChange(), ChangeLevel::None);
    // Clearing needs an index to work on, which the stored Orders gets only through the
    // reorganisation above.
    ASSERT_EQ(dataFileClearIndexes(*applicationCurrentDataFile(), ordersSlot()), DataFileError::None);

    // The reorganisation filled the list again without a selection, so the line must be selected
    // before a check of classes.
    window.slotList()->selectLine(1, true);
    choose(window, CheckWindow::kCheck, {CheckWindow::kIndexes});
    answers.texts.clear();
    clickOk(window);
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"1 classes will be checked. Do you want to start the check?"}));
    // The title, the finding and the closing empty line. The size is asserted first, because the
    // next line reads the entry at 1.
    ASSERT_EQ(reportLines().size(), 3u);
    EXPECT_EQ(reportLines()[1], "Found      The index (orderNo) of Orders needs rebuilding");
    EXPECT_FALSE(dataFileHasNoOpenProblems(*applicationCurrentDataFile()));

    // The repair box changes the question as well as the work: the text now speaks of repairing
    // where it is needed.
    choose(window, CheckWindow::kCheck, {CheckWindow::kIndexes, CheckWindow::kRepair});
    answers.texts.clear();
    clickOk(window);
    EXPECT_EQ(
        answers.texts,
        (std::vector<std::string>{"1 classes will be checked and repaired where they need it. Do you want to go on?"}));
    EXPECT_TRUE(dataFileHasNoOpenProblems(*applicationCurrentDataFile()));
    EXPECT_EQ(reportLines()[1].substr(0, 7), "Rebuilt") << reportLines()[1];
}

TEST_F(CheckWindowTest, TheReportWindowRepairsWhatACheckFoundAndItsRowsCanBeCut) {
    CheckWindow& window = open();
    answers.answer = true;
    clickOk(window);
    ASSERT_EQ(dataFileClearIndexes(*applicationCurrentDataFile(), ordersSlot()), DataFileError::None);
    window.slotList()->selectLine(1, true);
    choose(window, CheckWindow::kCheck, {CheckWindow::kIndexes});
    clickOk(window);
    MaintenanceReportWindow* report = MaintenanceReportWindow::shown();
    ASSERT_NE(report, nullptr);
    // The cast to a reference throws if the control is no list, so the test cannot go on with a
    // wrong one.
    auto& list = dynamic_cast<ListField&>(*report->findChild(MaintenanceReportWindow::kList));
    ASSERT_EQ(list.lineCount(), 3);
    saveShot("maintenance-report-finding");

    answers.texts.clear();
    // Installed just before the repair, so the messages of the earlier reorganisation and check
    // are not among the texts.
    WorkingMessagesShown working;
    const Service<WorkingMessageView>::Scope workingShown(working);
    click(*report, MaintenanceReportWindow::kRepair);
    EXPECT_EQ(working.texts, std::vector<std::string>{"Repairing the data files"});
    // The working message was opened once and has to be gone again by the time the click returns.
    EXPECT_FALSE(workingMessage().isOpen());
    EXPECT_EQ(answers.texts.back(), "Every problem of the report has been repaired.");
    EXPECT_EQ(list.lineText(2).substr(0, 7), "Rebuilt") << "the row shows its new state at once";

    list.selectLine(2, true);
    EventSlot slot;
    UiEvent cut(kUiCut);
    report->defaultEventAction(cut, slot);
    EXPECT_EQ(reportLines(), (std::vector<std::string>{"Check of data file shop.df1", ""}));
    EXPECT_EQ(list.lineCount(), 2);
    // Both remaining lines are selected, so one clear empties the report.
    list.selectLine(1, true);
    list.selectLine(2, true);
    UiEvent clear(kUiClear);
    report->defaultEventAction(clear, slot);
    EXPECT_TRUE(reportLines().empty());

    // The report is empty by now, yet entry 5 of the menu is still enabled.
    UiEvent menu(kUiMenuOpening);
    report->defaultEventAction(menu, slot);
    EXPECT_TRUE(editMenuState().isEnabled(5));
    EXPECT_FALSE(editMenuState().isEnabled(4)) << "nothing to paste into the report";
}

// The second argument of the notification is the flag's new state. Both windows get it with 1 and
// then with 0, and the desk runs each time before the test looks, so that a closing still pending
// would be noticed.
TEST_F(CheckWindowTest, TheMaintenanceWindowsCloseWhenTheModeFlagGoesOff) {
    CheckWindow& check = open();
    MaintenanceWindow* slots = MaintenanceWindow::openFor(*applicationCurrentDataFile());
    ASSERT_NE(slots, nullptr);
    desk.run();
    constexpr int32_t kModeChanged = 19;
    for (WindowObject* window : {static_cast<WindowObject*>(&check), static_cast<WindowObject*>(slots)})
        window->notify(kModeChanged, 1, 0);
    desk.run();
    EXPECT_EQ(CheckWindow::shown(), &check) << "switched on: they stay";
    EXPECT_EQ(MaintenanceWindow::shown(), slots);
    for (WindowObject* window : {static_cast<WindowObject*>(&check), static_cast<WindowObject*>(slots)})
        window->notify(kModeChanged, 0, 0);
    desk.run();
    EXPECT_EQ(CheckWindow::shown(), nullptr);
    EXPECT_EQ(MaintenanceWindow::shown(), nullptr);
}

// As with the main file window, 0 comes back while no window is shown yet.
TEST_F(CheckWindowTest, WithoutADataFileTheDefaultOneOpensFirst) {
    ASSERT_TRUE(closeApplicationDataFile({}));
    EXPECT_EQ(CheckWindow::openCheckWindow(), 0);
    EXPECT_EQ(CheckWindow::shown(), nullptr) << "the window waits for the data file";
}

// For a single class there is one question instead of two, a refusal returns 3 instead of 1, and
// success is not announced.
TEST_F(Reorganisation, OneClassFollowsItsDefinitionsOnceTheUserAgreesToConvertItsRecords) {
    HeardEvents heard;
    Service<AppEventHandlers>::Scope hearing{heard};
    answers.answer = false;
    EXPECT_EQ(reorganiseDataFileClasses(*library, numberOf("Orders")), 3);
    EXPECT_EQ(answers.texts, (std::vector<std::string>{
                                 "The records of the class must be converted to its new definitions. Do you want to "
                                 "go on?"}));
    EXPECT_NE(storedChange(), ChangeLevel::None) << "declined: nothing changed";

    answers.answer = true;
    answers.texts.clear();
    EXPECT_EQ(reorganiseDataFileClasses(*library, numberOf("Orders")), 0);
    EXPECT_EQ(storedChange(), ChangeLevel::None);
    EXPECT_EQ(answers.texts.size(), 1u) << "the question alone: a success shows nothing";
    EXPECT_EQ(reorganiseDataFileClasses(*library, numberOf("Customers")), 0) << "a class with no slot needs nothing";
    // One beginning and one end for each of the three calls: the refused one, the successful one
    // and the one with nothing to do.
    EXPECT_EQ(heard.count(AppEvents::kMaintenanceBegins), 3);
    EXPECT_EQ(heard.count(AppEvents::kMaintenanceEnds), 3);
}

// Without a data file the two forms differ: for one class the result is 1, while the form for all
// classes returns 0 because it has the default file opened first. Neither asks anything.
TEST_F(Reorganisation, WithoutADataFileOneClassHasNothingToFollowAndMaintenanceStillEnds) {
    ASSERT_TRUE(closeApplicationDataFile({}));
    HeardEvents heard;
    Service<AppEventHandlers>::Scope hearing{heard};
    EXPECT_EQ(reorganiseDataFileClasses(*library, numberOf("Orders")), 1);
    EXPECT_EQ(reorganiseDataFileClasses(), 0);
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_EQ(heard.count(AppEvents::kMaintenanceBegins), 2);
    EXPECT_EQ(heard.count(AppEvents::kMaintenanceEnds), 2) << "every beginning has its end";
}

}  // namespace
}  // namespace pardo
