/*
 * Drives the maintenance report window through its open and close commands and checks that its
 * list mirrors the report. Two findings are put in before the window exists, a third arrives while
 * it shows, and the clear button empties list and report together. The tests reach the window
 * through the static shown(), since a command handler returns only a number. Each test runs the
 * desk after an open or close command and before it looks at shown().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "runtime/datafiles/commands/MaintenanceCommands.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "runtime/datafiles/windows/MaintenanceReportWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"

namespace pardo {
namespace {

/// The report window over a report of findings without a data file, opened and closed through the commands.
class MaintenanceReportWindowTest : public builtin_test::BuiltInWindowTest {
protected:
    MaintenanceReportWindowTest() : BuiltInWindowTest(kit::Desk::Road::Desktop) {
        startRecordContexts();
        registerRecordCommands();
        // The report is reached through a free function and not owned by the fixture, so entries
        // left from elsewhere would upset the line counts below.
        maintenanceReport().clearReport();
        for (const Finding finding : {Finding::FreeCountCorrected, Finding::Interrupted})
            maintenanceReport().addReportEntry({.type = finding});
    }
    ~MaintenanceReportWindowTest() override {
        // A test may end with its window still open, as the repair test does. The window is closed
        // and the loop run before the report and the record contexts are taken down.
        windows.closeReportWindow();
        desk.run();
        maintenanceReport().clearReport();
        stopRecordContexts();
    }

    int16_t run(CommandNumber command) {
        EditableCommandLine line(command);
        return commandHandler(command)(line, {});
    }
    // List lines count from 1. The result is empty for an empty list and also when no window
    // shows, so a test that expects no lines must have made sure that the window is open.
    std::vector<std::string> lines() {
        std::vector<std::string> texts;
        MaintenanceReportWindow* window = MaintenanceReportWindow::shown();
        auto* list = window ? dynamic_cast<ListField*>(window->findChild(MaintenanceReportWindow::kList)) : nullptr;
        for (int32_t line = 1; list && line <= list->lineCount(); ++line) texts.emplace_back(list->lineText(line));
        return texts;
    }

    MaintenanceReportWindows windows;
    Service<FieldFactory>::Scope frameworkScope{builtin_test::frameworkFactory()};
};

TEST_F(MaintenanceReportWindowTest, ShowsTheReportAndFollowsIt) {
    ASSERT_EQ(run(maintenance_command::kOpenReport), 0);
    desk.run();
    ASSERT_NE(MaintenanceReportWindow::shown(), nullptr);
    // A finding's text starts at column 12, after its state; a break line fills its line alone.
    EXPECT_EQ(lines(), (std::vector<std::string>{std::string(11, ' ') + "The count of free blocks was corrected",
                                                 "The check was broken off"}));
    // The desk is not run between adding the entry and reading the list.
    maintenanceReport().addReportEntry({.type = Finding::FreeCountCorrected});
    EXPECT_EQ(lines().size(), 3u) << "a line the check adds shows at once";
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(shots) + "/maintenance-report.png");

    // The list and the report are checked separately, because emptying the list alone would leave
    // the entries behind.
    clickControl(*MaintenanceReportWindow::shown(), MaintenanceReportWindow::kClear);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(maintenanceReport().entries().empty());
    ASSERT_EQ(run(maintenance_command::kCloseReport), 0);
    desk.run();
    EXPECT_EQ(MaintenanceReportWindow::shown(), nullptr);
}

TEST_F(MaintenanceReportWindowTest, RepairWithNothingOpenChangesNothing) {
    ASSERT_EQ(run(maintenance_command::kOpenReport), 0);
    desk.run();
    ASSERT_NE(MaintenanceReportWindow::shown(), nullptr);
    // This fixture opens no data file, so the two findings from the constructor must still be the
    // whole list.
    clickControl(*MaintenanceReportWindow::shown(), MaintenanceReportWindow::kRepair);
    EXPECT_EQ(lines().size(), 2u);
}

}  // namespace
}  // namespace pardo
