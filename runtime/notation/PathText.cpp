/*
 * Decides whether a name can be written into a path as it stands, puts escape markers around it if
 * not, and fills "$" marks in message texts. The escaped form is the one that the path parser's
 * escape scan takes apart again.
 */
#include "runtime/notation/PathText.h"

#include "runtime/foundation/core/Settings.h"

namespace pardo::paths {
namespace {

constexpr unsigned char kFirstHighByte = 128;

bool isLetterLike(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= kFirstHighByte || c == '#' || c == '$' ||
           c == '?' || c == '_';
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// An empty name is not plain. Neither is "a.b", since a dot is not among the accepted bytes, nor
// "1a", whose leading digit would make the parser read a number.
bool isPlainName(std::string_view name) {
    if (name.empty() || name.front() == '$' || name.front() == ' ' || name.back() == ' ') return false;
    for (const char c : name) {
        // Where char is signed, bytes from 128 are negative and would fail the high-byte test
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (!isLetterLike(byte) && !isDigit(byte) && byte != ' ') return false;
    }
    return !(name.size() > 1 && isDigit(static_cast<unsigned char>(name[0])) &&
             isLetterLike(static_cast<unsigned char>(name[1])));
}

std::string escapeNameIfNeeded(std::string_view name) {
    if (isPlainName(name)) return std::string(name);
    const std::string_view marker = settings().nameEscapeMarker.view();
    std::string escaped(marker);
    escaped += name;
    escaped += marker;
    return escaped;
}

std::string fillMarks(std::string_view text, std::initializer_list<std::string_view> fillings) {
    std::string filled(text);
    size_t from = 0;
    for (const std::string_view filling : fillings) {
        const size_t mark = filled.find('$', from);
        if (mark == std::string::npos) break;
        filled.replace(mark, 1, filling);
        // Continues behind the inserted text, so a "$" inside a filling is not filled in turn: "$
        // to $" with "$1" and "2" gives "$1 to 2".
        from = mark + filling.size();
    }
    return filled;
}

}  // namespace pardo::paths
