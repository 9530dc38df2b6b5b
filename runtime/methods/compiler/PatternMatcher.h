#pragma once

#include <optional>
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

/// A type as the line text writes it: its name and detail, and for text and binary their length. A name alone stands
/// for the first type that has it. The library's own date formats count; it may be null.
std::optional<TypeDesc> typeNamed(std::string_view text, const Library* library);

}  // namespace pardo
