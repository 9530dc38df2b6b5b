/*
 * Drives printing menu commands through the dispatcher of a test program and checks what reaches
 * the output layer and the windows. A shared fixture supplies the application, a temporary home
 * folder, a recording output host and an empty print service. Each test first opens a freshly made
 * library, then asks for a menu item's state or runs a command, and reads the result back from the
 * output runtime, a watching window or the noted alerts. Work that a command puts in the main
 * event queue has to be run by the test before its outcome can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ProgramServices.h"

#include "../../output/destinations/RecordingHost.h"

#include "platform/Path.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/interop/engine/OsCommands.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/OpenClassEvent.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/menus/RecentClasses.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"
#include "tests/support/NotedAlerts.h"

namespace pardo {
namespace {

/// No queues of the print service: the own "PDF" printer is the current one.
class NoQueues : public PrintQueues {
public:
    // With no queue to offer, a test starts from the bare "PDF,PDF:" set-up, which the print
    // set-up test below compares against.
    std::vector<std::string> queues() override { return {}; }
    std::string defaultQueue() override { return {}; }
};

/// The printing commands as pardorun's menus see them, with a library open and the output in a home of its own.
class PrintingCommands : public testing::Test {
protected:
    // The body runs after the members are built, so the folder exists by now, but a member's
    // constructor that reads the variable would not see this value yet.
    PrintingCommands() { ::setenv(platform::kHomeVariable, folder.path().c_str(), 1); }
    // The variable is removed, not put back to an earlier value, and this happens before the
    // members are destroyed.
    ~PrintingCommands() override { ::unsetenv(platform::kHomeVariable); }

    bool openNewLibrary() { return openLibrary() != nullptr; }
    // Creates the library file, closes it, and then has the application open it by path. Gives
    // null when either the creation or the opening fails, so callers assert on the result before
    // using it.
    OpenLibrary* openLibrary() {
        const std::string path = (folder / "PRINTING.lbs").native();
        {
            LibraryFile file(dataClient());
            if (file.open(path, {}, {.create = true}) != DataFileError::None) return nullptr;
            (void)file.close();
        }
        OpenLibrary* opened = nullptr;
        return app.openLibrary({.path = path}, &opened) == 0 ? opened : nullptr;
    }

    static constexpr int32_t kPrinterCommand = 114;

    // The order matters: members are built downwards and destroyed upwards. The folder comes
    // before the application that takes its path, and the services, host, queues and output come
    // before the scopes and objects that refer to them.
    kit::Desk desk;
    test::TempDir folder;
    Application app{folder.path()};
    ProgramCommandServices services;
    Service<CommandServices>::Scope servicesScope{services};
    AppCommandDispatcher commands;
    test::RecordingHost host;
    NoQueues queues;
    OutputRuntime output{host, &queues};
    OutputRuntime::Scope outputScope{output};
};

// Asks for the same item's state three times: before a job exists, while one is open, and after it
// has been cancelled and closed.
TEST_F(PrintingCommands, ThePrinterItemIsDisabledWhileAJobPrints) {
    ASSERT_TRUE(openNewLibrary());
    EXPECT_FALSE(commands.menuCommandState(kPrinterCommand).disabled);
    PrintJob job(PrintJob::Kind::Report, DestinationCode::Printer, output.destinations(), &output.printerDevice());
    job.setResolutions({96, 96}, {96, 96}, {10, 6});
    ASSERT_EQ(job.open(), OutputError::None);
    EXPECT_TRUE(commands.menuCommandState(kPrinterCommand).disabled);
    job.cancel();
    bool deleteJob = false;
    job.close(deleteJob);
    EXPECT_FALSE(commands.menuCommandState(kPrinterCommand).disabled);
}

/// A window that keeps the notifications it is told.
class NoticeKeeper final : public kit::KitWindow {
public:
    explicit NoticeKeeper(kit::Log& log) : KitWindow("keeper", 0xFFFFFF, log) {}
    // Notes the code first and then passes the notification on, so the base window still handles
    // it.
    void notify(int32_t code, int32_t a, int32_t b) override {
        told.push_back(code);
        KitWindow::notify(code, a, b);
    }
    std::vector<int32_t> told;
};

TEST_F(PrintingCommands, PrintSetupChoosesThePrinterItsPaperAndOrientationAndTellsEveryWindow) {
    constexpr int32_t kPrintSetupCommand = 64;
    constexpr int32_t kPrinterChanged = 36;
    constexpr uint16_t kDocument = static_cast<uint16_t>(WindowKind::Document) | kSystemMenu;
    ASSERT_TRUE(openNewLibrary());
    auto made = std::make_unique<NoticeKeeper>(desk.log);
    // The reference is taken before the window is moved into the desk. Moving the unique_ptr hands
    // over the pointer, not the object, so it keeps naming the same window.
    NoticeKeeper& keeper = *made;
    desk.open(std::move(made), {20, 20, 320, 260}, kDocument);
    const auto told = [&] { return std::ranges::count(keeper.told, kPrinterChanged); };

    // Without a screen the dialog script answers: a cancelled set-up tells nobody and changes nothing.
    ::setenv("QUELVANE_FILE_CHOICES", "\nPDF,PDF:\tA5\tlandscape\n", 1);
    // The script holds one answer per line. The empty first line cancels this run, and the second
    // line, with tabs between printer, paper and orientation, answers the next.
    EXPECT_EQ(commands.runCommand(MenuCommandEvent(kPrintSetupCommand)), CommandServices::kNotDone);
    EXPECT_EQ(told(), 0);
    EXPECT_EQ(output.printers().currentSetup(), (PrinterSetup{.printer = "PDF,PDF:"}));
    EXPECT_EQ(commands.runCommand(MenuCommandEvent(kPrintSetupCommand)), CommandServices::kDone);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    // The count covers both runs, so one notification means that only the confirmed set-up was
    // told.
    EXPECT_EQ(told(), 1);
    constexpr int16_t kA5 = 11;
    EXPECT_EQ(output.printers().currentSetup(), (PrinterSetup{.printer = "PDF,PDF:", .paper = kA5, .landscape = true}));
    const auto metrics = output.printers().currentMetrics();
    // An upright A5 sheet is 148 by 210 mm, so a width above the height shows that landscape
    // reached the metrics.
    ASSERT_TRUE(metrics);
    EXPECT_GT(metrics->sheet.width, metrics->sheet.height) << "the next document prints across its sheets";
}

TEST_F(PrintingCommands, TheOutputOptionItemShowsWhatTheOptionCommandSet) {
    // Has to come before the loop, which looks up the command's handler by number.
    interop::registerOsCommands();
    constexpr CommandNumber kOutputOptionCommand = 299;
    constexpr int32_t kOutputOptionItem = 72;
    ASSERT_TRUE(openNewLibrary());
    // On comes before off, so the second pass shows that a line without the option clears the tick
    // left by the first.
    for (const bool on : {true, false}) {
        EditableCommandLine line(kOutputOptionCommand);
        if (on) line.setOption(1);
        commandHandler(kOutputOptionCommand)(line, {});
        EXPECT_EQ(commands.menuCommandState(kOutputOptionItem).checked, on);
    }
}

TEST_F(PrintingCommands, PrintingAReportClassRunsTheReportOverItsMainFile) {
    OpenLibrary* opened = openLibrary();
    ASSERT_NE(opened, nullptr);
    LibraryFile& library = opened->file();
    test::buildLibraryText(library, "class 3 Invoices\n");
    ASSERT_EQ(app.openDataFile((folder / "PRINTING.df1").native(), true, false), 0);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    registerClassRunOpening();
    ::test::NotedAlerts alerts;
    const Service<AlertPresenter>::Scope alerting(alerts);
    // The lookup result is dereferenced unchecked, so the name must match the class built from the
    // text above.
    ClassRef invoices{&library, library.findClass("Invoices", {})->number};

    ASSERT_EQ(doClassOperation(invoices, class_operation::kPrint), 0);
    // The operation returns 0 before the run has reported anything. The queue is emptied here so
    // that the alert has been noted when it is compared.
    while (mainEventQueue().runOne()) {
    }
    // The report names no main file, and the application has none: the run says so.
    EXPECT_EQ(alerts.texts, std::vector<std::string>{messageText(report_run::kNoMainFile)});
    constexpr int kInstanceCode = 700;
    // Empty openers replace the registered ones, so they do not carry over into later tests in the
    // same process.
    registerClassOpener(kInstanceCode, {});
    registerClassOpener(OpenClassEvent::kReportRun, {});
    app.closeDataFile(nullptr);
    app.closeLibrary(opened);
}

}  // namespace
}  // namespace pardo
