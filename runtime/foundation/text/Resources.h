#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/foundation/text/CountedString.h"

/// The numbered texts of the runtime. They are written in data/resources and embedded by the build.
namespace pardo {

/// The number of a resource text. Code names each text that it uses: `constexpr TextId kTrueText{700};`.
enum class TextId : int32_t {};

/// For texts that are numbered in a row.
constexpr TextId operator+(TextId first, int offset) {
    return TextId{static_cast<int32_t>(first) + offset};
}

struct ResourceText {
    TextId id;
    std::string_view text;
};

/// Every text, in the order of the numbers.
std::span<const ResourceText> allResourceTexts();

/// Empty when there is no such text. It stays valid for the life of the process.
std::string_view resourceText(TextId id);

/// Loads a text, cut to one character less than the string's capacity.
void loadText(TextId id, CountedString& text);

/// A text with `filling`, cut to the room that is left, in place of its first "$".
CountedString fillText(TextId id, std::string_view filling);

/// The character behind the text's first backslash, in upper case; 0 when there is none.
char acceleratorLetter(TextId id);

/// The name in the "name:description" text of notation property n.
std::string_view constantCategoryText(int property);

}  // namespace pardo
