/*
 * Turns a free text into the form it has on one line of a library's text, reads it back, and
 * splits lines without breaking quoted texts apart. What `writtenText` gives, `readText` turns
 * back into the same text, both going by one table of escapes. `splitWords` and `splitTexts` only
 * find the borders and return views into the caller's line, so the pieces still have to go through
 * `readText` while that line is alive.
 */
#include "runtime/programs/pardolib/LibraryTextQuoting.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "runtime/foundation/text/LetterCase.h"

namespace pardo::library_text {
namespace {

constexpr char kTextQuote = '"';
constexpr char kEscape = '\\';
constexpr char kBlank = ' ';
/// Characters below the blank, and the delete character, are control characters.
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr int kEscapeHexBase = 16;
constexpr size_t kEscapeHexDigits = 2;

/// The escapes that stand for a character by a letter of their own.
struct NamedEscape {
    char letter;
    char character;
};
// Searched in both directions: `writtenText` looks up the character, `unescaped` the letter. No
// entry may use the letter `x`, since the table is searched before the `\xHH` form is tried.
constexpr NamedEscape kNamedEscapes[] = {
    {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {kTextQuote, kTextQuote}, {kEscape, kEscape},
};

bool needsQuotes(std::string_view text, char separator) {
    if (text.empty()) return false;
    // A quote at the front could make `readText` take the text for a quoted one, and `splitTexts`
    // trims blanks at the ends. A backslash alone needs no quotes, because escapes are read only
    // inside them: `a\b` is written and read as `a\b`.
    if (text.front() == kTextQuote || text.front() == kBlank || text.back() == kBlank) return true;
    return std::ranges::any_of(text,
                               [&](char c) { return isControlCharacter(c) || (separator != 0 && c == separator); });
}

/// The text inside the quotes of a written text, its escapes read; none when it is no well-formed quoted text.
std::optional<std::string> unescaped(std::string_view inside) {
    std::string text;
    for (size_t at = 0; at < inside.size(); ++at) {
        const char c = inside[at];
        if (c == kTextQuote) return std::nullopt;
        if (c != kEscape) {
            text += c;
            continue;
        }
        if (++at == inside.size()) return std::nullopt;
        const char letter = inside[at];
        const auto* named = std::ranges::find(kNamedEscapes, letter, &NamedEscape::letter);
        if (named != std::end(kNamedEscapes)) {
            text += named->character;
            continue;
        }
        unsigned value = 0;
        const std::string_view digits = inside.substr(at + 1, kEscapeHexDigits);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, kEscapeHexBase);
        // Exactly two hexadecimal digits must follow the `x`: `\x0A` gives a line feed, while
        // `\xAg`, or `\xA` at the end, makes the whole text malformed.
        if (letter != 'x' || digits.size() != kEscapeHexDigits || error != std::errc() ||
            end != digits.data() + digits.size())
            return std::nullopt;
        text += static_cast<char>(value);
        at += kEscapeHexDigits;
    }
    return text;
}

/// Where the quoted text at the front of the line ends, past its closing quote; none when it is not closed.
std::optional<size_t> quotedEnd(std::string_view line) {
    for (size_t at = 1; at < line.size(); ++at) {
        // The character behind a backslash is skipped, so an escaped quote does not close the
        // text.
        if (line[at] == kEscape) {
            ++at;
        } else if (line[at] == kTextQuote) {
            return at + 1;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> cutShort(std::string_view kept, std::string_view written, std::string_view what) {
    // Kept in another character set a text keeps its length.
    if (kept.size() >= written.size()) return std::nullopt;
    return fmt::format("{} has at most {} characters.", what, kept.size());
}

bool isControlCharacter(char c) {
    // Where `char` is signed, a byte such as 0xE4 would be negative and pass for a control
    // character without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < kFirstPrintable || byte == kDelete;
}

std::string writtenText(std::string_view text, char separator) {
    if (!needsQuotes(text, separator)) return std::string(text);
    std::string out(1, kTextQuote);
    for (const char c : text) {
        const auto* named = std::ranges::find(kNamedEscapes, c, &NamedEscape::character);
        if (named != std::end(kNamedEscapes)) {
            out += kEscape;
            out += named->letter;
        } else if (isControlCharacter(c)) {
            out += fmt::format("\\x{:02X}", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out + kTextQuote;
}

std::string readText(std::string_view written) {
    if (written.size() >= 2 && written.front() == kTextQuote && written.back() == kTextQuote)
        if (std::optional<std::string> text = unescaped(written.substr(1, written.size() - 2))) return *text;
    return std::string(written);
}

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    while (true) {
        const size_t start = line.find_first_not_of(kBlank);
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        size_t end = std::min(line.find(kBlank), line.size());
        // A closing quote counts only where a word can end: `"a b" c` gives two words with the
        // first kept whole, but `"a b"c` is split at its blank into `"a` and `b"c`.
        if (line.front() == kTextQuote)
            if (const std::optional<size_t> closed = quotedEnd(line);
                closed && (*closed == line.size() || line[*closed] == kBlank))
                end = *closed;
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

std::vector<std::string_view> splitTexts(std::string_view line, char separator, size_t most) {
    std::vector<std::string_view> texts;
    while (texts.size() + 1 < most) {
        const std::string_view rest = withoutSpaces(line, true, false);
        // A separator inside a quoted text at the front of the field is part of it.
        size_t from = 0;
        // `quotedEnd` counts from the quote, so the blanks in front of it are added. In ` "a|b" |
        // c` the quoted text ends at 5, the search starts at 6 and finds the bar at 7, not the one
        // at 3.
        if (rest.starts_with(kTextQuote))
            from = quotedEnd(rest).value_or(0) + static_cast<size_t>(rest.data() - line.data());
        const size_t end = line.find(separator, from);
        if (end == std::string_view::npos) break;
        texts.push_back(withoutSpaces(line.substr(0, end), true, true));
        line.remove_prefix(end + 1);
    }
    // Added even when empty, so the result has at least one text and callers may use `front()`.
    texts.push_back(withoutSpaces(line, true, true));
    return texts;
}

}  // namespace pardo::library_text
