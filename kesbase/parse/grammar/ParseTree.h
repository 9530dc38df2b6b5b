#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kesbase/foundation/Export.h"

enum class SymbolClass : int32_t { NonTerminal = 0, Terminal = 1 };

/// A node of a parse tree. `symbolClass` tells which of the two derived classes it is.
struct KES_API Symbol {
    explicit Symbol(SymbolClass nodeClass) : symbolClass(nodeClass) {}
    Symbol(const Symbol&) = default;
    Symbol& operator=(const Symbol&) = default;
    virtual ~Symbol() = default;

    SymbolClass symbolClass;
    std::u16string name;
    uint16_t symbolIndex = 0;
    uint16_t state = 0;  ///< the parser's state after the symbol was pushed
    uint32_t line = 0;
    uint32_t column = 0;
    bool trimmed = false;  ///< gives way to its only child when it becomes a child itself
};

/// A token of the parsed text.
struct KES_API Terminal : Symbol {
    Terminal() : Symbol(SymbolClass::Terminal) {}

    std::u16string image;  ///< the characters as they stand in the text
};

/// The application of one rule. It owns its children; a tree of any depth can be destroyed.
struct KES_API NonTerminal : Symbol {
    NonTerminal() : Symbol(SymbolClass::NonTerminal) {}
    NonTerminal(const NonTerminal&) = delete;
    NonTerminal& operator=(const NonTerminal&) = delete;
    ~NonTerminal() override;

    std::vector<std::unique_ptr<Symbol>> children;
};

/// Told of a node right after it was made, before it has a parent.
using TerminalCallback = void (*)(Terminal*, void* userData);
using NonTerminalCallback = void (*)(NonTerminal*, void* userData);
