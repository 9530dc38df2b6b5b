#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What a grammar says about itself.
struct GrammarInfo {
    std::u16string name;
    std::u16string version;
    std::u16string author;
    std::u16string about;
};

/// The role of a symbol. A table may hold other values; they have no special meaning.
enum class SymbolKind : uint16_t {
    NonTerminal = 0,
    Terminal = 1,
    Whitespace = 2,
    EndOfInput = 3,
    CommentStart = 4,
    CommentEnd = 5,
    CommentLine = 6,
};

struct SymbolEntry {
    std::u16string name;
    SymbolKind kind = SymbolKind::NonTerminal;
};

/// head := symbols
struct GrammarRule {
    uint16_t head = 0;
    std::vector<uint16_t> symbols;
};

struct DFAEdge {
    uint16_t characterSet = 0;
    uint16_t target = 0;
};

struct DFAState {
    bool accepting = false;
    uint16_t acceptSymbol = 0;
    std::vector<DFAEdge> edges;
};

enum class LALRActionKind : uint16_t { Shift = 1, Reduce = 2, Goto = 3, Accept = 4 };

struct LALRAction {
    uint16_t symbol = 0;
    LALRActionKind action = LALRActionKind::Accept;
    uint16_t target = 0;  ///< a rule for Reduce, else a state
};

struct LALRState {
    std::vector<LALRAction> actions;
};

/// A compiled grammar in memory: everything that the scanner and the parser run on.
/// In tables that were read from a file every index names an existing entry.
struct GrammarTables {
    static constexpr uint16_t kEndOfInputSymbol = 0;

    std::u16string header;
    GrammarInfo info;
    bool caseSensitive = false;
    uint16_t startSymbol = 0;
    uint16_t initialDFAState = 0;
    uint16_t initialLALRState = 0;
    std::vector<std::u16string> characterSets;  ///< each in ascending order
    std::vector<SymbolEntry> symbols;
    std::vector<GrammarRule> rules;
    std::vector<DFAState> dfaStates;
    std::vector<LALRState> lalrStates;
};
