#include "kesbase/db/sql/SqlText.h"

#include <algorithm>
#include <initializer_list>

#include "kesbase/db/sql/SQLParser_Light.h"
#include "kesbase/db/sql/SqlScanner.h"
#include "kesbase/foundation/text/Masking.h"

namespace kes {
namespace {

constexpr std::string_view kMaskedLiteral = "'***'";

bool isOneOf(const SqlToken& token, std::initializer_list<std::string_view> keywords) {
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](std::string_view keyword) { return token.isKeyword(keyword); });
}

/// Copies a statement while parts of it, given in ascending order, are replaced.
class Rewriter {
public:
    explicit Rewriter(std::string_view sql) : m_sql(sql) {}

    void replace(size_t offset, size_t length, std::string_view replacement) {
        m_result.append(m_sql.substr(m_copied, offset - m_copied)).append(replacement);
        m_copied = offset + length;
    }

    [[nodiscard]] std::string result() const { return m_result + std::string(m_sql.substr(m_copied)); }

private:
    std::string_view m_sql;
    std::string m_result;
    size_t m_copied = 0;
};

/// Follows the tokens of a statement to tell whether the next one stands where a table is named.
class TablePosition {
public:
    [[nodiscard]] bool expectsTable() const { return m_expectsTable; }

    void pass(const SqlToken& token) {
        if (token.isSymbol('(')) {
            m_inTableList.push_back(m_expectsTable);  // tables may be grouped: FROM (a, b)
            return;
        }
        if (token.isSymbol(')') && m_inTableList.size() > 1) {
            m_inTableList.pop_back();
        } else if (token.isKeyword("FROM")) {
            m_inTableList.back() = true;
        } else if (isOneOf(token, {"SELECT", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "SET", "RETURNING"})) {
            m_inTableList.back() = false;
        }
        m_expectsTable = isOneOf(token, {"FROM", "JOIN", "INTO", "UPDATE", "TABLE", "REFERENCES"}) ||
                         (token.isSymbol(',') && m_inTableList.back());
    }

private:
    std::vector<bool> m_inTableList{false};  ///< one entry for each open parenthesis, and one for the statement
    bool m_expectsTable = false;
};

/// True when the name, which may span several tokens such as [a], stands at the start of the text and ends with a
/// token.
bool startsWithName(std::string_view text, std::string_view name) {
    if (!text.starts_with(name)) return false;
    SqlScanner scanner(text);
    while (const SqlToken token = scanner.next()) {
        const size_t end = token.offset + token.text.size();
        if (end >= name.size()) return end == name.size();
    }
    return false;
}

std::string_view trimStatement(std::string_view statement) {
    constexpr std::string_view kPadding = "; \r\n";
    const size_t first = statement.find_first_not_of(kPadding);
    if (first == std::string_view::npos) return {};
    return statement.substr(first, statement.find_last_not_of(kPadding) - first + 1);
}

/// Blanks out literals and comments.
std::string withoutLiterals(std::string_view sql) {
    std::string result(sql);
    SqlScanner scanner(sql);
    while (const SqlToken token = scanner.next()) {
        if (token.kind == SqlTokenKind::Literal || token.kind == SqlTokenKind::Comment) {
            result.replace(token.offset, token.text.size(), token.text.size(), ' ');
        }
    }
    return result;
}

const char* keywordBeforeTable(std::string_view command) {
    if (command == "INSERT") return "INTO";
    if (command == "UPDATE") return "UPDATE";
    return command == "CREATE" || command == "DROP" ? "TABLE" : "FROM";
}

bool continuesName(const SqlToken& token) {
    constexpr std::string_view kPunctuation = ",;()";
    return token && token.kind != SqlTokenKind::Blank && kPunctuation.find(token.text) == std::string_view::npos;
}

}  // namespace

std::vector<std::string_view> splitSqlScript(std::string_view script) {
    std::vector<std::string_view> statements;
    SqlScanner scanner(script);
    for (size_t start = 0; start < script.size();) {
        SqlToken token = scanner.next();
        while (token && !token.isSymbol(';')) token = scanner.next();
        const std::string_view statement = trimStatement(script.substr(start, token.offset - start));
        if (!statement.empty()) statements.push_back(statement);
        start = token.offset + 1;
    }
    return statements;
}

bool isEmptySql(std::string_view sql) {
    SqlScanner scanner(sql);
    SqlToken token = scanner.nextSignificant();
    while (token.isSymbol(';')) token = scanner.nextSignificant();
    return !token;
}

size_t countSqlMarkers(std::string_view sql) {
    if (sql.find('?') == std::string_view::npos) return 0;
    size_t count = 0;
    SqlScanner scanner(sql);
    while (const SqlToken token = scanner.next()) {
        if (token.isSymbol('?')) ++count;
    }
    return count;
}

std::string withPlainSqlMarkers(std::string_view sql) {
    Rewriter rewriter(sql);
    SqlScanner scanner(sql);
    while (const SqlToken token = scanner.next()) {
        if (token.isSymbol(':') && sql.substr(token.offset).starts_with(":?")) rewriter.replace(token.offset, 1, "");
    }
    return rewriter.result();
}

std::optional<std::string> sqlTableName(std::string_view sql) {
    const std::string plain = withoutLiterals(sql);
    SQLParser_Light parser;
    if (!parser.parse(plain)) return std::nullopt;

    // The parser's words end at blanks, also inside quotes, and take in the punctuation that clings to them.
    const char* keyword = keywordBeforeTable(parser.getCommand());
    SqlScanner scanner(plain);
    SqlToken token = scanner.next();
    while (token && !token.isKeyword(keyword)) token = scanner.next();
    std::string name;
    for (token = scanner.nextSignificant(); continuesName(token); token = scanner.next()) name += token.text;
    return name;
}

std::string qualifySqlTable(std::string_view sql, std::string_view table, std::string_view schema) {
    const std::string prefix = std::string(schema) + '.';
    Rewriter rewriter(sql);
    SqlScanner scanner(sql);
    TablePosition position;
    bool afterDot = false;
    while (const SqlToken token = scanner.nextSignificant()) {
        const std::string_view rest = sql.substr(token.offset);
        if (!afterDot && startsWithName(rest, table)) {
            // Before a dot the name is a column's qualifier, unless a table is due: there it is a schema.
            const bool beforeDot = rest.substr(table.size()).starts_with('.');
            if (position.expectsTable() != beforeDot) rewriter.replace(token.offset, 0, prefix);
        }
        position.pass(token);
        afterDot = token.isSymbol('.');
    }
    return rewriter.result();
}

std::string maskSqlPasswords(std::string_view sql) {
    Rewriter rewriter(sql);
    SqlScanner scanner(sql);
    SqlToken previous;
    bool afterPassword = false;
    bool afterIdentifiedBy = false;
    while (const SqlToken token = scanner.nextSignificant()) {
        const bool quoted = token.kind == SqlTokenKind::Literal || token.kind == SqlTokenKind::QuotedName;
        if ((afterPassword && quoted) || (afterIdentifiedBy && !token.isKeyword("PASSWORD"))) {
            rewriter.replace(token.offset, token.text.size(), kMaskedLiteral);
        }
        const bool leadsOn = token.isSymbol('=') || token.isSymbol('(') || isOneOf(token, {"N", "E"});
        afterPassword = isOneOf(token, {"PASSWORD", "PWD"}) || (afterPassword && leadsOn);
        afterIdentifiedBy = token.isKeyword("BY") && previous.isKeyword("IDENTIFIED");
        previous = token;
    }
    return maskSecretsUtf8(rewriter.result());
}

std::string quoteSql(std::string_view text, std::string_view open, std::string_view close) {
    std::string result(open);
    for (const char c : text) result.append(close.starts_with(c) ? 2 : 1, c);
    return result.append(close);
}

std::string unquoteSql(std::string_view text) {
    constexpr std::string_view kOpeners = "'\"`[";
    constexpr std::string_view kClosers = "'\"`]";
    const size_t kind = text.size() > 1 ? kOpeners.find(text.front()) : std::string_view::npos;
    if (kind == std::string_view::npos || text.back() != kClosers[kind]) return std::string(text);

    const std::string_view inner = text.substr(1, text.size() - 2);
    std::string result;
    for (size_t i = 0; i < inner.size(); ++i) {
        result += inner[i];
        const bool unpairedQuote = inner[i] == text.back() && (++i == inner.size() || inner[i] != text.back());
        if (unpairedQuote) return std::string(text);
    }
    return result;
}

}  // namespace kes
