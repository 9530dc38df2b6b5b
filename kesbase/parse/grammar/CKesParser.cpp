/*
 * Runs a text through a loaded grammar and renders the resulting tree as XML or as a translation.
 * loadGrammar() must succeed before parse(), which scans, parses and keeps the tree in m_tree;
 * getXML() and getTranslation() then send different visitors through that tree with walk(). The
 * translation also uses the two rule tables set beforehand by the addTranslation functions.
 * Failures of loading and parsing are reported through setError().
 */
#include "kesbase/parse/grammar/CKesParser.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/parse/grammar/ErrorReporter.h"
#include "kesbase/transport/file/CKesFile.h"
#include "platform/Path.h"

namespace {

enum RuleColumn : size_t { SearchColumn, ReplacementColumn };

// Stands in when the caller has set no terminal callback, so the parser is given one in either
// case.
void traceTerminal(Terminal* terminal, void* /*userData*/) {
    KES_TRACE(2, "Terminal Callback: %s", terminal->name);
}

void traceNonTerminal(NonTerminal* nonTerminal, void* /*userData*/) {
    KES_TRACE(2, "NonTerminal Callback: %s", nonTerminal->name);
}

/// Visits a tree in the order of its text, without recursion. The visitor's enter(node, depth) answers whether to go
/// on to the node's children and then to leave(node, depth); visit(terminal, depth) sees the tokens.
template <class Visitor>
void walk(const NonTerminal& root, Visitor& visitor) {
    struct Position {
        const NonTerminal* node;
        size_t nextChild;
    };
    // Holds one entry for each open node, so its size is the depth of the current node's children:
    // with only the root open, children are at depth 1 and the root is left at depth 0.
    std::vector<Position> path;
    if (visitor.enter(root, 0)) path.push_back({&root, 0});
    while (!path.empty()) {
        Position& position = path.back();
        if (position.nextChild == position.node->children.size()) {
            // Must come before the pop, since `position` refers into `path`.
            visitor.leave(*position.node, path.size() - 1);
            path.pop_back();
            continue;
        }
        // The index moves on before a child is pushed: push_back may reallocate `path` and leave
        // `position` dangling.
        const Symbol& child = *position.node->children[position.nextChild++];
        // A child is either a non-terminal or a terminal; the reference cast throws std::bad_cast
        // for any other kind.
        if (const auto* inner = dynamic_cast<const NonTerminal*>(&child); !inner)
            visitor.visit(dynamic_cast<const Terminal&>(child), path.size());
        else if (visitor.enter(*inner, path.size()))
            path.push_back({inner, 0});
    }
}

// Writes a start and an end tag for each non-terminal and a symbol and value pair for each token,
// one tab per level of depth.
struct TreeDump {
    bool enter(const NonTerminal& node, size_t depth) {
        addLine(depth, u"<" + tagOf(node) + u">");
        return true;
    }
    void leave(const NonTerminal& node, size_t depth) { addLine(depth, u"</" + tagOf(node) + u">"); }
    void visit(const Terminal& token, size_t depth) {
        addLine(depth, u"<symbol>" + token.name + u"</symbol>");
        addLine(depth, u"<value>" + token.image + u"</value>");
    }

    static std::u16string tagOf(const NonTerminal& node) {
        std::u16string tag = node.name;
        // An XML name cannot contain spaces: "Statement List" gives the tag "Statement_List".
        std::replace(tag.begin(), tag.end(), u' ', u'_');
        return tag;
    }
    void addLine(size_t depth, const std::u16string& line) { text.append(depth, u'\t').append(line).push_back(u'\r'); }

    std::u16string text;
};

// Builds the translated text. A non-terminal whose name is changed by the rules is replaced as a
// whole by the new name; the others are descended into, and their tokens are translated one by
// one.
struct Translation {
    bool enter(const NonTerminal& node, size_t /*depth*/) {
        const KesString name = apply(nonTerminalRules, node.name);
        // An unchanged name means that no rule took effect, so the children decide. A rule that
        // replaces a name by itself counts as none.
        if (name == node.name) return true;
        text += name.toUtf16();
        return false;
    }
    void leave(const NonTerminal& /*node*/, size_t /*depth*/) {}
    void visit(const Terminal& token, size_t /*depth*/) { text += apply(terminalRules, token.image).toUtf16(); }

    static KesString apply(CKesMemTable& rules, const KesString& original) {
        KesString changed = original;
        // Rules work in row order on the result of the rows before: with a to b followed by b to
        // c, "a" ends as "c", and in the opposite order as "b".
        for (size_t row = 0; row < rules.getRowCount(); ++row) {
            const KesString search = rules.getKesStringValue(SearchColumn, row);
            const KesString replacement = rules.getKesStringValue(ReplacementColumn, row);
            KES_TRACE(5, "Replace %s with %s in %s", search, replacement, changed);
            changed.replace(search, replacement);
        }
        KES_TRACE(5, "Before '%s' and after '%s'", original, changed);
        return changed;
    }

    CKesMemTable& terminalRules;
    CKesMemTable& nonTerminalRules;
    std::u16string text;
};

/// Callers that work in bytes get bytes for as long as the text allows it.
KesString narrowest(const std::u16string& text) {
    return KesString::fromUtf8(kes::toUtf8(text));
}

}  // namespace

bool CKesParser::loadGrammar(const KesString& name) {
    try {
        const std::filesystem::path path = platform::toPath(name.toUtf8());
        if (m_grammar.load(path)) {
            KES_TRACE(2, "Grammar loaded succesfully");
            return true;
        }
        // The name is first tried as given and then looked up in the grammar folder.
        const std::filesystem::path shipped = kes::findFile(kes::Folder::Grammar, path.native());
        if (std::filesystem::exists(shipped) && m_grammar.load(shipped)) return true;
        // Tells of the last attempt: the shipped file's error if that file exists, otherwise the
        // error for the name as given.
        setError(m_grammar.getLoadError().c_str());
    } catch (const std::system_error& failure) {
        setError(KesString::fromUtf8(failure.what()));
    }
    KES_TRACE(2, "error loading file");
    return false;
}

bool CKesParser::parse(const KesString& text, KesString& xml) {
    clearError();
    DFA* scanner = m_grammar.getScanner();
    if (!scanner) {
        setError("No grammar is loaded.");
        return false;
    }
    // Returns before m_tree is assigned, so after a scan error the tree of the previous parse is
    // still there; a parse error clears it.
    if (!scanner->scan(text.toUtf16())) return failWith(scanner->getErrors());

    // Not null here, because getScanner() has just shown that tables are loaded.
    LALR& parser = *m_grammar.getParser();
    parser.setTerminalCallback(m_onTerminal ? m_onTerminal : traceTerminal);
    parser.setNonTerminalCallback(m_onNonTerminal ? m_onNonTerminal : traceNonTerminal);
    parser.setUserData(m_userData);
    m_tree = parser.parse(scanner->getTokens(), /*trimReductions=*/true, /*stopAtError=*/true);
    if (!m_tree) return failWith(parser.getErrors());

    KesString dump;
    // getXML() overwrites its argument, so it gets a local string and not the caller's `xml`.
    getXML(dump);
    xml << dump;
    return true;
}

bool CKesParser::failWith(const std::vector<ParseError>& errors) {
    // Gives a failure without any recorded error a text of its own; otherwise the messages are
    // joined in order.
    std::string text = errors.empty() ? "Internal Error!!\n" : "";
    for (const ParseError& error : errors) text += SimpleErrorRep().composeErrorMessage(error);
    setError(KesString(text));
    return false;
}

bool CKesParser::getXML(KesString& xml) const {
    TreeDump dump;
    if (m_tree) walk(*m_tree, dump);
    // Without a tree the text is "NULL", and the answer is still true.
    xml = m_tree ? narrowest(dump.text) : KesString("NULL");
    return true;
}

bool CKesParser::getTranslation(KesString& text) {
    // The initialisers follow the order of the members; both have the same type, so a swap would
    // compile unnoticed.
    Translation translation{m_terminalRules, m_nonTerminalRules};
    if (m_tree) walk(*m_tree, translation);
    text = narrowest(translation.text);
    return true;
}

bool CKesParser::addTranslationTables(const CKesMemTable& terminals, const CKesMemTable& nonTerminals) {
    m_terminalRules.assign(&terminals);
    m_nonTerminalRules.assign(&nonTerminals);
    return true;
}

bool CKesParser::addTranslationFile(const KesString& file) {
    CKesMemTable rules;
    CKesFile source;
    source.open(file, eFileMode::Read);
    source.readDelimitedList(rules, 0, "\t", "\n");
    // The file has rules for non-terminals only, a search text and its replacement separated by a
    // tab on each line. The empty first table also replaces earlier terminal rules, so tokens then
    // pass unchanged.
    return addTranslationTables(CKesMemTable(), rules);
}
