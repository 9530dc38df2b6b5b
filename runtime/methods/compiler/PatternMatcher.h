#pragma once

#include <string_view>
#include <vector>

#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/compiler/LineWords.h"
#include "runtime/methods/compiler/SyntaxPattern.h"

namespace pardo {

/// Whether a line's text fits a command's pattern, and the first converter error met while trying.
struct LineMatch {
    bool matched = false;
    TextFault fault;
};

/// Matches the text behind the command's name (from word `firstWord` of its words) against the pattern, backtracking
/// over the words each field takes. When it fits, the line holds the fields, and declared variables have been added.
LineMatch matchSyntaxPattern(CompileContext& context, const CommandLayout& layout, const SyntaxPattern& pattern,
                             std::string_view text, const std::vector<Word>& words, size_t firstWord,
                             EditableCommandLine& line);

}  // namespace pardo
