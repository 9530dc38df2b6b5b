/*
 * Parses single SQL statements and checks what the parser finds: command, table, column lists and
 * error text. parse() comes first, and the getters then answer for that statement. listOf()
 * gathers a numbered list through a pointer to its getter, so one comparison covers both its
 * entries and their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kesbase/db/sql/SQLParser_Light.h"

namespace {

using Texts = std::vector<std::string>;

Texts listOf(const SQLParser_Light& parser, size_t count, const char* (SQLParser_Light::*entry)(size_t) const) {
    Texts texts;
    for (size_t i = 0; i < count; ++i) texts.emplace_back((parser.*entry)(i));
    return texts;
}

TEST(SQLParserLight, FindsKindAndTable) {
    const struct {
        const char *statement, *command, *table, *error;
        bool parsed;
    } cases[] = {
        {"select\tcount(*)\r\n  from   x", "SELECT", "x", "", true},
        {"INSERT INTO t(a,b) VALUES(1,2)", "INSERT", "t", "", true},
        {"CREATE TABLE t (a int)", "CREATE", "t", "", true},
        {"UPDATE t", "UPDATE", "t", "", true},
        {"SELECT a FROM", "SELECT", "", "", true},
        {"SELECT 1", "SELECT", "", "Keyword FROM missing.", false},
        {"INSERT t", "INSERT", "", "Keyword INTO missing.", false},
        {"DROP t", "DROP", "", "Keyword TABLE missing.", false},
        {"SELECT a FROM t ORDER a", "SELECT", "t", "Missing BY keyword.", false},
        {"WITH x AS (SELECT 1)", "WITH", "", "", false},
        {"  ", "", "", "", false},
    };
    // What was read before an error stays available: "ORDER a" fails, yet SELECT and t are still
    // reported.
    for (const auto& [statement, command, table, error, parsed] : cases) {
        SCOPED_TRACE(statement);
        SQLParser_Light parser;
        EXPECT_EQ(parser.parse(statement), parsed);
        EXPECT_STREQ(parser.getCommand(), command);
        EXPECT_STREQ(parser.getTable(), table);
        EXPECT_STREQ(parser.getErrorText(), error);
    }
}

TEST(SQLParserLight, TakesASelectApart) {
    SQLParser_Light parser;
    ASSERT_TRUE(parser.parse("SELECT t.a, t.b FROM t WHERE t.a=? AND b=:? ORDER BY c, 2, 3"));
    EXPECT_EQ(listOf(parser, parser.getNoOfSelectColumns(), &SQLParser_Light::getSelectColumn), (Texts{"a", "b"}));
    EXPECT_EQ(listOf(parser, parser.getNoOfWhereColumns(), &SQLParser_Light::getWhereColumn), (Texts{"a", "b"}));
    EXPECT_STREQ(parser.getWhereText(), " a AND b");
    // A number in ORDER BY stands for a select column, counted from 1: 2 becomes b. There are just
    // two columns, so 3 stays as it is.
    EXPECT_EQ(listOf(parser, parser.getNoOfOrderColumns(), &SQLParser_Light::getOrderColumn), (Texts{"c ", "b", "3"}));
}

TEST(SQLParserLight, TakesAnUpdateApart) {
    SQLParser_Light parser;
    ASSERT_TRUE(parser.parse("UPDATE t SET a = 1, b = 'x', c WHERE d=? and e = ? GROUP BY f"));
    // Names and values share one index, so one count serves both lists; c has no value and gets an
    // empty entry.
    const size_t count = parser.getNoOfUpdateColumns();
    EXPECT_EQ(listOf(parser, count, &SQLParser_Light::getUpdateColumn), (Texts{"a", "b", "c"}));
    EXPECT_EQ(listOf(parser, count, &SQLParser_Light::getUpdateValueColumn), (Texts{"1", "'x'", ""}));
    // Spacing matters here: "d=?" yields d alone, while "e = ?" yields three entries.
    EXPECT_EQ(listOf(parser, parser.getNoOfWhereColumns(), &SQLParser_Light::getWhereColumn),
              (Texts{"d", "e", "=", "?"}));
}

}  // namespace
