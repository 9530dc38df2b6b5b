#include "tessnode/components/script/RowRule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

namespace QRNClasses {
namespace {

/// Names that read nothing but their arguments, and words of the language that change nothing.
constexpr std::string_view kHarmlessNames[] = {
    "Math",   "String", "Number",    "parseInt", "parseFloat", "isNaN",  "isFinite", "true",
    "false",  "null",   "undefined", "NaN",      "Infinity",   "typeof", "in",       "instanceof",
    "uLTrim", "uRTrim", "uReplace",  "uMatches", "isNumber",   "toHex",
};

/// Members that lead from any value to the functions that build code or change objects, such as a global's.
constexpr std::string_view kOpeningMembers[] = {"constructor", "__proto__", "__defineGetter__", "__defineSetter__"};

/// Operators that change a variable, and marks that begin a statement, a block, a function or a comment.
constexpr std::string_view kChangingMarks[] = {
    ">>>=", "**=", "<<=", ">>=", "&&=", "||=", "?\?=", "+=", "-=", "*=", "/=", "%=", "&=",
    "|=",   "^=",  "++",  "--",  "=>",  "//",  "/*",   ";",  "{",  "}",  "`",  "\\",
};

/// Comparisons, which contain the assignment's "=" without being one.
constexpr std::string_view kComparisons[] = {"===", "!==", "==", "!=", "<=", ">="};

bool startsNameAt(char character) {
    const auto unit = static_cast<unsigned char>(character);
    return std::isalpha(unit) != 0 || character == '_' || character == '$' || unit >= 0x80;
}

bool continuesNameAt(char character) {
    return startsNameAt(character) || std::isdigit(static_cast<unsigned char>(character)) != 0;
}

bool isHarmless(std::string_view name) {
    return std::find(std::begin(kHarmlessNames), std::end(kHarmlessNames), name) != std::end(kHarmlessNames);
}

bool opensCode(std::string_view member) {
    return std::find(std::begin(kOpeningMembers), std::end(kOpeningMembers), member) != std::end(kOpeningMembers);
}

template <size_t Count>
size_t lengthOfMarkAt(std::string_view text, const std::array<std::string_view, Count>& marks) {
    for (const std::string_view mark : marks) {
        if (text.starts_with(mark)) return mark.size();
    }
    return 0;
}

/// Reads a calculation mark by mark, and says no at the first that may change something.
class Scan {
public:
    Scan(std::string_view text, const std::set<std::string, std::less<>>& rowNames)
        : m_rest(text), m_rowNames(rowNames) {}

    bool readsOnly() {
        while (!m_rest.empty()) {
            if (!takeMark()) return false;
        }
        return true;
    }

private:
    bool takeMark() {
        const char first = m_rest.front();
        if (std::isspace(static_cast<unsigned char>(first)) != 0) return skip(1);
        if (first == '\'' || first == '"') return takeString(first);
        if (std::isdigit(static_cast<unsigned char>(first)) != 0) return takeNumber();
        if (startsNameAt(first)) return takeName();
        return takeOperator();
    }

    bool skip(size_t count) {
        m_rest.remove_prefix(count);
        return true;
    }

    bool takeString(char quote) {
        for (size_t position = 1; position < m_rest.size(); ++position) {
            if (m_rest[position] == '\\') {
                ++position;
            } else if (m_rest[position] == quote) {
                m_afterPoint = false;
                return skip(position + 1);
            }
        }
        return false;
    }

    bool takeNumber() {
        size_t length = 0;
        while (length < m_rest.size() && (continuesNameAt(m_rest[length]) || m_rest[length] == '.')) ++length;
        m_afterPoint = false;
        return skip(length);
    }

    bool takeName() {
        size_t length = 0;
        while (length < m_rest.size() && continuesNameAt(m_rest[length])) ++length;
        const std::string_view name = m_rest.substr(0, length);
        const bool known = m_afterPoint ? !opensCode(name) : isHarmless(name) || m_rowNames.contains(name);
        m_afterPoint = false;
        return known && skip(length);
    }

    bool takeOperator() {
        static constexpr auto kChanging = std::to_array(kChangingMarks);
        static constexpr auto kCompare = std::to_array(kComparisons);
        if (lengthOfMarkAt(m_rest, kChanging) != 0) return false;
        if (const size_t length = lengthOfMarkAt(m_rest, kCompare); length != 0) {
            m_afterPoint = false;
            return skip(length);
        }
        if (m_rest.front() == '=') return false;
        if (m_rest.front() == '[') return takeMemberByName();
        m_afterPoint = m_rest.front() == '.';
        return skip(1);
    }

    /// Only a member named by a plain text, such as a column's name with a space in it: a name that is computed might
    /// be any.
    bool takeMemberByName() {
        const size_t close = m_rest.find(']');
        if (close == std::string_view::npos || close < 3) return false;
        const std::string_view inner = m_rest.substr(1, close - 1);
        const char quote = inner.front();
        if ((quote != '\'' && quote != '"') || inner.back() != quote) return false;
        const std::string_view member = inner.substr(1, inner.size() - 2);
        if (member.find_first_of("\\'\"") != std::string_view::npos || opensCode(member)) return false;
        m_afterPoint = false;
        return skip(close + 1);
    }

    std::string_view m_rest;
    const std::set<std::string, std::less<>>& m_rowNames;
    bool m_afterPoint = false;  ///< the next name is that of a member
};

}  // namespace

bool readsItsRowAlone(std::string_view calculation, const std::set<std::string, std::less<>>& rowNames) {
    return Scan(calculation, rowNames).readsOnly();
}

}  // namespace QRNClasses
