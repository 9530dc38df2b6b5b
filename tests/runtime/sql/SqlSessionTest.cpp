/*
 * Checks the layer below the SQL commands: cursor selection, logon and connection, status mapping,
 * the callback for modules, the status functions, and a cursor's output file, statement and number
 * characters. Fixture tests use loggedOn to select a cursor and log it on to the recording module,
 * then compare the operation numbers that the module received. Cursors can share a session and
 * sessions can share a module, so several tests watch what is closed or freed, and how often. The
 * fixture works on the global cursor list, while the cursor tests at the end build cursors of
 * their own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RecordingDam.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlServices.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/SqlStatusFunctions.h"
#include "tests/support/Files.h"

namespace pardo::sql {
namespace {

using ::testing::ElementsAre;

class SqlSessionTest : public ::testing::Test {
protected:
    // This is the global list, not a copy. The logon and the status functions take no cursor and
    // work on the selection made here.
    SqlCursorList& cursors = sqlCursors();
    test::RecordingDam dam;

    // The logon applies to the selected cursor, so the selection has to come first. Passing false
    // as the first argument gives a new cursor a session of its own; passing true, as some tests
    // do, lets it join the session of the cursor selected before.
    SqlSession& loggedOn(std::string_view cursor = "FIRST") {
        EXPECT_EQ(cursors.selectSqlCursor(false, cursor, false), 0);
        EXPECT_EQ(logon(test::RecordingDam::kName), 0);
        return *cursors.selected()->session();
    }
};

TEST(SqlStatusTest, StatusesMapByTheProtocolsTable) {
    struct Case {
        int16_t status;
        int16_t mapped;
    };
    // The cases probe both ends of the range whose sign is turned: -1000 and -9000 become 1000 and
    // 9000, while their neighbours -999 and -9001 stay negative. Above that range -1, -3 and -7
    // have results of their own, and -4 and -5 pass unchanged, as do 0 and 5.
    for (const Case& c :
         {Case{0, 0}, Case{5, 5}, Case{-1, 1}, Case{-3, 1109}, Case{-4, -4}, Case{-5, -5}, Case{-7, 8742},
          Case{-999, -999}, Case{-1000, 1000}, Case{-8728, 8728}, Case{-9000, 9000}, Case{-9001, -9001}}) {
        SqlSession session;
        EXPECT_EQ(mapDamStatus(&session, c.status), c.mapped) << c.status;
        // The session keeps the mapped status, not the module's raw one. A new session for each
        // case rules out a value left by the case before.
        EXPECT_EQ(session.lastStatus, c.mapped);
    }
}

TEST(SqlStatusTest, AUserBreakRaisesItsErrorAndFails) {
    setRuntimeError(0);
    // A null session is allowed here: the status is still mapped and the runtime error still
    // raised.
    EXPECT_EQ(mapDamStatus(nullptr, status::kUserBreak), 1);
    EXPECT_EQ(currentRuntimeError().number, sql_error::kUserBreak);
}

TEST_F(SqlSessionTest, CursorNamesAreUpperCaseNameCharactersThatDoNotStartWithADigit) {
    struct Case {
        const char* name;
        int16_t status;
    };
    // Fifteen characters are accepted. Sixteen give -8728, as does an empty name, while -8731
    // reports a character that is not allowed at its place.
    for (const Case& c : {Case{"orders", 0}, Case{"_work", 0}, Case{"A1234567890123Z", 0}, Case{"", -8728},
                          Case{"A12345678901234Z", -8728}, Case{"1st", -8731}, Case{"a-b", -8731}}) {
        EXPECT_EQ(cursors.selectSqlCursor(false, c.name, false), c.status) << c.name;
    }
    // The last argument demands that the cursor exists. "Orders" finds the one made as "orders"
    // because both become ORDERS.
    EXPECT_EQ(cursors.selectSqlCursor(false, "Orders", true), 0);
    EXPECT_EQ(cursors.selected()->name(), "ORDERS");
}

TEST_F(SqlSessionTest, AMissingCursorThatMustExistLeavesTheSelectionAlone) {
    ASSERT_EQ(cursors.selectSqlCursor(false, "FIRST", false), 0);
    SqlCursor* first = cursors.selected();
    EXPECT_EQ(cursors.selectSqlCursor(false, "OTHER", true), status::kNoSuchCursor);
    EXPECT_EQ(cursors.selected(), first);
}

TEST_F(SqlSessionTest, AMissingModuleFailsTheLogonAndAnEmptyNameMeansTheDefaultModule) {
    ASSERT_EQ(cursors.selectSqlCursor(false, "FIRST", false), 0);
    EXPECT_EQ(logon("nosuchgate"), status::kModuleNotLoaded);
    EXPECT_EQ(logon(""), status::kModuleNotLoaded);
    // The failed logon leaves the cursor with a session, but without a module attached to it.
    EXPECT_FALSE(cursors.selected()->session()->moduleAttached);
}

TEST_F(SqlSessionTest, TheLogonCreatesTheModulesSessionOpensACursorAndChecksTheLevel) {
    // The operations expected below are, in order: 21 creates the module's session, 0 opens the
    // cursor, 31 asks for the connection kind and 24 for the level. The level is known last, so a
    // refusal at that point has earlier steps to undo.
    SqlSession& session = loggedOn();
    // The module asked for the type map during op 21.
    EXPECT_THAT(dam.ops(), ElementsAre(21, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 0, 31, 24));
    EXPECT_TRUE(session.loggedOn);
    EXPECT_NE(session.module->damSession, nullptr);
    EXPECT_EQ(session.module->level, DAM_LEVEL);
    EXPECT_EQ(session.connectionKind, 1);
    EXPECT_NE(cursors.selected()->damHandle, 0);
}

TEST_F(SqlSessionTest, ASecondSessionOnTheSameModuleSharesItWithoutCreatingOrAskingTheLevel) {
    SqlSession& first = loggedOn("FIRST");
    dam.clearOps();
    SqlSession& second = loggedOn("SECOND");
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first.module, second.module);
    // Only the cursor is opened and the connection kind asked for. Operations 21 and 24 concern
    // the module record, which the first logon has already filled.
    EXPECT_THAT(dam.ops(), ElementsAre(0, 31));
}

TEST_F(SqlSessionTest, AModuleOfTheWrongLevelIsLoggedOffAgain) {
    // With 2 as the answer the level check fails after the module's session was created, so the
    // logon must free that session before it reports failure.
    dam.answer(DAM_OP_LEVEL, 2);
    ASSERT_EQ(cursors.selectSqlCursor(false, "FIRST", false), 0);
    EXPECT_EQ(logon(test::RecordingDam::kName), status::kFailed);
    EXPECT_FALSE(cursors.selected()->session()->loggedOn);
    EXPECT_EQ(dam.ops().back(), DAM_OP_FREE_SESSION);
}

TEST_F(SqlSessionTest, ASessionThatIsNotLoggedOnPassesOnlyTheOpsOfALogon) {
    SqlSession& session = loggedOn();
    // Clearing the flag by hand leaves the module attached but the session not logged on. The
    // fetch is then refused before it reaches the module, which is why the list holds only 24 and
    // 31.
    session.loggedOn = false;
    dam.clearOps();
    EXPECT_EQ(session.request(DAM_OP_FETCH), status::kFailed);
    EXPECT_EQ(session.request(DAM_OP_LEVEL), DAM_LEVEL);
    EXPECT_EQ(session.request(DAM_OP_CONNECTION_KIND), 1);
    EXPECT_THAT(dam.ops(), ElementsAre(24, 31));
    // The flag is put back so that later clean-up finds the session in the state the logon gave
    // it.
    session.loggedOn = true;
}

TEST_F(SqlSessionTest, AFailingOpNeverChangesTheKeptSessionRecord) {
    SqlSession& session = loggedOn();
    // Sessions on the same module share this pointer. If a failed create replaced it, the others
    // would lose the record they work with.
    void* const record = session.module->damSession;
    dam.answer(DAM_OP_CREATE_SESSION, -1);
    session.request(DAM_OP_CREATE_SESSION, 0);
    EXPECT_EQ(session.module->damSession, record);
}

TEST_F(SqlSessionTest, ConnectSendsTheConnectionTextsAndDisconnectEndsIt) {
    SqlSession& session = loggedOn();
    session.setHostName("sales");
    EXPECT_EQ(connect(session, ConnectKeyword::Reconnect), 0);
    EXPECT_TRUE(session.connected);
    EXPECT_EQ(dam.host(), "sales");
    dam.clearOps();
    EXPECT_EQ(connect(session, ConnectKeyword::Disconnect), 0);
    EXPECT_FALSE(session.connected);
    EXPECT_THAT(dam.ops(), ElementsAre(DAM_OP_DISCONNECT));
    dam.answer(DAM_OP_CONNECT, -1);
    // The module's -1 arrives as the mapped status 1.
    EXPECT_EQ(connect(session, ConnectKeyword::Reconnect), 1);
}

TEST_F(SqlSessionTest, ReleasingOneCursorKeepsTheSessionThatAnotherStillUses) {
    SqlSession& session = loggedOn("FIRST");
    ASSERT_EQ(cursors.selectSqlCursor(true, "SECOND", false), 0);
    EXPECT_EQ(cursors.selected()->session(), &session);
    dam.clearOps();
    cursors.releaseSqlCursors(ReleaseMode::SelectedCursor, false);
    // SECOND is the selected cursor, so it is the one released. Its cursor is closed, but the
    // module's session is not freed, because FIRST still works on it.
    EXPECT_THAT(dam.ops(), ElementsAre(DAM_OP_CLOSE_CURSOR));
    EXPECT_EQ(cursors.size(), 1u);
    EXPECT_TRUE(cursors.head()->session()->loggedOn);
}

TEST_F(SqlSessionTest, ClosingEverythingClosesEachCursorAndFreesTheModulesSessionOnce) {
    loggedOn("FIRST");
    loggedOn("SECOND");
    dam.clearOps();
    cursors.closeAllSqlSessions();
    EXPECT_TRUE(cursors.empty());
    // The two cursors have separate sessions on one module: two closes, then a single free once
    // neither cursor needs the module any more.
    EXPECT_THAT(dam.ops(), ElementsAre(DAM_OP_CLOSE_CURSOR, DAM_OP_CLOSE_CURSOR, DAM_OP_FREE_SESSION));
}

TEST_F(SqlSessionTest, AReleasedCursorsIdNeverPassesForANewerCursor) {
    ASSERT_EQ(cursors.selectSqlCursor(false, "FIRST", false), 0);
    const uint64_t id = cursors.selected()->id();
    cursors.releaseSqlCursors(ReleaseMode::SelectedCursor, true);
    ASSERT_EQ(cursors.selectSqlCursor(false, "FIRST", false), 0);
    // The new cursor has the same name but another id. An id kept from before therefore finds
    // nothing instead of a different cursor.
    EXPECT_EQ(cursors.byId(id), nullptr);
    EXPECT_NE(cursors.byId(cursors.selected()->id()), nullptr);
}

TEST_F(SqlSessionTest, TheStatusFunctionsReportTheCursorsItsSessionAndItsModule) {
    SqlSession& session = loggedOn("FIRST");
    ASSERT_EQ(cursors.selectSqlCursor(true, "SECOND", false), 0);
    cursors.selected()->fetchedRows = 12;
    session.lastStatus = 8731;
    Value value;
    CountedString scratch;
    // The functions go by number: 136 gives the selected cursor's name, 135 its fetched rows and
    // 139 the last status of its session. That status was set through FIRST's session, which
    // SECOND shares. Number 140 is refused with error code 1.
    ASSERT_EQ(sqlStatusValue(136, value), ErrorCode::None);
    EXPECT_EQ(value.peekText(scratch), "SECOND");
    ASSERT_EQ(sqlStatusValue(137, value), ErrorCode::None);
    EXPECT_EQ(value.peekText(scratch), "FIRST");
    ASSERT_EQ(sqlStatusValue(135, value), ErrorCode::None);
    EXPECT_EQ(value.getInt(), 12);
    ASSERT_EQ(sqlStatusValue(139, value), ErrorCode::None);
    EXPECT_EQ(value.getInt(), 8731);
    EXPECT_EQ(sqlStatusValue(140, value), ErrorCode{1});
    // Item names are matched without regard to case. The folder ends with a slash, so the file
    // name can be appended directly.
    sqlInfoText("module", value);
    EXPECT_EQ(value.peekText(scratch), "RECORDINGDAM");
    sqlInfoText("FILE", value);
    EXPECT_EQ(value.peekText(scratch), "recordingdam.so");
    sqlInfoText("FOLDER", value);
    EXPECT_EQ(value.peekText(scratch), std::string(QUELVANE_TEST_DAMS) + "/");

    // Calculations reach them through the engine once the program's SQL services are there.
    SessionReports reports;
    Service<SqlReports>::Scope installed(reports);
    EngineEvaluationHost engine;
    ASSERT_EQ(engine.sqlInfo(136, value), ErrorCode::None);
    EXPECT_EQ(value.peekText(scratch), "SECOND");
}

TEST(DamCallbackTest, TheStatusWordOpAndTheUnavailableOpsAnswerByTheTable) {
    // Operation 8 stores the word it is handed, here 77, in the run state. Operation 15 answers -1
    // and overwrites that same word, while 12 and 17 answer 0 even without data.
    int16_t word = 77;
    EXPECT_EQ(damCallback(8, &word), 0);
    EXPECT_EQ(sqlRun().statusWord, 77);
    EXPECT_EQ(damCallback(15, nullptr), -1);
    EXPECT_EQ(sqlRun().statusWord, LocalSqlService::kNotAvailable);
    EXPECT_EQ(damCallback(12, nullptr), 0);
    EXPECT_EQ(damCallback(17, nullptr), 0);
}

TEST(SqlCursorTest, TheOutputFileAppendsAndNeverEmptiesAnExistingFile) {
    test::TempDir folder;
    const std::filesystem::path path = folder / "rows.txt";
    // The file has content before the cursor opens it, so opening it in a truncating mode would
    // lose "kept".
    test::writeFile(path, "kept\r");
    SqlCursor cursor(1, nullptr);
    cursor.setOutputFileName(path.string());
    ASSERT_TRUE(cursor.openOutputFile());
    EXPECT_TRUE(cursor.writeOutput("new\r"));
    // Closing comes before reading back, so that buffered text has reached the file. The cursor
    // still knows the name afterwards and can delete the file by it.
    cursor.closeOutputFile();
    EXPECT_EQ(test::readFile(path), "kept\rnew\r");
    cursor.deleteOutputFile();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SqlCursorTest, StatementsStopAtTheirLimitAsAWhole) {
    SqlCursor cursor(1, nullptr);
    // This fills the statement exactly to its limit. One more character is refused, and the text
    // already there stays complete.
    EXPECT_EQ(cursor.appendStatementText(std::string(SqlCursor::kMaxStatement, 'x')), 0);
    EXPECT_EQ(cursor.appendStatementText("y"), status::kStatementTooLong);
    EXPECT_EQ(cursor.statement().size(), SqlCursor::kMaxStatement);
}

// The part before the slash sets the thousands separator and the part after it the decimal
// character; either may be missing, and blanks around the text are ignored. The two must differ,
// also from a default that is kept: "/," clashes with the thousands separator "," and gives 8903,
// a lone "." clashes with the decimal "." and gives 8902.
TEST(SqlCursorTest, NumberCharactersAreSetByTheirShortForms) {
    struct Case {
        const char* text;
        int16_t error;
        char thousands;
        char decimal;
    };
    // A new cursor has "," and ".".
    for (const Case& c :
         {Case{"./,", 0, '.', ','}, Case{" ' ", 0, '\'', '.'}, Case{"'/", 0, '\'', '.'}, Case{"/;", 0, ',', ';'},
          Case{"", 0, ',', '.'}, Case{"./.", 8901, ',', '.'}, Case{".", 8902, ',', '.'}, Case{"/,", 8903, ',', '.'},
          Case{"/", 8900, ',', '.'}, Case{"ab", 8900, ',', '.'}, Case{"a/bc", 8900, ',', '.'}}) {
        // Each case needs a new cursor, since an accepted text changes the characters that the
        // next case would start from.
        SqlCursor cursor(1, nullptr);
        EXPECT_EQ(cursor.trimSqlText(c.text), c.error) << c.text;
        // After an error both characters must still be the defaults, so a refused text is never
        // applied by half.
        EXPECT_EQ(cursor.thousandsSeparator, c.thousands) << c.text;
        EXPECT_EQ(cursor.decimalCharacter, c.decimal) << c.text;
    }
}

}  // namespace
}  // namespace pardo::sql
