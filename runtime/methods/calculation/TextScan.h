#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/foundation/core/Settings.h"
#include "runtime/methods/calculation/ParameterText.h"

/// What the converters share in reading text and stored bytes.
namespace pardo::text_scan {

/// The operator bytes, and the table whose two-character entries show them: code c is entry c from 1.
namespace op {
inline constexpr uint8_t kPlus = 1;
inline constexpr uint8_t kMinus = 2;
inline constexpr uint8_t kOpen = 5;
inline constexpr uint8_t kClose = 6;  ///< also ends a function call
inline constexpr uint8_t kNotEqual = 9;
inline constexpr uint8_t kGreaterOrEqual = 11;
inline constexpr uint8_t kLessOrEqual = 12;
inline constexpr uint8_t kLast = 14;
inline constexpr uint8_t kSeparator = 19;
inline constexpr uint8_t kUnaryMinus = 25;
}  // namespace op
inline constexpr std::string_view kOperatorTable = "+ - * / ( ) > < <>= >=<=& | + + + + ";

/// An external function with no name is written as this and its id.
inline constexpr std::string_view kExternalPrefix = "X";

/// Multi-part headers: a kind with this bit has a 16-bit length. A count byte counts at most kMostParts.
inline constexpr uint8_t kLongPartHeader = 0x80;
inline constexpr size_t kMostParts = 255;

inline constexpr uint8_t kQuote = '\'';
inline constexpr uint8_t kDoubleQuoted = 1;  ///< behind the opening quote of a literal typed in double quotes
inline constexpr uint8_t kEnd = 0;
inline constexpr uint8_t kEmbeddedEnd = ']';
inline constexpr uint8_t kFirstItemLead = 126;
inline constexpr uint8_t kHighestPlainByte = ' ';  ///< a byte up to this ends a number

inline bool contains(std::string_view set, char character) {
    return set.find(character) != std::string_view::npos;
}

/// Whether the caller's terminators end the text at this position.
inline bool terminatesAt(std::string_view text, size_t position, std::string_view terminators) {
    if (terminators.empty() || position >= text.size()) return false;
    if (contains(terminators, text[position])) return true;
    return text[position] == '.' && position + 1 < text.size() && text[position + 1] == '.' &&
           contains(terminators, kDotsTerminator);
}

/// Which brackets hide a terminator from `terminatorOutside`.
enum class Brackets { Round, RoundAndSquare };

/// The first terminator from `start` on that stands outside quotes and the brackets named; the text's end when none.
inline size_t terminatorOutside(std::string_view text, size_t start, std::string_view terminators, Brackets brackets) {
    const bool square = brackets == Brackets::RoundAndSquare;
    int depth = 0;
    char quote = 0;
    for (size_t position = start; position < text.size(); ++position) {
        const char character = text[position];
        if (quote != 0) {
            if (character == quote) quote = 0;
        } else if (character == '\'' || character == '"') {
            quote = character;
        } else if (character == '(' || (square && character == '[')) {
            ++depth;
        } else if (depth > 0 && (character == ')' || (square && character == ']'))) {
            --depth;
        } else if (depth == 0 && terminatesAt(text, position, terminators)) {
            return position;
        }
    }
    return text.size();
}

/// Where the quote opens that the text leaves open at its end, after the quotes that it closes; none when it closes
/// every quote.
inline std::optional<size_t> unclosedQuote(std::string_view text) {
    char quote = 0;
    size_t opened = 0;
    for (size_t position = 0; position < text.size(); ++position) {
        const char character = text[position];
        if (quote != 0) {
            if (character == quote) quote = 0;
        } else if (character == '\'' || character == '"') {
            quote = character;
            opened = position;
        }
    }
    if (quote == 0) return std::nullopt;
    return opened;
}

inline bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

inline char listSeparator() {
    return ListSeparatorOverride::current() != 0 ? ListSeparatorOverride::current() : settings().calcSeparator;
}

inline TextError errorAt(ErrorCode code, size_t start, size_t end) {
    return {code, start, end};
}

inline bool failed(const TextError& error) {
    return error.code != ErrorCode::None;
}

/// A set of characters that answers in one step.
class CharacterSet {
public:
    CharacterSet() = default;
    explicit CharacterSet(std::string_view characters) { add(characters); }
    void add(std::string_view characters) {
        for (const char character : characters) add(character);
    }
    void add(char character) {
        const auto byte = static_cast<uint8_t>(character);
        m_bits[byte >> 6] |= uint64_t{1} << (byte & 63);
    }
    bool has(char character) const {
        const auto byte = static_cast<uint8_t>(character);
        return (m_bits[byte >> 6] >> (byte & 63)) & 1;
    }

private:
    uint64_t m_bits[4] = {};
};

/// The terminators of a nested conversion: its own characters followed by the caller's.
class Terminators {
public:
    Terminators(std::string_view own, std::string_view callers);
    std::string_view view() const { return {m_characters, m_length}; }

private:
    static constexpr size_t kCapacity = 64;
    char m_characters[kCapacity];
    size_t m_length = 0;
};

inline Terminators::Terminators(std::string_view own, std::string_view callers) {
    CharacterSet seen;
    for (const std::string_view part : {own, callers})
        for (const char character : part)
            if (m_length < kCapacity && !seen.has(character)) {
                seen.add(character);
                m_characters[m_length++] = character;
            }
}

}  // namespace pardo::text_scan
