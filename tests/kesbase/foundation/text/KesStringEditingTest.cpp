#include <gtest/gtest.h>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/KesString.h"
#include "tests/support/Thrown.h"

using test::thrown;

namespace {

struct Outcome {
    const char* text;
    bool answer;
};

struct Edit {
    const char* text;
    bool (*apply)(KesString&);
    Outcome inByteMode;
    Outcome inUnicodeMode = {inByteMode.text, true};
};

TEST(KesStringEditing, EditsInBothModes) {
    const Edit edits[] = {
        {"aaa", [](KesString& s) { return s.replace("a", "bb"); }, {"bbbbbb", true}},
        {"aaa", [](KesString& s) { return s.replace("aa", ""); }, {"a", true}},
        {"abc", [](KesString& s) { return s.replace("x", "yz"); }, {"abc", false}},
        {"abc", [](KesString& s) { return s.replace("xx", "yz"); }, {"abc", true}},
        {"abc", [](KesString& s) { return s.replace("", "x"); }, {"abc", false}},
        {"aba",
         [](KesString& s) { return s.replace('a', '\xE4'); },
         {"\xE4"
          "b\xE4",
          true}},
        {"abc", [](KesString& s) { return s.replace('x', 'y'); }, {"abc", false}},
        {"abc", [](KesString& s) { return s.replace('x', 'x'); }, {"abc", true}},
        {"  a ", [](KesString& s) { return s.ltrim(); }, {"a ", true}},
        {"000", [](KesString& s) { return s.rtrim('0'); }, {"", true}},
        {"ababac", [](KesString& s) { return s.ltrim("ab"); }, {"ac", true}},
        {"cabab", [](KesString& s) { return s.rtrim("ab"); }, {"c", true}},
        {"abc", [](KesString& s) { return s.ltrim(""); }, {"abc", false}, {"abc", false}},
        {" \t\r\na c \n", [](KesString& s) { return s.trimWS(); }, {"a c", true}},
        {"42", [](KesString& s) { return s.lstuff(5, '0'); }, {"00042", true}},
        {"42", [](KesString& s) { return s.lstuff(1, '0'); }, {"42", false}},
        {"42", [](KesString& s) { return s.rstuff(1); }, {"42", true}},
        {"xyz", [](KesString& s) { return s.lstuff(8, "ab"); }, {"ababaxyz", true}},
        {"xyz", [](KesString& s) { return s.rstuff(7, "ab"); }, {"xyzabab", true}},
        {"xy", [](KesString& s) { return s.lstuff(3, "abcd"); }, {"xy", true}, {"axy", true}},
        {"a\xE4\xE9\xDF", [](KesString& s) { return s.toUpperCase(); }, {"A\xC4\xE9\xDF", true}, {"A\xC4\xC9SS", true}},
        {"A\xDC", [](KesString& s) { return s.toLowerCase(); }, {"a\xFC", true}},
    };
    for (const Edit& edit : edits) {
        for (const bool unicode : {false, true}) {
            SCOPED_TRACE(fmt::format("edit {}, unicode {}", &edit - edits, unicode));
            KesString text = edit.text;
            if (unicode) text.uni_str();
            const Outcome& expected = unicode ? edit.inUnicodeMode : edit.inByteMode;
            EXPECT_EQ(edit.apply(text), expected.answer);
            EXPECT_EQ(text, expected.text);
            EXPECT_EQ(text.isUnicode(), unicode);
        }
    }
}

TEST(KesStringEditing, NullStringsRefuseMostEdits) {
    KesString text = KesString::null();
    EXPECT_FALSE(text.replace('a', 'b') || text.replace("a", "bc") || text.lstuff(3) || text.toUpperCase());
    EXPECT_TRUE(text.isNull());
    EXPECT_TRUE(text.rstuff(2, '.'));
    EXPECT_TRUE(text == ".." && !text.isNull());
}

TEST(KesStringEditing, AUnicodeArgumentSwitchesTheMode) {
    KesString text = "1 EUR";
    text.replace("EUR", u"€");
    EXPECT_EQ(text.toUtf8(), "1 €");
}

TEST(KesStringSearch, FindsPositions) {
    const KesString bytes = "aaab";
    const KesString units = u"aaab";
    EXPECT_EQ(bytes.pos(u"ab"), 2);
    EXPECT_EQ(units.pos("a", 1), 1);
    EXPECT_EQ(bytes.pos("b", 5), -1);
    EXPECT_EQ(bytes.pos(u"€"), -1);
    EXPECT_EQ(bytes.pos("", 1), 1);
    EXPECT_EQ(units.pos("", 1), -1);
    EXPECT_EQ(bytes.rpos("aa"), 0);
    EXPECT_EQ(units.rpos("aa"), 1);
}

TEST(KesStringSearch, WalksMatches) {
    KesString text = "a,,b,,,c";
    EXPECT_STREQ(text.findfirst(",,"), ",,b,,,c");
    EXPECT_STREQ(text.findnext(",,"), ",,,c");
    EXPECT_EQ(text.findnext(",,"), nullptr);
    EXPECT_EQ(text.findnext(",,"), nullptr);
    EXPECT_STREQ(text.findlast(","), ",c");
}

TEST(KesStringSearch, TakesSubstrings) {
    KesString bytes = "abc";
    KesString units = u"abc";
    EXPECT_EQ(bytes.mid(1, 10), "bc");
    EXPECT_EQ(units.mid(4, 1), "");
    EXPECT_EQ(units.left(2), "ab");
    EXPECT_EQ(bytes.right(5), "");
    EXPECT_EQ(units.right(5), "abc");
    EXPECT_STREQ(bytes.rightChar(2), "bc");
    EXPECT_STREQ(bytes.midChar(4, 1), "");
    EXPECT_EQ(thrown<KesSystemException>([&] { units.leftChar(1); }),
              "5124: Can not use char *mid() with unicode string");
    EXPECT_EQ(thrown<KesSystemException>([&] { units[0]; }), "5124: Cannot use operator[] on an unicode string");
}

TEST(KesStringSearch, MatchesWholeTexts) {
    EXPECT_TRUE(KesString("123").matches("[0-9]+"));
    EXPECT_FALSE(KesString("12a").matches("[0-9]+"));
    EXPECT_TRUE(KesString("\xE4").matches("\\p{Ll}"));
    EXPECT_EQ(thrown<KesException>([] { KesString("a").matches("(a"); }),
              "15: Incorrectly nested parentheses in regexp pattern");
    EXPECT_EQ(thrown<KesException>([] { KesString("a").matches("*a"); }), "15: Syntax Error in regular expression");
    EXPECT_TRUE(KesString().matches(""));
}

TEST(KesStringSearch, MeasuresEditDistance) {
    EXPECT_EQ(KesString("flaw").distance("lawn"), 2);
    EXPECT_EQ(KesString("abcd").distance(u"abdc"), 1);
    EXPECT_EQ(KesString("ba").distance("ab"), 2);
    EXPECT_EQ(KesString("").distance("abc"), 3);
    EXPECT_EQ(KesString("abc").distance(""), 3);
}

}  // namespace
