/*
 * Checks the conversion of parameter text to stored bytes and back, for calculations, name and
 * bracket text, key lists and plain text. Most tests walk a table of cases: the text is tokenized,
 * compared with bytes written by hand, and shown again. Errors are compared by number and span,
 * and the last test checks the map that gives each stored byte a kind. Names and their numbers
 * come from the CalculationTest fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalculationNames.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/methods/calculation/MultiPart.h"

namespace pardo::test {
namespace {

constexpr uint8_t kName = kindByte(ParameterKind::NameText);
constexpr uint8_t kCalc = kindByte(ParameterKind::Calculation);
constexpr uint8_t kBracket = kindByte(ParameterKind::BracketText);
constexpr uint8_t kKeys = kindByte(ParameterKind::KeyList);
constexpr uint8_t kPlain = kindByte(ParameterKind::PlainText);

const std::string Brand = bytes({254, 3});
const std::string CustName = bytes({133, 1});  // field 1 of file class 5

struct StoredCase {
    std::string text;
    std::string stored;
    std::string shown;  ///< empty when it is the text itself
};

TEST_F(CalculationTest, CalculationsStoreTheirTokens) {
    // The same character can store differently by its place: in "a--b" the first minus is 2 and
    // the second, which belongs to b, is 25, as at the start of "-a". A string typed in double
    // quotes gets a 1 after its opening 39, which lets it be shown in double quotes again. The
    // third column is filled where the display is tidied, as when spaces are dropped or "bs(a)"
    // becomes "abs(a)".
    const StoredCase cases[] = {
        {"a+-b", A + bytes({1, 25}) + B, ""},
        {"-a", bytes({25}) + A, ""},
        {"a--b", A + bytes({2, 25}) + B, ""},
        {"a<>b", A + bytes({9}) + B, ""},
        {"a>=b", A + bytes({11}) + B, ""},
        {"a<=b", A + bytes({12}) + B, ""},
        {"a & b | a", A + bytes({13}) + B + bytes({14}) + A, "a&b|a"},
        {"abs( a )", bytes({16}) + A + bytes({6}), "abs(a)"},
        {"bs(a)", bytes({16}) + A + bytes({6}), "abs(a)"},
        {"ANNUITYDUE(a,b,a,b,a)",
         bytes({78}) + A + bytes({19}) + B + bytes({19}) + A + bytes({19}) + B + bytes({19}) + A + bytes({6}),
         "annuitydue(a,b,a,b,a)"},
        {"pos('x', CUST.NAME)", bytes({18, 39, 'x', 39, 19}) + CustName + bytes({6}), "pos('x',CUST.NAME)"},
        {"'it''s'", bytes({39, 'i', 't', 39, 39, 's', 39}), ""},
        {"\"it's\"", bytes({39, 1, 'i', 't', 39, 39, 's', 39}), ""},
        {"\"say \"\"hi\"\"\"", bytes({39, 1, 's', 'a', 'y', ' ', '"', 'h', 'i', '"', 39}), ""},
        {"1e-3*2", "1e-3" + bytes({3}) + "2", ""},
        {"1E5", "1e5", "1e5"},
        {"(a+b)*.5", bytes({5}) + A + bytes({1}) + B + bytes({6, 3}) + ".5", ""},
        {"X5(a)", bytes({84, '5', 19}) + A + bytes({6}), ""},
        {"X5()", bytes({84, '5', 6}), ""},
        {"DB Lookup(a, b)", bytes({84, '7', 19}) + A + bytes({19}) + B + bytes({6}), "DB Lookup(a,b)"},
        {"OS(a)", bytes({84, '8', 19}) + A + bytes({6}), ""},  // the external, not the built-in POS
        {"sqlcolumns(a,b)", bytes({87, 2, 12, 3, 2}) + A + bytes({12, 3, 2}) + B + bytes({6}), ""},
        {"sqlselect('like')", bytes({100, 1, 12, 7, 27, 39, 'L', 'I', 'K', 'E', 39, 6}), "sqlselect('LIKE')"},
        {"total", bytes({255, 4}), ""},
        {"ORDERS.LINE", bytes({127, 0, 0, 1, 44, 2, 188}), ""},
    };
    for (const auto& [text, stored, shown] : cases) {
        const std::string tokens = tokenize(kCalc, text);
        EXPECT_EQ(tokens, stored) << text;
        const std::string display = show(kCalc, tokens);
        EXPECT_EQ(display, shown.empty() ? text : shown) << text;
        // Storing the displayed text must give the same bytes again, even where the display
        // differs from what was typed.
        EXPECT_EQ(tokenize(kCalc, display), tokens) << text;
    }
}

TEST_F(CalculationTest, NumbersFollowTheLocale) {
    const Settings saved = settings();
    settings().decimalSeparator = ',';
    settings().calcSeparator = ';';
    const std::string tokens = tokenize(kCalc, "pos(1,5;a)");
    const std::string shown = show(kCalc, tokens);
    // The settings are shared, so they are put back before the checks. The stored form must not
    // depend on them: "1,5;a" is kept with a point and the separator byte 19, and only the display
    // follows the locale.
    settings() = saved;
    EXPECT_EQ(tokens, bytes({18}) + "1.5" + bytes({19}) + A + bytes({6}));
    EXPECT_EQ(shown, "pos(1,5;a)");
}

TEST_F(CalculationTest, NameTextKeepsItsPlainPartsAndStoresItsCalculations) {
    // A doubled bracket is plain text and stays as typed. A calculation left open is closed at the
    // end, so "abc[a" is shown as "abc[a]", while an opening bracket with nothing after it is
    // dropped.
    const StoredCase cases[] = {
        {"Hello [a] world", "Hello [" + A + "] world", ""},
        {"[[x]", "[[x]", ""},
        {"abc[a", "abc[" + A + "]", "abc[a]"},
        {"end[", "end", "end"},
        {"[a+1][b]", "[" + A + bytes({1}) + "1][" + B + "]", ""},
    };
    for (const auto& [text, stored, shown] : cases) {
        const std::string tokens = tokenize(kName, text);
        EXPECT_EQ(tokens, stored) << text;
        EXPECT_EQ(show(kName, tokens), shown.empty() ? text : shown) << text;
    }
    // Bracket text stores 31 where a calculation opens, and also in place of the first of two
    // doubled brackets, so the "[" that follows 31 marks the plain one.
    EXPECT_EQ(tokenize(kBracket, "x[a]y[[z"), "x" + bytes({31}) + A + "]y" + bytes({31}) + "[z");
    EXPECT_EQ(show(kBracket, tokenize(kBracket, "x[a]y[[z")), "x[a]y[[z");
}

TEST_F(CalculationTest, KeyListsAreKeysOrACalculation) {
    const std::string keys = tokenize(kKeys, "Ctrl-F5  Shift-Tab");
    // Two bytes of heading and four for the two keys. The size is asserted because substr below
    // needs those bytes, and the double space in the text is not kept.
    ASSERT_EQ(keys.size(), 6U);
    EXPECT_EQ(keys.substr(0, 2), bytes({21, 0}));
    EXPECT_EQ(show(kKeys, keys), "Ctrl-F5 Shift-Tab");
    // The second byte tells the forms apart: 0 for keys and 1 for a calculation. An empty text is
    // an empty list of keys.
    EXPECT_EQ(tokenize(kKeys, ""), bytes({21, 0}));
    EXPECT_EQ(tokenize(kKeys, "a+1"), bytes({21, 1}) + A + bytes({1}) + "1");
    EXPECT_EQ(show(kKeys, tokenize(kKeys, "a+1")), "a+1");
}

TEST_F(CalculationTest, OtherKindsStoreNothingAndPlainTextIsCopied) {
    EXPECT_EQ(tokenize(kPlain, "any [text]"), "any [text]");
    EXPECT_EQ(show(kPlain, "any [text]"), "any [text]");
    EXPECT_EQ(tokenize(99, "a+b"), "");
    EXPECT_EQ(show(99, "abc"), "");
    // An item reference works one way only: its text stores nothing here, but stored bytes are
    // shown as the item's name.
    EXPECT_EQ(tokenize(kindByte(ParameterKind::ItemReference), "a"), "");
    EXPECT_EQ(show(kindByte(ParameterKind::ItemReference), A), "a");
}

TEST_F(CalculationTest, EveryErrorHasItsNumberAndSpan) {
    // Spans count from the start of the whole parameter, so the "*" in "x[a+*b]" is at 4, not 2.
    // Nesting fails at the ninth level: nine "abs(" of 4 characters put the error at 8 * 4 = 32,
    // ending at 36. A missing bracket is reported just past the text, so "(a", 2 characters long,
    // gives 2 to 3.
    const ErrorCase cases[] = {
        {kCalc, "a=<b", 800, 0, 2},
        {kCalc, "a==b", 800, 0, 2},
        {kCalc, "a>>b", 800, 0, 2},
        {kCalc, "(a,b)", 801, 2, 3},
        {kCalc, "pos(a,b,a)", 801, 7, 8},
        {kCalc, "'x' a", 803, 4, 5},
        {kCalc, "1 a", 803, 2, 3},
        {kCalc, "a b", 806, 0, 3},  // spaces belong to a name, and this one names nothing
        {kCalc, "a+*b", 803, 2, 3},
        {kCalc, "(a)(b)", 803, 3, 4},
        {kCalc, "(((((((((a)))))))))", 805, 8, 9},
        {kCalc, "abs(abs(abs(abs(abs(abs(abs(abs(abs(a)))))))))", 805, 32, 36},
        {kCalc, "12abc", 806, 0, 5},
        {kCalc, "1.2.3+a", 806, 0, 5},
        {kCalc, "a)", 807, 1, 2},
        {kCalc, "mid(a)", 808, 5, 6},
        {kCalc, "(a", 809, 2, 3},
        {kCalc, "'abc", 810, 1, 4},
        {kCalc, "cell(a,b,1)", 815, 10, 11},
        {kCalc, "jst(a)", 816, 5, 6},
        {kCalc, "name(1)", 817, 6, 7},
        {kCalc, "nosuchname+1", 806, 0, 10},
        {kKeys, "F5 nokey", 824, 3, 8},
        {kKeys, "1+) F5", 825, 0, 3},
        {kKeys, "1+ F5", 806, 3, 5},
        {kName, "x[a+*b]", 803, 4, 5},
    };
    for (const auto& [kind, text, code, start, end] : cases) {
        const TextError error = errorOf(kind, text);
        EXPECT_EQ(static_cast<int>(error.code), code) << text;
        EXPECT_EQ(error.start, start) << text;
        EXPECT_EQ(error.end, end) << text;
    }
}

TEST_F(CalculationTest, TheKindMapMarksEveryItemReference) {
    const std::string stored = tokenize(kCalc, "pos('a''b',CUST.NAME)+ORDERS.LINE*abs(-1.5)+X5(a)");
    const std::vector<uint8_t> map = kindMap(kCalc, stored);
    // The map runs 4 bytes past the stored text, and the first of these is the end mark.
    ASSERT_EQ(map.size(), stored.size() + 4);
    EXPECT_EQ(map[stored.size()], static_cast<uint8_t>(ByteKind::End));
    std::vector<uint8_t> kinds;  // each byte's kind, following the codes written only where it changes
    uint8_t current = 0;
    // A 0 in the map means the same kind as the byte before, so a 2 followed by six zeros unfolds
    // to the seven 2s of ORDERS.LINE.
    for (size_t i = 0; i < stored.size(); ++i) kinds.push_back(current = map[i] != 0 ? map[i] : current);
    // Item references are 2 throughout, function tokens 4, and the insides of strings and numbers
    // 1. Operators, brackets, commas and quotes are 5, so 'a''b' gives 5 1 1 1 1 5, with the
    // doubled quote counted as content.
    const std::string expected =
        bytes({4, 5, 1, 1, 1, 1, 5, 5, 2, 2, 5, 5, 2, 2, 2, 2, 2, 2, 2, 5, 4, 5, 1, 1, 1, 5, 5, 4, 1, 5, 2, 2, 5});
    EXPECT_EQ(std::string(kinds.begin(), kinds.end()), expected);
}

}  // namespace
}  // namespace pardo::test
