/*
 * Drives the parser with an expression grammar and checks what comes out of a parse: an XML dump,
 * a translation into JavaScript, callbacks and error texts. The fixture loads the grammar before
 * each test, and its helpers translation() and xml() read what earlier parses left in the parser.
 * The value test hands the translation to a script engine, so it judges what the translated text
 * means rather than how it is worded.
 */
#include "kesbase/parse/grammar/CKesParser.h"

#include <gtest/gtest.h>

#include <string>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/parse/script/CKesScript.h"
#include "tests/support/Files.h"

namespace {

class ExpressionParser : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_parser.loadGrammar("VKTExpression.cgt")); }

    bool parse(const std::string& text) {
        KesString xml;
        return m_parser.parse(KesString::fromUtf8(text), xml);
    }

    KesString translation() {
        KesString text;
        m_parser.getTranslation(text);
        return text;
    }

    KesString xml() const {
        KesString text;
        m_parser.getXML(text);
        return text;
    }

    CKesParser m_parser;
};

TEST_F(ExpressionParser, TranslatesToJavaScriptThatGivesTheExpectedValue) {
    m_parser.addTranslationFile(KesString::fromUtf8(test::installedPath("grammar/JSExpression.map").native()));
    CKesScript engine;
    ASSERT_TRUE(engine.evaluate("test", 1, "var Order = {qty: 3, tags: ['a', 'b']}, android = 2"));
    // Here = compares, and not applies to the whole comparison: not Order.qty = 4 means not (3 =
    // 4), hence true. The name android begins with an operator but must be scanned as one name.
    // NULL adds nothing to a concatenation.
    const std::pair<const char*, const char*> cases[] = {
        {"1 + 2 * (3 - 1) / 4 % 5", "2"},
        {"5 - -2 + +.5e1", "12"},
        {"Order.qty = 3 AND android <> 3", "true"},
        {"not Order.qty = 4", "true"},
        {"not 1 < 2 or not not False", "false"},
        {"uConcat(Order.tags[1], ' and €', \"'\", NULL)", "b and €'"},
        {"uUpper('it\\'s')", "IT'S"},
        {"uGuid().length >= 36", "true"},
    };
    for (const auto& [expression, expected] : cases) {
        ASSERT_TRUE(parse(expression)) << expression << m_parser.getLastErrorText();
        KesString value;
        ASSERT_TRUE(engine.evaluate("test", 1, translation(), value)) << translation();
        EXPECT_EQ(value.toUtf8(), expected) << translation();
    }
}

TEST_F(ExpressionParser, RefusesWhatIsNoExpression) {
    // JavaScript accepts 010 and 1 < 2 < 3, but this grammar allows neither a leading zero nor a
    // chain of comparisons.
    for (const char* text : {"", "1 +", "a b", "(1", "f(1,)", "010", "1 < 2 < 3", "'open", "a; b"}) {
        EXPECT_FALSE(parse(text)) << text;
        EXPECT_FALSE(m_parser.getLastErrorText().isEmpty()) << text;
    }
}

TEST_F(ExpressionParser, AppendsTheDumpAndKeepsItAfterAScannerError) {
    const std::string dump =
        "<Expression>\r\t<Literal>\r\t\t<symbol>Number</symbol>\r\t\t<value>7</value>\r\t</Literal>\r</Expression>\r";
    EXPECT_EQ(xml(), "NULL");
    // parse() appends to the string it is given, so the head stays in front of the dump.
    KesString appended = "head";
    ASSERT_TRUE(m_parser.parse("7", appended));
    EXPECT_EQ(appended.toUtf8(), "head" + dump);
    EXPECT_FALSE(parse("?"));
    // The scanner already stops at the question mark, so the tree of the previous parse survives.
    // The text 7 7 scans well and fails in the parser, after which the dump is NULL again.
    EXPECT_EQ(xml().toUtf8(), dump);
    EXPECT_FALSE(parse("7 7"));
    EXPECT_EQ(xml(), "NULL");
}

TEST_F(ExpressionParser, AppliesBothTablesAndCallsBack) {
    std::string seen;
    // This pointer comes back as the second argument of both callbacks, so the string has to live
    // as long as parses may call them.
    m_parser.setCallbackUserData(&seen);
    m_parser.setTerminalCallback(
        [](Terminal* token, void* text) { *static_cast<std::string*>(text) += kes::toUtf8(token->image); });
    m_parser.setNonTerminalCallback([](NonTerminal* node, void* text) {
        if (node->name == u"Reference") *static_cast<std::string*>(text) += '^';
    });
    ASSERT_TRUE(parse("aa + 1"));
    // The mark follows aa directly: a node is reported as soon as its children are complete,
    // before the next token.
    EXPECT_EQ(seen, "aa^+1");
    EXPECT_EQ(translation(), "aa+1");

    CKesMemTable terminals;
    CKesMemTable nonTerminals;
    terminals.addRow().addCol("a").addCol("b");
    nonTerminals.addRow().addCol("Lit").addCol("Num");
    m_parser.addTranslationTables(terminals, nonTerminals);
    // The tables apply to the kept tree without a new parse. The first replaces inside token
    // texts, turning aa into bb. The second works on node names: Literal becomes Numeral, and that
    // text takes the place of the 1 beneath the node.
    EXPECT_EQ(translation(), "bb+Numeral");
    EXPECT_THROW(m_parser.addTranslationFile("/nowhere/x.map"), kes::Exception);
}

TEST(CKesParser, FailsWithoutAGrammar) {
    const test::TempDir folder;
    // The first 999 bytes begin like a proper grammar, so loading fails only while entries are
    // being read.
    test::writeFile(folder / "cut.cgt",
                    test::readFile(test::installedPath("grammar/VKTExpression.cgt")).substr(0, 999));
    CKesParser parser;
    KesString xml;
    EXPECT_FALSE(parser.loadGrammar("missing.cgt"));
    EXPECT_FALSE(parser.loadGrammar(KesString::fromUtf8((folder / "cut.cgt").native())));
    EXPECT_EQ(parser.getLastErrorText(), "Error reading entry\n");
    EXPECT_FALSE(parser.parse("1", xml));
}

}  // namespace
