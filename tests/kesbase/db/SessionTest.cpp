/*
 * Checks how a session guards and repairs its connection: the order of calls, recovery from fatal
 * errors, error texts, schema prefixes and the statement log. Each call first has to be allowed in
 * the current state, and only then does it reach the ScriptedDatabase. Tests therefore compare
 * getState() and lastError() with the recorded calls, which show what was passed on and what was
 * stopped before.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <stdexcept>

#include "kesbase/foundation/core/KesException.h"
#include "platform/ScopeExit.h"
#include "tests/kesbase/db/SessionFixture.h"
#include "tests/support/Files.h"
#include "tests/support/ProcessLog.h"

namespace {

using namespace test;
using testing::HasSubstr;
using testing::Not;
using Session = SessionFixture;

// Returns bool in name only, so that it fits the type of an outcome.
[[noreturn]] bool throwFatal() {
    KES_THROW_SYSTEM(kes::kDefaultCode, "fatal");
}

TEST_F(Session, AllowsCallsInOrderOnly) {
    EXPECT_FALSE(session.attachInterface("proxy"));
    EXPECT_FALSE(session.execute(0, nullptr));
    EXPECT_EQ(lastError(), "Cannot accept 'execute' in state 'connected'.\n");
    EXPECT_FALSE(session.prepare(""));
    EXPECT_EQ(session.getState(), "connected");

    refuse("prepare bad");
    EXPECT_FALSE(session.prepare("bad"));
    // The message of the prepare() before it is still there, in front of the new one.
    EXPECT_EQ(lastError(), "The SQL statement is empty\n:\nrefused");
    // A refused prepare() still moves the session on, so execute() is accepted after it.
    EXPECT_TRUE(session.execute(0, nullptr) && session.fetch(0, nullptr));
    EXPECT_EQ(session.getState(), "finished");
    EXPECT_FALSE(session.fetch(0, nullptr));
    // The second disconnect() succeeds without reaching the database; the list below holds just
    // one.
    EXPECT_TRUE(session.disconnect() && session.disconnect());
    EXPECT_FALSE(session.prepare("x") || session.executeDirect("x") || session.cancel());
    EXPECT_EQ(takeCalls(), (Row{"prepare bad", "execute", "fetch", "disconnect"}));
    EXPECT_FALSE(session.commit() || session.rollback());  // not before "connected"
}

TEST_F(Session, RefusesBadInterfacesAndSurvivesWithoutOne) {
    EXPECT_THROW(CKesDBInterface(""), KesException);
    session.detachInterface();
    const std::pair<const char*, const char*> cases[] = {
        {"", "Missing name of database interface."},
        {"absent", "Cannot load database interface '"},
        {"../plugins/proxy", "cannot be a path"},
        {"..\\plugins\\proxy", "cannot be a path"},
    };
    for (const auto& [name, error] : cases) {
        EXPECT_FALSE(session.attachInterface(name));
        EXPECT_THAT(lastError(), HasSubstr(error));
        EXPECT_EQ(session.getState(), "detached");
    }
    CKesMemTable table;
    // With || the next call runs only if the one before returned false, so this single check
    // covers them all.
    EXPECT_FALSE(session.getHosts(table) || session.reInit() || session.setOption("a", "b") ||
                 session.truncateTable("t") || session.getErrorRows(table) || session.createTable("t", table));
}

TEST_F(Session, ReconnectsAfterAFatalError) {
    // A fatal system error keeps its own text, while a foreign C++ exception gets a general one.
    // Both lead to the same recovery.
    const std::pair<std::function<bool()>, std::string> cases[] = {
        {throwFatal, "fatal\n"},
        {[]() -> bool { throw std::logic_error("bug"); }, "Unspecified System Error."},
    };
    for (const auto& [failure, text] : cases) {
        script.outcomes["execute"] = failure;
        // Changes the option so that the value 7 at the end proves that the reconnect used the
        // settings of the original connect().
        EXPECT_TRUE(session.prepare("x") && session.setOption("TIMEOUT", "0"));
        EXPECT_FALSE(session.execute(0, nullptr));
        EXPECT_EQ(takeCalls(),
                  (Row{"prepare x", "execute", "rollback", "disconnect", "disconnect", "connect host db me tiger"}));
        EXPECT_EQ(session.getState(), "connected");
        EXPECT_EQ(lastError(), text);
        KesString timeout;
        EXPECT_TRUE(session.getOption("timeout", timeout) && timeout == "7");
    }
}

TEST_F(Session, RecoversOnceEvenWhenEverythingThrows) {
    ASSERT_TRUE(session.prepare("x") && session.execute(0, nullptr) && session.fetch(0, nullptr));
    // Both clean-up steps throw as well, and recovery must still go on to the connect, which works
    // at first.
    for (const char* call : {"y", "rollback", "disconnect"}) script.outcomes[call] = throwFatal;
    EXPECT_FALSE(session.executeDirect("y"));
    EXPECT_EQ(session.getState(), "connected");

    // The key has to be the full text that ScriptedDatabase::connect() records. With this step
    // failing too, the session ends in "fatalerror".
    script.outcomes["connect host db me tiger"] = throwFatal;
    EXPECT_FALSE(session.executeDirect("y"));
    EXPECT_EQ(session.getState(), "fatalerror");
}

TEST_F(Session, AnOrdinaryExceptionIsAPlainFailure) {
    // Unlike a fatal error, this one causes no rollback or reconnect, and the statement stays
    // prepared.
    script.outcomes["execute"] = []() -> bool { KES_THROW("no"); };
    EXPECT_FALSE(session.prepare("x") && session.execute(0, nullptr));
    EXPECT_EQ(takeCalls(), (Row{"prepare x", "execute"}));
    EXPECT_EQ(session.getState(), "prepared");
    EXPECT_EQ(lastError(), "no\n\nThe SQL statement executed was:\nx\n");
}

TEST_F(Session, ShowsTheRowsThatFailed) {
    CKesMemTable data = tableOf({{"a", kNull}, {"b", "c"}, {"d", "é"}});
    // Names the data column for each marker, counted from 1: 2, 2, 1 turns the row d, é into N'é',
    // N'é', 'd'.
    CKesMemTable mapping = tableOf({{"2"}, {"2"}, {"1"}});
    ASSERT_TRUE(session.prepare("x") && session.setOption("UNICODE", "on"));
    // The é in the third row is what fails; the null and the plain letters would pass.
    EXPECT_FALSE(session.bind(&data, nullptr, nullptr));
    EXPECT_THAT(lastError(), HasSubstr("UNICODE data in column 2 on a non-unicode connection"));

    refuse("execute");
    // Rows count from 0 here but from 1 in the message, so 0 and 2 appear as [1] and [3].
    script.errorRows = {0, 2};
    ASSERT_TRUE(session.setOption("UNICODE", "Yes") && session.bind(&data, &mapping, nullptr));
    EXPECT_FALSE(session.execute(0, nullptr));
    EXPECT_THAT(lastError(), HasSubstr("refused\nThe SQL statement executed was:\nx\nError in following row(s):\n"
                                       "[1] NULL, NULL, 'a'\n[3] N'é', N'é', 'd'\n"));
    session.setOptionValue("SHOW_ERROR_LOCATION", "0");
    EXPECT_FALSE(session.execute(0, nullptr));
    EXPECT_THAT(lastError(), Not(HasSubstr("[1]")));
}

TEST_F(Session, AScriptGoesOnAfterAFailure) {
    refuse("b");
    // The double quote inside '5"' does not hide the semicolon after it. The failure of b makes
    // the whole result false, but c still runs.
    EXPECT_FALSE(session.executeScript("a '5\"';\nb;c;\n"));
    EXPECT_EQ(takeCalls(), (Row{"a '5\"'", "b", "c"}));
    session.disconnect();
    // Nothing is left to execute between the separators, so this succeeds even without a
    // connection.
    EXPECT_TRUE(session.executeScript("; ;\n"));
    EXPECT_FALSE(session.executeScript("a"));
}

TEST_F(Session, PutsTheSchemaBeforeTheTable) {
    CKesMemTable data;
    KesString result;
    ASSERT_TRUE(session.setOption("USE_SCHEMA", "S"));
    // The word from inside the literal must not be taken for the keyword. A table that already has
    // a schema keeps it.
    EXPECT_TRUE(session.prepare("SELECT 'from x', t1 FROM t;") &&
                session.executeScript("DELETE FROM X.t; DROP TABLE t"));
    // The form with a result sends the text as it is, without the schema.
    EXPECT_TRUE(session.executeDirect("DROP TABLE t", result));
    EXPECT_TRUE(session.bulkOut("t", &data, nullptr, nullptr) && session.bulkIn("X.t", &data, nullptr, 0, nullptr));
    // The parser cannot find a table in this statement, so it is refused and never reaches the
    // database.
    EXPECT_FALSE(session.executeDirect("VACUUM"));
    EXPECT_THAT(lastError(), HasSubstr("Unable to parse the statement"));
    EXPECT_EQ(takeCalls(), (Row{"prepare SELECT 'from x', t1 FROM S.t;", "DELETE FROM X.t", "DROP TABLE S.t",
                                "DROP TABLE t", "bulkOut S.t", "bulkIn X.t"}));
}

TEST_F(Session, LogsStatementsButNoPasswords) {
    const ProcessLog log(5);
    const std::filesystem::path file = home() / "log/SQL.log";
    // The log lies under home, outside any temporary folder, so the test has to remove it.
    const platform::ScopeExit removeLog([&] { std::filesystem::remove(file); });
    session.executeDirect("quiet");
    // Statements are not logged until the option is switched on.
    EXPECT_FALSE(exists(file));

    session.setOptionValue("LOG_STATEMENTS", "on");
    refuse("CREATE USER a PASSWORD 'tiger'");
    EXPECT_TRUE(session.connect("DSN=x;PWD=tiger", "db", "me", "tiger", settings));
    EXPECT_FALSE(session.executeScript("CREATE USER a PASSWORD 'tiger'") || session.setOption("PASSWORD", "tiger"));
    // The pattern must match the whole file, so it also proves that there is exactly one entry.
    // The password is masked both in the connection text and in the statement.
    EXPECT_THAT(readFile(file),
                testing::MatchesRegex(
                    R"(\[[0-9]{14}\] \(me@DSN=x;PWD=\*+:db\) 'execute script' : 'CREATE USER a PASSWORD '\*+'')"
                    "\r\n"));

    // The process log may give the length, 5 for "tiger", but not the word.
    EXPECT_THAT(log.text(), HasSubstr("length=5"));
    EXPECT_THAT(log.text(), Not(HasSubstr("tiger")));
}

}  // namespace
