#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../windows/WindowTestbed.h"
#include "runtime/builtin/WindowAction.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/datafiles/commands/SlotDefinitions.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/windows/MainFileWindow.h"
#include "runtime/datafiles/windows/MaintenanceReportWindow.h"
#include "runtime/datafiles/windows/MaintenanceWindow.h"
#include "runtime/datafiles/windows/Reorganisation.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/events/Event.h"
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

constexpr const char* kShop = R"(library variables
    Library variable done (Long integer) = 0
class 1 Customers
    field customerNo (Long integer)
class 1 Orders
    field orderNo (Long integer)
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
    ShopWindows() {
        openLibrary(kShop, "shop");
        LibraryFile* shop = library;
        openLibrary(kStock, "stock");
        stock = library;
        library = shop;
        EXPECT_EQ(openApplicationDataFile((folder / "shop.df1").string(), true, false, "SHOP"), 0);
        EXPECT_EQ(setFileClassMode(*library, numberOf("Scratch"), ClassKind::MemoryOnly), DataFileError::None);
    }
    ~ShopWindows() override {
        if (MainFileWindow* window = MainFileWindow::shown()) window->closeWindow();
        desk.run();
        setApplicationMainFile({});
        (void)closeApplicationDataFile({});
    }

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
    void tell(MainFileWindow& window, EventDescription description) {
        builtin_test::DescribedEvent event(description);
        EventSlot slot;
        window.defaultEventAction(event, slot);
        desk.run();
    }
    void choose(MainFileWindow& window, std::string_view text) {
        ListField& list = *window.classList();
        list.setCurrentLine(list.findLineByText(text));
    }
    std::pair<Library*, int32_t> mainFile() const {
        const ItemRef main = applicationMainFile();
        return {main.scope().library, main.groupCode()};
    }

    Library* stock = nullptr;
};

TEST_F(ShopWindows, ListsTheFileClassesThatCanBeTheMainFileAndMarksIt) {
    makeMainFile(*library, "Orders");
    MainFileWindow& window = open();
    EXPECT_EQ(lines(window), (std::vector<std::string>{"Customers", "Orders*", "STOCK.Parts"}))
        << "a class in memory only cannot be the main file; another library's classes carry its name";
    saveShot("main-file-window");

    EXPECT_EQ(MainFileWindow::openMainFileWindow(), 0);
    desk.run();
    EXPECT_EQ(MainFileWindow::shown(), &window) << "the window exists once";
}

TEST_F(ShopWindows, AcceptingMakesTheChosenClassTheMainFileOfTheCurrentDataFile) {
    const EventDescription accepts[] = {builtin_test::accept(), builtin_test::clickOn(WindowAction::kDefaultButton),
                                        builtin_test::doubleClickOn(MainFileWindow::kList)};
    for (const EventDescription& accept : accepts) {
        setApplicationMainFile({});
        MainFileWindow& window = open();
        EXPECT_EQ(lines(window), (std::vector<std::string>{"Customers", "Orders", "STOCK.Parts"}))
            << "no line is the main file's";
        choose(window, "STOCK.Parts");
        tell(window, accept);
        EXPECT_EQ(MainFileWindow::shown(), nullptr);
        EXPECT_EQ(mainFile(), std::make_pair(stock, static_cast<int32_t>(numberOf("Parts", stock)))) << accept.category;
        EXPECT_EQ(applicationMainFile().dataFile(), applicationCurrentDataFile());
    }
}

TEST_F(ShopWindows, CancellingKeepsTheMainFile) {
    const EventDescription cancels[] = {builtin_test::cancel(), builtin_test::clickOn(WindowAction::kCancelButton)};
    for (const EventDescription& cancel : cancels) {
        makeMainFile(*library, "Customers");
        MainFileWindow& window = open();
        choose(window, "Orders");
        tell(window, cancel);
        EXPECT_EQ(MainFileWindow::shown(), nullptr);
        EXPECT_EQ(mainFile(),
                  std::make_pair(static_cast<Library*>(library), static_cast<int32_t>(numberOf("Customers"))));
    }
}

TEST_F(ShopWindows, AnotherWindowInFrontClosesItWithTheChoice) {
    MainFileWindow& window = open();
    choose(window, "Customers");
    ASSERT_NE(MaintenanceWindow::openFor(*applicationCurrentDataFile()), nullptr);
    desk.run();
    EXPECT_EQ(MainFileWindow::shown(), nullptr);
    EXPECT_EQ(mainFile().second, static_cast<int32_t>(numberOf("Customers")));
    if (MaintenanceWindow* other = MaintenanceWindow::shown()) other->closeWindow();
}

TEST_F(ShopWindows, WithoutADataFileTheDefaultOneOpensFirst) {
    ASSERT_TRUE(closeApplicationDataFile({}));
    EXPECT_EQ(MainFileWindow::openMainFileWindow(), 0);
    EXPECT_EQ(MainFileWindow::shown(), nullptr) << "the window waits for the data file";
}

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
    Reorganisation() {
        EXPECT_EQ(dataFileDefineClass(*applicationCurrentDataFile(), "Orders",
                                      test::namedDefinitions({{"orderNo", {DataType::Character, 0, 10}}})),
                  DataFileError::None);
    }
    ChangeLevel storedChange() {
        DataFileHandle& file = *applicationCurrentDataFile();
        ChangeAnalysis analysis;
        EXPECT_EQ(analyseSlotDefinitions(file, dataFileFindSlotByName(file, "Orders"), analysis), DataFileError::None);
        return analysis.level;
    }

    Answers answers;
    Service<AlertPresenter>::Scope installedAnswers{answers};
};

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

TEST_F(Reorganisation, WithoutADataFileTheDefaultOneOpensFirst) {
    ASSERT_TRUE(closeApplicationDataFile({}));
    EXPECT_EQ(reorganiseDataFileClasses(), 0);
    EXPECT_TRUE(answers.texts.empty()) << "nothing is asked before the data file is open";
}

}  // namespace
}  // namespace pardo
