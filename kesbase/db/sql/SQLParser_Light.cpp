#include "kesbase/db/sql/SQLParser_Light.h"

#include <algorithm>
#include <charconv>

#include "platform/Ascii.h"

namespace {

/// The non-empty pieces between the separators.
std::vector<std::string> splitAtChar(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    for (size_t start = 0; (start = text.find_first_not_of(separators, start)) != std::string_view::npos;) {
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        pieces.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string withoutMarkers(std::string word, std::initializer_list<std::string_view> markers) {
    word = replaced(std::move(word), ",", " ");
    for (const std::string_view marker : markers) word = replaced(std::move(word), marker, "");
    return word;
}

size_t leadingNumber(std::string_view word) {
    word = platform::ascii::trim(word);
    size_t number = 0;
    std::from_chars(word.data(), word.data() + word.size(), number);
    return number;
}

}  // namespace

bool SQLParser_Light::parse(std::string_view statement) {
    m_tokens = splitAtChar(replaced(std::string(statement), "(", " ("), " \t\r\n");
    m_command = platform::ascii::upper(getTokenByNumber(0));
    if (m_command == "SELECT" || m_command == "DELETE") return parseSelect();
    if (m_command == "INSERT") return parseTableAfter("INTO");
    if (m_command == "UPDATE") return parseUpdate();
    if (m_command == "CREATE" || m_command == "DROP") return parseTableAfter("TABLE");
    return false;
}

std::optional<size_t> SQLParser_Light::getNumberOfToken(std::string_view keyword) const {
    for (size_t position = 0; position < m_tokens.size(); ++position) {
        if (platform::ascii::equalsNoCase(m_tokens[position], keyword)) return position;
    }
    return std::nullopt;
}

std::string SQLParser_Light::getTokenByNumber(size_t position) const {
    return position < m_tokens.size() ? m_tokens[position] : std::string();
}

size_t SQLParser_Light::positionOrEnd(std::string_view keyword) const {
    return getNumberOfToken(keyword).value_or(m_tokens.size());
}

std::string SQLParser_Light::joinTokens(size_t first, size_t end) const {
    std::string text;
    for (size_t position = first; position < end; ++position) text += m_tokens[position];
    return text;
}

std::string SQLParser_Light::withoutTablePrefix(std::string_view word) const {
    const std::string prefix = m_table + '.';
    while (word.starts_with(prefix)) word.remove_prefix(prefix.size());
    return std::string(word);
}

bool SQLParser_Light::parseTableAfter(std::string_view keyword) {
    const std::optional<size_t> position = getNumberOfToken(keyword);
    if (!position) {
        m_errorText = "Keyword " + std::string(keyword) + " missing.";
        return false;
    }
    m_table = getTokenByNumber(*position + 1);
    return true;
}

bool SQLParser_Light::parseSelect() {
    if (!parseTableAfter("FROM")) return false;
    for (const std::string& column : splitAtChar(joinTokens(1, positionOrEnd("FROM")), ",")) {
        m_selectColumns.push_back(withoutTablePrefix(column));
    }
    m_whereText.clear();
    const size_t end = positionOrEnd("ORDER");
    for (size_t position = positionOrEnd("WHERE") + 1; position < end; ++position) {
        addWhereWord(withoutMarkers(withoutTablePrefix(m_tokens[position]), {"=?", "=:?"}));
    }
    return parseOrder();
}

bool SQLParser_Light::parseOrder() {
    const size_t by = positionOrEnd("ORDER") + 1;
    if (by < m_tokens.size() && !platform::ascii::equalsNoCase(m_tokens[by], "BY")) {
        m_errorText = "Missing BY keyword.";
        return false;
    }
    for (size_t position = by + 1; position < m_tokens.size(); ++position) {
        const std::string item = withoutTablePrefix(replaced(m_tokens[position], ",", " "));
        const size_t number = leadingNumber(item);
        m_orderColumns.push_back(number > 0 && number <= m_selectColumns.size() ? m_selectColumns[number - 1] : item);
    }
    return true;
}

bool SQLParser_Light::parseUpdate() {
    m_table = getTokenByNumber(1);
    for (const std::string& assignment :
         splitAtChar(joinTokens(positionOrEnd("SET") + 1, positionOrEnd("WHERE")), ",")) {
        Words sides = splitAtChar(assignment, "=");
        sides.resize(2);
        m_updateColumns.push_back(sides.front());
        m_updateValues.push_back(sides.back());
    }
    parseWhere();
    return true;
}

void SQLParser_Light::parseWhere() {
    const size_t end = std::min({positionOrEnd("GROUP"), positionOrEnd("HAVING"), positionOrEnd("ORDER")});
    for (size_t position = positionOrEnd("WHERE") + 1; position < end; ++position) {
        const std::string word = withoutMarkers(m_tokens[position], {"=?", "= ?", "=:?", "=  ?", "= :?", "=  :?"});
        addWhereWord(std::string(platform::ascii::trim(word)));
    }
}

void SQLParser_Light::addWhereWord(const std::string& word) {
    if (word != "and" && word != "AND") m_whereColumns.push_back(word);
    m_whereText += ' ' + word;
}
