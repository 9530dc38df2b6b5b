#pragma once

#include <cstddef>
#include <string_view>

#include "kesbase/foundation/Export.h"

namespace kes {

enum class SqlTokenKind {
    End,
    Blank,       ///< a run of white space
    Comment,     ///< from "--" to the end of the line, or a block comment
    Word,        ///< a keyword, a bare identifier or digits
    Literal,     ///< '...'
    QuotedName,  ///< "..."
    Symbol,      ///< any other single character
};

struct SqlToken {
    SqlTokenKind kind = SqlTokenKind::End;
    std::string_view text;
    size_t offset = 0;

    explicit operator bool() const { return kind != SqlTokenKind::End; }
    [[nodiscard]] bool isSymbol(char symbol) const { return kind == SqlTokenKind::Symbol && text.front() == symbol; }
    /// Compares without regard to case.
    [[nodiscard]] KES_API bool isKeyword(std::string_view keyword) const;
};

/// Cuts UTF-8 SQL text into the few kinds of token that all dialects agree on, so that whoever looks for a separator,
/// a marker or a name never finds one inside a literal, a quoted name or a comment. The tokens cover the text without
/// gaps; a quote or comment that is never closed runs to the end. The text must outlive the scanner and its tokens.
class KES_API SqlScanner {
public:
    explicit SqlScanner(std::string_view sql) : m_sql(sql) {}

    SqlToken next();
    /// The next token that is neither blank nor a comment.
    SqlToken nextSignificant();

private:
    std::string_view m_sql;
    size_t m_position = 0;
};

}  // namespace kes
