/*
 * Checks what the writing components leave in an SQLite table: which rows each flavor inserts,
 * updates or deletes, and what remains after an error. Most tests build a Load project, which
 * sends given rows into the table t, run it and read the table back with the sqlite3 program. The
 * failure tests also compare the table's contents, since wrong options or another component's
 * failure must not cost any rows. The Synchroniser tests cover how rows are matched by key.
 */
#include "tests/tessnode/components/database/DatabaseProject.h"

namespace {

using namespace test;

const Names kColumns = {"id", "text"};
const char* const kEmptyTable = "CREATE TABLE t(id INTEGER, text)";
const char* const kTwoRows = "CREATE TABLE t(id INTEGER, text); INSERT INTO t VALUES (1, 'a'), (2, 'b')";

/// A project that sends rows into the table t.
struct Load : TestProject {
    // `tables` holds extra table parameters such as the key and goes in front of the input port. A
    // Destination among the options wins over t.
    Load(const Database& database, const std::string& flavor, const Rows& rows, const std::string& tables = "",
         Options options = {}, const Names& columns = kColumns) {
        options.emplace("Destination", "t");
        source("rows", columns, rows);
        add(database.component("DBDATASINK", flavor, options, tables + xml::input("in", columns)));
        connect("rows", "in");
    }
};

// Ordering by rowid shows the rows in the order in which they were inserted, so the comparisons
// cover that order too.
Rows stored(const Database& database) {
    return database.query("SELECT * FROM t ORDER BY rowid");
}

TEST(DatabaseSink, StoresEveryRow) {
    for (const size_t count : kRowCounts) {
        const Database database(kTwoRows);
        // The two rows that exist must be gone afterwards, which also holds when no rows are sent.
        Load load(database, "ins", numberedRows(count), "", {{"TruncateTable", "1"}});
        ASSERT_TRUE(load.run()) << load.error();
        EXPECT_EQ(stored(database), numberedRows(count));
    }
}

TEST(DatabaseSink, WritesAsItsFlavorSays) {
    struct Case {
        const char* flavor;
        std::string tables;
        Rows expected;
    };
    const auto rule = [](const char* calculation, const char* condition) {
        return fmt::format(R"(<OPTION ATTRIBUTE="text" CALCULATION="{}" CONDITION="{}"/>)", calculation, condition);
    };
    // The rows (2, x) and (3, y) meet (1, a) and (2, b). An empty flavor appends like "ins".
    // InsOptions fill only the named column, so id stays null. Updating ignores 3, which has no
    // match, and with UpdOptions the expression is used instead of the "x" that came in. MRG
    // applies its rules in order, so b becomes "old" and then "older", and inserts both rows as
    // well. Sync updates 2 and inserts 3. Upper and lower case flavors are both accepted.
    const Case cases[] = {
        {"", "", {{"1", "a"}, {"2", "b"}, {"2", "x"}, {"3", "y"}}},
        {"ins",
         xml::tableParameter("InsOptions", R"(<OPTION NAME="text" VALUE="'fixed'"/>)"),
         {{"1", "a"}, {"2", "b"}, {std::nullopt, "fixed"}, {std::nullopt, "fixed"}}},
        {"UPD", "", {{"1", "a"}, {"2", "x"}}},
        {"upd",
         xml::tableParameter("UpdOptions", R"(<OPTION NAME="text" VALUE="text || '!'"/>)"),
         {{"1", "a"}, {"2", "b!"}}},
        {"del", "", {{"1", "a"}}},
        {"MRG",
         xml::tableParameter("UpdOptions", rule("'old'", "'b'") + rule("text || 'er'", " like 'o%'")),
         {{"1", "a"}, {"2", "older"}, {"2", "x"}, {"3", "y"}}},
        {"sync", "", {{"1", "a"}, {"2", "x"}, {"3", "y"}}},
    };
    for (const auto& [flavor, tables, expected] : cases) {
        const Database database(kTwoRows);
        Load load(database, flavor, {{"2", "x"}, {"3", "y"}}, keyTable({"id"}) + tables);
        ASSERT_TRUE(load.run()) << load.error();
        EXPECT_EQ(stored(database), expected) << flavor << tables;
    }
}

TEST(DatabaseSink, WritesTheColumnsAsItsPortShowsThem) {
    const Database database(R"(CREATE TABLE t("Order", id, text))");
    TestProject project;
    project.source("rows", kColumns, {{"1", "a"}});
    // The port lists its columns in another order than the table and writes ORDER for "Order".
    // Columns are therefore matched by name, regardless of case, and the reserved word needs the
    // configured quotes.
    project.add(database.component("DBDATASINK", "ins",
                                   {{"Destination", "t"}, {"OpenAttrQuote", "["}, {"CloseAttrQuote", "]"}},
                                   xml::input("in", {"text", "id", "ORDER"})));
    // Sends id to ORDER and text to text. The port's id gets nothing and is stored as null.
    project.connect("rows", "in", R"(<MAP FROM="1" TO="3"/><MAP FROM="2" TO="1"/>)");
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(stored(database), (Rows{{"1", std::nullopt, "a"}}));
}

TEST(DatabaseSink, NamesTheRowThatBreaksAConstraint) {
    constexpr size_t kGoodRows = 1500;
    const Database database("CREATE TABLE t(id INTEGER UNIQUE, text)");
    Rows rows = numberedRows(20 * kGoodRows);
    // Row 1500 repeats the id of row 7. The 1500 rows before it stay stored, while none of the
    // many rows after it may arrive.
    rows[kGoodRows] = {"7", "again"};
    Load load(database, "ins", rows);
    expectFailure(load, "DB Operation execute: ");
    EXPECT_THAT(load.error(), testing::AllOf(testing::HasSubstr("UNIQUE constraint"), testing::HasSubstr("'again'")));
    EXPECT_EQ(stored(database), numberedRows(kGoodRows));
}

TEST(DatabaseSink, SaysWhyItCannotWrite) {
    struct Case {
        const char* flavor;
        std::string tables;
        Options options;
        Names columns;
        const char* text;
    };
    // The calculation names a column that does not exist, so the error comes from the database
    // when the UPDATE is executed.
    const std::string badRule =
        xml::tableParameter("UpdOptions", R"(<OPTION ATTRIBUTE="text" CALCULATION="absent" CONDITION="1"/>)");
    const Case cases[] = {
        {"ins", "", {{"Destination", "absent"}}, kColumns, "column description for table 'absent'"},
        {"ins", "", {}, {"id", "other"}, "Could not find column 'other' in table 't'"},
        {"ins", "", {}, {}, "Table contains no columns."},
        {"ins", "", {{"UNICODE", "0"}}, kColumns, "DB Operation bind: "},
        {"del", "", {}, kColumns, "DB Operation prepare: "},  // without a key it must not delete everything
        {"mrg", keyTable({"id"}) + badRule, {}, kColumns, "could not execute command (UPDATE t SET text=absent"},
        {"sync", keyTable({"id"}), {{"Destination", "absent"}}, kColumns, "select distinct id from absent"},
    };
    const Database database(kTwoRows);
    for (const Case& each : cases) {
        // The text "Ω" matters for the case with UNICODE off, which fails when the value is bound.
        // The other cases fail whatever the row contains.
        Load load(database, each.flavor, {{"1", "Ω"}}, each.tables, each.options, each.columns);
        expectFailure(load, each.text);
        // In the mrg case this also shows that the row was not inserted after its update had
        // failed.
        EXPECT_EQ(stored(database), (Rows{{"1", "a"}, {"2", "b"}}));
    }
}

TEST(DatabaseSink, EmptiesNothingWhenItsOptionsAreWrong) {
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"upsert", "", "DB Operation type not defined."},
        {"upd", keyTable({"id", "ID"}), "Key attribute (no:2, name:ID) is not part of schema."},
        {"sync", "", "No key(s) specified."},
        {"mrg", xml::tableParameter("UpdOptions", R"(<OPTION ATTRIBUTE="x" CALCULATION="1" CONDITION="1"/>)"),
         "Could not get column number for attribute 'x' from input port"},
        {"mrg", xml::tableParameter("UpdOptions", R"(<OPTION ATTRIBUTE="text" CALCULATION="1"/>)"), "CONDITION"},
    };
    const Database database(kTwoRows);
    for (const auto& [flavor, tables, text] : cases) {
        // TruncateTable is on and no rows are sent, so the options have to be checked before the
        // table is emptied. Otherwise the two rows would be lost.
        Load load(database, flavor, {}, tables, {{"TruncateTable", "1"}});
        expectFailure(load, text);
        EXPECT_EQ(stored(database).size(), 2U);
    }

    // A port without a connection has to be noticed before the truncation as well.
    TestProject unconnected;
    unconnected.add(database.component("DBDATASINK", "", {{"Destination", "t"}, {"TruncateTable", "1"}},
                                       xml::input("in", kColumns)));
    expectFailure(unconnected, "Input port 1 is not connected.");
    EXPECT_EQ(stored(database).size(), 2U);
}

TEST(DatabaseSink, ChangesNothingAfterAnotherComponentFailedToPrepare) {
    const Database database(kTwoRows);
    const std::pair<const char*, Options> cases[] = {
        {"DBDATASINK", {{"Destination", "t"}, {"TruncateTable", "1"}}},
        {"DBDATASINK", {{"Destination", "t"}, {"PrepareScript", "DELETE FROM t"}}},
        {"DBSTAGING", {{"Table1", "t"}, {"TruncateTable1", "1"}}},
    };
    for (const auto& [kind, options] : cases) {
        TestProject project;
        // This query cannot be prepared. The second component must then neither truncate nor run
        // its PrepareScript, although its own options are valid.
        project.add(database.component("DBDATAPROVIDER", "", {{"Query", "nonsense"}}, xml::output("rows", kColumns)));
        project.add(database.component(kind, "", options, xml::input("in", kColumns) + xml::output("out", kColumns)));
        expectFailure(project.connect("rows", "in"), "nonsense");
        EXPECT_EQ(stored(database).size(), 2U);
    }
}

TEST(Synchroniser, UpdatesKnownKeysAndInsertsTheOthers) {
    for (const size_t count : kRowCounts) {
        // Only even numbers below the count exist beforehand. With a count of 5, rows 0, 2 and 4
        // are updated from 'old', and 1 and 3 are inserted.
        const Database database(fmt::format(
            "{}; CREATE INDEX i ON t(id); INSERT INTO t SELECT value, 'old' FROM generate_series(0, 9000, 2) "
            "WHERE value < {}",
            kEmptyTable, count));
        Load load(database, "sync", numberedRows(count), keyTable({"id"}));
        ASSERT_TRUE(load.run()) << load.error();
        // Ordered by id, because the inserted rows come after the updated ones in rowid order.
        EXPECT_EQ(database.query("SELECT * FROM t ORDER BY id"), numberedRows(count));
    }
}

TEST(Synchroniser, KeepsDifferentKeysApart) {
    const Cell null;
    const Database database("CREATE TABLE t(a, b, text); INSERT INTO t VALUES (NULL, 'k', 'old'), ('A', 'BC', 'old')");
    // Only "7" and "8" are updates: "7" hits the stored (A, BC), and "8" hits the row that "1"
    // inserted earlier in the same run. A null key matches neither a stored null, nor another
    // null, nor empty text, so "2" and "3" are both inserted. (AB, C) and the pairs with \1 would
    // collide with their neighbours if the key parts were simply joined.
    const Rows rows = {{"", "k", "1"},    {null, "k", "2"},  {null, "k", "3"}, {"AB", "C", "4"},
                       {"x\1", "y", "5"}, {"x", "\1y", "6"}, {"A", "BC", "7"}, {"", "k", "8"}};
    Load load(database, "sync", rows, keyTable({"a", "b"}), {}, {"a", "b", "text"});
    ASSERT_TRUE(load.run()) << load.error();
    EXPECT_EQ(database.query("SELECT text FROM t ORDER BY rowid"),
              (Rows{{"old"}, {"7"}, {"8"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}}));
}

TEST(Synchroniser, HasNothingToUpdateInRowsThatAreAllKey) {
    const Database database(kTwoRows);
    // Both columns are keys, so the known row (1, a) leaves no column to set and stays as it is,
    // while (1, b) is new and is inserted.
    Load load(database, "sync", {{"1", "a"}, {"1", "b"}}, keyTable(kColumns));
    ASSERT_TRUE(load.run()) << load.error();
    EXPECT_EQ(stored(database), (Rows{{"1", "a"}, {"2", "b"}, {"1", "b"}}));
}

}  // namespace
