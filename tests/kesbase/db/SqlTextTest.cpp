/*
 * Checks the SQL text helpers, mostly with tables of input and expected output. The helpers work
 * on raw text, so the tables mix quotes, comments and names that merely look like a match. No test
 * leaves state behind for another one.
 */
#include "kesbase/db/sql/SqlText.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace kes {
namespace {

using Rewrite = std::pair<std::string_view, std::string_view>;

TEST(SqlText, SplitsScripts) {
    // Spaces and line breaks around a piece are trimmed and a piece left empty is dropped. A tab
    // is not trimmed, so "a;\t;b" gives three statements. A quote that is never closed takes the
    // rest of the script.
    const std::pair<std::string_view, std::vector<std::string_view>> cases[] = {
        {"", {}},
        {"; ;\r\n", {}},
        {"a;b", {"a", "b"}},
        {"x;x;", {"x", "x"}},
        {"\n\n a ;\n b ;\n", {"a", "b"}},
        {"a;\t;b", {"a", "\t", "b"}},
        {"a;'b;c';\"d;e\"", {"a", "'b;c'", "\"d;e\""}},
        {"a 'it''s;';b", {"a 'it''s;'", "b"}},
        {"a '5\" disk';b \"it's\";c", {"a '5\" disk'", "b \"it's\"", "c"}},
        {"a -- don't; drop\n;b /* ; */", {"a -- don't; drop", "b /* ; */"}},
        {"a 'open;b", {"a 'open;b"}},
    };
    for (const auto& [script, statements] : cases) EXPECT_EQ(splitSqlScript(script), statements) << script;
}

TEST(SqlText, FindsMarkersOutsideQuotesOnly) {
    EXPECT_EQ(countSqlMarkers("select '?', \"?\", ?"), 1U);
    // Counted are ?, ?2 and the last ?. The apostrophe in the comment must not open a quote, or
    // the marker on the next line would be lost.
    EXPECT_EQ(countSqlMarkers("select '5\" disk', ?, ?2 -- it's ?\n, ?"), 3U);
    // Only a colon directly before a question mark goes; the named marker :name and the quoted
    // text stay.
    EXPECT_EQ(withPlainSqlMarkers("set a =:?, b = ':?', c=:? where d = :name"),
              "set a =?, b = ':?', c=? where d = :name");
}

TEST(SqlText, QualifiesOnlyTheTable) {
    // The bare name is qualified where a table is expected, also after a comma in the FROM list,
    // and as the prefix in t.a. Elsewhere t is a column and stays, and in t.other it is itself the
    // qualifier.
    const Rewrite cases[] = {
        {"SELECT * FROM t", "SELECT * FROM S.t"},
        {"SELECT t.a, t, total, 't', x.t FROM t WHERE t = 1", "SELECT S.t.a, t, total, 't', x.t FROM S.t WHERE t = 1"},
        {"SELECT 1 FROM t a, t b JOIN t c ON f(a, t) ORDER BY a, t",
         "SELECT 1 FROM S.t a, S.t b JOIN S.t c ON f(a, t) ORDER BY a, t"},
        {"INSERT INTO t(t, a) SELECT a, t FROM tt", "INSERT INTO S.t(t, a) SELECT a, t FROM tt"},
        {"UPDATE t SET t = (SELECT max(t) FROM t), a = t", "UPDATE S.t SET t = (SELECT max(t) FROM S.t), a = t"},
        {"DELETE FROM t WHERE a IN (SELECT a FROM t.other)", "DELETE FROM S.t WHERE a IN (SELECT a FROM t.other)"},
    };
    for (const auto& [sql, expected] : cases) EXPECT_EQ(qualifySqlTable(sql, "t", "S"), expected);
    EXPECT_EQ(qualifySqlTable("DROP TABLE [t]", "[t]", "S"), "DROP TABLE S.[t]");
}

TEST(SqlText, FindsTheWholeNameOfTheTable) {
    // An empty name means that a table was expected but a subquery stands there; a statement with
    // no place for a table gives nullopt instead.
    const Rewrite cases[] = {
        {"/* load */ insert into \"order lines (new)\"(a) values (1)", "\"order lines (new)\""},
        {"SELECT \"a from\", 'from x' FROM s.\"a b\", u", "s.\"a b\""},
        {"UPDATE t SET a = 1", "t"},
        {"DROP TABLE [t];", "[t]"},
        {"SELECT * FROM (SELECT 1)", ""},
    };
    for (const auto& [sql, table] : cases) EXPECT_EQ(sqlTableName(sql), table);
    EXPECT_EQ(sqlTableName("CALL p()"), std::nullopt);
}

TEST(SqlText, MasksPasswords) {
    // A password inside a connection string is masked up to the semicolon, so the other settings
    // stay readable. The last case shows that a column named password does not mask the literal
    // after it.
    const Rewrite cases[] = {
        {"SELECT link('DSN=a;PWD=x;UID=b')", "SELECT link('DSN=a;PWD=***;UID=b')"},
        {"CREATE ROLE a PASSWORD 'it''s' LOGIN", "CREATE ROLE a PASSWORD '***' LOGIN"},
        {"create login a with password = N'x'", "create login a with password = ***"},
        {"ALTER USER a IDENTIFIED BY tiger", "ALTER USER a IDENTIFIED BY '***'"},
        {"SELECT password, 'x' FROM t ORDER BY a", "SELECT password, 'x' FROM t ORDER BY a"},
    };
    for (const auto& [sql, expected] : cases) EXPECT_EQ(maskSqlPasswords(sql), expected);
}

TEST(SqlText, QuotesAndUnquotes) {
    EXPECT_EQ(quoteSql("it's", "N'", "'"), "N'it''s'");
    // Only the closing mark is doubled, so "a]b[" becomes "[a]]b[]".
    EXPECT_EQ(quoteSql("a]b[", "[", "]"), "[a]]b[]");
    EXPECT_EQ(quoteSql("a\"b", "", ""), "a\"b");
    // Starting and ending with a quote is not enough: 'a'||'b' is an expression and a lone quote
    // has no partner, so both come back unchanged.
    const Rewrite cases[] = {{"'it''s'", "it's"}, {"[a b]", "a b"}, {"''", ""}, {"'a'||'b'", "'a'||'b'"}, {"'", "'"}};
    for (const auto& [quoted, plain] : cases) EXPECT_EQ(unquoteSql(quoted), plain);
}

}  // namespace
}  // namespace kes
