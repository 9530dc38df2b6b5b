/*
 * Runs SQL commands by number through the method command table against a recording database
 * module, then checks the flag, the runtime error, the returned code and the operations that
 * reached the module. Fixture tests go through run, which builds a command line, clears the old
 * outcome, calls the handler and keeps the new outcome in the fixture. The selected cursor and the
 * SQL run state sit behind global accessors, so the commands of one test build on each other: a
 * cursor is selected, a module logged on and the session connected before statements can run.
 * Other tests cover keyword requests inside SQL text and character maps.
 */
#include "runtime/sql/SqlCommands.h"

#include <gtest/gtest.h>

#include "RecordingDam.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/sql/KeywordRequests.h"
#include "runtime/sql/ServerCursor.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Files.h"

namespace pardo::sql {
namespace {

/// Commands of the table run as method lines would, with the recording module installed.
class SqlCommandsTest : public test::DataFileTest {
protected:
    SqlCommandsTest() {
        // A function-local static is initialized once per process, so the commands are registered
        // a single time although the fixture is built anew for each test.
        static const bool registered = [] {
            registerSqlCommands();
            releaseCommandTable();
            return true;
        }();
        (void)registered;
        client.createContext();
        startRecordContexts();
    }
    ~SqlCommandsTest() override { stopRecordContexts(); }

    /// The method's flag after the line; `error` the runtime error it raised, if any.
    bool run(CommandNumber number, std::string_view text, uint8_t kind = kindByte(ParameterKind::Calculation)) {
        EditableCommandLine line(number);
        // An empty text leaves the line without a parameter. For a calculation the text is put in
        // single quotes so that it evaluates to itself: orders becomes 'orders'. Nothing is
        // escaped, so such a text must not contain a single quote. Other kinds are passed as they
        // stand.
        if (!text.empty()) {
            const std::string parameter =
                kind == kindByte(ParameterKind::Calculation) ? "'" + std::string(text) + "'" : std::string(text);
            EXPECT_FALSE(line.setParameterFromText({}, 0, kind, parameter)) << parameter;
        }
        // Error and flag outlive a command. Clearing both first makes sure that what is read after
        // the call was set by this handler.
        setRuntimeError(0);
        execution().commandFlag = false;
        returned = commandHandler(number)(line, {});
        error = currentRuntimeError().number;
        return execution().commandFlag;
    }

    // The order of these members matters: client refers into server, and services is built over
    // client. Destruction runs in reverse, so the server goes after everything that uses it.
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    test::RecordingDam dam;
    int32_t error = 0;
    int16_t returned = 0;
};

TEST_F(SqlCommandsTest, ExecutingWithoutACursorMakesTheDefaultOneAndFailsAsNotConnected) {
    EXPECT_FALSE(run(373, ""));
    EXPECT_EQ(error, sql_error::kStatementFailed);
    ASSERT_NE(sqlCursors().selected(), nullptr);
    EXPECT_EQ(sqlCursors().selected()->name(), resourceText(TextId{SqlCursorList::kDefaultCursorText}));
}

TEST_F(SqlCommandsTest, CharacterMapsThatCannotBeLoadedFailTheCommandAndAnEmptyNameFreesThem) {
    ASSERT_TRUE(run(410, "orders"));
    EXPECT_FALSE(run(479, (std::filesystem::temp_directory_path() / "no-such-maps").string()));
    EXPECT_EQ(error, sql_error::kStatementFailed);
    EXPECT_TRUE(run(479, ""));
}

TEST_F(SqlCommandsTest, AModuleThatCannotBeLoadedRaisesItsOwnError) {
    EXPECT_FALSE(run(231, "nosuchgate"));
    EXPECT_EQ(error, sql_error::kModuleMissing);
    EXPECT_EQ(returned, 0);
}

TEST_F(SqlCommandsTest, ALineOfSqlRunsOnTheLoggedOnCursorAndTheSessionCanBeClosed) {
    ASSERT_TRUE(run(410, "orders"));
    ASSERT_TRUE(run(231, test::RecordingDam::kName));
    ASSERT_TRUE(run(239, ""));
    EXPECT_TRUE(run(478, "DELETE FROM t WHERE a\t= 1", kindByte(ParameterKind::SqlText)));
    // The tab in the typed line reaches the module as a blank.
    EXPECT_EQ(dam.prepared(), "DELETE FROM t WHERE a = 1");
    EXPECT_TRUE(run(411, ""));
    EXPECT_EQ(dam.ops().back(), DAM_OP_COMMIT);
    // The commit is in the list as well, so it is cleared to let the next check see only what
    // command 492 sends.
    dam.clearOps();
    EXPECT_TRUE(run(492, ""));
    EXPECT_EQ(dam.ops().back(), DAM_OP_EXECUTE);
    EXPECT_TRUE(run(370, ""));
    // The same command succeeded just before; after 370 it fails, and so does new SQL text.
    EXPECT_FALSE(run(492, ""));
    EXPECT_EQ(error, sql_error::kStatementFailed);
    EXPECT_FALSE(run(478, "DELETE FROM t", kindByte(ParameterKind::SqlText)));
    EXPECT_EQ(error, sql_error::kStatementFailed);
}

TEST_F(SqlCommandsTest, ABadCursorNameIsReportedAndTheSelectionStays) {
    ASSERT_TRUE(run(410, "first"));
    EXPECT_FALSE(run(410, "1st"));
    // The cursor list itself answers -8731 for a name that starts with a digit; the command
    // returns the mapped, positive code.
    EXPECT_EQ(returned, 8731);
    EXPECT_EQ(sqlCursors().selected()->name(), "FIRST");
}

TEST_F(SqlCommandsTest, TheRuntimesNumberCharactersAreTheCursorsOnlyWhileACommandRuns) {
    ASSERT_TRUE(run(410, "first"));
    ASSERT_TRUE(run(493, "./,"));
    // The text gives the cursor '.' for thousands and ',' for decimals. Once the command is over,
    // the runtime's own decimal separator is '.' again or still, while the cursor keeps ','.
    EXPECT_EQ(settings().decimalSeparator, '.');
    EXPECT_EQ(sqlCursors().selected()->decimalCharacter, ',');
    EXPECT_FALSE(run(493, "./."));
    EXPECT_EQ(returned, 8901);
    // The refused command must clear the progress mark too, not just a successful one.
    EXPECT_FALSE(sqlRun().sqlInProgress);
}

TEST(SqlKeywordTest, EachRequestIsFoundByItsTextAndMarkersAreStatementText) {
    struct Case {
        std::string_view text;
        int keyword;
    };
    // Keyword 0 means that the text is a statement. Case is ignored, and the operand may follow
    // the closing bracket with or without a blank. Without its closing bracket, "<COMMIT" is no
    // request.
    constexpr Case kCases[] = {
        {"<logon> recordingdam", 1}, {"<CURSOR>orders", 20}, {"<Commit>", 21},         {"<APPEND>SELECT 1", 41},
        {"<RESENDMODE>", 45},        {"<SELECT t.a/Q>", 0},  {"<WHERE a >= b OR>", 0}, {"<CREATE a/NN>", 0},
        {"<NOSUCH> x", 0},           {"<COMMIT", 0},         {"SELECT 1", 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(matchSqlKeyword(c.text).keyword, c.keyword) << c.text;
    EXPECT_EQ(resourceText(sql_keyword::text(sql_keyword::kFirstMarker + 3)), "<CREATE");
    EXPECT_EQ(resourceText(sql_keyword::text(sql_keyword::kLastMarker)), "<WHERE");
}

TEST_F(SqlCommandsTest, KeywordRequestsInSqlLinesDriveTheSessionAndOtherTextGoesToTheServer) {
    const uint8_t sql = kindByte(ParameterKind::SqlText);
    ASSERT_TRUE(run(478, "<CURSOR> orders", sql));
    EXPECT_EQ(sqlCursors().selected()->name(), "ORDERS");
    ASSERT_TRUE(run(478, std::string("<LOGON>") + test::RecordingDam::kName, sql));
    ASSERT_TRUE(run(478, "<RECONNECT>", sql));
    dam.clearOps();
    EXPECT_TRUE(run(478, "<COMMIT>", sql));
    ASSERT_FALSE(dam.ops().empty());
    EXPECT_EQ(dam.ops().back(), DAM_OP_COMMIT);
    EXPECT_TRUE(run(478, "<NOSUCH> x", sql));
    EXPECT_EQ(dam.prepared(), "<NOSUCH> x");
    // A leading calculation's value may be the request; otherwise the text is a statement, its value pasted.
    dam.clearOps();
    EXPECT_TRUE(run(478, "[con('<COM','MIT>')]", sql));
    ASSERT_FALSE(dam.ops().empty());
    EXPECT_EQ(dam.ops().back(), DAM_OP_COMMIT);
    // The calculation yields SELECT, which is no request, so the rest of the line is joined to it
    // and "SELECT 2" is prepared.
    EXPECT_TRUE(run(478, "[con('SEL','ECT')] 2", sql));
    EXPECT_EQ(dam.prepared(), "SELECT 2");
    EXPECT_FALSE(run(478, "<TRANSACTIONS>sideways", sql));
    EXPECT_EQ(returned, 8722);
}

/// A program folder whose map folder holds the set "swap": its out file turns "r" into "R" in what goes to the server,
/// its in file "o" into "O" in what comes back.
class MapFolderHost : public Host {
public:
    MapFolderHost() {
        test::writeFile(m_folder / "charmaps/swap.in", mapFile('o', 'O'));
        test::writeFile(m_folder / "charmaps/swap.out", mapFile('r', 'R'));
    }
    std::filesystem::path programFolder() const override { return m_folder.path(); }

private:
    /// A map file without a description that changes one character and keeps the others.
    static std::string mapFile(char from, char to) {
        constexpr int kCodes = 256;
        // Two zero bytes come first, then one byte for each of the 256 codes, 258 bytes in all.
        // For 'o' and 'O', the entry of code 111 holds 79 and the other entries hold their own
        // code. The characters are listed in braces because a string literal would end at its
        // first zero.
        std::string file{'\0', '\0'};
        // The cast matters for characters above 127, which are negative where char is signed and
        // would then match no code.
        for (int code = 0; code < kCodes; ++code)
            file += code == static_cast<uint8_t>(from) ? to : static_cast<char>(code);
        return file;
    }

    test::TempDir m_folder;
};

TEST_F(SqlCommandsTest, TheCursorsInboundMapTranslatesWhatGoesIntoTheServerAndItsOutboundMapWhatComesOut) {
    MapFolderHost host;
    // The map set is looked up in the program folder of the installed host. The host is declared
    // before the scope and so outlives it.
    const Service<Host>::Scope hostScope(host);
    const uint8_t sql = kindByte(ParameterKind::SqlText);
    ASSERT_TRUE(run(478, std::string("<LOGON>") + test::RecordingDam::kName, sql));
    ASSERT_TRUE(run(478, "<RECONNECT>", sql));
    ASSERT_TRUE(run(478, "<CHARMAPS>swap", sql));
    dam.setRows(1);
    ASSERT_TRUE(run(478, "select 'error'", sql));
    // Only r is changed on the way out and only o on the way in, so "error" is sent as "eRRoR" and
    // the fetched text keeps its small r.
    EXPECT_EQ(dam.prepared(), "select 'eRRoR'");
    std::vector<Value> row;
    ASSERT_EQ(fetchServerRow(*sqlCursors().selected(), 0, false, row), 0);
    EXPECT_EQ(row.at(1).toText(), "rOw 1");

    // A set that cannot be found fails the request and also ends the use of "swap": the next
    // statement goes out with its r unchanged.
    EXPECT_FALSE(run(478, "<CHARMAPS>none", sql));
    ASSERT_TRUE(run(478, "select 'error'", sql));
    EXPECT_EQ(dam.prepared(), "select 'error'");
}

}  // namespace
}  // namespace pardo::sql
