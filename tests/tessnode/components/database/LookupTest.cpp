/*
 * Checks the components that replace a column's value by what a query finds for the row's key.
 * Three variants go through the same project: one reads all pairs with a single query, the other
 * two put each key into the query in place of [Lookup]. The Lookup struct builds that project, and
 * the tests compare the rows that reach its sink, or the error, with the contents of a small
 * SQLite table.
 */
#include "tests/tessnode/components/database/DatabaseProject.h"

namespace {

using namespace test;

const Names kKeyAndValue = {"key", "value"};
const Cell kNull;

struct Variant {
    std::string kind;
    const char* flavor;
    const char* query;
};

// Ordering by rowid settles which of two equal keys comes first, which the test of repeated keys
// relies on.
const Variant kPreloaded{"DBLOOKUP", "", "SELECT k, v FROM t ORDER BY rowid"};
const Variant kDynamic{"DBLOOKUP", "Dynamic", "SELECT v FROM t WHERE k = '[Lookup]'"};
// Takes its query from kDynamic, so it has to be defined after it.
const Variant kRelated{"DBRELATED", "", kDynamic.query};

// Each row serves a case: text outside ASCII, a quote within a key, a key whose value is null, an
// empty key and a key that occurs twice.
const char* const kPairs =
    "CREATE TABLE t(k TEXT, v); INSERT INTO t VALUES ('a', 'Ω'), ('it''s', 'quoted'), ('null', NULL), ('', 'empty'), "
    "('twice', 'first'), ('twice', 'second'), ('ä', 'ö')";

struct Lookup : TestProject {
    Lookup(const Database& database, const Variant& variant, const Rows& rows, Options options = {}) {
        // insert() keeps entries that exist, so a test's own Query or attribute names win over
        // these defaults.
        options.insert({{"Query", variant.query}, {"KeyAttribute", "key"}, {"ValueAttribute", "value"}});
        std::string ports = xml::input("in", kKeyAndValue) + xml::output("out", kKeyAndValue);
        // DBRELATED has a second output here, which gets a sink of its own below.
        if (variant.kind == kRelated.kind) ports += xml::output("second", kKeyAndValue);
        source("rows", kKeyAndValue, rows).add(database.component(variant.kind, variant.flavor, options, ports));
        sink("result", kKeyAndValue).connect("rows", "in").connect("out", "result");
        if (variant.kind == kRelated.kind) sink("unused", kKeyAndValue).connect("second", "unused");
    }
};

/// The values that come out for these keys, which all go in with the value "input".
Row valuesFor(const Database& database, const Variant& variant, const Row& keys, const Options& options) {
    // With "input" in every row, a value that was left alone can be told from one that was found
    // or filled in by default.
    Lookup lookup(database, variant, makeRows(keys.size(), [&](size_t n) { return Row{keys[n], "input"}; }), options);
    EXPECT_TRUE(lookup.run()) << lookup.error();
    Row values;
    for (const Row& row : lookup.collected("result")) values.push_back(row[1]);
    return values;
}

TEST(DatabaseLookup, FillsEveryRow) {
    const Database database(
        "CREATE TABLE t(k TEXT PRIMARY KEY, v); INSERT INTO t SELECT value, value * 2 FROM generate_series(0, 7499)");
    for (const Variant& variant : {kPreloaded, kDynamic, kRelated}) {
        for (const size_t count : kRowCounts) {
            // The texts that go in differ from the doubled numbers in the table, so a row that was
            // skipped would show.
            Lookup lookup(database, variant, numberedRows(count));
            ASSERT_TRUE(lookup.run()) << lookup.error();
            EXPECT_EQ(lookup.collected("result"),
                      database.query(fmt::format("SELECT k, v FROM t ORDER BY rowid LIMIT {}", count)));
        }
    }
}

TEST(DatabaseLookup, TellsFoundNullAndMissingApart) {
    const Database database(kPairs);
    for (const Variant& variant : {kPreloaded, kDynamic, kRelated}) {
        // "null" is found and gives its null, not the default. "A" does not match "a", and the key
        // with quotes and OR is compared as plain text, so both get the default.
        EXPECT_EQ(valuesFor(database, variant, {"a", "it's", "null", "A", "' OR k = 'a", "ä"}, {{"DefaultValue", "λ"}}),
                  (Row{"Ω", "quoted", kNull, "λ", "λ", "ö"}));
        // With DefaultMethod a key that is not found becomes the value itself.
        EXPECT_EQ(valuesFor(database, variant, {"missing", "ä"}, {{"DefaultMethod", "yes"}, {"UNICODE", "0"}}),
                  (Row{"missing", "ö"}));
    }
}

TEST(DatabaseLookup, TreatsEmptyAndRepeatedKeysByFlavor) {
    const Database database(kPairs);
    const Row keys = {"", kNull, "twice"};
    // Without LookupEmpty an empty or null key gets the default although the table has an empty
    // key. With it, both find that row. The dynamic flavor leaves the value as it came in, even
    // with a default set.
    EXPECT_EQ(valuesFor(database, kPreloaded, keys, {{"DefaultValue", "-"}}), (Row{"-", "-", "first"}));
    EXPECT_EQ(valuesFor(database, kPreloaded, keys, {{"LookupEmpty", "1"}}), (Row{"empty", "empty", "first"}));
    EXPECT_EQ(valuesFor(database, kDynamic, {"", kNull}, {{"DefaultValue", "-"}}), (Row{"input", "input"}));
}

TEST(DatabaseLookup, RelatedRowsReplaceTheFirstColumnUnlessToldOtherwise) {
    const Database database(kPairs);
    // With both attribute names empty, the first column supplies the key and receives the result:
    // "a" becomes "Ω" and "input" stays.
    Lookup lookup(database, kRelated, {{"a", "input"}}, {{"KeyAttribute", ""}, {"ValueAttribute", ""}});
    ASSERT_TRUE(lookup.run()) << lookup.error();
    EXPECT_EQ(lookup.collected("result"), (Rows{{"Ω", "input"}}));
    EXPECT_EQ(lookup.collected("unused"), Rows{});
}

TEST(DatabaseLookup, SaysWhyItFails) {
    // For rowid 1 the argument is -9223372036854775808, whose absolute value does not fit into 64
    // bits, so SQLite reports an error while it steps through the rows.
    const char* const overflowing = "SELECT abs(-9223372036854775807 - rowid), v FROM t";
    const std::tuple<Variant, Options, const char*> cases[] = {
        {kDynamic, {}, "Key is not unique 'twice'. Found 2 matches."},
        {kRelated, {}, "Key is not unique."},
        {kDynamic, {{"Query", "SELECT v FROM t WHERE rowid = [Lookup]"}}, "'twice' is not a number."},
        {kDynamic, {{"Query", overflowing}}, "integer overflow"},
        {kPreloaded, {{"Query", overflowing}}, "integer overflow"},
        {kPreloaded, {{"Query", "SELECT k FROM t"}}, "Hash Table: Data to be written has no columns."},
        {kPreloaded, {{"KeyAttribute", "x"}}, "Key attribute 'x' is not part of the port schema."},
        {kRelated, {{"ValueAttribute", "x"}}, "Value attribute (x) is not part of the port schema."},
        {kPreloaded, {{"LookupSize", "0"}}, "LookupSize must be a positive number"},
        {{"DBLOOKUP", "static", kPreloaded.query}, {}, "not 'static'"},
    };
    const Database database(kPairs);
    for (const auto& [variant, options, text] : cases) {
        // The key "twice" has two matches, which alone makes the first two cases fail; the others
        // fail through their options or flavor.
        Lookup lookup(database, variant, {{"twice", ""}}, options);
        expectFailure(lookup, text);
        EXPECT_EQ(lookup.collected("result"), Rows{});
    }
}

}  // namespace
