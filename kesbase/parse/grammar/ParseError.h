#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kesbase/parse/grammar/ParseTree.h"

enum class ParseErrorType : int32_t { Parser = 0, Scanner = 1 };

enum class ParseErrorValue : int32_t { CommentNotClosed = 0, NoTokenMatches = 1, UnexpectedToken = 2 };

/// One error of the scanner or the parser. Symbols are copies without children, so a record outlives the tree.
struct ParseError {
    ParseErrorType type = ParseErrorType::Parser;
    ParseErrorValue value = ParseErrorValue::UnexpectedToken;
    uint32_t line = 0;
    uint32_t column = 0;

    // Parser errors only:
    std::optional<Symbol> lastReduction;
    std::vector<std::u16string> expected;  ///< the terminals that would have been accepted
    std::vector<Symbol> traceback;         ///< the parser's stack, top first
    Terminal lastTerminal;                 ///< the token at which the parser stopped
};
