#include <gtest/gtest.h>

#include "kesbase/foundation/core/KesException.h"
#include "tessnode/components/database/QueryTemplate.h"
#include "tessnode/components/database/StatementBuilder.h"
#include "tests/tessnode/support/TestProject.h"

namespace {

using namespace QRNClasses;
using test::Rows;

void expectStatement(const WriteStatement& statement, const char* sql, const Rows& bindTable) {
    EXPECT_EQ(statement.sql, sql);
    EXPECT_EQ(test::rowsOf(statement.bindTable), bindTable) << sql;
}

TEST(StatementBuilder, PairsMarkersWithColumns) {
    PortSchema schema{{"K", "A", "B"}, {0}, {{"A", ""}, {"B", "CURRENT_DATE"}}, {}};
    DestinationTable table{"T", {"a", "b", "A", "K"}, "", ""};
    const StatementBuilder builder(schema, table);
    expectStatement(builder.buildStatement(DBOperation::Insert), "INSERT INTO T ( A, B) VALUES ( :?, CURRENT_DATE)",
                    {{"2", "3"}});
    expectStatement(builder.buildStatement(DBOperation::Update), "UPDATE T SET  A =:?, B =:? WHERE  K =:?",
                    {{"2", "3"}, {"3", "2"}, {"1", "4"}});
    expectStatement(builder.buildMergeRule("A", "'N'", "'Y'"), "UPDATE T SET A='N' WHERE A='Y' AND  K =:?",
                    {{"1", "4"}});
    expectStatement(builder.buildMergeRule("A", "0", "is null"), "UPDATE T SET A=0 WHERE A is null AND  K =:?",
                    {{"1", "4"}});

    schema.keyColumns = {2, 0};
    table.openQuote = "[";
    table.closeQuote = "]";
    expectStatement(builder.buildStatement(DBOperation::Delete), "DELETE FROM T WHERE  [B] =:? AND [K] =:?",
                    {{"3", "2"}, {"1", "4"}});
}

TEST(QueryTemplate, KeepsValuesFromChangingTheQuery) {
    struct Case {
        const char* query;
        const char* value;
        const char* expected;
        const char* system = "SQLite";
    };
    const Case cases[] = {
        {"a = '[X]' OR b LIKE 'it''s [X]%'", "';--", "a = ''';--' OR b LIKE 'it''s '';--%'"},
        {"'[X]'", "[X]", "'[X]'"},
        {"[X] + 1-[X]", " -1.5e3 ", "-1.5e3 + 1- -1.5e3"},
        {"id > 0[X]", "", "id > 0"},
        {"/* it's [X] */ '[X]' -- [X]", "*/\n", "/* it's [X] */ '*/\n' -- [X]"},
        {"'[X]', E'[X]'", R"(\')", R"('\''', E'\\''')", "PostgreSQL"},
        {"'[X]'", R"(\')", R"('\\''')", "MySQL"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(QueryTemplate(each.query, "[X]", each.system).fill(each.value), each.expected);

    for (const char* query : {"id = [X]", "id = \"[X]\"", "'' || [X]"}) {
        for (const char* value : {"1 OR 1", "id", "1;", "inf", "'1'", " ", "-"})
            EXPECT_THROW(QueryTemplate(query, "[X]", "").fill(value), KesException) << query << value;
    }
}

}  // namespace
