#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "runtime/foundation/items/NotationObject.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/compiler/LineWords.h"

namespace pardo {
namespace {

constexpr char kBlank = 32;
/// A path's argument list holds more or fewer arguments than its item takes.
constexpr int16_t kArgumentCountError = 101;
constexpr char kWordEnd = ';';
constexpr uint8_t kItemName = kindByte(ParameterKind::ItemReference);
constexpr uint8_t kSql = kindByte(ParameterKind::SqlText);

bool isSpace(char character) {
    return static_cast<uint8_t>(character) <= kBlank;
}

bool isNameCharacter(char character) {
    return isAlphaChar(character) || (character >= '0' && character <= '9') ||
           std::string_view("_.#$%").find(character) != std::string_view::npos ||
           static_cast<uint8_t>(character) >= 0x80;
}

/// Quotes closed and round brackets balanced outside them.
bool isBalanced(std::string_view text, bool countBrackets) {
    char quote = 0;
    int depth = 0;
    for (const char character : text) {
        if (quote != 0) {
            if (character == quote) quote = 0;
        } else if (character == '"' || character == '\'') {
            quote = character;
        } else if (countBrackets && character == '(') {
            ++depth;
        } else if (countBrackets && character == ')' && --depth < 0) {
            return false;
        }
    }
    return quote == 0 && depth == 0;
}

bool isNameText(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        if (character == '(' || character == '[') return isBalanced(text.substr(at), true);
        if (!isNameCharacter(character) && character != kBlank) return false;
    }
    return true;
}

}  // namespace

std::string errorMessage(int16_t number) {
    // The notation words the argument-count error itself, with the counts that the path's item allows.
    if (number == kArgumentCountError) {
        std::string message = notation().argumentCountMessage();
        if (!message.empty()) return message;
    }
    const std::string_view text = resourceText(TextId{number});
    return text.empty() ? fmt::format("Error {}", number) : std::string(text);
}

std::string upperText(std::string_view text) {
    std::string upper(text);
    for (char& character : upper) character = upperChar(character);
    return upper;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<Word> wordsOf(std::string_view text) {
    std::vector<Word> words;
    size_t position = 0;
    for (std::string_view word = nextWord(text, position); !word.empty(); word = nextWord(text, position)) {
        const size_t start = static_cast<size_t>(word.data() - text.data());
        words.push_back({start, start + word.size()});
    }
    return words;
}

std::optional<int32_t> wholeNumber(std::string_view text) {
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

bool enclosedIn(std::string_view text, char open, char close) {
    return text.size() >= 2 && text.front() == open && text.back() == close;
}

void setLineComment(EditableCommandLine& line, std::string_view comment) {
    std::string converted(comment);
    if (inboundMap().isActive()) {
        inboundMap().convertBuffer({reinterpret_cast<uint8_t*>(converted.data()), converted.size()});
    }
    line.setParameterBytes(kCommentParameter, {kPlainTextKind, asBytes(converted)});
}

std::string_view nextWord(std::string_view text, size_t& position) {
    while (position < text.size() && isSpace(text[position])) ++position;
    const size_t start = position;
    while (position < text.size() && !isSpace(text[position])) {
        if (text[position++] == kWordEnd) break;
    }
    return text.substr(start, position - start);
}

bool sameWords(std::string_view first, std::string_view second) {
    size_t a = 0;
    size_t b = 0;
    for (;;) {
        const std::string_view left = nextWord(first, a);
        const std::string_view right = nextWord(second, b);
        if (left.empty() || right.empty()) return left.empty() && right.empty();
        if (!sameText(left, right, true)) return false;
    }
}

std::string stripAmpersands(std::string_view text) {
    std::string plain(text);
    std::erase(plain, '&');
    return plain;
}

bool checkParameterText(uint8_t kind, std::string_view text) {
    if (kind == kNameTextKind || kind == kPlainTextKind) return true;
    if (!text.empty() && text.front() == '{' && text.back() != '}') return false;
    if (kind == kItemName) return isNameText(text);
    return isBalanced(text, kind != kSql);
}

}  // namespace pardo
