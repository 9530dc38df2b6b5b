/*
 * Small text helpers: upper-casing, reading fixed-size fields, and splitting the resource text
 * that lists the SQL functions.
 */
#include "runtime/sql/SqlText.h"

#include <algorithm>
#include <cstring>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo::sql {

std::string upperCopy(std::string_view text) {
    std::string result(text);
    for (char& character : result) character = upperChar(character);
    return result;
}

std::string_view fieldText(const char* field, size_t size) {
    return {field, strnlen(field, size)};
}

std::vector<std::string_view> sqlFunctionNames() {
    constexpr TextId kNames{3352};
    constexpr char kSeparator = '$';
    std::vector<std::string_view> names;
    std::string_view rest = resourceText(kNames);
    while (!rest.empty()) {
        // A missing separator is clamped to the end of the text, which ends the loop after the
        // last name. Empty parts are skipped, so A$$B gives A and B. The views point into the
        // resource text, not into copies.
        const size_t end = std::min(rest.find(kSeparator), rest.size());
        if (end > 0) names.push_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}

}  // namespace pardo::sql
