#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"

/// What the readers of method text share: the words of a line and the simplest tests of a text.
namespace pardo {

/// A word of a line: where it starts and ends.
struct Word {
    size_t start;
    size_t end;
};

/// The words as nextWord() finds them.
std::vector<Word> wordsOf(std::string_view text);
/// The text when it is a whole number and nothing else.
std::optional<int32_t> wholeNumber(std::string_view text);
bool enclosedIn(std::string_view text, char open, char close);

/// Stores the comment of a line, as the inbound character map has it.
void setLineComment(EditableCommandLine& line, std::string_view comment);

inline constexpr uint8_t kPlainTextKind = kindByte(ParameterKind::PlainText);
inline constexpr uint8_t kNameTextKind = kindByte(ParameterKind::NameText);

}  // namespace pardo
