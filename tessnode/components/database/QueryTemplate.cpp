/*
 * Splits a query once at its placeholders and then builds a finished text for each value. The
 * constructor uses a SQL scanner to note for each place whether it lies in a literal, and fill()
 * treats the value according to that note. In k = '[Lookup]' the quotes belong to the fixed text,
 * so O'Brien gives k = 'O''Brien'.
 */
#include "tessnode/components/database/QueryTemplate.h"

#include <cstddef>
#include <utility>

#include "kesbase/db/sql/SqlScanner.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Numbers.h"
#include "platform/Ascii.h"

namespace QRNClasses {
namespace {

bool escapesWithBackslash(const KesString& databaseSystem) {
    return databaseSystem.equalsIgnoreCase("MySQL") || databaseSystem.equalsIgnoreCase("MariaDB");
}

void appendEscaped(std::string_view value, bool backslashToo, std::string& sql) {
    for (const char character : value) {
        // Where a backslash escapes, doubling only the quote would turn \' into \'', whose second
        // quote ends the literal.
        if (character == '\'' || (backslashToo && character == '\\')) sql += character;
        sql += character;
    }
}

}  // namespace

QueryTemplate::QueryTemplate(const KesString& query, std::string_view placeholder, const KesString& databaseSystem)
    : m_placeholder(placeholder) {
    const std::string sql = query.toUtf8();
    kes::SqlScanner scanner(sql);
    kes::SqlToken previous;
    kes::SqlToken token;
    size_t copied = 0;
    // The scanner moves forward along with the matches until a token reaches past the match. The
    // token before it is kept because a literal's prefix E stands there.
    for (size_t at = sql.find(placeholder); at != std::string::npos; at = sql.find(placeholder, at + 1)) {
        while (token.offset + token.text.size() <= at) previous = std::exchange(token, scanner.next());
        // The copy position stays put, so the comment goes unchanged, placeholder included, into
        // the next gap's text or the tail.
        if (token.kind == kes::SqlTokenKind::Comment) continue;

        Context context = Context::Bare;
        if (token.kind == kes::SqlTokenKind::Literal) {
            const bool hasBackslashes = previous.isKeyword("E") || escapesWithBackslash(databaseSystem);
            context = hasBackslashes ? Context::LiteralWithBackslashes : Context::Literal;
        }
        m_gaps.push_back({sql.substr(copied, at - copied), context});
        copied = at + placeholder.size();
    }
    m_tail = sql.substr(copied);
}

KesString QueryTemplate::fill(std::string_view value) const {
    std::string sql;
    for (const Gap& gap : m_gaps) {
        sql += gap.textBefore;
        // In a bare place an empty value adds nothing and does not throw.
        if (gap.context != Context::Bare) {
            appendEscaped(value, gap.context == Context::LiteralWithBackslashes, sql);
        } else if (!value.empty()) {
            appendNumber(value, sql);
        }
    }
    return KesString::fromUtf8(sql + m_tail);
}

void QueryTemplate::appendNumber(std::string_view value, std::string& sql) const {
    // Surrounding blanks are dropped: " 42 " is added as 42, while "abc" throws.
    const std::string_view number = platform::ascii::trim(value);
    if (!kes::parseDouble(number)) {
        KES_THROW("'%s' is not a number. For other values, put %s between single quotes in the query.",
                  KesString::fromUtf8(value), KesString::fromUtf8(m_placeholder));
    }
    if (sql.ends_with('-')) sql += ' ';  // a second minus would begin a comment
    sql += number;
}

}  // namespace QRNClasses
