/*
 * Calls the find, prepare, list, data file and maintenance commands directly through the command
 * table on the shop's orders, and checks three things: the result number, the command flag and
 * what the file then holds. A result other than 0 is an error, while 0 with a false flag is an
 * ordinary no, such as a record not found. The later fixtures build on RecordCommands by adding an
 * application layer, then a library whose order class can change, then blocks damaged on disk.
 * Tests that touch the file from outside or from a second process do so while it is closed,
 * through reopenAfter. Where two processes take part, single characters over pipes fix the order
 * of their steps.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/commands/DataFileSql.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/commands/MaintenanceCommands.h"
#include "runtime/datafiles/commands/PrepareCommands.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"
#include "tests/runtime/datafiles/support/Session.h"
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

using test::kAmount;
using test::kOrderNumber;

/// Answers the question before a delete as the test says, and keeps what was asked.
class ScriptedAnswers : public DataFileHost {
public:
    bool confirm(std::string_view question) override {
        // The view is copied to a string, as the test reads it after the command has returned.
        questions.emplace_back(question);
        return answer;
    }
    // Kept and not shown, so that a test can tell a refusal because of a lock from other reasons
    // for a false flag.
    void raiseRuntimeError(DataFileError error) override { raised.push_back(error); }
    bool answer = true;
    std::vector<std::string> questions;
    std::vector<DataFileError> raised;
};

/// How far a data file may grow before the file-size limit stops its writes.
constexpr uint64_t kFullFileRoom = 64 * 1024;

/// Runs the record commands through the command table on the orders of the shop, the main file.
class RecordCommands : public test::ShopTest {
protected:
    RecordCommands() {
        registerRecordCommands();
        // The orders get the numbers 1 to 4, so by amount they come as order 2 (3), order 4 (3),
        // order 1 (5) and order 3 (9). The double 3 shows how steps treat equal keys.
        for (const int amount : {5, 3, 9, 3}) writeOrder({.amount = amount});
        setApplicationMainFile(order());
        // Writing the orders leaves a current record behind; tests such as the one for previous
        // without a find need to start with none.
        EXPECT_EQ(run(prepare_command::kClearMainAndConnected), 0);
        // Lock-wait on: a prepare waits for a record that another process holds. Tests that must
        // not hang turn it off.
        execution().recordChecksOff = false;
    }
    ~RecordCommands() override {
        // A prepare that a test left open is ended while the main file is still set.
        endPrepare();
        setApplicationMainFile({});
    }

    // Gives back the handler's result only. The flag stays in the execution state until the next
    // command overwrites it, so read it before running another.
    int16_t run(CommandNumber command, const std::function<void(EditableCommandLine&)>& setup = {}) {
        EditableCommandLine line(command);
        if (setup) setup(line);
        return commandHandler(command)(line, scope);
    }
    // What an option number means depends on the command: 1 asks for an exact match in a find,
    // keeps the other files open when opening a data file, and only compares when reorganising.
    int16_t runOn(CommandNumber command, const ItemRef& field, std::initializer_list<int> options = {}) {
        const std::vector<int> chosen(options);
        return run(command, [&](EditableCommandLine& line) {
            line.setValue(field);
            for (const int option : chosen) line.setOption(option);
        });
    }

    /// The amounts of the records that a command after the first reaches, while the flag stays true.
    std::vector<int32_t> stepAmounts(CommandNumber first, CommandNumber then) {
        std::vector<int32_t> amounts;
        // An error ends the loop just as a false flag does, so a failed step shows up as a list
        // that is too short. The walk leaves the file without a current record when it runs off
        // the end.
        for (CommandNumber command = first;
             run(command == first ? first : then,
                 [this](EditableCommandLine& line) { line.setValue(order(kAmount)); }) == 0 &&
             flag();
             command = then)
            amounts.push_back(intOf(order(kAmount)));
        return amounts;
    }

    static bool flag() { return execution().commandFlag; }
    // Counts the stored records of the main file, so a prepared insert shows here only after its
    // update.
    uint32_t recordCount() { return context().recordStatus(order())->recordCount; }

    /// Opens the data file for this process, shared with others; true, for a second process's first step.
    bool openShared() {
        // Opening gives a new handle, so both classes have to be tied to it again before a command
        // can use them.
        test::require(openDataFile(handle, path.native(), {}, {.shared = true}));
        for (const test::ShopClass group : {test::kClients, test::kOrders}) setFileClassDataFile(scope, group, handle);
        return true;
    }

    /// Closes the data file for what is to happen meanwhile, and opens it again.
    void reopenAfter(const std::function<void()>& meanwhile, bool shared = false) {
        // The prepare and the find both belong to the open file, so they are ended before it
        // closes. Afterwards there is no current record, and a test has to find one again.
        endPrepare();
        (void)run(find_command::kEndFind);
        closeDataFile(*handle);
        // Runs with the file closed, the moment to fork a process or to change the bytes on disk.
        meanwhile();
        test::require(openDataFile(handle, path.native(), {}, {.shared = shared}));
        for (const test::ShopClass group : {test::kClients, test::kOrders}) setFileClassDataFile(scope, group, handle);
    }

    ScriptedAnswers answers;
    // Declared after the answers, so that it stops serving them before they are destroyed.
    Service<DataFileHost>::Scope installedAnswers{answers};
};

TEST_F(RecordCommands, FindFirstAndLastAndStepThroughTheIndex) {
    EXPECT_EQ(stepAmounts(find_command::kFirst, find_command::kNext), (std::vector<int32_t>{3, 3, 5, 9}));
    // Running off the end is no error: the flag is false and the main file has no current record.
    EXPECT_FALSE(flag());
    EXPECT_FALSE(context().recordStatus(order())->holdsRecord);
    EXPECT_EQ(stepAmounts(find_command::kLast, find_command::kPrevious), (std::vector<int32_t>{9, 5, 3, 3}));
}

TEST_F(RecordCommands, FindByTheValueOfTheField) {
    set(order(kAmount), 4);
    // Without the exact option, a find for 4 in 3, 3, 5, 9 stops at the first key that is not
    // lower, which is 5.
    ASSERT_EQ(runOn(find_command::kFind, order(kAmount)), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(intOf(order(kAmount)), 5);  // the next higher key
    set(order(kAmount), 4);
    ASSERT_EQ(runOn(find_command::kFind, order(kAmount), {1}), 0);  // exact: nothing has 4
    EXPECT_FALSE(flag());

    set(order(kAmount), 9);
    ASSERT_EQ(runOn(find_command::kOnField, order(kAmount), {1}), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(intOf(order(kAmount)), 9);
    // This find needs a field to pick the index; without one it is an error and not just a false
    // flag.
    EXPECT_EQ(runOn(find_command::kOnField, {}), 8143);
}

TEST_F(RecordCommands, NextAfterAFindOnAFieldGoesOnInItsIndex) {
    set(order(kAmount), 5);
    ASSERT_EQ(runOn(find_command::kOnField, order(kAmount)), 0);
    // By order number the step would go from order 1 (5) to order 2 (3). Going on in the amount
    // index gives 9.
    ASSERT_EQ(runOn(find_command::kNext, order(kAmount)), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(intOf(order(kAmount)), 9);
}

TEST_F(RecordCommands, AStepOnAReferenceFieldFollowsWhereItPointsNow) {
    const ItemRef pointer = variable(test::kPointer);
    // The steps name the variable and not the field, so the index they use depends on where the
    // variable points when the command runs.
    ASSERT_TRUE(context().setItemReference(pointer, order(kAmount)));
    ASSERT_EQ(runOn(find_command::kFirst, pointer), 0);
    ASSERT_EQ(runOn(find_command::kNext, pointer), 0);
    EXPECT_EQ(intOf(order(kOrderNumber)), 4) << "the second amount of 3";
    // Pointed at the code, the same line starts afresh in the order of codes, where the last order is the last.
    ASSERT_TRUE(context().setItemReference(pointer, order(test::kCode)));
    ASSERT_EQ(runOn(find_command::kNext, pointer), 0);
    EXPECT_FALSE(flag());
}

TEST_F(RecordCommands, PreviousWithoutAFindOrARecordIsNoError) {
    // The constructor cleared the current record, so there is nothing to step back from: result 0,
    // flag false.
    ASSERT_EQ(runOn(find_command::kPrevious, order(kAmount)), 0);
    EXPECT_FALSE(flag());
}

TEST_F(RecordCommands, TestsOfTheCurrentRecordAndOfUnusedValues) {
    ASSERT_EQ(run(find_command::kHasRecord), 0);
    EXPECT_FALSE(flag());
    ASSERT_EQ(runOn(find_command::kFirst, order(kAmount)), 0);
    ASSERT_EQ(run(find_command::kHasRecord), 0);
    EXPECT_TRUE(flag());
    set(order(kAmount), 7);
    // No order has the amount 7, so the value would be unique. For 3, which is stored, the flag
    // comes back false.
    ASSERT_EQ(runOn(find_command::kUniqueValue, order(kAmount)), 0);
    EXPECT_TRUE(flag());
    set(order(kAmount), 3);
    ASSERT_EQ(runOn(find_command::kUniqueValue, order(kAmount)), 0);
    EXPECT_FALSE(flag());
}

TEST_F(RecordCommands, InsertEditAndUpdate) {
    ASSERT_EQ(run(prepare_command::kInsert), 0);
    EXPECT_TRUE(flag());
    set(order(kAmount), 11);
    ASSERT_EQ(run(prepare_command::kUpdate), 0);
    EXPECT_TRUE(flag());
    // Four orders from the constructor and the inserted one.
    EXPECT_EQ(recordCount(), 5u);

    set(order(kAmount), 11);
    ASSERT_EQ(runOn(find_command::kFind, order(kAmount), {1}), 0);
    ASSERT_EQ(run(prepare_command::kEdit), 0);
    set(order(kAmount), 12);
    ASSERT_EQ(run(prepare_command::kUpdate), 0);
    // The edited order has the highest amount, so the last one in the index must be the 12; an
    // index entry left at 11 would show here.
    EXPECT_EQ(stepAmounts(find_command::kLast, find_command::kPrevious).front(), 12);
    // An edit stores over the same record, so the count stays at 5.
    EXPECT_EQ(recordCount(), 5u);
    EXPECT_EQ(run(prepare_command::kUpdate), 8124);  // the update ended the prepare
}

TEST_F(RecordCommands, UpdateIfFlagWritesNothingWhenTheFlagIsFalse) {
    ASSERT_EQ(run(prepare_command::kInsert), 0);
    set(order(kAmount), 20);
    // The insert set the flag to true, so it has to be put to false here for the command to have
    // something to refuse.
    execution().commandFlag = false;
    ASSERT_EQ(run(prepare_command::kUpdateIfFlag), 0);
    EXPECT_FALSE(flag());
    EXPECT_EQ(recordCount(), 4u);
    // The prepare ended although nothing was stored, so a later update cannot write the abandoned
    // 20 by mistake.
    EXPECT_EQ(run(prepare_command::kUpdate), 8124);
}

TEST_F(RecordCommands, DeleteAsksFirstAndKeepsTheRecordOnNo) {
    ASSERT_EQ(runOn(find_command::kLast, order(kAmount)), 0);
    answers.answer = false;
    ASSERT_EQ(run(prepare_command::kDeleteAsking), 0);
    EXPECT_FALSE(flag());
    EXPECT_EQ(recordCount(), 4u);
    // Read after the no and before the second delete, as the yes below asks the question again.
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions.front(), "Do you want to delete this record?");

    answers.answer = true;
    // The order with 9 is still current after the no, so it can be deleted without a new find.
    ASSERT_EQ(run(prepare_command::kDeleteAsking), 0);
    EXPECT_TRUE(flag());
    ASSERT_EQ(runOn(find_command::kFirst, order(kAmount)), 0);
    // Deletes the first 3 without asking. Of 3, 3, 5, 9 the two deletes leave 3 and 5.
    ASSERT_EQ(run(prepare_command::kDelete), 0);
    EXPECT_EQ(recordCount(), 2u);
    EXPECT_EQ(stepAmounts(find_command::kFirst, find_command::kNext), (std::vector<int32_t>{3, 5}));
}

TEST_F(RecordCommands, EmptyingARangeOfItems) {
    set(variable(test::kLimit), 7);
    set(variable(test::kText), "kept");
    ASSERT_EQ(run(prepare_command::kClearItems,
                  [this](EditableCommandLine& line) {
                      // The two values of the line are the ends of the range, and both ends are
                      // emptied too: the number to 0, the text to an empty one.
                      line.setValue(variable(test::kLimit));
                      line.setValue2(variable(test::kText));
                  }),
              0);
    EXPECT_EQ(intOf(variable(test::kLimit)), 0);
    EXPECT_EQ(textOf(variable(test::kText)), "");
    // A range cannot run from a variable to a field of a file class, so this is an error.
    EXPECT_EQ(run(prepare_command::kClearItems,
                  [this](EditableCommandLine& line) {
                      line.setValue(variable(test::kLimit));
                      line.setValue2(order(kAmount));
                  }),
              8130);

    // Outside a method and without an error to report, both only set the flag.
    execution().commandFlag = false;
    ASSERT_EQ(run(prepare_command::kExclusiveUse), 0);
    EXPECT_TRUE(flag());
    execution().commandFlag = false;
    ASSERT_EQ(
        run(prepare_command::kCheckedEvaluation,
            [this](EditableCommandLine& line) {
                line.setParameterBytes(0, {kindByte(ParameterKind::Calculation), calculator.compile("a").bytes()});
            }),
        0);
    EXPECT_TRUE(flag());
}

TEST_F(RecordCommands, ListsOfRecordsInTheOrderOfAnIndexUpToTheMaximum) {
    setApplicationCurrentList(variable(test::kResults));
    ListRef list;
    list.bindToItem(variable(test::kResults));
    ASSERT_TRUE(list.isValid());
    list.define(ListKind::Variable);
    ASSERT_EQ(list.addColumn(1, order(kAmount)), 1);
    const auto amounts = [&list] {
        std::vector<int32_t> cells;
        // Rows and columns count from 1.
        for (int32_t row = 1; row <= list.rowCount(); ++row) {
            Value cell;
            list.getCell(row, 1, DataType::Integer, kNoSubtype, cell);
            cells.push_back(cell.getInt());
        }
        return cells;
    };
    ASSERT_EQ(runOn(list_command::kBuildFromFile, order(kAmount)), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(amounts(), (std::vector<int32_t>{3, 3, 5, 9}));

    set(order(kAmount), 3);
    list.clear();
    // The key is the value set in the field, so only the two orders with 3 are listed.
    ASSERT_EQ(runOn(list_command::kBuildFromFile, order(kAmount), {1}), 0);  // only the records with that key
    EXPECT_EQ(amounts(), (std::vector<int32_t>{3, 3}));

    list.clear();
    ASSERT_EQ(list.setMaxLines(3), ErrorCode::None);
    // Three of the four records fit. The fourth gives the error, and the flag turns false although
    // the list holds valid lines.
    EXPECT_EQ(runOn(list_command::kBuildFromFile, order(kAmount)), 8187);  // the lines filled so far stay
    EXPECT_FALSE(flag());
    EXPECT_EQ(amounts(), (std::vector<int32_t>{3, 3, 5}));
    // The current list is kept by the application and not by the fixture, so it is taken back for
    // the tests that follow.
    setApplicationCurrentList({});
}

/// An SQL engine that takes every statement.
class TakingSql : public DataFileSql {
public:
    // Result 0 means that the engine took the statement, which is what makes the command set the
    // flag.
    int16_t runDataFileSql(const ItemScope& /*scope*/, Calculation /*statement*/) override {
        ++statements;
        return 0;
    }
    int statements = 0;
};

TEST_F(RecordCommands, SqlOverDataFilesRunsOnlyWhereAnEngineTakesIt) {
    // Set to true first, so that the false below can only come from the command.
    execution().commandFlag = true;
    ASSERT_EQ(run(prepare_command::kSqlOverDataFiles), 0);
    EXPECT_FALSE(flag());
    TakingSql engine;
    Service<DataFileSql>::Scope installed{engine};
    ASSERT_EQ(run(prepare_command::kSqlOverDataFiles), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(engine.statements, 1);
}

/// The report commands' end of a print job, which these tests only count.
int g_printJobsEnded = 0;
int16_t countPrintJobEnd(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    ++g_printJobsEnded;
    return 0;
}
constexpr CommandRow kPrintJobEndRow[] = {{command::kEndPrintJob, command::kEndPrintJob, countPrintJobEnd}};

TEST_F(RecordCommands, OpeningADataFileEndsThePrintJobUnlessTheOtherFilesStayOpen) {
    // The print commands are not part of the record commands, so the counting handler has to be
    // put in the table here.
    command_table::registerFamily(kPrintJobEndRow);
    struct Case {
        CommandNumber command;
        bool keepOthers;
        int ended;
    };
    // Open and create follow the same rule: the job ends once when the other files are closed, and
    // not at all with option 1.
    const Case cases[] = {
        {datafile_command::kOpen, false, 1},
        {datafile_command::kOpen, true, 0},
        {datafile_command::kCreate, false, 1},
        {datafile_command::kCreate, true, 0},
    };
    for (const auto& [command, keepOthers, ended] : cases) {
        // Put back to zero for each case, so that a count does not carry over. The result of the
        // command is ignored, because only the end of the print job matters here.
        g_printJobsEnded = 0;
        (void)run(command, [&](EditableCommandLine& line) {
            line.setParameterBytes(0, {kindByte(ParameterKind::Calculation), calculator.compile("''").bytes()});
            if (keepOthers) line.setOption(1);
        });
        EXPECT_EQ(g_printJobsEnded, ended) << command << " keeping the others: " << keepOthers;
    }
}

TEST_F(RecordCommands, WithoutAMainFile) {
    setApplicationMainFile({});
    // Each of these needs a main file to work on, so all of them give the same error.
    for (const CommandNumber command : {find_command::kFirst, find_command::kNext, find_command::kEndFind,
                                        prepare_command::kEdit, prepare_command::kDelete})
        EXPECT_EQ(runOn(command, order(kAmount)), 8138) << command;
    // Clearing has nothing to do without a main file, and that is no error.
    EXPECT_EQ(run(prepare_command::kClearMain), 0);
}

/// The shop's data file as the current one.
/// A second process that prepares a record and holds it until it is told to store it, or is killed.
class OtherUser {
public:
    // The signs on the two pipes: the child sends kPrepared after its first step, and the parent
    // sends kStore to let it go on.
    static constexpr char kPrepared = 'p';
    static constexpr char kStore = 's';

    /// Fork while this process has the data file closed: the other one opens it on its own.
    OtherUser(const std::function<bool()>& prepare, const std::function<bool()>& store)
        : m_child([&] { return work(prepare, store); }) {}

    // Blocks until the child's first step is done, so what the parent does next surely meets the
    // state the child has set up.
    bool waitUntilPrepared() { return receive(m_toParent.readEnd) == kPrepared; }
    // Only gives the sign and does not wait for the result; call wait() to know that the second
    // step is finished.
    void store() { send(m_toChild.writeEnd, kStore); }
    int wait() { return m_child.wait(); }
    void kill() { m_child.kill(); }

private:
    // Exit codes of the child, different from each other so that a failed test shows which step
    // went wrong.
    static constexpr int kNotPrepared = 1;
    static constexpr int kNotStored = 2;

    struct Pipe {
        Pipe() {
            int ends[2] = {-1, -1};
            if (::pipe(ends) != 0) throw std::runtime_error("no pipe");
            readEnd = ends[0];
            writeEnd = ends[1];
        }
        ~Pipe() {
            ::close(readEnd);
            ::close(writeEnd);
        }
        // A copy would close the same two ends a second time.
        Pipe(const Pipe&) = delete;
        Pipe& operator=(const Pipe&) = delete;
        int readEnd = -1;
        int writeEnd = -1;
    };

    static char receive(int end) {
        // Gives 0 when nothing could be read, which is neither of the two signs.
        char sign = 0;
        return ::read(end, &sign, 1) == 1 ? sign : 0;
    }
    // The negation uses the result of write; a cast to void alone does not silence compilers that
    // warn about an ignored one.
    static void send(int end, char sign) { (void)!::write(end, &sign, 1); }

    // Runs in the child, and its result becomes the exit code. The second step is called only
    // after the sign has come: prepare, send 'p', wait for 's', then store and 0 for success.
    int work(const std::function<bool()>& prepare, const std::function<bool()>& store) {
        if (!prepare()) return kNotPrepared;
        send(m_toParent.writeEnd, kPrepared);
        return receive(m_toChild.readEnd) == kStore && store() ? 0 : kNotStored;
    }

    // The pipes must be declared before the child: m_child forks when it is constructed, and both
    // processes need the pipes at that point.
    Pipe m_toParent;
    Pipe m_toChild;
    test::ForkedProcess m_child;
};

TEST_F(RecordCommands, StepsGoOnPastRecordsThatAnotherProcessDeletedMeanwhile) {
    // Steps through the index to the first order with this amount and deletes it; false if the end
    // comes first.
    const auto deleteAmount = [this](int32_t amount) {
        for (CommandNumber step = find_command::kFirst; runOn(step, order(kAmount)) == 0 && flag();
             step = find_command::kNext)
            if (intOf(order(kAmount)) == amount) return run(prepare_command::kDelete) == 0 && flag();
        return false;
    };
    // The find of the first order counts as step one, so three steps over 3, 3, 5, 9 stop at the
    // 5. Returns the amounts still reached after the other process has deleted its record.
    const auto stepWhileAnotherDeletes = [&](int32_t steps, int32_t deleted) {
        // Optional, because the child may be forked only inside reopenAfter but is still needed
        // after it returns.
        std::optional<OtherUser> other;
        reopenAfter([&] { other.emplace([this] { return openShared(); }, [&] { return deleteAmount(deleted); }); },
                    true);
        EXPECT_TRUE(other->waitUntilPrepared());
        EXPECT_EQ(runOn(find_command::kFirst, order(kAmount)), 0);
        for (int32_t step = 1; step < steps; ++step) EXPECT_EQ(runOn(find_command::kNext, order(kAmount)), 0);
        other->store();
        // Waits for the exit, so the record is surely gone before the stepping goes on.
        EXPECT_EQ(other->wait(), 0);
        std::vector<int32_t> rest;
        while (runOn(find_command::kNext, order(kAmount)) == 0 && flag()) rest.push_back(intOf(order(kAmount)));
        return rest;
    };
    // The amounts are 3, 3, 5 and 9 in the order of the index.
    EXPECT_EQ(stepWhileAnotherDeletes(3, 5), std::vector<int32_t>{9}) << "the current record went";
    // The 5 is gone since the call above, so the index holds 3, 3, 9. Two steps stop at the second
    // 3, and with the 9 deleted there is nothing left to reach.
    EXPECT_EQ(stepWhileAnotherDeletes(2, 9), std::vector<int32_t>{}) << "the next record went";
    EXPECT_EQ(stepAmounts(find_command::kFirst, find_command::kNext), (std::vector<int32_t>{3, 3}));
}

TEST_F(RecordCommands, AnInsertIntoAFullFileFailsAndKeepsTheRecordsStoredBefore) {
    constexpr int32_t kFirstAmount = 100;
    constexpr int32_t kAttempts = 100000;
    // The child passes its count through a file, since an exit code is too small for it.
    const std::filesystem::path counted = folder / "stored.txt";
    reopenAfter([&] {
        // Done in a child because the limit holds for a whole process, and a lowered hard limit
        // cannot be raised again without privileges.
        test::ForkedProcess limited([&] {
            (void)openShared();
            // The limit counts from the present size, so there is room for some orders but soon no
            // more.
            const uint64_t room = std::filesystem::file_size(path) + kFullFileRoom;
            const rlimit limit{room, room};
            // The default action of this signal ends the process. Ignored, it lets the write fail
            // with an error that the command can report.
            std::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            int32_t stored = 0;
            int16_t result = 0;
            // Counts only the orders whose update succeeded. The upper bound keeps the loop from
            // running on if the limit does not take hold.
            for (; stored < kAttempts; ++stored) {
                result = run(prepare_command::kInsert);
                set(order(kAmount), kFirstAmount + stored);
                // An error of the insert is kept and not overwritten by an update that would have
                // no prepare.
                if (result == 0) result = run(prepare_command::kUpdate);
                if (result != 0 || !flag()) break;
            }
            // The unnamed stream closes at the end of this statement, so the number is on disk
            // before the child ends.
            std::ofstream(counted) << stored;
            closeDataFile(*handle);
            // Success for the child means the expected failure: the disk-full error together with
            // a false flag.
            return result == static_cast<int16_t>(DataFileError::DiskFull) && !flag() ? 0 : 1;
        });
        EXPECT_EQ(limited.wait(), 0) << "the update that found the file full gave 1009 and the flag false";
    });
    int32_t stored = 0;
    std::ifstream(counted) >> stored;
    // Stays 0 if the file could not be read, and the checks below would then prove little.
    ASSERT_GT(stored, 0);
    EXPECT_EQ(recordCount(), static_cast<uint32_t>(stored + 4));
    const std::vector<int32_t> amounts = stepAmounts(find_command::kFirst, find_command::kNext);
    ASSERT_EQ(amounts.size(), static_cast<size_t>(stored + 4));
    // The new amounts run up from 100 without a gap: with 200 stored, the last is 299. A higher
    // one would be the refused order left in the index.
    EXPECT_EQ(amounts.back(), kFirstAmount + stored - 1);
}

TEST_F(RecordCommands, ADeleteAnsweredNoFreesTheRecordOnlyWhenItLockedItItself) {
    // The child's second step. It changes the setting in the child's memory only, so the parent
    // goes on with lock-wait.
    const auto editFirstWithoutWaiting = [this] {
        execution().recordChecksOff = true;
        return run(find_command::kFirst) == 0 && run(prepare_command::kEdit) == 0 && flag();
    };
    // The answer is no in both cases; they differ only in whether the parent had prepared the
    // record before.
    answers.answer = false;
    const auto otherEditsAfterDeclinedDelete = [&](bool prepared) {
        std::optional<OtherUser> other;
        reopenAfter([&] { other.emplace([this] { return openShared(); }, editFirstWithoutWaiting); }, true);
        EXPECT_TRUE(other->waitUntilPrepared());
        EXPECT_EQ(run(find_command::kFirst), 0);
        // With a prepare the lock is older than the delete, so the no must not free it. Without
        // one, the delete took the lock for its question and has to give it back.
        if (prepared) {
            EXPECT_EQ(run(prepare_command::kEdit), 0);
        }
        EXPECT_EQ(run(prepare_command::kDeleteAsking), 0);
        EXPECT_FALSE(flag());
        // Here the sign lets the child try its edit, while the parent still has the file open.
        other->store();
        return other->wait() == 0;
    };
    EXPECT_TRUE(otherEditsAfterDeclinedDelete(false));
    EXPECT_FALSE(otherEditsAfterDeclinedDelete(true)) << "the prepare keeps its lock";
    // One question for each declined delete; the child asks none.
    EXPECT_EQ(answers.questions.size(), 2u);
    EXPECT_EQ(recordCount(), 4u);
}

TEST_F(RecordCommands, ARecordThatAnotherProcessPreparedIsRefusedOrWaitedForUntilItIsFree) {
    constexpr int32_t kStoredAmount = 42;
    // Runs in the child, which then holds the lock on the first order until it stores the order or
    // is killed.
    const auto prepareFirst = [&] {
        (void)openShared();
        return run(find_command::kFirst) == 0 && run(prepare_command::kEdit) == 0 && flag();
    };
    const auto storeFirst = [&] {
        set(order(kAmount), kStoredAmount);
        return run(prepare_command::kUpdate) == 0 && flag();
    };
    // Runs in the parent. The flag tells whether the lock was got, since a refused prepare also
    // returns 0.
    const auto editFirst = [&](bool waits) {
        execution().recordChecksOff = !waits;
        EXPECT_EQ(run(find_command::kFirst), 0);
        EXPECT_EQ(run(prepare_command::kEdit), 0);
        // Read before the prepare is ended, which also frees the lock again for the next try.
        const bool prepared = flag();
        endPrepare();
        return prepared;
    };

    std::optional<OtherUser> other;
    reopenAfter([&] { other.emplace(prepareFirst, storeFirst); }, true);
    ASSERT_TRUE(other->waitUntilPrepared());
    EXPECT_FALSE(editFirst(false));
    // The refusal went to the host as an error as well as to the flag.
    EXPECT_EQ(answers.raised, std::vector{DataFileError::Locked});
    other->store();
    EXPECT_TRUE(editFirst(true));  // waits until the other process has stored the record
    EXPECT_EQ(other->wait(), 0);
    // The find of the child names no field, so it goes by order number and takes order 1 with 5,
    // not the lowest amount. With 42 in its place, 3, 3, 5, 9 becomes 3, 3, 9, 42.
    EXPECT_EQ(stepAmounts(find_command::kFirst, find_command::kNext), (std::vector<int32_t>{3, 3, 9, kStoredAmount}));

    // The first child is done with before the file is closed and a second one is forked.
    other.reset();
    reopenAfter([&] { other.emplace(prepareFirst, storeFirst); }, true);
    ASSERT_TRUE(other->waitUntilPrepared());
    other->kill();
    EXPECT_TRUE(editFirst(false));  // the killed process holds nothing
    // Still only the refusal from the first part: the lock went with the killed process.
    EXPECT_EQ(answers.raised.size(), 1u);
}

class ShopApplication : public ApplicationLayer {
public:
    // Keeps a reference to the fixture's pointer and not its value, because reopenAfter replaces
    // the handle and the commands must see the new one.
    explicit ShopApplication(DataFileHandle*& file) : m_file(file) {}
    DataFileHandle* currentDataFile() override { return m_file; }

private:
    DataFileHandle*& m_file;
};

class MaintenanceCommands : public RecordCommands {
protected:
    // The text goes between single quotes and is compiled as a calculation, so it must not contain
    // a single quote itself.
    int16_t runNamed(CommandNumber command, std::string_view text, std::initializer_list<int> options = {}) {
        const std::vector<int> chosen(options);
        return run(command, [&](EditableCommandLine& line) {
            line.setParameterBytes(
                0, {kindByte(ParameterKind::Calculation), calculator.compile("'" + std::string(text) + "'").bytes()});
            for (const int option : chosen) line.setOption(option);
        });
    }
    bool hasSlot(std::string_view name) { return dataFileFindSlotByName(*handle, name) != 0; }

    ShopApplication shop{handle};
    Service<ApplicationLayer>::Scope installedShop{shop};
};

/// The cursor shapes that the screen was asked for.
class ShownCursors final : public Desktop {
public:
    void showCursor(CursorShape shape) override { shapes.push_back(shape); }
    std::vector<CursorShape> shapes;
};

TEST_F(MaintenanceCommands, ChecksFindNothingInASoundFile) {
    // Option 2 is the check of the structure; the true flag means that no problem was found.
    ASSERT_EQ(runNamed(maintenance_command::kCheckClasses, "", {2}), 0);
    EXPECT_TRUE(flag());
    ASSERT_EQ(run(maintenance_command::kQuickCheck), 0);
    EXPECT_TRUE(flag());  // no problems
    ShownCursors cursors;
    const Service<Desktop>::Scope showing{cursors};
    const CursorShape before = currentCursorShape();
    ASSERT_EQ(run(maintenance_command::kOpenProblems), 0);
    EXPECT_FALSE(flag());  // no data file has open problems
    // The wait cursor is shown for the search, and the shape from before is shown again at the
    // end.
    EXPECT_EQ(cursors.shapes, (std::vector<CursorShape>{CursorShape::Busy, before})) << "the search waits visibly";
}

/// The shop's library is open, and its order class may have changed since the data file was made.
class LibraryMaintenance : public MaintenanceCommands {
protected:
    class OpenShop : public ShopApplication {
    public:
        OpenShop(DataFileHandle*& file, Library* library) : ShopApplication(file), m_library(library) {}
        std::vector<Library*> openLibraries() override { return {m_library}; }
        // Names the same two classes for whatever library it is asked about, as there is only one.
        std::vector<ClassEntry> libraryClasses(Library* /*library*/) override {
            return {{.number = test::kClients, .name = "Clients", .isFileClass = true},
                    {.number = test::kOrders, .name = "Orders", .isFileClass = true}};
        }

    private:
        Library* m_library;
    };

    enum class OrdersChange { None, GainANote, RetypeTheRegion };

    // Plays a library whose order class was changed after the file was made: the file keeps the
    // old definitions while the library describes the new ones. The other classes pass through as
    // they are. A later change of ordersChange reaches class data already loaded only once that is
    // dropped.
    std::unique_ptr<DefinitionList> classDefinitionsFromLibrary(Library* library, ClassCode code) override {
        std::unique_ptr<DefinitionList> definitions = MaintenanceCommands::classDefinitionsFromLibrary(library, code);
        if (code != test::kOrders) return definitions;
        if (ordersChange == OrdersChange::GainANote) {
            // Fields count from 1, so the new one goes behind the last and leaves the numbers of
            // the others as they were.
            const int note = definitions->count() + 1;
            definitions->setName(note, "Note");
            definitions->setType(note, {DataType::Character, 0, 40});
        } else if (ordersChange == OrdersChange::RetypeTheRegion) {
            // Keeps the field's place and name and changes only its type, so stored values have to
            // be converted.
            definitions->setType(test::kRegion, {DataType::Integer});
        }
        return definitions;
    }

    /// Runs each command with option 1 (compare only) on the classes that the library describes (the clients stay as
    /// they were), and gives what each found.
    std::vector<bool> analysed() {
        // The flags come in the order of the commands: definitions to store, records to
        // reorganise, older layout to convert. True means that this work is needed.
        std::vector<bool> found;
        for (const CommandNumber command : {maintenance_command::kStoreDefinitions, maintenance_command::kReorganise,
                                            maintenance_command::kConvertOlderLayout}) {
            EXPECT_EQ(runNamed(command, "", {1}), 0) << command;
            found.push_back(flag());
        }
        return found;
    }

    OrdersChange ordersChange = OrdersChange::None;
    OpenShop library{handle, scope.library};
    // Installed after the base fixture's layer and therefore used in its place while this fixture
    // lives.
    Service<ApplicationLayer>::Scope installedLibrary{library};
};

/// The shop's data file, closed while one of its blocks is damaged and opened again.
class DamagedShop : public LibraryMaintenance {
protected:
    // Moves to the first order by number and gives the block that its record lies in. Take the
    // address before closing the file, since it needs a current record.
    BlockAddress recordBlock() {
        EXPECT_EQ(run(find_command::kFirst), 0);
        return context().currentRecordId(order()).wholeBlock();
    }
    // The address is null when the class has no data in this file; callers check for that before
    // they write.
    BlockAddress amountIndexRoot() {
        const FileClass* orders = fileClassDataObject(scope, test::kOrders, *handle);
        return orders ? orders->indexOnColumn(kAmount)->header().root : BlockAddress{};
    }

    // The block is changed on disk while the file is closed, so that a copy held in memory can
    // neither hide the damage nor write over it.
    void damage(BlockAddress address, const std::function<void(Block&)>& change) {
        reopenAfter([&] {
            Block block = test::readBlockOf(path, address.block);
            change(block);
            test::writeBlockOf(path, address.block, block);
        });
    }

    /// Runs 440 over the classes that the library describes with every check, then 449, and gives the two flags.
    std::pair<bool, bool> checkThenAskForOpenProblems(bool repair) {
        std::vector<int> options{2, 3, 4};
        // Option 1 turns the check into a repair.
        if (repair) options.push_back(1);
        EXPECT_EQ(
            run(maintenance_command::kCheckClasses,
                [&](EditableCommandLine& line) {
                    line.setParameterBytes(0, {kindByte(ParameterKind::Calculation), calculator.compile("''").bytes()});
                    for (const int option : options) line.setOption(option);
                }),
            0);
        // Saved at once, because the second command overwrites the flag. The pair reads (sound or
        // repaired, problems still open).
        const bool checked = flag();
        EXPECT_EQ(run(maintenance_command::kOpenProblems), 0);
        return {checked, flag()};
    }
};

TEST_F(DamagedShop, SeededDamageIsCheckedAndRepairedUntilNoProblemIsOpen) {
    struct Case {
        const char* name;
        // A function and not an address, because the place is looked up in the restored file when
        // its turn comes.
        std::function<BlockAddress()> place;
        std::function<void(Block&)> change;
        std::vector<int32_t> amountsAfter;
    };
    const auto zero = [](Block& block) { block.fill(0); };
    // A lost index page can be built again from the records, so all four amounts come back. A lost
    // record block takes its records with it: the orders share one block, so the repaired file has
    // none.
    const Case cases[] = {
        {"zeroed index page", [this] { return amountIndexRoot(); }, zero, {3, 3, 5, 9}},
        {"record block of no kind", [this] { return recordBlock(); }, [](Block& block) { block[510] = 99; }, {}},
    };
    // The bytes of the whole file, read while it is closed and so completely written. They are put
    // back after each case, so that the next one starts from an undamaged file.
    std::string sound;
    reopenAfter([&] { sound = test::readFile(path); });
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const BlockAddress place = each.place();
        ASSERT_FALSE(place.isNull());
        damage(place, each.change);
        // Problems noted by the case before would otherwise still count as open.
        maintenanceReport().clearReport();
        EXPECT_EQ(checkThenAskForOpenProblems(false), std::pair(false, true));  // found, and still open
        EXPECT_EQ(checkThenAskForOpenProblems(true), std::pair(true, false));   // repaired: nothing open
        EXPECT_EQ(checkThenAskForOpenProblems(false), std::pair(true, false));  // and found sound again
        EXPECT_EQ(stepAmounts(find_command::kFirst, find_command::kNext), each.amountsAfter);
        reopenAfter([&] { test::writeFile(path, sound); });
    }
}

TEST_F(DamagedShop, AStructureCheckWithoutNamesTakesEveryOpenDataFile) {
    // Looked up in the original; the copy is the same byte for byte, so the address holds there
    // too.
    const BlockAddress place = recordBlock();
    const std::filesystem::path other = folder / "Copy.df1";
    reopenAfter([&] {
        std::filesystem::copy_file(path, other);
        Block block = test::readBlockOf(other, place.block);
        block[510] = 99;
        test::writeBlockOf(other, place.block, block);
    });
    DataFileHandle* copy = nullptr;
    // Opened beside the shop's file, which stays the current one.
    ASSERT_EQ(openDataFile(copy, other.native()), DataFileError::None);
    maintenanceReport().clearReport();
    ASSERT_EQ(runNamed(maintenance_command::kCheckClasses, "", {2}), 0);
    EXPECT_FALSE(flag()) << "the damage of the data file that is not the current one was found";
    ASSERT_EQ(run(maintenance_command::kOpenProblems), 0);
    EXPECT_TRUE(flag());
    // The same call with option 1 added repairs what the first one only reported.
    ASSERT_EQ(runNamed(maintenance_command::kCheckClasses, "", {1, 2}), 0);
    ASSERT_EQ(run(maintenance_command::kOpenProblems), 0);
    EXPECT_FALSE(flag()) << "the repair reached it too";
    // The fixture closes only its own handle, so this one has to be closed here.
    closeDataFile(*copy);
}

TEST_F(LibraryMaintenance, AGainedFieldNeedsOnlyTheDefinitions) {
    EXPECT_EQ(analysed(), (std::vector<bool>{false, false, false}));
    ordersChange = OrdersChange::GainANote;
    // A new field changes no stored value, so storing the definitions is enough and the records
    // can stay as they are.
    EXPECT_EQ(analysed(), (std::vector<bool>{true, false, false}));
    ASSERT_EQ(runNamed(maintenance_command::kStoreDefinitions, ""), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(analysed(), (std::vector<bool>{false, false, false}));
    // As a library does when one of its classes changes, the runtime takes the class's definitions anew.
    dataClient().dropClassData(scope, test::kOrders);
    EXPECT_EQ(stepAmounts(find_command::kFirst, find_command::kNext), (std::vector<int32_t>{3, 3, 5, 9}));
}

TEST_F(LibraryMaintenance, ARetypedFieldIsConvertedInEveryRecord) {
    // Each order's region is the text of ten times its number; the amounts stay 5, 3, 9 and 3.
    for (int32_t number = 1; const int amount : {5, 3, 9, 3}) {
        // Given a number, this writes over the order that has it, so there are still four orders.
        writeOrder({.amount = amount, .region = std::to_string(10 * number)}, number);
        ++number;
    }
    ordersChange = OrdersChange::RetypeTheRegion;
    // Storing the definitions alone would leave text under a field now described as a number, so
    // the work falls to the reorganisation.
    EXPECT_EQ(analysed(), (std::vector<bool>{false, true, false}));
    ASSERT_EQ(runNamed(maintenance_command::kReorganise, ""), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(analysed(), (std::vector<bool>{false, false, false}));
    // Nothing is left to convert at this point; option 2 moves the records all the same, and the
    // check below covers their new places.
    ASSERT_EQ(runNamed(maintenance_command::kReorganise, "", {2}), 0);  // moves every record
    EXPECT_TRUE(flag());
    ASSERT_EQ(runNamed(maintenance_command::kCheckClasses, "", {2, 3, 4}), 0);
    EXPECT_TRUE(flag());
    // The runtime still holds the class as it was before the change, and would read the converted
    // records by the old definitions.
    dataClient().dropClassData(scope, test::kOrders);
    std::vector<int32_t> regions;
    for (const int32_t number : {1, 2, 3, 4}) {
        goTo(order(kOrderNumber), number);
        Value region;
        // Asks for the value in its stored type. Asking for an integer would convert a leftover
        // text and hide a record that was missed.
        context().getItemValue(order(test::kRegion), DataType::AsStored, kNoSubtype, region);
        EXPECT_EQ(region.type(), DataType::Integer) << number;
        regions.push_back(region.getInt());
    }
    EXPECT_EQ(regions, (std::vector<int32_t>{10, 20, 30, 40}));
    EXPECT_EQ(stepAmounts(find_command::kFirst, find_command::kNext), (std::vector<int32_t>{3, 3, 5, 9}));
}

TEST_F(LibraryMaintenance, ReorganisingAfterStoredDefinitionsGainedAFieldKeepsTheValues) {
    // The two changes exclude each other: with the retyped region, the library no longer describes
    // the note that was stored here.
    ordersChange = OrdersChange::GainANote;
    ASSERT_EQ(runNamed(maintenance_command::kStoreDefinitions, ""), 0);
    // The records were never written with the gained field: the reorganisation reads them with fewer cells.
    ordersChange = OrdersChange::RetypeTheRegion;
    ASSERT_EQ(runNamed(maintenance_command::kReorganise, ""), 0);
    EXPECT_TRUE(flag());
    dataClient().dropClassData(scope, test::kOrders);
    EXPECT_EQ(stepAmounts(find_command::kFirst, find_command::kNext), (std::vector<int32_t>{3, 3, 5, 9}));
}

TEST_F(LibraryMaintenance, AFindDoesNotGoOnInTheRecordsOfAReorganisedClass) {
    ASSERT_EQ(runOn(find_command::kFirst, order(kAmount)), 0);
    // Makes sure that there is a find to drop; otherwise the last check would hold without the
    // reorganisation doing anything.
    ASSERT_TRUE(fileClassSearchState(order())->recordSet);
    ordersChange = OrdersChange::RetypeTheRegion;
    // Option 2 moves the records, so a find that went on in its old set would step to places they
    // have left.
    ASSERT_EQ(runNamed(maintenance_command::kReorganise, "", {2}), 0);
    EXPECT_FALSE(fileClassSearchState(order())->recordSet);
}

TEST_F(LibraryMaintenance, WithoutALibraryNoClassIsDescribed) {
    // Puts the plain shop layer, which names no open library, in front of the one with the library
    // for this test only.
    Service<ApplicationLayer>::Scope withoutLibraries{shop};
    ASSERT_EQ(runNamed(maintenance_command::kReorganise, ""), 0);
    EXPECT_TRUE(flag());  // an empty list: nothing to do
}

}  // namespace
}  // namespace pardo
