#pragma once

#include <memory>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/grammar/CGTFile.h"
#include "kesbase/parse/grammar/ParseTree.h"
#include "kesbase/table/CKesMemTable.h"

/// Parses texts with a compiled grammar, shows the tree as tagged text, and rewrites the text through translation
/// tables (docs/grammar-tables.md). Operations that answer false leave the reason as the last error.
/// Used by one thread at a time.
class KES_API CKesParser : public CKesObject {
public:
    CKesParser() = default;
    CKesParser(const CKesParser&) = delete;
    CKesParser& operator=(const CKesParser&) = delete;

    /// Without a callback of the caller's, the nodes are traced at level 2.
    void setTerminalCallback(TerminalCallback callback) { m_onTerminal = callback; }
    void setNonTerminalCallback(NonTerminalCallback callback) { m_onNonTerminal = callback; }
    void setCallbackUserData(void* userData) { m_userData = userData; }

    /// Tries the name as it is, then in the grammar folder.
    bool loadGrammar(const KesString& name);

    /// Appends the dump of the new tree to `xml`. A text with a bad character keeps the tree of the parse before;
    /// one with a bad structure leaves none.
    bool parse(const KesString& text, KesString& xml);

    /// The dump of the last tree, or "NULL". Names and values are not escaped. Always true.
    bool getXML(KesString& xml) const;

    /// The tokens of the last tree without anything between them. A non-terminal whose name the tables change is
    /// replaced by that changed name. Always true.
    bool getTranslation(KesString& text);

    /// Copies the rules for the images of terminals and for the names of non-terminals: in each row a text and
    /// what replaces it. Always true.
    bool addTranslationTables(const CKesMemTable& terminals, const CKesMemTable& nonTerminals);
    /// Takes the rules for non-terminals from a file with a line for each, its two texts separated by a tab, and
    /// drops those for terminals. Always true; throws KesException when the file cannot be read.
    bool addTranslationFile(const KesString& file);

private:
    bool failWith(const std::vector<ParseError>& errors);

    CGTFile m_grammar;
    std::unique_ptr<NonTerminal> m_tree;
    CKesMemTable m_terminalRules;
    CKesMemTable m_nonTerminalRules;
    TerminalCallback m_onTerminal = nullptr;
    NonTerminalCallback m_onNonTerminal = nullptr;
    void* m_userData = nullptr;
};
