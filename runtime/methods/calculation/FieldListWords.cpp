/*
 * Finds the place of a word in one resource text, and the word at a place; the entries there are
 * separated by "$". A lookup by text normalises both the given text and each listed word before
 * comparing, so case, blanks and quotes make no difference. An unused place between two separators
 * still takes up its number.
 */
#include "runtime/methods/calculation/FieldListWords.h"

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo::field_list {
namespace {

constexpr TextId kWords{3340};
constexpr char kWordSeparator = '$';
constexpr size_t kLongestWord = 15;

std::string normalised(std::string_view text) {
    std::string word;
    for (const char character : text) {
        // The cast keeps characters above 127 from being dropped as control characters where char
        // is signed.
        if (static_cast<uint8_t>(character) <= ' ' || character == '\'' || character == '"') continue;
        if (word.size() < kLongestWord) word += upperChar(character);
    }
    return word;
}

/// Word n of the text, from 1; empty past the last and where a place is unused.
std::string_view wordAt(int number) {
    std::string_view words = resourceText(kWords);
    for (int place = 1; place < number; ++place) {
        const size_t separator = words.find(kWordSeparator);
        if (separator == std::string_view::npos) return {};
        words.remove_prefix(separator + 1);
    }
    return words.substr(0, words.find(kWordSeparator));
}

}  // namespace

std::optional<int> fieldListWordNumber(std::string_view text) {
    const std::string word = normalised(text);
    // An empty word would equal an unused place, which normalises to nothing as well.
    if (word.empty()) return std::nullopt;
    std::string_view words = resourceText(kWords);
    for (int number = 1;; ++number) {
        const size_t separator = words.find(kWordSeparator);
        if (sameText(normalised(words.substr(0, separator)), word, true)) return number;
        if (separator == std::string_view::npos) return std::nullopt;
        words.remove_prefix(separator + 1);
    }
}

std::string quotedFieldListWord(int number) {
    return "'" + normalised(wordAt(number)) + "'";
}

std::string_view fieldListWord(int number) {
    return wordAt(number);
}

}  // namespace pardo::field_list
