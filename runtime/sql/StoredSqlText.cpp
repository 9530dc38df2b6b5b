/*
 * Walks SQL text from left to right and answers the first fault, or an empty error when there is
 * none. A temporary Checker alternates between runs of plain text and constructs: run finds the
 * next character that can open one, construct picks a handler by that character, and the handler
 * answers where the text goes on and reports through its fault parameter. Bracketed calculations
 * and calls of listed functions end in translates, which tokenizes them against the item scope and
 * throws the tokens away.
 */
#include "runtime/sql/StoredSqlText.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/sql/SqlText.h"

namespace pardo::sql {
namespace {

using TextError = Notation::TextError;

constexpr ErrorCode kUnclosedCall = text_error::kUnclosedBracket;
constexpr ErrorCode kUnclosedQuote = text_error::kUnclosedLiteral;
constexpr ErrorCode kNoClosingBracket{831};
constexpr ErrorCode kNotAnItem{835};
constexpr ErrorCode kLiteralTooLong{8730};

/// The longest run of plain text between two constructs.
constexpr size_t kLongestLiteral = 32'767;
// The closing characters "]" and ")" are not in this set, so outside a construct they pass as
// plain text.
constexpr std::string_view kEndingCharacters = "@[<('\"";

// The cast keeps isalnum defined for bytes from 0x80 up, which are negative where char is signed.
bool isFunctionNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

/// Whether the name before a bracket holds one of the SQL text functions, compared in upper case.
bool isListedFunction(std::string_view name) {
    // A listed name may stand anywhere inside the given one, so a qualified "x.name" matches a
    // listed "NAME".
    const std::string upper = upperCopy(name);
    return std::ranges::any_of(sqlFunctionNames(),
                               [&](std::string_view listed) { return upper.find(listed) != std::string::npos; });
}

/// Walks one text and stops at its first fault.
class Checker {
public:
    Checker(const ItemScope& scope, std::string_view text) : m_scope(scope), m_text(text) {}

    TextError run() {
        // Leading spaces do not count towards the first run. For empty or blank text the search
        // answers npos, the loop is skipped and there is no fault.
        size_t at = m_text.find_first_not_of(' ');
        size_t literalStart = at;
        while (at < m_text.size()) {
            const size_t ending = std::min(m_text.find_first_of(kEndingCharacters, at), m_text.size());
            // Measured before the test for the end of the text, so a last run with no construct
            // after it is checked too. A run of 32767 characters passes and one of 32768 fails.
            if (ending - literalStart > kLongestLiteral) return {kLiteralTooLong, literalStart, ending};
            if (ending == m_text.size()) break;
            TextError fault;
            at = construct(ending, fault);
            if (fault.code != ErrorCode::None) return fault;
            literalStart = at;
        }
        return {};
    }

private:
    /// Checks the construct that begins at the ending character and answers where the text goes on.
    size_t construct(size_t at, TextError& fault) {
        switch (m_text[at]) {
            case '\'':
            case '"': return quoted(at, fault);
            case '(': return call(at, fault);
            case '@': return at + 1 < m_text.size() && m_text[at + 1] == '[' ? bindMarker(at, fault) : at + 1;
            case '[': return bracket(at, fault);
            default: return at + 1;
        }
    }

    /// A quoted text, in which a doubled quote is one character and a square bracket still opens a calculation.
    size_t quoted(size_t open, TextError& fault) {
        const char quote = m_text[open];
        for (size_t at = open + 1; at < m_text.size(); ++at) {
            if (m_text[at] == '[') {
                at = bracket(at, fault);
                if (fault.code != ErrorCode::None) return at;
                // The loop adds one to the position after the bracket, so one is taken off here.
                // In 'a[1]b' the bracket at 2 closes at 4 and the answer is 5, where the loop must
                // go on.
                --at;
            } else if (m_text[at] == quote) {
                if (at + 1 < m_text.size() && m_text[at + 1] == quote) {
                    ++at;
                    continue;
                }
                return at + 1;
            }
        }
        fault = {kUnclosedQuote, open, m_text.size()};
        return m_text.size();
    }

    /// "[[" stays text; otherwise the calculation up to "]" must translate.
    size_t bracket(size_t open, TextError& fault) {
        if (open + 1 < m_text.size() && m_text[open + 1] == '[') return open + 2;
        const size_t close = m_text.find(']', open + 1);
        if (close == std::string_view::npos) {
            fault = {kNoClosingBracket, open, m_text.size()};
            return m_text.size();
        }
        fault = translates(open + 1, close);
        return close + 1;
    }

    size_t bindMarker(size_t at, TextError& fault) {
        const size_t nameStart = at + 2;
        const size_t close = m_text.find(']', nameStart);
        if (close == std::string_view::npos) {
            fault = {kNoClosingBracket, at, m_text.size()};
            return m_text.size();
        }
        ItemRef item;
        const TextError named = item.fromName(m_scope, m_text.substr(nameStart, close - nameStart));
        // The error of fromName counts from the start of the name, so nameStart moves it into the
        // whole text. In "x = @[foo]" the name starts at 6 and closes at 9, so an error at 0 is
        // reported from 6 to 9. A name that gives an empty item without an error is a fault as
        // well.
        if (named.code != ErrorCode::None || item.isEmpty())
            fault = {kNotAnItem, nameStart + named.start, std::max(nameStart + named.end, close)};
        return close + 1;
    }

    /// A call of a listed function must close its first bracket and translate as a calculation; any other name and
    /// its bracket are text.
    size_t call(size_t open, TextError& fault) {
        // The name has already passed as plain text when run reaches the bracket, so it is found
        // backwards, over spaces and then over name characters.
        size_t nameStart = open;
        while (nameStart > 0 && m_text[nameStart - 1] == ' ') --nameStart;
        while (nameStart > 0 && isFunctionNameCharacter(m_text[nameStart - 1])) --nameStart;
        if (!isListedFunction(m_text.substr(nameStart, open - nameStart))) return open + 1;
        int depth = 0;
        char quote = 0;
        // Starts on the opening bracket, which brings depth to 1. Brackets in quotes do not count,
        // so in NAME(')') the last one closes the call; a doubled quote closes and reopens the
        // quoted state.
        for (size_t at = open; at < m_text.size(); ++at) {
            const char c = m_text[at];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                // The range includes the function's name and the closing bracket. The walk goes on
                // after it, so what stands inside the call is judged by the tokenizer alone.
                fault = translates(nameStart, at + 1);
                return at + 1;
            }
        }
        fault = {quote != 0 ? kUnclosedQuote : kUnclosedCall, nameStart, m_text.size()};
        return m_text.size();
    }

    TextError translates(size_t start, size_t end) {
        MemHandle tokens;
        TokenBuffer out(tokens);
        size_t stop = end;
        const TextError error = tokenizeCalculation(m_scope, m_text, start, stop, {}, out);
        return error.code == ErrorCode::None ? TextError{} : error;
    }

    const ItemScope& m_scope;
    std::string_view m_text;
};

}  // namespace

Notation::TextError StoredSqlText::checkStoredText(const ItemScope& scope, std::string_view text) {
    return Checker(scope, text).run();
}

}  // namespace pardo::sql
