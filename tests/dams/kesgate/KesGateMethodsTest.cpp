/*
 * Runs the methods of a small program against SQLite and PostgreSQL and checks what they leave in
 * variables, lists, files and tables. The fixture opens the program as a library with the server's
 * address written into it, and the tests call its methods by number. Method 1 comes first in each
 * test, because it logs on and creates the tables that the others use. Methods hand results on
 * through library variables and through the pending SELECT of the current cursor, so their order
 * matters. Checks of the tables go past the program and ask the server directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>

#include "../../runtime/windows/WindowTestbed.h"
#include "KesGateServers.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/notation/NotationService.h"
#include "runtime/sql/SqlCommands.h"
#include "runtime/sql/SqlServices.h"
#include "tests/support/Files.h"

namespace pardo::sql {
namespace {

/// The methods of a program that works on a server through kesgate. Each method notes what went wrong in
/// `failures`; the test reads the variables and asks the server itself.
std::string serverLibrary(const std::string& host, const std::string& outputFile) {
    // The text passes through fmt::format, so a brace meant for the program is doubled: {{lines}}
    // arrives as {lines}, and {{{output}}} as the path inside one pair. A new method with single
    // braces would break the formatting. Where a method notes failures, it adds to the text
    // already there, so one run can report several. Method 5 doubles 'x' 15 times to 32,768
    // characters, takes 31,998 of them and puts a quote before and a semicolon after, which makes
    // 32,000.
    return fmt::format(R"(library variables
    Library variable failures (Character 10000) = ""
    Library variable id (Long integer) = 0
    Library variable name (Character 100) = ""
    Library variable lines (Long integer) = 0
    Library variable quoted (Character 100) = ""
    Library variable long (Character 40000) = ""
    Library variable day (Short date 2000..2099) = ""
    Library variable got (Character 40000) = ""
    Library variable gotDay (Short date 2000..2099) = ""
    Library variable gotKey (Long integer) = 0
    Library variable step (Long integer) = 0
    Library variable error (Long integer) = 0
    Library variable x (Character 100) = ""
    Library variable y (Character 100) = ""
    Library variable cols (Character 100) = ""
class 1 people
    field pid (Long integer)
    field pname (Character 100) nullable
class 5 Start
    variables
        Class variable narrow (List)
        Class variable fetched (List)
    method 1 1 Log on and make the tables
{logon}        Append to statement {{CREATE TABLE people (pid integer, pname text)}}
        Append to statement {{CREATE TABLE texts (k integer, t text, d date)}}
        If flag false
            Calculate failures as con(failures,' create:',#ERRCODE)
        End if
    method 2 2 Put two people in and select them
        Append to statement {{INSERT INTO people (pid, pname) VALUES (7, 'seven')}}
        Append to statement {{INSERT INTO people (pid, pname) VALUES (8, 'eight')}}
        Append to statement {{SELECT pid, pname FROM people WHERE pid > 6 ORDER BY pid}}
    method 3 3 Fetch the selected rows into the current list and load the last one
        Set current list fetched
        Define list {{people.pid,people.pname}}
        Fetch rows
        If flag false
            Calculate failures as con(failures,' fetch:',#ERRCODE)
        End if
        Calculate lines as fetched.$linecount
        Load from list {{lines}}
        Calculate id as #LN
        Calculate name as people.pname
    method 5 5 Write texts, a null and a date, and read them back into fields and the output file
        Calculate quoted as "O'Brien; DROP TABLE texts; --"
        Calculate long as 'x'
        For step from 1 to 15 step 1
            Calculate long as con(long,long)
        End for
        Calculate long as con("'",mid(long,1,31998),";")
        Calculate day as '29 Dec 2026'
        Calculate id as 1
        Append to statement {{INSERT INTO texts VALUES (@[id], @[quoted], @[day])}}
        Calculate id as 2
        Append to statement {{INSERT INTO texts VALUES (@[id], @[long], NULL)}}
        Calculate id as 3
        Calculate got as #NULL
        Append to statement {{INSERT INTO texts VALUES (@[id], @[got], NULL)}}
        If flag false
            Calculate failures as con(failures,' texts:',#ERRCODE)
        End if
        Append to statement {{SELECT k, t, d FROM texts ORDER BY k}}
        Set column list {{gotKey,got,gotDay}}
        Fetch columns
        If got<>quoted|gotDay<>day
            Calculate failures as con(failures,' first:',got,'/',gotDay)
        End if
        Fetch columns
        If got<>long
            Calculate failures as con(failures,' long:',len(got))
        End if
        Fetch columns
        If not(isnull(got))
            Calculate failures as con(failures,' null:',got)
        End if
        Set output file name {{{output}}}
        Append to statement {{SELECT k, t FROM texts WHERE k = 1}}
        Fetch into file
        Close output file
    method 6 6 Roll back and commit in manual mode
        Set transaction mode (Manual)
        Append to statement {{INSERT INTO people (pid, pname) VALUES (-1, 'gone')}}
        Rollback
        Append to statement {{INSERT INTO people (pid, pname) VALUES (-2, 'kept')}}
        Append to statement {{INSERT INTO people (pid, pname) VALUES (-3, 'kept too')}}
        Commit
        If flag false
            Calculate failures as con(failures,' commit:',#ERRCODE)
        End if
        Set transaction mode (Automatic)
    method 7 7 Log on to a module that is not installed
        Set current cursor {{OTHER}}
        Logon to host {{nosuchgate}}
        Calculate error as #ERRCODE
        Set current cursor {{GATE}}
    method 8 8 Bracket values that bring each other back
        Calculate x as '[y]'
        Calculate y as '[x]'
        Append to statement {{SELECT [x] FROM people}}
        Calculate error as #ERRCODE
    method 9 9 A statement that the server refuses
        Append to statement {{SELECT * FROM nowhere}}
        Calculate error as #ERRCODE
    method 10 10 Describe four columns into a new file class, then into no class at all
        Append to statement {{SELECT 'code', 'CHAR', '12', '', 'NOT NULL', '', 'the code', 1 UNION ALL SELECT '', 'integer', '', '', 'NULL', '', '', 2 UNION ALL SELECT 'Code', 'DECIMAL', '', '2', '', '', '', 3 UNION ALL SELECT ' 9 lives ', 'DATE', '', '', '', '', '', 4 ORDER BY 8}}
        Fetch column definitions {{described}}
        If flag false
            Calculate failures as con(failures,' describe:',#ERRCODE)
        End if
        Append to statement {{SELECT 'x', 'CHAR', '', '', '', '', ''}}
        Fetch column definitions {{}}
        Calculate error as #ERRCODE
    method 11 11 Describe columns from a list that lacks five of the seven properties
        Set current list narrow
        Define list {{x,y}}
        Fetch column definitions {{other^narrow}}
        Calculate error as #ERRCODE
    method 12 12 Name the columns through a bracketed calculation and select them
        Calculate cols as 'people/Q, -people.pname,people.pname'
        Calculate y as sqlcolumns([cols])
        Calculate cols as 'people.pname/N'
        Calculate x as sqlset(people.pid,[cols])
        Append to statement {{SELECT[y] FROM people ORDER BY pid}}
        Calculate cols as '[cols]'
        Calculate quoted as con('<',sqlcolumns([cols]),'>')
    method 13 13 Name columns through values that bring many brackets back, and through classes of another library
        Calculate cols as '[cols][cols][cols][cols]'
        Calculate quoted as con('<',sqlcolumns([cols]),'>')
        Calculate cols as 'staff,people'
        Calculate y as sqlcolumns([cols])
        Calculate cols as 'staff.sname,people.pid'
        Calculate x as sqlcolumns([cols])
    method 15 15 Select the column that a bracketed calculation names inside the statement's text
        Calculate cols as 'people.pname'
        Append to statement {{SELECT sqlcolumns([cols]) FROM people WHERE pid = 8}}
        Set column list {{got}}
        Fetch columns
        If flag false
            Calculate failures as con(failures,' columns:',#ERRCODE)
        End if
    method 14 14 A bracket value in a statement that brings four of itself back
        Calculate x as '[x][x][x][x]'
        Append to statement {{SELECT [x] FROM people}}
        Calculate error as #ERRCODE
)",
                       fmt::arg("logon", logonLines(host)), fmt::arg("output", outputFile));
}

/// A program whose methods reach SQLite or PostgreSQL through kesgate, run by the method engine with the SQL
/// commands.
class KesGateMethods : public WindowTestbed, public ::testing::WithParamInterface<Server> {
protected:
    KesGateMethods() {
        // The fixture is constructed anew for each test, but a static is initialised once, so the
        // commands are registered a single time per process. The lambda returns a value only
        // because the static needs one.
        static const bool registered = [] {
            // The list and record commands too, as the program has them.
            registerRecordCommands();
            registerSqlCommands();
            releaseCommandTable();
            return true;
        }();
        (void)registered;
        // Tables left on the server by an earlier test would make the CREATE TABLE statements of
        // method 1 fail, so they go before the program starts.
        dropTables(GetParam());
        openLibrary(serverLibrary(hostText(GetParam(), file), output.string()));
    }
    // Ends the SQL services while the host, the notation and their scopes still exist. After a
    // test that has already reset them, this does nothing.
    ~KesGateMethods() override { services.reset(); }

    std::string failures() { return variable("Start", "failures"); }

    std::string shell(const std::string& sql) { return ask(GetParam(), file, sql); }

    /// The sessions that the server has from elsewhere than the asking one.
    int otherSessions() {
        // pg_stat_activity also lists the server's background processes, which the backend type
        // leaves out, and the asking session itself, which its process id leaves out. Other
        // clients are still counted, so only a difference between two counts means something.
        return std::stoi(
            postgres().query("SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client "
                             "backend' AND pid <> pg_backend_pid()"));
    }

    std::filesystem::path file = folder / "server.db";
    std::filesystem::path output = folder / "rows.txt";
    KesGateHost host;
    // Declared after the host that it refers to, so it is destroyed before it. The scopes of the
    // notation below keep the same order.
    Service<SqlHost>::Scope hostScope{host};
    // Methods read what the fetches leave in lists through the notation, as in the program.
    paths::NotationService notation;
    Service<Notation>::Scope notationScope{notation};
    // The same notation object answers for both services, Notation and ItemHooks.
    Service<ItemHooks>::Scope hooksScope{notation};
    // Comes last so that the services start when the host and the notation are in place. It is an
    // optional so that a test can end them early and look at the server afterwards.
    std::optional<SqlServices> services{std::in_place};
};

TEST_P(KesGateMethods, TextsNullsAndDatesComeBackUnchangedIntoFieldsAndTheOutputFile) {
    runMethod("Start", 1);
    runMethod("Start", 5);
    EXPECT_EQ(failures(), "");
    // The columns are key, length, whether the text is null and whether the date is null.
    // PostgreSQL shows truth as t and f, SQLite as 1 and 0. The length of a null text is null too
    // and shows as nothing: "3||".
    EXPECT_EQ(shell("SELECT k, length(t), t IS NULL, d IS NULL FROM texts ORDER BY k"),
              GetParam() == Server::Postgres ? "1|29|f|f\n2|32000|f|t\n3||t|t\n" : "1|29|0|0\n2|32000|0|1\n3||1|1\n");
    // The quote, the semicolons and the "--" are stored as plain text, since the value came in
    // through a bind marker and not as part of the statement. '29 Dec 2026' arrives as an ISO
    // date.
    EXPECT_EQ(shell("SELECT t, d FROM texts WHERE k = 1"), "O'Brien; DROP TABLE texts; --|2026-12-29\n");
    // In the output file a tab follows each column, the last one too, and a carriage return ends
    // the row.
    EXPECT_EQ(test::readFile(output), "1\tO'Brien; DROP TABLE texts; --\t\r");
}

TEST_P(KesGateMethods, FetchedRowsAreInTheListForTheNextLinesOfTheMethod) {
    runMethod("Start", 1);
    runMethod("Start", 2);
    // Fetches from the SELECT that method 2 left pending, so it must come after it. It loads the
    // line numbered by the count of lines, here 2, which holds 'eight'.
    runMethod("Start", 3);
    EXPECT_EQ(failures(), "");
    EXPECT_EQ(variable("Start", "lines"), "2");
    EXPECT_EQ(variable("Start", "id"), "2");
    EXPECT_EQ(variable("Start", "name"), "eight");
}

TEST_P(KesGateMethods, InManualModeRollbackKeepsNothingAndCommitKeepsAll) {
    runMethod("Start", 1);
    runMethod("Start", 6);
    EXPECT_EQ(failures(), "");
    // The row -1 was rolled back, and -2 and -3 were committed together; ascending order puts -3
    // first. The table survives the rollback because method 1 created it before manual mode began.
    EXPECT_EQ(shell("SELECT pid FROM people ORDER BY pid"), "-3\n-2\n");
}

TEST_P(KesGateMethods, AMissingModuleBracketsWithoutEndAndARefusedStatementFailWithTheirErrors) {
    runMethod("Start", 1);
    runMethod("Start", 7);
    // Method 7 tries the logon on a cursor of its own and then returns to GATE, so the methods
    // after it still have their session.
    EXPECT_EQ(variable("Start", "error"), "8739");
    // x holds '[y]' and y holds '[x]', so each replacement brings in another bracket and the
    // statement is never free of them.
    runMethod("Start", 8);
    // The statement's error carries the runtime's own message.
    EXPECT_EQ(variable("Start", "error"), std::to_string(kStandardErrorBase + 8721));
    runMethod("Start", 9);
    EXPECT_EQ(variable("Start", "error"), "8908");
    // Values that multiply their brackets pass by pass stop once the statement could not hold them.
    runMethod("Start", 14);
    // x holds itself four times, so the brackets grow from 4 to 16 to 64 with each pass.
    EXPECT_EQ(variable("Start", "error"), std::to_string(kStandardErrorBase + 8730));
    (void)takeErrors();
}

TEST_P(KesGateMethods, DescribedColumnsDefineAFileClassWithUniqueNames) {
    runMethod("Start", 1);
    runMethod("Start", 10);
    EXPECT_EQ(failures(), "");
    // This comes from the second fetch in method 10, which names no class. The first one
    // succeeded, as the empty failures show.
    EXPECT_EQ(variable("Start", "error"), std::to_string(kStandardErrorBase + 16210));
    (void)takeErrors();
    const std::optional<Library::ListedClass> made = library->findClass("described", {});
    ASSERT_TRUE(made);
    const std::unique_ptr<DefinitionList> fields = fileClassDefinitions(*library, made->number);
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->count(), 4);
    struct Expected {
        const char* name;
        TypeDesc type;
        bool mustNotBeNull;
    };
    // An empty name becomes XXX with the column's number. "Code" differs from "code" only in case
    // and so gets an X added. " 9 lives " loses its outer blanks, its leading digit becomes X and
    // the inner blank an underscore. Only 'NOT NULL' forbids null; 'NULL' and an empty text both
    // allow it. The eighth column of the SELECT serves only to keep the rows in this order.
    const Expected expected[] = {{"code", {DataType::Character, 0, 12}, true},
                                 {"XXX2", {DataType::Integer, 0, 0}, false},
                                 {"CodeX", {DataType::Number, 34, 0}, false},
                                 {"X_lives", {DataType::Date, 1, 0}, false}};
    for (int n = 1; n <= 4; ++n) {
        // Definitions are numbered from 1, the array from 0.
        const Expected& field = expected[n - 1];
        SCOPED_TRACE(field.name);
        EXPECT_EQ(fields->getName(n).view(), field.name);
        EXPECT_EQ(fields->getType(n).type, field.type.type);
        EXPECT_EQ(fields->getType(n).subtype, field.type.subtype);
        // Only the character column has a length to compare; the zeros in the other rows are
        // fillers and claim nothing.
        if (field.type.type == DataType::Character) {
            EXPECT_EQ(fields->getType(n).length, field.type.length);
        }
        // The null rule is one bit in the number that getCount returns, so it is masked out before
        // the comparison.
        EXPECT_EQ((fields->getCount(n) & DefinitionList::kMustNotBeNull) != 0, field.mustNotBeNull);
    }
    EXPECT_EQ(fields->getDescription(1).view(), "the code");
}

TEST_P(KesGateMethods, AListOfDescriptionsWithoutSevenColumnsIsRefused) {
    runMethod("Start", 1);
    runMethod("Start", 11);
    // The list after the "^" has two columns, x and y, where seven are needed.
    EXPECT_EQ(variable("Start", "error"), std::to_string(kStandardErrorBase + 8733));
    (void)takeErrors();
    // The refusal must leave nothing behind, not even an empty class under the new name.
    EXPECT_FALSE(library->findClass("other", {}));
}

TEST_P(KesGateMethods, ABracketedFieldListElementNamesTheColumnsThatItsValueLists) {
    runMethod("Start", 1);
    runMethod("Start", 2);
    runMethod("Start", 12);
    // Method 12 has left a SELECT of its own pending, built as "SELECT[y]"; y begins with a blank,
    // which separates it from the keyword. The fetch shows that the server accepts the names, not
    // only that the text looks right.
    runMethod("Start", 3);
    EXPECT_EQ(failures(), "");
    // A class's name gives its fields, "-" takes one out again, and the last name takes the element's own modifier.
    EXPECT_EQ(variable("Start", "y"), " people.pid, pname");
    // sqlset pairs each column with a bind marker of the same name, so people.pid becomes
    // pid=@[pid].
    EXPECT_EQ(variable("Start", "x"), " SET pid=@[pid], pname=@[pname]");
    EXPECT_EQ(variable("Start", "name"), "eight");
    // Here sqlcolumns stands inside the text of the statement and not in a calculation, and its
    // bracket must still be replaced by 'people.pname' before the names are worked out.
    runMethod("Start", 15);
    EXPECT_EQ(failures(), "");
    EXPECT_EQ(variable("Start", "got"), "eight");
    // A value that brings itself back gives nothing after some rounds.
    EXPECT_EQ(variable("Start", "quoted"), "<>");
}

TEST_P(KesGateMethods, BracketedNamesAreThoseOfTheLibraryAndValuesThatMultiplyTheirBracketsEndSoon) {
    // `library` is kept before the second library is opened and put back after it, so that the
    // fixture goes on with the program.
    LibraryFile* const program = library;
    openLibrary("class 1 staff\n    field sid (Long integer)\n    field sname (Character 10)\n", "other");
    library = program;
    runMethod("Start", 1);
    runMethod("Start", 13);
    EXPECT_EQ(failures(), "");
    // cols holds itself four times, so the text would grow fourfold with each pass; the result is
    // empty instead, and no failure is noted.
    EXPECT_EQ(variable("Start", "quoted"), "<>");
    // The class of another library is no name here, as it is not in a field's name either.
    EXPECT_EQ(variable("Start", "y"), " pid, pname");
    // 'staff.sname,people.pid' keeps only its second name; the unknown one is left out without an
    // error.
    EXPECT_EQ(variable("Start", "x"), " pid");
}

TEST_P(KesGateMethods, TheEndOfTheProgramLogsEverySessionOff) {
    if (GetParam() != Server::Postgres) GTEST_SKIP() << "only a server shows the sessions that it has";
    // Taken before the logon, because the server may have other clients; the checks below look
    // only at the change.
    const int before = otherSessions();
    runMethod("Start", 1);
    EXPECT_EQ(otherSessions(), before + 1);
    // Stands for the end of the program: the services go while the host still exists, and the
    // session that method 1 opened must go with them.
    services.reset();
    EXPECT_EQ(otherSessions(), before);
}

// Runs each test once per server. The server's name becomes part of the test's name, so a failure
// shows which of the two it concerns.
INSTANTIATE_TEST_SUITE_P(Servers, KesGateMethods, ::testing::Values(Server::Sqlite, Server::Postgres),
                         [](const auto& info) { return serverName(info.param); });

}  // namespace
}  // namespace pardo::sql
