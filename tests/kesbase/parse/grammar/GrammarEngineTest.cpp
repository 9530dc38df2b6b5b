/*
 * Exercises the table-driven grammar engine with a small statement language, and the Python tool
 * that makes such tables. Text passes through the scanner, which cuts it into tokens, to the LALR
 * parser, which builds a tree or collects errors. outline() writes a tree as one line, so whole
 * trees can be compared as strings. The grammar object hands out scanner and parser, and must
 * therefore be loaded first. Other tests cut or alter the table's bytes and expect a refusal or an
 * orderly end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kesbase/foundation/text/Utf.h"
#include "kesbase/parse/grammar/CGTFile.h"
#include "kesbase/parse/grammar/ErrorReporter.h"
#include "platform/Path.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

std::string statementsTable() {
    return test::readFile(platform::programPath().parent_path() / "Statements.cgt");
}

// Reads the table from memory, so a test can pass in cut or altered bytes.
bool load(CGTFile& grammar, const std::string& bytes) {
    std::istringstream stream(bytes);
    return grammar.load(stream);
}

/// The tree in brackets, such as Call(a ;).
std::string outline(const Symbol& node) {
    // A leaf gives its own text. Whatever is not a Terminal must be a NonTerminal, or the
    // reference cast below throws std::bad_cast.
    if (const auto* token = dynamic_cast<const Terminal*>(&node)) return kes::toUtf8(token->image);
    std::string children;
    for (const auto& child : dynamic_cast<const NonTerminal&>(node).children)
        children += (children.empty() ? "" : " ") + outline(*child);
    return kes::toUtf8(node.name) + "(" + children + ")";
}

class GrammarEngine : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(load(m_grammar, statementsTable())) << m_grammar.getLoadError(); }

    /// The images of the tokens, or the scanner's message.
    std::string scan(std::u16string_view text) {
        m_scanner = m_grammar.getScanner();
        // at(0) throws if the scanner fails without recording an error, which fails the test
        // instead of reading past the end.
        if (!m_scanner->scan(text)) return SimpleErrorRep().composeErrorMessage(m_scanner->getErrors().at(0));
        std::string images;
        for (const ScanToken& token : m_scanner->getTokens()) images += kes::toUtf8(token.image) + "|";
        return images;
    }

    /// The outline of the tree, or the parser's first message.
    std::string parse(std::u16string_view text, bool trim = true, bool stopAtError = true) {
        // The scanner's message is dropped here; a text that does not scan shows only in what the
        // parser makes of the tokens.
        scan(text);
        m_parser = m_grammar.getParser();
        const auto tree = m_parser->parse(m_scanner->getTokens(), trim, stopAtError);
        return tree ? outline(*tree) : SimpleErrorRep().composeErrorMessage(m_parser->getErrors().at(0));
    }

    CGTFile m_grammar;
    // Null until scan() and parse() set them; the fixture does not delete either.
    DFA* m_scanner = nullptr;
    LALR* m_parser = nullptr;
};

TEST_F(GrammarEngine, ReadsTheGrammarsInformation) {
    EXPECT_EQ(m_grammar.getInfo()->about, u"Größe in €");
    testing::internal::CaptureStdout();
    m_grammar.printInfo();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Grammar Information\nName: Statements\n, 2\nAuthor: Tests\nAbout: Größe in €\n");
}

TEST_F(GrammarEngine, ScansLongestMatchesAndDropsComments) {
    // The longest match makes iffy a name although it begins with the keyword if. Inside a comment
    // even characters foreign to the language pass, and a lone star does not close it. Positions
    // count from 1, so the A after the line break, a space, b and another space is at 4.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"if iffy;", "if|iffy|;|EOF|"},
        {u"a /* b ? * */ c", "a|c|EOF|"},
        {u"a /* b */", "a|EOF|"},
        {u"a -- b ?\nc -- d", "a|c|EOF|"},
        {u"a /* b", "No end of comment was found"},
        {u"a\n b A", "Syntax error in line 2 before position 4"},
        {u"", "Syntax error in line 1 before position 1"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(scan(text), expected);
}

TEST_F(GrammarEngine, TrimsChainsButNeverTheRoot) {
    EXPECT_EQ(parse(u"a; b;", false), "Block(Block(Statement(Call(a ;))) Statement(Call(b ;)))");
    // Trimming removes nodes that merely wrap one other node, here the inner Block and both
    // Statements. The root stays even when it has a single child.
    EXPECT_EQ(parse(u"a; b;"), "Block(Call(a ;) Call(b ;))");
    EXPECT_EQ(parse(u"a;"), "Block(Call(a ;))");
}

TEST_F(GrammarEngine, ExplainsSyntaxErrors) {
    EXPECT_EQ(parse(u"a;\n if b c;"), "error at 2,2: if statement is missing end");
    EXPECT_EQ(parse(u"while b c;"), "error at 1:1: while statement is missing end");
    // The call b still needs its semicolon when c turns up at position 8.
    EXPECT_EQ(parse(u"if a b c"), "error at 1:8 unexpected token ");

    const ParseError& error = m_parser->getErrors().at(0);
    EXPECT_THAT(error.expected, ElementsAre(u";"));
    // The traceback runs from the newest symbol to the oldest, so index 2 reaches back past b and
    // a to the if.
    EXPECT_EQ(error.traceback.at(2).name, u"if");
    EXPECT_EQ(ErrorReporter().composeErrorMessage(error), "Parse error in line 1 before position 8.");
}

TEST_F(GrammarEngine, SkipsUnexpectedTokensOnRequest) {
    // Without stopping, the parser drops b and c, each with an error of its own, and completes the
    // call with the semicolon.
    EXPECT_EQ(parse(u"a b c;", true, false), "Block(Call(a ;))");
    EXPECT_EQ(m_parser->getErrors().size(), 2U);
}

TEST_F(GrammarEngine, RefusesEveryTruncationAndKeepsTheGrammarItHas) {
    const std::string whole = statementsTable();
    // Every shorter length is tried, from nothing at all to one byte less than the whole table.
    for (size_t length = 0; length < whole.size(); ++length)
        ASSERT_FALSE(load(m_grammar, whole.substr(0, length))) << length;
    EXPECT_FALSE(load(m_grammar, whole + "X"));
    EXPECT_EQ(m_grammar.getLoadError(), "Record type is not supported\n");
    // After all these failures the grammar loaded by SetUp() still parses, so a load may replace
    // the tables only once it has succeeded.
    EXPECT_EQ(parse(u"a;"), "Block(Call(a ;))");
}

TEST(GrammarTable, NoDamagedByteCrashesOrHangsAParse) {
    const std::string table = statementsTable();
    size_t refused = 0;
    for (size_t position = 0; position < table.size(); ++position) {
        for (const char value : {'\2', '\xFF'}) {
            std::string damaged = table;
            damaged[position] = value;
            CGTFile grammar;
            if (!load(grammar, damaged)) {
                ++refused;
                continue;
            }
            // A damaged table that still loads has to scan and parse to an end; what comes out is
            // not checked.
            DFA& scanner = *grammar.getScanner();
            scanner.scan(u"if a /* b */ while c d; e; end end -- f");
            grammar.getParser()->parse(scanner.getTokens(), true, false);
        }
    }
    // Two values are tried at each position, so more than half of all attempts must be refused.
    EXPECT_GT(refused, table.size());
}

TEST(GrammarGenerator, RefusesFaultyGrammars) {
    // The first rule leaves open whether n+n+n groups from the left or the right, which is the
    // conflict before the plus. In the third, a* also matches no characters, so a scanner could
    // take such a token without moving forward.
    const std::pair<const char*, const char*> cases[] = {
        {"Sum ::= Sum '+' Sum | 'n'", "conflict at the end of Sum before +"},
        {"Sum ::= Term", "Term is not defined"},
        {"Word = /a*/\nSum ::= Word", "a token matches the empty text"},
        {"Ops ::= Op\nOp ::= 'x' => \"y\"", "the translated name Op is part of Ops"},
    };
    const test::TempDir folder;
    for (const auto& [source, complaint] : cases) {
        test::writeFile(folder / "g", source);
        // The option -B keeps Python from writing bytecode files next to the tool.
        const test::Outcome outcome =
            test::run({{"/usr/bin/python3", "-B", test::sourcePath("tools/grammar/make_tables.py"), folder / "g",
                        folder / "g.cgt", folder / "g.map"}});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.errors, HasSubstr(complaint));
    }
}

}  // namespace
