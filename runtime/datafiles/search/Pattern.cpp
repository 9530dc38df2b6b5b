/*
 * Matches a text by pinning what stands before the first run to the start of the text and what
 * follows the last run to its end, then looking for the pieces between them from left to right.
 * Both functions read no more than the first 255 characters of a pattern, so that the prefix
 * agrees with the match.
 */
#include "runtime/datafiles/search/Pattern.h"

#include <algorithm>

namespace pardo {
namespace {

constexpr char kAnyRun = '%';
constexpr char kAnyCharacter = '_';
constexpr size_t kLongestPattern = 255;

bool fits(char wanted, char character) {
    return wanted == kAnyCharacter || wanted == character;
}

}  // namespace

bool matchPattern(std::string_view pattern, std::string_view text) {
    pattern = pattern.substr(0, kLongestPattern);
    if (text.empty()) return pattern.size() == 1 && pattern.front() == kAnyRun;
    const size_t firstRun = pattern.find(kAnyRun);
    if (firstRun == std::string_view::npos) return std::ranges::equal(pattern, text, fits);

    const std::string_view head = pattern.substr(0, firstRun);
    const std::string_view tail = pattern.substr(pattern.rfind(kAnyRun) + 1);
    // Head and tail may not share characters: "ab%ba" needs at least four, so "aba" fails.
    if (head.size() + tail.size() > text.size() || !std::ranges::equal(head, text.substr(0, head.size()), fits) ||
        !std::ranges::equal(tail, text.substr(text.size() - tail.size()), fits)) {
        return false;
    }
    // Between the two ends, the first place where a piece fits leaves the most room for the rest.
    text = text.substr(head.size(), text.size() - head.size() - tail.size());
    for (pattern = pattern.substr(firstRun + 1, pattern.size() - firstRun - 1 - tail.size()); !pattern.empty();) {
        const std::string_view piece = pattern.substr(0, pattern.find(kAnyRun));
        // Takes the run away with its piece. There is one to take, since what is left here ends in
        // a run: "a%b%c" leaves "b%".
        pattern.remove_prefix(piece.size() + 1);
        const auto place = std::search(text.begin(), text.end(), piece.begin(), piece.end(),
                                       [](char character, char wanted) { return fits(wanted, character); });
        // An empty piece, as from "%%", is found at the start, which is also the end once no text
        // is left.
        if (place == text.end() && !piece.empty()) return false;
        text.remove_prefix(place - text.begin() + piece.size());
    }
    return true;
}

std::string_view patternPrefix(std::string_view pattern) {
    return pattern.substr(0, std::min({pattern.find(kAnyRun), pattern.find(kAnyCharacter), kLongestPattern}));
}

}  // namespace pardo
