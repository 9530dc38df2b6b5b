/*
 * Reads the runtime's command line as one flat text instead of a list of arguments. Each query
 * scans that text from its start, word by word, with shared helpers that find a word's end and
 * tell a switch from a path, and it keeps nothing for the next query. The file test is passed in,
 * so whether a word such as "/bin" counts as a switch depends on what exists when the query runs.
 * Window positions are parsed on their own, from a separate text.
 */
#include "runtime/desktop/app/ProgramArguments.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace pardo {
namespace {

constexpr char kSwitch = '/';
constexpr char kQuote = '"';

bool isWordGap(char character) {
    return character == ' ' || character == '\t' || character == '\n';
}

std::string withoutQuotes(std::string name) {
    // Two quotes with nothing between them are left as they stand.
    constexpr size_t kShortest = 3;
    if (name.size() >= kShortest && name.front() == kQuote && name.back() == kQuote)
        return name.substr(1, name.size() - 2);
    return name;
}

// Small b and n count here too: such a word ends a library name, although only the capitals answer
// as hosting switches.
constexpr std::string_view kSwitchLetters = "WwXxBbNn";

/// On this system a path may begin with "/" too: a word is a switch only when one of the letters follows and it
/// names no file.
bool isSwitch(std::string_view word, std::string_view letters, const ProgramArguments::FileTest& exists) {
    // The file test comes last, so it is asked only about words that already look like a switch.
    return word.size() >= 2 && word[0] == kSwitch && letters.find(word[1]) != std::string_view::npos &&
           !exists(std::string(word));
}

size_t wordEnd(std::string_view text, size_t start) {
    size_t end = start;
    while (end < text.size() && !isWordGap(text[end])) ++end;
    return end;
}

bool lastComponentHasDot(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    // In "/a.b/lib" the search starts after the second slash, so the folder's dot does not count.
    return name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

}  // namespace

ProgramArguments ProgramArguments::ofArguments(int count, const char* const* arguments) {
    std::string text;
    // Argument 0 is the program itself. Joining loses the borders between arguments: one with a
    // blank inside reads like two.
    for (int argument = 1; argument < count; ++argument) {
        if (!text.empty()) text += ' ';
        text += arguments[argument];
    }
    return ProgramArguments(std::move(text));
}

bool ProgramArguments::pathExists(const std::string& name) {
    // With an error code the call reports failure instead of throwing; a path that cannot be
    // examined counts as absent.
    std::error_code unreadable;
    return std::filesystem::exists(name, unreadable);
}

std::optional<size_t> ProgramArguments::findSwitch(std::string_view letters, const FileTest& exists) const {
    for (size_t at = 0; at < m_text.size();) {
        if (isWordGap(m_text[at])) {
            ++at;
            continue;
        }
        const size_t end = wordEnd(m_text, at);
        // The result lies past the slash and the letter, and equals the text's length when the
        // switch ends the text.
        if (isSwitch(std::string_view(m_text).substr(at, end - at), letters, exists)) return at + 2;
        at = end;
    }
    return std::nullopt;
}

std::optional<std::string> ProgramArguments::folder(const FileTest& exists) const {
    const std::optional<size_t> start = findSwitch("Ww", exists);
    if (!start) return std::nullopt;
    std::string folder;
    if (*start < m_text.size() && m_text[*start] == kQuote) {
        // In /W"/a b" the quotes are at 2 and 7, so the 4 characters from 3 on give /a b. Without
        // a closing quote the rest of the text is taken.
        const size_t end = m_text.find(kQuote, *start + 1);
        folder = m_text.substr(*start + 1, end == std::string::npos ? std::string::npos : end - *start - 1);
    } else {
        folder = m_text.substr(*start, wordEnd(m_text, *start) - *start);
    }
    if (folder.empty()) return std::nullopt;
    return folder;
}

std::optional<uint64_t> ProgramArguments::hostWindow(const FileTest& exists) const {
    const std::optional<size_t> start = findSwitch("Xx", exists);
    if (!start) return std::nullopt;
    uint64_t window = 0;
    for (size_t digit = *start; digit < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[digit]));
         ++digit) {
        const auto character = static_cast<unsigned char>(m_text[digit]);
        // "/X1F" gives 1, then 1 * 16 + 15 = 31.
        window = window * 16 +
                 static_cast<uint64_t>(std::isdigit(character) ? character - '0' : std::toupper(character) - 'A' + 10);
    }
    if (window == 0) return std::nullopt;
    return window;
}

std::optional<std::string> ProgramArguments::libraryPath(std::string_view extension, const FileTest& exists) const {
    std::string name;
    size_t gapStart = std::string::npos;
    for (size_t at = 0; at < m_text.size();) {
        if (isWordGap(m_text[at])) {
            if (gapStart == std::string::npos) gapStart = at;
            ++at;
            continue;
        }
        const size_t end = wordEnd(m_text, at);
        if (isSwitch(std::string_view(m_text).substr(at, end - at), kSwitchLetters, exists)) {
            // Switches ahead of the name are passed over; the first one after it ends it.
            if (!name.empty()) break;
        } else {
            // The gap is copied as written, so a file name with two blanks in a row still matches.
            if (!name.empty()) name += m_text.substr(gapStart, at - gapStart);
            name += m_text.substr(at, end - at);
        }
        gapStart = std::string::npos;
        at = end;
    }
    if (name.empty()) return std::nullopt;
    name = withoutQuotes(std::move(name));
    if (!lastComponentHasDot(name) && !exists(name)) name += extension;
    return name;
}

std::optional<WindowPosition> parseWindowPosition(std::string_view text) {
    if (text == "max" || text == "MAX") return WindowPosition{.maximised = true};
    constexpr size_t kNumbers = 4;
    std::array<int, kNumbers> numbers{};
    size_t count = 0;
    int value = 0;
    bool negative = false;
    for (size_t at = 0; at <= text.size() && count < kNumbers; ++at) {
        // The end of the text closes the last number as a comma does. An empty piece counts as 0,
        // and other characters, such as blanks, are skipped.
        if (at == text.size() || text[at] == ',') {
            numbers[count++] = negative ? -value : value;
            value = 0;
            negative = false;
        } else if (text[at] == '-') {
            negative = true;
        } else if (std::isdigit(static_cast<unsigned char>(text[at]))) {
            constexpr int kLargest = 1 << 24;  // far beyond any screen; keeps the sum from overflowing
            // The largest result is 16777215 * 10 + 9 = 167772159; further digits are dropped.
            if (value < kLargest) value = value * 10 + (text[at] - '0');
        }
    }
    if (count < kNumbers) return std::nullopt;
    const WindowPosition position{.left = numbers[0], .top = numbers[1], .right = numbers[2], .bottom = numbers[3]};
    if (position.left < 0 || position.top < 0 || position.right < position.left || position.bottom < position.top)
        return std::nullopt;
    return position;
}

}  // namespace pardo
