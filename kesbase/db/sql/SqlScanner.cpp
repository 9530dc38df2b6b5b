#include "kesbase/db/sql/SqlScanner.h"

#include <algorithm>
#include <utility>

#include "platform/Ascii.h"

namespace kes {
namespace {

constexpr unsigned char kFirstNonAscii = 0x80;

bool isWordCharacter(char c) {
    return platform::ascii::isLetterOrDigit(c) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= kFirstNonAscii;
}

bool isBlank(char c) {
    return platform::ascii::isSpace(c);
}

size_t runLength(std::string_view text, bool (*belongs)(char)) {
    return static_cast<size_t>(std::find_if_not(text.begin(), text.end(), belongs) - text.begin());
}

size_t lengthThrough(std::string_view text, std::string_view closer, size_t from) {
    const size_t found = text.find(closer, from);
    return found == std::string_view::npos ? text.size() : found + closer.size();
}

/// A doubled quote stands for the quote itself and does not end the token.
size_t quotedLength(std::string_view text) {
    const std::string_view quote = text.substr(0, 1);
    size_t length = 0;
    while (text.substr(length).starts_with(quote)) {
        length = lengthThrough(text, quote, length + 1);
    }
    return length;
}

std::pair<SqlTokenKind, size_t> classify(std::string_view text) {
    constexpr size_t kCommentOpenerLength = 2;
    const char first = text.front();
    if (isWordCharacter(first)) return {SqlTokenKind::Word, runLength(text, isWordCharacter)};
    if (isBlank(first)) return {SqlTokenKind::Blank, runLength(text, isBlank)};
    if (first == '\'') return {SqlTokenKind::Literal, quotedLength(text)};
    if (first == '"') return {SqlTokenKind::QuotedName, quotedLength(text)};
    if (text.starts_with("--")) return {SqlTokenKind::Comment, std::min(text.find_first_of("\r\n"), text.size())};
    if (text.starts_with("/*")) return {SqlTokenKind::Comment, lengthThrough(text, "*/", kCommentOpenerLength)};
    return {SqlTokenKind::Symbol, 1};
}

}  // namespace

bool SqlToken::isKeyword(std::string_view keyword) const {
    return kind == SqlTokenKind::Word && platform::ascii::equalsNoCase(text, keyword);
}

SqlToken SqlScanner::next() {
    const std::string_view rest = m_sql.substr(m_position);
    if (rest.empty()) return {SqlTokenKind::End, rest, m_position};
    const auto [kind, length] = classify(rest);
    const SqlToken token{kind, rest.substr(0, length), m_position};
    m_position += length;
    return token;
}

SqlToken SqlScanner::nextSignificant() {
    SqlToken token = next();
    while (token.kind == SqlTokenKind::Blank || token.kind == SqlTokenKind::Comment) token = next();
    return token;
}

}  // namespace kes
