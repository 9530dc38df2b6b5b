#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

/// The keywords of command options: each has a code from 0 to 49 and its spellings in resource text 22100 + code,
/// separated by "$", with "$$" before the keyword's short spelling. The method compiler stores options by these
/// codes, and the commands that take options read them by code.
namespace pardo {

inline constexpr int kLastOptionKeyword = 49;

/// Where the walk over every spelling has got to: a place in the keyword table and a place in that keyword's text.
struct OptionKeywordIterator {
    size_t entry = 0;
    size_t position = 0;
};

/// The keyword's first spelling, or with `shortForm` its short one; empty for a code outside 0 to 49.
std::string_view optionKeywordSpelling(int code, bool shortForm = false);

/// The next spelling: the next one of the current keyword, then the first of the next keyword in the table's order,
/// passing over keywords without spellings (and, with `optionsOnly`, those that are not option keywords). False at
/// the end of the table. `code` gets the keyword's code.
bool nextOptionKeywordSpelling(OptionKeywordIterator& at, std::string_view& spelling, int& code, bool optionsOnly);

constexpr bool isOptionKeyword(int code) {
    return (code >= 1 && code <= 4) || (code >= 10 && code <= 29);
}
constexpr bool optionKeywordNeedsValue(int code) {
    return code >= 20 && code <= 29;
}
constexpr bool optionKeywordTakesValue(int code) {
    return (code >= 1 && code <= 4) || (code >= 10 && code <= 15) || (code >= 19 && code <= 21) ||
           (code >= 23 && code <= 29);
}

/// The option keyword that a text begins with, in any case: the first spelling in the table's order that it
/// begins with, and that spelling's length.
struct OptionKeywordMatch {
    uint8_t code = 0;
    size_t length = 0;
};
std::optional<OptionKeywordMatch> matchOptionKeyword(std::string_view text);

}  // namespace pardo
