/*
 * Posts record-menu commands as events over a small orders file, runs them until the method queue
 * is empty, and checks the stored amounts, alerts, redisplays and cursor. The handlers for data
 * entry and redisplay are plain functions, so they share the global g_entry with the fixture,
 * whose constructor resets it. A test first sets the outcome of the entry and the amount to enter,
 * opens a window if the chain needs one, and then runs the chain. One test forks a second process
 * to see whether a failed chain still holds its record lock.
 */
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/PrepareCommands.h"
#include "runtime/datafiles/commands/RecordCommandEvents.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/datafiles/support/DispatchedCommands.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"
#include "tests/runtime/datafiles/support/Shop.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using test::kAmount;

/// What the window instances' data entry (command 83) does in these tests: accept a value, cancel, or fail.
struct ChainEntry {
    // Accept and Cancel both return 0 and differ in the command flag; Fail returns an error and
    // leaves the flag alone.
    enum class Outcome { Accept, Cancel, Fail };
    Outcome outcome = Outcome::Accept;
    // Set by the fixture, because enterData cannot reach the fixture's fields. It captures the
    // fixture, so it must be set anew for each test.
    std::function<void()> accept;
    int entries = 0;
    // The opposite of recordChecksOff at the moment of the entry: checks off means that nothing
    // waits for a lock.
    bool lockWaitDuringEntry = false;
    CursorShape cursorDuringEntry = CursorShape::None;
    int redisplays = 0;
};
ChainEntry g_entry;

// Any result other than 0 ends the chain.
constexpr int16_t kEntryFailure = 1500;

int16_t enterData(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    ++g_entry.entries;
    g_entry.lockWaitDuringEntry = !execution().recordChecksOff;
    g_entry.cursorDuringEntry = currentCursorShape();
    // Leaves before the flag is set, so the chain sees only the error number.
    if (g_entry.outcome == ChainEntry::Outcome::Fail) return kEntryFailure;
    const bool accepted = g_entry.outcome == ChainEntry::Outcome::Accept;
    if (accepted) g_entry.accept();
    // The flag is how the chain tells an accepted entry from a cancelled one, since both return 0.
    execution().commandFlag = accepted;
    return 0;
}

int16_t redisplay(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    ++g_entry.redisplays;
    return 0;
}

/// An update that the record's validation refuses once, the first time it runs, before the real one.
bool g_refuseFirstUpdate = false;
// Must be read from the command table before the refusing row is registered; read afterwards, it
// would be updateRefusedOnce itself, which would then call itself without end.
CommandHandler g_realUpdate = nullptr;

// A refusal is result 0 with the flag false and a runtime error set. The real update is not
// reached, so the prepare stays open for the next try.
int16_t updateRefusedOnce(CommandLine& line, const ItemScope& scope) {
    // The exchange disarms the refusal as it reads it, so the second update goes through to the
    // real one.
    if (!std::exchange(g_refuseFirstUpdate, false)) return g_realUpdate(line, scope);
    constexpr int32_t kValidationRefused = 1279;
    setRuntimeError(kValidationRefused, "The amount is too small.");
    execution().commandFlag = false;
    return 0;
}

constexpr CommandRow kRefusingUpdateRow[] = {{85, 85, updateRefusedOnce}};

constexpr CommandRow kWindowInstanceRows[] = {
    {83, 83, enterData},
    {220, 220, redisplay},
};

/// Keeps the texts of the alerts shown.
class ShownAlerts : public AlertPresenter {
public:
    std::optional<bool> present(const AlertRequest& alert) override {
        texts.push_back(alert.text);
        return std::nullopt;
    }
    std::vector<std::string> texts;
};

/// Runs the record-menu chains over the orders of the shop, the main file, with the first order current.
class RecordMenuChains : public test::ShopTest {
protected:
    // The record commands are registered first, so that the rows for 83 and 220 are the ones the
    // chains find.
    RecordMenuChains() {
        registerRecordCommands();
        command_table::registerFamily(kWindowInstanceRows);
        // Written as 5, 3, 9 but stepped through in the order of the amount index: 3, 5, 9. The
        // first order is therefore the one with 3.
        for (const int amount : {5, 3, 9}) writeOrder({.amount = amount});
        setApplicationMainFile(order());
        // A whole new ChainEntry also puts the counters of the test before back to zero.
        g_entry = {.accept = [this] { set(order(kAmount), enteredAmount); }};
        runLine(find_command::kFirst);
        execution().recordChecksOff = true;  // lock-wait off
    }

    /// The window instance that the user finds and enters records in.
    void openClassWindow() {
        // Left to the tests, because one of them checks what happens with no window open.
        constexpr uint16_t kDocument = static_cast<uint16_t>(WindowKind::Document);
        desk.open(std::make_unique<kit::KitWindow>("orders", 0xFFFFFF, desk.log), {20, 20, 220, 180}, kDocument);
    }
    // The main file and both queues outlive the fixture, so an event left in them would run in the
    // next test.
    ~RecordMenuChains() override {
        (void)flushDataFileChanges(false);
        setApplicationMainFile({});
        methodQueue().clear();
        mainEventQueue().clear();
    }

    // A failed assertion leaves only this function, not the test that called it. What the command
    // found is in the command flag.
    void runLine(CommandNumber command) {
        EditableCommandLine line(command);
        line.setValue(order(kAmount));
        ASSERT_EQ(commandHandler(command)(line, scope), 0);
    }
    // A step may post the next one, so the queue is run until it is empty and not just once.
    void runChain(int32_t command) {
        methodQueue().postFront(std::make_unique<RecordCommandEvent>(command, int16_t{0}, false));
        while (!methodQueue().isEmpty()) ASSERT_TRUE(methodQueue().runOne());
    }
    // Moves the current record and runs off the end of the index, so tests look at the current
    // record before they call this.
    std::vector<int32_t> amounts() {
        std::vector<int32_t> found;
        for (CommandNumber command = find_command::kFirst;; command = find_command::kNext) {
            runLine(command);
            if (!execution().commandFlag) return found;
            found.push_back(intOf(order(kAmount)));
        }
    }
    /// No prepare is left: an update has nothing to store.
    bool prepareEnded() {
        // 8124 is the answer to an update without a prepare. If a prepare were still open, this
        // call would store it, so a false result has also changed the file.
        EditableCommandLine line(prepare_command::kUpdate);
        return commandHandler(prepare_command::kUpdate)(line, scope) == 8124;
    }

    kit::Desk desk;
    int32_t enteredAmount = 0;
    ShownAlerts alerts;
    // Declared after the alerts, so it is taken out of service before they are destroyed.
    Service<AlertPresenter>::Scope installedAlerts{alerts};
};

// From the 3 of the constructor, next gives 5, next gives 9 and previous gives 5 again: one
// redisplay for each of the three chains.
TEST_F(RecordMenuChains, NextAndPreviousStepTheMainFileAndRedisplay) {
    runChain(record_menu::kNext);
    EXPECT_EQ(intOf(order(kAmount)), 5);
    runChain(record_menu::kNext);
    EXPECT_EQ(intOf(order(kAmount)), 9);
    runChain(record_menu::kPrevious);
    EXPECT_EQ(intOf(order(kAmount)), 5);
    EXPECT_EQ(g_entry.redisplays, 3);
    EXPECT_EQ(g_entry.entries, 0);
}

TEST_F(RecordMenuChains, AnEditChainStoresTheEntryWithLockWaitOnAndGivesTheSettingBack) {
    enteredAmount = 42;
    openClassWindow();
    const CursorShape before = currentCursorShape();
    runChain(record_menu::kEdit);
    EXPECT_EQ(g_entry.entries, 1);
    EXPECT_TRUE(g_entry.lockWaitDuringEntry);
    EXPECT_EQ(g_entry.cursorDuringEntry, CursorShape::Busy) << "each step's command runs with the wait cursor";
    EXPECT_EQ(currentCursorShape(), before);
    // The fixture turned lock-wait off; the chain turned it on for the entry and has put it back.
    EXPECT_TRUE(execution().recordChecksOff);
    EXPECT_TRUE(prepareEnded());
    // The order with 3 was edited to 42, so it moves from the front of the index to its end.
    EXPECT_EQ(amounts(), (std::vector<int32_t>{5, 9, 42}));
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(RecordMenuChains, AnUpdateThatTheValidationRefusesGoesBackToTheEntry) {
    g_realUpdate = commandHandler(prepare_command::kUpdate);
    command_table::registerFamily(kRefusingUpdateRow);
    g_refuseFirstUpdate = true;
    enteredAmount = 42;
    openClassWindow();
    runChain(record_menu::kEdit);
    EXPECT_EQ(g_entry.entries, 2);
    // One text only: the second update went through.
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"The amount is too small."});
    EXPECT_TRUE(prepareEnded());
    EXPECT_EQ(amounts(), (std::vector<int32_t>{5, 9, 42}));
}

TEST_F(RecordMenuChains, ACancelledInsertClearsTheRecordsAndEndsThePrepare) {
    g_entry.outcome = ChainEntry::Outcome::Cancel;
    openClassWindow();
    runChain(record_menu::kInsert);
    EXPECT_EQ(g_entry.entries, 1);
    EXPECT_EQ(g_entry.redisplays, 2);  // after the prepare and after the clearing
    EXPECT_TRUE(execution().recordChecksOff);
    EXPECT_TRUE(prepareEnded());
    EXPECT_EQ(amounts(), (std::vector<int32_t>{3, 5, 9}));
}

TEST_F(RecordMenuChains, AnErrorAfterThePrepareEndsTheChainAndThePrepare) {
    g_entry.outcome = ChainEntry::Outcome::Fail;
    openClassWindow();
    runChain(record_menu::kEdit);
    EXPECT_EQ(g_entry.entries, 1);
    EXPECT_EQ(g_entry.redisplays, 1);  // the chain stopped at the entry
    // The wording is left open; what counts is that the error was shown once.
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_TRUE(execution().recordChecksOff);
    EXPECT_TRUE(prepareEnded());  // the prepared record holds no lock
}

TEST_F(RecordMenuChains, AnEditChainCutAfterItsPrepareLeavesNoLockForAnotherProcess) {
    constexpr int kPrepared = 0;
    constexpr int kRefused = 1;
    int toChild[2] = {-1, -1};
    ASSERT_EQ(::pipe(toChild), 0);
    // Used by both processes. The classes must be tied to the data file again, since closing it
    // ended the handle they had.
    const auto useShared = [this] {
        test::require(openDataFile(handle, path.native(), {}, {.shared = true}));
        for (const test::ShopClass group : {test::kClients, test::kOrders}) setFileClassDataFile(scope, group, handle);
    };
    // The other process opens the file on its own once the chain has ended, and prepares the same record without
    // waiting for a lock.
    const auto prepareAfterTheChain = [&] {
        char sign = 0;
        if (::read(toChild[0], &sign, 1) != 1) return kRefused;
        useShared();
        EditableCommandLine first(find_command::kFirst);
        first.setValue(order(kAmount));
        EditableCommandLine edit(prepare_command::kEdit);
        // A locked record gives result 0 with the flag false, so the flag must be checked too.
        // Lock-wait is off here as well, inherited through the fork, so a lock would refuse at
        // once and not hang.
        const bool prepared = commandHandler(find_command::kFirst)(first, scope) == 0 &&
                              commandHandler(prepare_command::kEdit)(edit, scope) == 0 && execution().commandFlag;
        return prepared ? kPrepared : kRefused;
    };

    // Closed before the fork, so that the two processes do not share one open file and its locks.
    closeDataFile(*handle);
    test::ForkedProcess other(prepareAfterTheChain);
    useShared();
    runLine(find_command::kFirst);
    g_entry.outcome = ChainEntry::Outcome::Fail;
    openClassWindow();
    runChain(record_menu::kEdit);
    // Without an entry the chain might have stopped before its prepare, and the other process's
    // success would prove nothing.
    ASSERT_EQ(g_entry.entries, 1) << "the chain was cut after its prepare";
    // This process still runs with the file open, so only the end of the prepare can have freed
    // the record.
    ASSERT_EQ(::write(toChild[1], "c", 1), 1);
    EXPECT_EQ(other.wait(), kPrepared);
    ::close(toChild[0]);
    ::close(toChild[1]);
}

TEST_F(RecordMenuChains, WithoutAMainFileNothingRuns) {
    setApplicationMainFile({});
    runChain(record_menu::kDelete);
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"There is no main file."});
    EXPECT_EQ(g_entry.redisplays, 0);
}

TEST_F(RecordMenuChains, EditAndDeleteNeedACurrentRecord) {
    // Leaves the main file set but without a current record, so that is the only thing the two
    // chains lack.
    runLine(prepare_command::kClearMainAndConnected);
    for (const int32_t command : {record_menu::kEdit, record_menu::kDelete}) runChain(command);
    EXPECT_EQ(alerts.texts, std::vector<std::string>(2, "There is no current record."));
    EXPECT_EQ(g_entry.redisplays, 0);
    EXPECT_EQ(amounts(), (std::vector<int32_t>{3, 5, 9}));
}

TEST_F(RecordMenuChains, FindingAndEnteringNeedAWindowInstance) {
    // The main file and a current record are there from the constructor; only the window is
    // missing.
    for (const int32_t command : {record_menu::kPromptedFind, record_menu::kEdit, record_menu::kInsert})
        runChain(command);
    EXPECT_EQ(alerts.texts, std::vector<std::string>(3, "Open a window of the library to find or enter records in."));
    EXPECT_EQ(g_entry.redisplays, 0);
}

TEST_F(RecordMenuChains, WithoutADataFileTheDefaultOneOpensFirst) {
    postRecordCommand(record_menu::kNext);
    std::vector<int32_t> commands;
    for (Event* event = mainEventQueue().first(); event; event = event->next())
        commands.push_back(event->tellCommand());
    EXPECT_EQ(commands, (std::vector<int32_t>{52, record_menu::kNext}));
    EXPECT_TRUE(methodQueue().isEmpty());

    // The opening is cancelled: the command that waited on it gives up rather than asking for the file again.
    test::DispatchedCommands dispatched;
    // The opening is taken out of the queue unrun, as if cancelled. Then the waiting command runs,
    // and this dispatcher would record another request to open.
    Service<CommandDispatcher>::Scope dispatcher(dispatched);
    (void)mainEventQueue().remove(*mainEventQueue().first());
    Event::run(mainEventQueue().remove(*mainEventQueue().first()));
    EXPECT_TRUE(dispatched.commands.empty());
    EXPECT_EQ(mainEventQueue().first(), nullptr);
}

}  // namespace
}  // namespace pardo
