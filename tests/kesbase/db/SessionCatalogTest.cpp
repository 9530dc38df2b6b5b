/*
 * Checks what a session makes of the catalogue of its database: lists of interfaces, tables and
 * columns, proposed types, and the SQL for creating and emptying tables. A test puts rows into
 * script.catalog, and the ScriptedDatabase returns them whatever it is asked, so filtering and
 * choosing must come from the session. Statements that reach the database are read back from
 * script.calls.
 */
#include <gmock/gmock.h>

#include "kesbase/db/plugin/Catalog.h"
#include "tests/kesbase/db/SessionFixture.h"

namespace {

using namespace test;
using kes::ColumnList;
using kes::TableLayout;
using testing::HasSubstr;
using SessionCatalog = SessionFixture;

// Builds one row of the type list. The quote goes in twice, before and after a literal.
Row typeRow(const char* name, const char* logical, const char* size, const char* maximumScale = "0",
            const char* parameters = "", const char* quote = "") {
    return {name, logical, size, "0", maximumScale, parameters, "1", "0", quote, quote};
}

// Cells are placed by the constants of ColumnList and the others stay empty, so a test names just
// what matters to it.
Row columnRow(const char* logical, const char* typeName, const char* size = "", const char* decimals = "") {
    Row row(ColumnList::kColumnCount);
    row[ColumnList::kLogicalType] = logical;
    row[ColumnList::kTypeName] = typeName;
    row[ColumnList::kSize] = size;
    row[ColumnList::kDecimals] = decimals;
    return row;
}

TEST_F(SessionCatalog, ListsEachInterfaceOnce) {
    // The list comes from the plug-ins in the folder; dqsqlite supplies two entries, and "Test
    // proxy" is the description in the proxy's module info.
    CKesMemTable list;
    ASSERT_TRUE(session.getInterfaces(list));
    EXPECT_EQ(rowsOf(list), (Rows{{"dbtemp", "dqsqlite", "SQLite Temporary", "1", "1", "1"},
                                  {"dbpersistent", "dqsqlite", "SQLite Persistent", "1", "1", "0"},
                                  {"proxy", "KesBase", "Test proxy", "1", "1", "1"}}));
}

TEST_F(SessionCatalog, NarrowsTablesToASchemaAndRemembersIt) {
    script.catalog = {{"", "SALES", "a"}, {"", "other", "b"}, {"", "sales", "c"}};
    CKesMemTable tables;
    // "Sales" selects both SALES and sales, so case is ignored. The schema is kept as it was
    // written here and then stands before the table name in bulkOut().
    ASSERT_TRUE(session.getSchemas(&tables, "Sales", kes::TableKinds::kAll) &&
                session.bulkOut("a", &tables, nullptr, nullptr));
    EXPECT_EQ(rowsOf(tables, {kes::TableList::kName}), (Rows{{"a"}, {"c"}}));
    EXPECT_EQ(takeCalls(), Row{"bulkOut Sales.a"});
    ASSERT_TRUE(session.getSchemas(&tables, nullptr, kes::TableKinds::kAll));
    EXPECT_EQ(rowsOf(tables), script.catalog);
}

TEST_F(SessionCatalog, ShowsUnicodeColumnsOnlyToAUnicodeSession) {
    script.catalog = {columnRow("unicode", "nvarchar")};
    for (const auto& [setting, type] : {std::pair{"0", "string"}, {"on", "unicode"}}) {
        CKesMemTable columns;
        ASSERT_TRUE(session.setOption("UNICODE", setting) && session.getColumns("t", &columns));
        EXPECT_EQ(columns.getStringValue(ColumnList::kLogicalType, 0), type);
    }
    // A missing target table is reported as an ordinary failure with a text.
    EXPECT_FALSE(session.getColumns("t", nullptr));
    EXPECT_THAT(lastError(), HasSubstr("Assertion failed: pTableList != NULL"));
}

TEST_F(SessionCatalog, AnswersEveryFeature) {
    CKesMemTable features = tableOf({{"kept", "true"}});
    // The database answers getInfo() with false, so the session itself supplies "false" for both
    // features. They are added after the rows already in the table.
    ASSERT_TRUE(session.getInfo(eInfoTypes::UNIONS, features));
    EXPECT_EQ(rowsOf(features), (Rows{{"kept", "true"}, {"UNION", "false"}, {"UNION_ALL", "false"}}));
}

TEST_F(SessionCatalog, ProposesTheBestType) {
    script.catalog = {typeRow("char", "string", "255", "0", "length"),
                      typeRow("VarChar", "string", "255", "0", "max length"),
                      typeRow("nvarchar", "unicode", "4000", "0", "max length"),
                      typeRow("int", "integer", "10"),
                      typeRow("money", "float", "19", "2"),
                      typeRow("decimal", "float", "38", "38", "precision,scale"),
                      typeRow("longblob", "binary", "2147483647"),
                      typeRow("mediumblob", "binary", "16777215"),
                      typeRow("blob", "binary", "65535")};
    // For 30 characters VarChar wins over char, although char comes first and is also long enough.
    // 300 exceeds 255, so the choice moves on to the unicode type. Four decimals are too many for
    // money, which leaves decimal. Size and decimals are returned only where the type takes them
    // as parameters. A datetime finds nothing: the name stays empty and the match state is 2.
    const std::pair<Row, Row> cases[] = {
        {columnRow("string", "", "30", "0"), {"VarChar", "30", "", "0"}},
        {columnRow("String", "NVARCHAR", "30"), {"nvarchar", "30", "", "0"}},
        {columnRow("string", "", "300"), {"nvarchar", "300", "", "0"}},
        {columnRow("integer", "", "20"), {"int", "", "", "0"}},
        {columnRow("float", "", "10", "2"), {"money", "", "", "0"}},
        {columnRow("float", "", "10", "4"), {"decimal", "10", "4", "0"}},
        {columnRow("binary", "", "long"), {"mediumblob", "", "", "0"}},
        {columnRow("datetime", "date", "10", "1"), {"", "10", "1", "2"}},
    };
    for (const auto& [column, expected] : cases) {
        CKesMemTable request = tableOf({column});
        CKesMemTable layout;
        ASSERT_TRUE(session.proposeTable(request, layout));
        EXPECT_EQ(rowsOf(layout, {TableLayout::kTypeName, TableLayout::kSize, TableLayout::kDecimals,
                                  TableLayout::kMatchState}),
                  Rows{expected});
    }
    CKesMemTable untyped = tableOf({columnRow("", "")});
    EXPECT_FALSE(session.proposeTable(untyped, settings));
    EXPECT_THAT(lastError(), HasSubstr("Unable to find data type for empty data type and type name"));
}

TEST_F(SessionCatalog, CreatesTablesInTheDatabasesDialect) {
    script.catalog = {typeRow("decimal", "float", "38", "38", "precision,scale"),
                      typeRow("varchar", "string", "255", "0", "max length", "'")};
    // Flags count only when written "true": the "TRUE" in the last row still gives NOT NULL, and
    // its "1" makes no key. Type names are compared with case as well, so VARCHAR misses the
    // catalogue entry and gets neither a length nor a quoted default. A missing size or scale
    // becomes 0.
    CKesMemTable layout = tableOf({{"ID", "", "decimal", "10", "", "0", "", "true"},
                                   {"a]b", "", "varchar", "", "", "true", "it's", "", "true"},
                                   {"C", "", "VARCHAR", "9", "", "TRUE", "1", "1"}});
    ASSERT_TRUE(session.createTable("T", layout));
    // With quoting on, a closing bracket inside a name is doubled: a]b becomes [a]]b]. For this
    // DBMS name the word NULL is left out.
    CKesMemTable dialect =
        tableOf({{"QUOTE_IDENTIFIERS", "Yes"}, {"QUOTE_START", "["}, {"QUOTE_END", "]"}, {"DBMS_NAME", "DB2/NT"}});
    ASSERT_TRUE(session.connect("", "", "", "", dialect) && session.createTable("T", layout));
    // The second connect() is recorded between the two statements, hence the first and the last
    // entry.
    EXPECT_EQ(script.calls.front(),
              "CREATE TABLE T(ID decimal(10,0) NOT NULL PRIMARY KEY, a]b varchar(0) NULL DEFAULT 'it''s' KEY, C "
              "VARCHAR NOT NULL DEFAULT 1)");
    EXPECT_EQ(script.calls.back(),
              "CREATE TABLE [T]([ID] decimal(10,0) NOT NULL PRIMARY KEY, [a]]b] varchar(0) DEFAULT 'it''s' KEY, [C] "
              "VARCHAR NOT NULL DEFAULT 1)");

    // Column and row count from 0, and so does the number in the message.
    layout.setValue(TableLayout::kTypeName, 2, "");
    EXPECT_FALSE(session.createTable("T", layout));
    EXPECT_THAT(lastError(), HasSubstr("Column 2 has no type"));
}

TEST_F(SessionCatalog, TruncatesOrElseDeletes) {
    // Refusing one exact statement makes the session fall back to DELETE for b, while a needs no
    // second attempt.
    refuse("TRUNCATE TABLE b");
    EXPECT_TRUE(session.truncateTable("a") && session.truncateTable("b"));
    EXPECT_FALSE(session.truncateTable(""));
    // The schema is put before a plain name; X.a already has one and stays.
    EXPECT_TRUE(session.setOption("USE_SCHEMA", "S") && session.truncateTable("a") && session.truncateTable("X.a"));
    EXPECT_EQ(takeCalls(), (Row{"TRUNCATE TABLE a", "TRUNCATE TABLE b", "DELETE FROM b", "TRUNCATE TABLE S.a",
                                "TRUNCATE TABLE X.a"}));
}

}  // namespace
