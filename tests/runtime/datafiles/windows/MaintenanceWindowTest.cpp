/*
 * Exercises the data file maintenance window and the windows opened from it against a real file in
 * a temporary folder, using clicks, typed text and menu commands. Checks then compare what the
 * windows list with what the data file functions report. One handle links the fixture, the
 * application layer and the window under test. Alerts are recorded and answered with a preset
 * value, so a test sets the answer before the step that asks. The window tests call open() before
 * names() or select(), which use the shown window unchecked. The first test needs no desk: it
 * checks how a word of definition bits is written as text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/windows/MaintenanceReportWindow.h"
#include "runtime/datafiles/windows/MaintenanceWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/widgets/menus/Menus.h"
#include "tests/runtime/datafiles/support/Shop.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

// Neighbouring bits join into a run with a dash, and a space parts the runs: bits 1, 2, 3, 5, 7
// and 8 give 1-3, 5 and 7-8.
TEST(DefinitionBitsText, RunsOfBitsAndSingleBits) {
    const auto bits = [](std::initializer_list<int> set) {
        uint32_t word = 0;
        // The shifted one is unsigned, which keeps the shift for bit 31 well defined.
        for (const int bit : set) word |= 1U << bit;
        return word;
    };
    EXPECT_EQ(definitionBitsText(0), "");
    EXPECT_EQ(definitionBitsText(bits({1, 2, 3, 5})), "1-3 5");
    EXPECT_EQ(definitionBitsText(bits({1, 2, 3, 5, 7, 8})), "1-3 5 7-8");
    EXPECT_EQ(definitionBitsText(bits({0, 31})), "31");  // bit 0 is not listed
}

/// Keeps the texts of the alerts and answers each as the test says.
class Alerts final : public AlertPresenter {
public:
    // Questions and plain messages take the same path, so both count in the list of shown texts.
    // The answer is empty until a test sets it and then serves every later alert until it is
    // changed.
    std::optional<bool> present(const AlertRequest& alert) override {
        shown.push_back(alert.text);
        return answer;
    }
    std::vector<std::string> shown;
    std::optional<bool> answer;
};

/// The search folders of the environment, for the length of a test.
struct SearchFolders {
    // The last argument of 1 overwrites a value that is already set.
    explicit SearchFolders(const std::string& folders) { EXPECT_EQ(::setenv("ZARNO", folders.c_str(), 1), 0); }
    ~SearchFolders() { ::unsetenv("ZARNO"); }
    // A copy would unset the variable in its own destructor while the first object still needs it.
    SearchFolders(const SearchFolders&) = delete;
    SearchFolders& operator=(const SearchFolders&) = delete;
};

/// The application whose current data file is the test's.
class CurrentFile final : public ApplicationLayer {
public:
    // Takes a reference to the pointer, not its value: the fixture builds this object while its
    // handle is still null, and openDataFile fills the handle in later.
    explicit CurrentFile(DataFileHandle*& file) : m_file(file) {}
    DataFileHandle* currentDataFile() override { return m_file; }

private:
    DataFileHandle*& m_file;
};

/// Window 1400 over a data file with two classes.
class MaintenanceWindowTest : public builtin_test::BuiltInWindowTest {
protected:
    // The members are built before this body runs, so the alert presenter, field factory and
    // application layer are already in place when the file is created.
    MaintenanceWindowTest() : BuiltInWindowTest(kit::Desk::Road::Desktop) {
        startRecordContexts();
        const std::string file = (folder / "Stock.df1").string();
        EXPECT_EQ(createDataFile(file), DataFileError::None);
        EXPECT_EQ(openDataFile(handle, file), DataFileError::None);
        for (const char* name : {"Parts", "Suppliers"}) {
            EXPECT_EQ(dataFileDefineClass(*handle, name,
                                          test::namedDefinitions({{"number", {DataType::Integer}},
                                                                  {"name", {DataType::Character, 0, 30}}})),
                      DataFileError::None);
        }
    }
    // The window works on the open handle, so it is closed and the loop run before the file is
    // closed. The folder is the first member declared here and is therefore destroyed after the
    // others, with the file already closed.
    ~MaintenanceWindowTest() override {
        if (MaintenanceWindow* window = MaintenanceWindow::shown()) window->closeWindow();
        desk.run();
        if (handle) closeDataFile(*handle);
        stopRecordContexts();
    }

    /// As application command 1400 opens it, for the current data file.
    MaintenanceWindow& open() {
        EXPECT_EQ(MaintenanceWindow::openMaintenanceWindow(), 0);
        desk.run();
        MaintenanceWindow* window = MaintenanceWindow::shown();
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(window->dataFile(), handle);
        return *window;
    }
    // Keeps the first column of each line, the text before the first separator. A line without a
    // separator is taken whole, since find then gives npos.
    std::vector<std::string> names() {
        std::vector<std::string> shown;
        HeadedListField* list = MaintenanceWindow::shown()->slotList();
        for (int32_t line = 1; list && line <= list->lineCount(); ++line) {
            const std::string text = list->lineText(line);
            shown.push_back(text.substr(0, text.find(HeadedListField::kColumnSeparator)));
        }
        return shown;
    }
    /// Adds the class to the selected ones, by a press with Control on its line.
    void select(std::string_view name) {
        HeadedListField* list = MaintenanceWindow::shown()->slotList();
        // The index here counts from 0 and the list's lines from 1, hence the added one below.
        const std::vector<std::string> listed = names();
        for (size_t line = 0; line < listed.size(); ++line) {
            const auto shown = static_cast<int32_t>(line) + 1;
            // A line already selected is passed over, so that a further Control press does not
            // take it out of the selection. A name that is not listed changes nothing.
            if (listed[line] == name && !list->isLineSelected(shown)) controlPressLine(*list, shown);
        }
    }

    // The order of these members matters: the handle comes before the application that refers to
    // it, and each service object before the scope that installs it, so the scopes end first.
    test::TempDir folder;
    DataFileHandle* handle = nullptr;
    CurrentFile application{handle};
    Service<ApplicationLayer>::Scope installedApplication{application};
    Alerts alerts;
    Service<AlertPresenter>::Scope alerting{alerts};
    Service<FieldFactory>::Scope frameworkScope{builtin_test::frameworkFactory()};
};

TEST_F(MaintenanceWindowTest, ListsTheClassesWithTheirCounts) {
    MaintenanceWindow& window = open();
    // The two directories are slots of the file as well.
    EXPECT_EQ(names(), (std::vector<std::string>{"#INDEXES", "#SLOTS", "Parts", "Suppliers"}));
    const std::string line = window.slotList()->lineText(3);
    // Name, two fields, no records, the sizes, the blocks, the lock table flag and the definitions.
    EXPECT_EQ(line.substr(0, line.find('\t', line.find('\t') + 1)), "Parts\t2");
    EXPECT_EQ(window.slotList()->heading().size(), 8u);
    // A picture is saved only when the variable is set; an ordinary run writes none.
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(shots) + "/data-file-maintenance.png");
}

TEST_F(MaintenanceWindowTest, DeletesTheSelectedClassesOnlyWhenConfirmed) {
    MaintenanceWindow& window = open();
    clickControl(window, MaintenanceWindow::kDelete);
    EXPECT_TRUE(alerts.shown.empty()) << "nothing selected: only the beep";

    select("Parts");
    // A refused question must still have been asked, but it leaves all four slots listed.
    alerts.answer = false;
    clickControl(window, MaintenanceWindow::kDelete);
    ASSERT_EQ(alerts.shown.size(), 1u);
    // One class is selected, so the question must contain a 1.
    EXPECT_NE(alerts.shown[0].find('1'), std::string::npos) << alerts.shown[0];
    EXPECT_EQ(names().size(), 4u);

    // The class is not selected again: the selection has to survive the refusal for this second
    // press to delete it.
    alerts.answer = true;
    clickControl(window, MaintenanceWindow::kDelete);
    EXPECT_EQ(names(), (std::vector<std::string>{"#INDEXES", "#SLOTS", "Suppliers"}));
    // Slot number 0 means that no slot has the name.
    EXPECT_EQ(dataFileFindSlotByName(*handle, "Parts"), 0u);
}

TEST_F(MaintenanceWindowTest, RenamesTheSelectedClassesOneAfterTheOther) {
    MaintenanceWindow& window = open();
    select("Parts");
    select("Suppliers");
    clickControl(window, MaintenanceWindow::kRename);
    RenameSlotsWindow* rename = RenameSlotsWindow::shown();
    ASSERT_NE(rename, nullptr);
    // Read afresh on each call, because the same window shows one class after the other.
    const auto shownName = [&] { return std::string(rename->findChild(RenameSlotsWindow::kName)->text()); };
    const auto answer = [&](std::string_view name) {
        typeInto(*rename, RenameSlotsWindow::kName, name);
        clickOk(*rename);
    };
    EXPECT_EQ(shownName(), "Parts");
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(shots) + "/data-file-rename-class.png");
    answer("Suppliers");  // the name of another class: the window stays on this one
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0], "The name Suppliers is in use already.");
    // The box keeps the refused text, so this is what was typed, not yet the second class.
    EXPECT_EQ(shownName(), "Suppliers");
    // Items is free, so Parts takes that name and the same window object moves on to Suppliers.
    answer("Items");
    EXPECT_EQ(RenameSlotsWindow::shown(), rename) << "on to the second class";
    EXPECT_EQ(shownName(), "Suppliers");
    answer("Suppliers");  // its own name is no clash
    EXPECT_EQ(alerts.shown.size(), 1u);
    // No selected class is left after the second answer, and the window is gone once the loop has
    // run.
    desk.run();
    EXPECT_EQ(RenameSlotsWindow::shown(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"#INDEXES", "#SLOTS", "Items", "Suppliers"}));
}

TEST_F(MaintenanceWindowTest, ClosesWhenAnotherWindowComesInFront) {
    MaintenanceWindow& window = open();
    select("Parts");
    clickControl(window, MaintenanceWindow::kRename);
    desk.run();
    ASSERT_NE(RenameSlotsWindow::shown(), nullptr);
    EXPECT_NE(MaintenanceWindow::shown(), nullptr) << "its own window in front keeps it open";
    RenameSlotsWindow::shown()->closeWindow();
    desk.run();

    // The report window does not belong to the maintenance window, so its coming in front closes
    // the latter, unlike the rename window above.
    ASSERT_NE(MaintenanceReportWindow::openReport(), nullptr);
    desk.run();
    EXPECT_EQ(MaintenanceWindow::shown(), nullptr);
    // The fixture's destructor closes only the maintenance window, so the test closes the report
    // window itself.
    MaintenanceReportWindow::shown()->closeWindow();
    desk.run();
}

TEST_F(MaintenanceWindowTest, ItsMenuShowsWhileItIsOpenAndGoesWithIt) {
    constexpr int32_t kOwnMenu = 1400;
    // True only when the menu is found by its number and also has a non-zero install key. Each
    // call uses a new reference, so it sees the present state.
    const auto inBar = [] {
        MenuRef menu;
        return menu.find(kOwnMenu) && menu.installKey() != 0;
    };
    MaintenanceWindow& window = open();
    EXPECT_TRUE(inBar());
    window.closeWindow();  // as its Cancel does
    desk.run();
    ASSERT_EQ(MaintenanceWindow::shown(), nullptr);
    EXPECT_FALSE(inBar()) << "closed while in front";
}

TEST_F(MaintenanceWindowTest, SegmentsGrowToTheirWantedSizesAndTheLastOneGoes) {
    MaintenanceWindow& window = open();
    // The second segment is added before the segments window opens, so the list must have two
    // lines from the start.
    ASSERT_EQ(dataFileAddSegment(*handle, 20), DataFileError::None);
    ASSERT_TRUE(window.runMenuCommand(MaintenanceWindow::kSegments));
    desk.run();
    SegmentsWindow* segments = SegmentsWindow::shown();
    ASSERT_NE(segments, nullptr);
    const auto list = [&] { return dynamic_cast<ListField*>(segments->findChild(SegmentsWindow::kList)); };
    ASSERT_EQ(list()->lineCount(), 2);
    EXPECT_EQ(segments->currentSegment(), 1);
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(shots) + "/data-file-segments.png");
    // The size the file has now is the lower bound for a wanted size and the base for the growth
    // further down.
    const uint32_t recorded = dataFileSegmentSize(*handle, 1);
    // Leaving the box with Tab is what submits the typed size, so a refusal shows its alert at
    // that point.
    const auto wantSize = [&](const std::string& size) {
        typeInto(*segments, SegmentsWindow::kSize, size);
        tabOut();
    };
    // One block above the largest size is refused, and the wanted size stays at the recorded one.
    wantSize(std::to_string(SegmentsWindow::kLargestSize + 1));
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0],
              "The size must be a whole number of blocks from " + std::to_string(recorded) + " to 524288.");
    EXPECT_EQ(segments->wantedSize(1), recorded);

    // Segment 1 was the current one on opening, yet the last segment is the one removed. It leaves
    // the file at once, before OK and without a question: the alert count is still 1 afterwards.
    clickControl(*segments, SegmentsWindow::kRemove);
    EXPECT_EQ(dataFileSegmentCount(*handle), 1);
    EXPECT_EQ(list()->lineCount(), 1);
    EXPECT_TRUE(segments->findChild(SegmentsWindow::kRemove)->isDisabled()) << "segment 1 stays";
    clickControl(*segments, SegmentsWindow::kRemove);
    EXPECT_EQ(dataFileSegmentCount(*handle), 1);
    ASSERT_EQ(alerts.shown.size(), 1u) << "the press on the disabled button does nothing";

    // Twenty blocks more than recorded lies within the range, so the wish is accepted; the file's
    // own size is compared after OK.
    wantSize(std::to_string(recorded + 20));
    EXPECT_EQ(segments->wantedSize(1), recorded + 20);
    clickOk(*segments);
    EXPECT_EQ(SegmentsWindow::shown(), nullptr);
    EXPECT_EQ(dataFileSegmentSize(*handle, 1), recorded + 20);
    // One alert is expected from the refused size. A further one would be about the growth, and
    // its text is put into the failure.
    if (alerts.shown.size() > 1) ADD_FAILURE() << alerts.shown.back();
}

TEST_F(MaintenanceWindowTest, ANewSegmentGoesInTheChosenFolder) {
    const test::TempDir elsewhere;
    // The closing slash lets the folder be compared with the list's line as a whole and with the
    // start of the segment's name.
    const std::string place = elsewhere.path().string() + "/";
    // Set before the folder window opens and declared after the folder, so the variable is unset
    // before the folder object is destroyed.
    const SearchFolders searched(place);
    MaintenanceWindow& window = open();
    ASSERT_TRUE(window.runMenuCommand(MaintenanceWindow::kSegments));
    desk.run();
    SegmentsWindow* segments = SegmentsWindow::shown();
    ASSERT_NE(segments, nullptr);
    clickControl(*segments, SegmentsWindow::kAdd);
    SegmentFolderWindow* folders = SegmentFolderWindow::shown();
    ASSERT_NE(folders, nullptr);
    auto* list = dynamic_cast<ListField*>(folders->findChild(SegmentFolderWindow::kList));
    // Lines count from 1, so 0 stands for a folder that was not found. The search goes by text and
    // does not depend on where in the list the folder appears.
    int32_t chosen = 0;
    for (int32_t line = 1; line <= list->lineCount(); ++line)
        if (list->lineText(line) == place) chosen = line;
    ASSERT_NE(chosen, 0);
    pressLine(*list, chosen);
    clickOk(*folders);
    EXPECT_EQ(SegmentFolderWindow::shown(), nullptr);
    ASSERT_EQ(dataFileSegmentCount(*handle), 2);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the name begins with the chosen folder.
    EXPECT_EQ(std::string(dataFileSegmentName(*handle, 2, true).view()).rfind(place, 0), 0u);
    EXPECT_EQ(segments->currentSegment(), 2) << "the new segment is the current one";
    EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(MaintenanceWindowTest, LockTablesFollowTheFirstSelectedClass) {
    MaintenanceWindow& window = open();
    // Reads the usage table anew on each call, so the answer reflects the command just run.
    const auto lockTable = [&](std::string_view name) {
        SlotUsageTable usage{};
        EXPECT_EQ(dataFileSlotUsage(*handle, usage), DataFileError::None);
        return dataFileSlotInfo(*handle, usage, dataFileFindSlotByName(*handle, name))->usesLockedRecordList;
    };
    select("Parts");
    ASSERT_TRUE(window.runMenuCommand(MaintenanceWindow::kLockTables));
    EXPECT_TRUE(lockTable("Parts"));
    EXPECT_FALSE(lockTable("Suppliers"));
    // The first selected class has one: every selected class loses it, whatever it had.
    select("Parts");
    // Suppliers has no lock table yet. If each class were switched on its own, it would gain one
    // here, which the last check rules out.
    select("Suppliers");
    ASSERT_TRUE(window.runMenuCommand(MaintenanceWindow::kLockTables));
    EXPECT_FALSE(lockTable("Parts"));
    EXPECT_FALSE(lockTable("Suppliers"));
}

TEST_F(MaintenanceWindowTest, RepairingTheStructureTellsTheFreeBlocks) {
    MaintenanceWindow& window = open();
    // Refusing stops after the question, so one alert is recorded.
    alerts.answer = false;
    ASSERT_TRUE(window.runMenuCommand(MaintenanceWindow::kRepairStructure));
    ASSERT_EQ(alerts.shown.size(), 1u) << "only the question";
    // Accepting adds two more alerts, the question again and then the result, which makes three;
    // the result is therefore at index 2.
    alerts.answer = true;
    ASSERT_TRUE(window.runMenuCommand(MaintenanceWindow::kRepairStructure));
    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_NE(alerts.shown[2].find("blocks are free"), std::string::npos) << alerts.shown[2];
    // The repair keeps both directories and both classes.
    EXPECT_EQ(names().size(), 4u);
}

}  // namespace
}  // namespace pardo
