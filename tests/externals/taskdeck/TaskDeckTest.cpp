/*
 * Exercises the job scheduler in external/taskdeck.so through its numbered commands, and with it
 * the JobRunner program and the job store behind them. The fixture sends unit files and job output
 * to temporary folders and reads state back through the list commands, so most checks see what a
 * caller would see. Some tests write to JobStore directly, to play a watcher or another process
 * that changes a job at the same moment. Jobs run in processes of their own, so their results are
 * polled for rather than read at once.
 */
#include <gmock/gmock.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "externals/taskdeck/JobState.h"
#include "externals/taskdeck/JobStore.h"
#include "kesbase/foundation/app/Folders.h"
#include "tests/externals/ListTesting.h"
#include "tests/support/Subprocess.h"

namespace {

using externals::testing::ExternalTest;
using externals::testing::Rows;
using externals::testing::text;

// The ids run on from 2 to 13 in this order, which makes 14 the first invalid one.
enum Command : int16_t {
    GetList = 2,
    GetTriggers,
    GetRunTimes,
    RunNow,
    Terminate,
    GetLastError,
    Create,
    AddTrigger,
    DeleteTrigger,
    SetSettings,
    Delete,
    ShowDialog,
};

// Positions in a row of GetList, counted from 0. ExitCode at 12 is the last of the 13 columns that
// the jobs helper provides.
enum ListColumn : size_t { Name = 0, Status = 1, Program = 3, Account = 4, NextRun = 6, LastRun = 7, ExitCode = 12 };

// Run times are eighteen digits long, the minute's twelve and six more; all zeros means that there
// is no such time.
constexpr const char* kNoTime = "000000000000000000";

std::vector<std::string> columnNames(size_t count) {
    std::vector<std::string> names;
    for (size_t column = 0; column < count; ++column) names.push_back("c" + std::to_string(column));
    return names;
}

// Gives each test its own unit and work folders, plus helpers that wrap a command together with
// the list variable it needs.
class TaskDeck : public ExternalTest {
protected:
    TaskDeck() : ExternalTest(test::installedPath("external/taskdeck.so")) {
        ::setenv("QUELVANE_UNIT_DIR", m_units.path().c_str(), 1);
    }
    // The folder goes away with the fixture, so the variable must not keep pointing to it.
    ~TaskDeck() override { ::unsetenv("QUELVANE_UNIT_DIR"); }

    void create(const std::string& name, const std::string& program, const std::string& parameters,
                const std::string& flags = "") {
        // The work folder is the fourth parameter, so a relative file name in a job's command ends
        // up there.
        externals::testing::Parameters given{
            text(name),      text(program), text(parameters), text(m_work.path().string()),
            text("someone"), text(""),      text("a comment")};
        // The flags are left out, not sent empty, so both lengths of the call are covered. A job
        // made with "0" is still listed when its runs are over, as "past" shows, while "marker",
        // made without flags, goes once it is done.
        if (!flags.empty()) given.push_back(text(flags));
        run(Create, given);
    }
    /// A trigger from its columns 0 to 13.
    void addTrigger(const std::string& job, const std::vector<std::string>& columns) {
        const std::string list = fresh("trigger");
        // The list has 15 columns though 14 are given; the last one holds the description that
        // GetTriggers writes.
        externals::testing::fillList(runtime, list, {columns}, columnNames(15));
        run(AddTrigger, {text(job), runtime.passVariable(list)});
    }
    Rows triggers(const std::string& job) {
        const std::string list = emptied("triggers", 15);
        run(GetTriggers, {text(job), runtime.passVariable(list)});
        return externals::testing::rowsOf(runtime, list);
    }
    Rows jobs() {
        const std::string list = emptied("jobs", 13);
        run(GetList, {runtime.passVariable(list)});
        return externals::testing::rowsOf(runtime, list);
    }
    /// A new, empty list variable for each reading.
    std::string fresh(const std::string& name) { return name + std::to_string(++m_lists); }
    std::string emptied(const std::string& name, size_t columns) {
        const std::string list = fresh(name);
        runtime.list(list, columnNames(columns));
        return list;
    }
    // Reads the whole list anew on every call and compares names exactly, so it can be polled
    // while a job's state changes.
    std::optional<std::vector<std::string>> job(const std::string& name) {
        for (const auto& row : jobs()) {
            if (row[Name] == name) return row;
        }
        return std::nullopt;
    }
    std::string statusOf(const std::string& name) {
        const auto row = job(name);
        // The placeholder keeps a job that is gone apart from one whose status is empty.
        return row ? row->at(Status) : "<none>";
    }
    // Runs the real JobRunner in its own process and tells it the minute, so a due time can be
    // tested without waiting for the clock.
    test::Outcome wakeAt(const std::string& minute) {
        return test::run({{test::installedPath("JobRunner"), "--now", minute}});
    }

    test::TempDir m_units;
    test::TempDir m_work;
    // Numbers the list variables, so no reading can pick up rows left by an earlier one.
    int m_lists = 0;
};

TEST_F(TaskDeck, CreatesListsAndDeletesJobsWhoseNamesStayInTheStore) {
    create("nightly", "/bin/true", "");
    expectSuccess();
    // Column 0 is the start, 2030-01-02 03:04. Columns 7 and 8 ask for a daily trigger with an
    // interval of one day, so the next run is the start itself followed by six zeros.
    addTrigger("nightly", {"203001020304", "", "0", "0", "0", "0", "0", "1", "1", "", "", "", "", ""});
    EXPECT_EQ(job("nightly")->at(NextRun), "203001020304000000");
    // Triggers are numbered from 0. With its last one gone the job stays listed, but without a
    // next run.
    run(DeleteTrigger, {text("nightly"), text("0")});
    EXPECT_TRUE(std::filesystem::exists(m_units / "quelvane-jobs.timer"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_units / "timers.target.wants/quelvane-jobs.timer"));
    // A wake ends once it has started the due jobs; stopping its service must leave them running.
    EXPECT_THAT(test::readFile(m_units / "quelvane-jobs.service"), testing::HasSubstr("\nKillMode=process\n"));
    const auto listed = job("nightly");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->at(Status), "No valid triggers");
    EXPECT_EQ(listed->at(Program), "/bin/true");
    // The account shown is the user of this process, not the "someone" given to Create.
    EXPECT_EQ(listed->at(Account), ::getpwuid(::getuid())->pw_name);
    EXPECT_EQ(listed->at(NextRun), kNoTime);
    EXPECT_EQ(listed->at(LastRun), kNoTime);

    create("nightly", "/bin/true", "");
    // A duplicate and an empty name share code 14; the text tells them apart.
    expectError(14, "A task with this name already exists.");
    create("", "/bin/true", "");
    expectError(14, "Unable to create task. Please check your settings.");

    // Names that look like paths are valid job names, but must not steer where the file goes.
    // Taken literally, "../escape" would put escape.job beside the store folder, which is checked
    // below.
    for (const std::string name : {"../escape", "a/b", "/etc/passwd"}) {
        create(name, "/bin/true", "");
        expectSuccess();
        EXPECT_TRUE(job(name)) << name;
    }
    const std::filesystem::path store = kes::folderPath(kes::Folder::Config) / "jobs";
    for (const auto& file : std::filesystem::directory_iterator(store))
        EXPECT_EQ(file.path().parent_path(), store) << file.path();
    EXPECT_FALSE(std::filesystem::exists(kes::folderPath(kes::Folder::Config) / "escape.job"));
    // An unreadable file is still listed under its file name and does not make the whole listing
    // fail.
    test::writeFile(store / "broken.job", "not a job\n");
    EXPECT_EQ(statusOf("broken"), "Unknown");

    run(RunNow, {text("NIGHTLY")});
    expectError(10, "Job not found");
    run(Delete, {text("NIGHTLY")});  // Job Delete alone ignores case
    expectSuccess();
    EXPECT_FALSE(job("nightly"));
    // The Delete in between succeeded, yet the text of the failed RunNow is still there: a success
    // does not clear it.
    run(GetLastError, {out("last")});
    EXPECT_EQ(variable("last"), "Job not found");
    run(14, {text("x")});
    expectError(2, "Invalid command id");
    run(Delete, {text("nightly")});
    expectError(45, "Unable to delete job");
}

TEST_F(TaskDeck, TriggersOfEachKindReadBackAsTheyWereAdded) {
    create("job", "/bin/true", "", "0");
    // The second row can be traced to its description below: 120 and 30 in columns 2 and 3 give
    // "every 30 minutes for 120 minutes", 1 and 3 in columns 7 and 8 give "every 3 days". A
    // missing end is written as "00000000" here, because that is how it reads back. The value
    // 4294967295 uses all 32 bits and would not survive in a signed 32-bit number.
    const Rows added = {
        {"200601020304", "00000000", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
        {"200601020304", "20071231", "120", "30", "1", "1", "0", "1", "3", "", "", "", "", ""},
        {"200601020304", "00000000", "0", "0", "0", "0", "1", "2", "", "2", "34", "", "", ""},
        {"200601020304", "00000000", "0", "0", "0", "0", "0", "3", "", "", "", "4294967295", "4095", ""},
        {"200601020304", "00000000", "0", "0", "0", "0", "0", "4", "", "", "65", "", "2049", "5"},
        {"200601020304", "00000000", "0", "0", "0", "0", "0", "6", "", "", "", "", "", ""},
    };
    for (const auto& columns : added) {
        addTrigger("job", columns);
        expectSuccess();
    }
    const Rows read = triggers("job");
    // The loop below indexes both lists by the same row, so it relies on equal sizes and on
    // triggers keeping the order in which they were added.
    ASSERT_EQ(read.size(), added.size());
    for (size_t row = 0; row < added.size(); ++row) {
        for (size_t column = 0; column < 14; ++column) {
            const std::string expected = added[row][column].empty() ? "" : added[row][column];
            EXPECT_EQ(read[row][column], expected) << row << ":" << column;
        }
    }
    EXPECT_EQ(read[1][14],
              "At 03:04 every 3 days, every 30 minutes for 120 minutes, starting 2006-01-02, until 2007-12-31");
    EXPECT_EQ(read[5][14], "At system start");

    // The month is 13 and the time is two digits short of twelve, so nothing is added.
    addTrigger("job", {"2006130203", "", "0", "0", "0", "0", "0", "1", "1", "", "", "", "", ""});
    expectError(27, "Failed to set trigger to desired values");
    // Six triggers have the numbers 0 to 5, so 6 is the first one past the end.
    run(DeleteTrigger, {text("job"), text("6")});
    expectError(31, "Unable to delete trigger");
    run(DeleteTrigger, {text("job"), text("0")});
    expectSuccess();
    EXPECT_EQ(triggers("job").size(), added.size() - 1);
    run(GetTriggers, {text("other"), runtime.passVariable(emptied("triggers", 15))});
    // Several commands say "Job not found", each with a code of its own: 3 here, 10 for RunNow and
    // 46 for ShowDialog.
    expectError(3, "Job not found");
}

TEST_F(TaskDeck, GivesPastRunTimesAndKeepsItsSettingsChecked) {
    create("past", "/bin/true", "", "0");
    // The end day counts, so this gives noon on January 1, 2 and 3; the single run in May follows
    // as the fourth time.
    addTrigger("past", {"202001011200", "20200103", "0", "0", "1", "0", "0", "1", "1", "", "", "", "", ""});
    addTrigger("past", {"202005060708", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""});
    runtime.list("times", {"time"});
    run(GetRunTimes, {text("past"), runtime.passVariable("times")});
    expectSuccess();
    EXPECT_EQ(externals::testing::rowsOf(runtime, "times"),
              (Rows{{"202001011200000000"}, {"202001021200000000"}, {"202001031200000000"}, {"202005060708000000"}}));
    // This job has triggers whose times are all over, which is reported differently from a job
    // without triggers.
    EXPECT_EQ(statusOf("past"), "No more runs");

    runtime.list("narrow", columnNames(16));
    run(SetSettings, {text("absent"), runtime.passVariable("narrow")});
    expectError(34, "List does not contain enough columns");  // before the job is looked up
    // Seventeen columns are the minimum, one more than in the refused list. A list without rows is
    // accepted.
    runtime.list("settings", columnNames(17));
    run(SetSettings, {text("past"), runtime.passVariable("settings")});
    expectSuccess();
    // A page selection of 0 names no page.
    run(ShowDialog, {text("past"), text("0")});
    expectError(51, "No property pages selected");
}

/// The value of the field of that label on the page of that title; fails the test when there is none.
std::string& valueOf(external::PropertySheet& sheet, std::string_view page, std::string_view label) {
    // Labels match by their beginning and the first hit wins. The result is a reference into the
    // sheet, so a test can also use it to enter a value.
    for (auto& shown : sheet.pages)
        for (auto& field : shown.fields)
            if (shown.title == page && field.label.starts_with(label)) return field.value;
    ADD_FAILURE() << page << ": " << label;
    // Static, so that the reference is still valid after the return when nothing was found.
    static std::string none;
    return none;
}

std::vector<std::string> titlesOf(const external::PropertySheet& sheet) {
    std::vector<std::string> titles;
    for (const auto& page : sheet.pages) titles.push_back(page.title);
    return titles;
}

TEST_F(TaskDeck, TheJobDialogShowsItsPagesInOrderAndStoresWhatTheUserConfirms) {
    create("paged", "/bin/true", "-x");
    addTrigger("paged", {"203001020304", "", "0", "0", "0", "0", "0", "2", "", "2", "34", "", "", ""});
    external::PropertySheet seen;
    bool confirm = true;
    // Plays the user: it changes the sheet in place, and its return value stands for confirming or
    // cancelling.
    runtime.onPropertySheet = [&](external::PropertySheet& sheet) {
        // Copied before the edits, so the checks below see what the dialog offered and not what
        // was typed in.
        seen = sheet;
        if (!titlesOf(sheet).empty() && sheet.pages.front().title == "Task") {
            valueOf(sheet, "Task", "Program") = "/bin/echo";
            valueOf(sheet, "Task", "Enabled") = "0";
        }
        if (titlesOf(sheet).back() == "Settings") valueOf(sheet, "Settings", "Maximum run time") = "60000";
        // Three pages mean that Schedule is among them; asking valueOf for a page that is not
        // shown would fail the test.
        if (titlesOf(sheet).size() == 3) valueOf(sheet, "Schedule", "Days of the week") = "65";
        return confirm;
    };

    // The page selection adds up 1 for Task, 2 for Schedule and 4 for Settings: 7 shows all three,
    // and the 5 used further down leaves out Schedule.
    run(ShowDialog, {text("paged"), text("7"), text("Its pages"), text("1"), text("0"), text("0")});
    expectSuccess();
    EXPECT_EQ(titlesOf(seen), (std::vector<std::string>{"Task", "Schedule", "Settings"}));
    EXPECT_EQ(seen.caption, "Its pages");
    EXPECT_FALSE(seen.wizard);
    EXPECT_EQ(valueOf(seen, "Task", "Parameters"), "-x");
    EXPECT_EQ(valueOf(seen, "Task", "Enabled"), "1");
    EXPECT_EQ(valueOf(seen, "Schedule", "Every so many weeks"), "2");
    EXPECT_EQ(valueOf(seen, "Schedule", "Days of the week"), "34");
    EXPECT_EQ(valueOf(seen, "Settings", "Maximum run time"), "-1");  // no limit
    EXPECT_EQ(job("paged")->at(Program), "/bin/echo");
    EXPECT_EQ(statusOf("paged"), "Disabled");
    EXPECT_EQ(triggers("paged").at(0).at(10), "65");

    run(ShowDialog, {text("paged"), text("5"), text(""), text("1"), text("1")});
    expectSuccess();
    EXPECT_EQ(titlesOf(seen), (std::vector<std::string>{"Task", "Settings"}));
    // An empty caption is replaced by the job's name.
    EXPECT_EQ(seen.caption, "paged");
    EXPECT_TRUE(seen.wizard);
    // The limit entered in the first dialog comes back in the second, which shows that it was
    // stored.
    EXPECT_EQ(valueOf(seen, "Settings", "Maximum run time"), "60000");

    // Cancelling and having no dialog handler at all end in the same error 52.
    confirm = false;
    run(ShowDialog, {text("paged"), text("2")});
    expectError(52, "Unable to create property page");
    runtime.onPropertySheet = nullptr;
    run(ShowDialog, {text("paged"), text("1"), text(""), text("1")});
    expectError(52, "Unable to create property page");
    // There is still no handler here, so getting 46 and not 52 shows that the job is looked up
    // before any page is made.
    run(ShowDialog, {text("absent"), text("1")});
    expectError(46, "Job not found");
}

// The dialog must apply its own fields to the job as stored at that moment. Writing back the copy
// it loaded on opening would undo the exit code and the trigger recorded meanwhile.
TEST_F(TaskDeck, TheJobDialogChangesOnlyWhatItsPagesShow) {
    create("busy", "/bin/true", "", "0");
    runtime.onPropertySheet = [&](external::PropertySheet& sheet) {
        // While the pages are open, a run ends and another process adds a trigger.
        EXPECT_TRUE(taskdeck::JobStore().update("busy", [](taskdeck::Job& stored) {
            stored.exitCode = 7;
            stored.triggers.push_back({.beginYear = 2030,
                                       .beginMonth = 1,
                                       .beginDay = 1,
                                       .type = taskdeck::TriggerType::Daily,
                                       .daysInterval = 1});
        }));
        valueOf(sheet, "Task", "Program") = "/bin/echo";
        return true;
    };
    // With selection 1 only the Task page is shown, so the triggers and the exit code are none of
    // the dialog's business.
    run(ShowDialog, {text("busy"), text("1"), text(""), text("1")});
    expectSuccess();
    runtime.onPropertySheet = nullptr;
    const auto listed = job("busy");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->at(Program), "/bin/echo");
    EXPECT_EQ(listed->at(ExitCode), "7");
    EXPECT_EQ(triggers("busy").size(), 1U);
}

TEST_F(TaskDeck, TheJobDialogStoresNothingWithoutTheSaveFlagOrWhenAValueIsRefused) {
    create("kept", "/bin/true", "");
    addTrigger("kept", {"203001020304", "", "0", "0", "0", "0", "0", "1", "1", "", "", "", "", ""});
    // Forms the start "203001022504", whose hour 25 does not exist.
    std::string hour = "25";
    runtime.onPropertySheet = [&](external::PropertySheet& sheet) {
        valueOf(sheet, "Task", "Program") = "/bin/echo";
        valueOf(sheet, "Schedule", "Begins") = "20300102" + hour + "04";
        return true;
    };
    // The fourth parameter is the save flag. With 0 the call succeeds despite the bad hour, and
    // the new program is dropped.
    run(ShowDialog, {text("kept"), text("3"), text(""), text("0")});
    expectSuccess();
    EXPECT_EQ(job("kept")->at(Program), "/bin/true");
    // Now the values are to be stored, and the bad hour rejects the whole sheet: the valid program
    // on the other page is not kept either.
    run(ShowDialog, {text("kept"), text("3"), text(""), text("1")});
    expectError(52, "Unable to create property page");
    EXPECT_EQ(job("kept")->at(Program), "/bin/true");
}

TEST_F(TaskDeck, TheRunnerStartsADueJobInAProcessOfItsOwnAndDropsItWhenDone) {
    create("marker", "/bin/sh", "-c \"echo ran >> marker\"");
    addTrigger("marker", {"202002030405", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""});

    // One minute before the trigger nothing may start, so there is neither a last run nor an
    // output file.
    ASSERT_EQ(wakeAt("2020-02-03T04:04").exitCode, 0);
    EXPECT_EQ(job("marker")->at(LastRun), kNoTime);
    EXPECT_FALSE(std::filesystem::exists(m_work / "marker"));

    ASSERT_EQ(wakeAt("2020-02-03T04:05").exitCode, 0);
    ASSERT_TRUE(test::eventually([&] { return !job("marker"); }));  // it cannot run again, and goes
    // Read after the job has gone, when its process is done and the file complete. A single line
    // shows that it ran once.
    EXPECT_EQ(test::readFile(m_work / "marker"), "ran\n");
}

TEST_F(TaskDeck, RunsAndTerminatesALongJob) {
    create("long", "/bin/sleep", "300", "0");
    addTrigger("long", {"203001010000", "", "0", "0", "0", "0", "0", "1", "1", "", "", "", "", ""});
    // Nothing is running yet, so there is nothing to end.
    run(Terminate, {text("long")});
    expectError(13, "Failed to terminate task");
    run(RunNow, {text("long")});
    expectSuccess();
    ASSERT_TRUE(test::eventually([&] { return statusOf("long") == "Running"; }));
    // Success here does not mean that the exit code is already known; it has to be polled for. The
    // expected 143 is 128 plus 15, the number of SIGTERM.
    run(Terminate, {text("long")});
    expectSuccess();
    // The watcher records the exit code once the process has gone.
    ASSERT_TRUE(test::eventually([&] { return job("long")->at(ExitCode) == "143"; }));
    EXPECT_EQ(statusOf("long"), "Terminated");
    EXPECT_NE(job("long")->at(LastRun), kNoTime);
}

// Process ids are reused, so a job's run is recognised by its id together with the time its
// process started.
TEST_F(TaskDeck, AProcessThatOnlySharesTheRecordedIdIsNotTheJobsRun) {
    create("stale", "/bin/sleep", "300", "0");
    test::Subprocess other({{"/bin/sleep", "300"}});
    const int32_t id = other.id();
    const auto record = [&](uint64_t start) {
        ASSERT_TRUE(taskdeck::JobStore().update("stale", [&](taskdeck::Job& stored) {
            stored.runningProcess = id;
            stored.processStart = start;
        }));
    };
    // A start of 0 means that none could be read, so the test waits for a real value before
    // recording it.
    ASSERT_TRUE(test::eventually([&] { return taskdeck::processStartOf(id) != 0; }));
    record(taskdeck::processStartOf(id));
    EXPECT_EQ(statusOf("stale"), "Running");

    // As after a restart, when the id has gone to a process that began at another time.
    record(taskdeck::processStartOf(id) + 1);
    // The id still matches, but the start is off by one, so the job counts as not running.
    EXPECT_EQ(statusOf("stale"), "No valid triggers");
    run(Terminate, {text("stale")});
    expectError(13, "Failed to terminate task");
    // Terminate must leave the foreign process alone; ending it by its id alone would hit an
    // unrelated program.
    EXPECT_TRUE(other.isRunning());
}

TEST_F(TaskDeck, ChangingAJobKeepsWhatAnotherWriterStoredMeanwhile) {
    create("shared", "/bin/true", "", "0");
    // Both writers read, change and store the same job. If one overwrote the other's work, the
    // exit code would end below 200 or the triggers below 40.
    constexpr int kRecords = 200;
    constexpr int kTriggers = 40;
    // Stands for a run's watcher, which records into the same job from a process of its own.
    std::thread recorder([] {
        // Every round makes a new JobStore, so keeping the writers apart cannot depend on a lock
        // inside one shared object.
        for (int record = 0; record < kRecords; ++record)
            taskdeck::JobStore().update("shared", [](taskdeck::Job& stored) { ++stored.exitCode; });
    });
    for (int trigger = 0; trigger < kTriggers; ++trigger)
        addTrigger("shared", {"203001010000", "", "0", "0", "0", "0", "0", "1", "1", "", "", "", "", ""});
    // The recorder has to finish first, or the exit code would be read while it is still counting.
    recorder.join();
    EXPECT_EQ(job("shared")->at(ExitCode), std::to_string(kRecords));
    EXPECT_EQ(triggers("shared").size(), static_cast<size_t>(kTriggers));
}

}  // namespace
