#include "kesbase/foundation/util/DateFormat.h"

#include <fmt/format.h>

#include <algorithm>

#include "kesbase/foundation/text/Numbers.h"
#include "platform/Ascii.h"

namespace kes {
namespace {

namespace ascii = platform::ascii;

// The limits count each field with the length of its pattern.
constexpr size_t kMaxFields = 49;
constexpr size_t kMaxFormatLength = 254;
constexpr size_t kMaxFieldWithLiteral = 19;

struct Shape {
    std::string_view letters;
    std::string_view pattern;
    size_t width;  ///< 0 for a whole word
    bool numeric;
};

constexpr Shape kShapes[] = {
    {"YCMDHhNSsG", "%02d", 2, true}, {"y", "%04d", 4, true}, {"E", "%03d", 3, true}, {"WF", "%01d", 1, true},
    {"mV", "%3s", 3, false},         {"d", "%4s", 4, false}, {"A", "%2s", 2, false}, {"nw", "%s", 0, false},
};

const Shape* findShape(char letter) {
    const auto* shape = std::ranges::find_if(
        kShapes, [letter](const Shape& candidate) { return candidate.letters.find(letter) != std::string_view::npos; });
    return shape == std::end(kShapes) ? nullptr : shape;
}

const Shape& shapeOf(DateLetter letter) {
    return *findShape(static_cast<char>(letter));
}

void skipSpace(std::string_view& text) {
    while (!text.empty() && ascii::isSpace(text.front())) text.remove_prefix(1);
}

/// Steps over a literal text, in which white space stands for any amount of it.
bool skipLiteral(std::string_view& text, std::string_view literal) {
    for (const char expected : literal) {
        if (ascii::isSpace(expected)) {
            skipSpace(text);
        } else if (text.starts_with(expected)) {
            text.remove_prefix(1);
        } else {
            return false;
        }
    }
    return true;
}

std::optional<std::string> readField(std::string_view text, const DateFormat::Field& field) {
    const Shape& shape = shapeOf(field.letter);
    if (field.literalBefore.size() + shape.pattern.size() > kMaxFieldWithLiteral) return std::nullopt;
    if (!skipLiteral(text, field.literalBefore)) return std::nullopt;
    skipSpace(text);

    std::string_view word(text.begin(), std::ranges::find_if(text, ascii::isSpace));
    if (shape.width > 0) {
        word = word.substr(0, shape.width);
    } else if (!field.literalAfter.empty()) {
        word = word.substr(0, word.find(field.literalAfter.front()));
    }
    if (word.empty()) return std::nullopt;
    if (!shape.numeric) return std::string(word);
    if (!ascii::isDigit(word.front())) return std::nullopt;
    return DateFormat::padded(field.letter, static_cast<int>(leadingInteger(word)));
}

}  // namespace

std::optional<DateFormat> DateFormat::parse(std::string_view format) {
    DateFormat parsed;
    size_t length = format.size();
    auto literalStart = format.begin();
    for (auto letter = std::ranges::find_if(format, findShape); letter != format.end();) {
        const auto nextLetter = std::find_if(letter + 1, format.end(), findShape);
        parsed.m_fields.push_back({DateLetter{*letter}, {literalStart, letter}, {letter + 1, nextLetter}});
        length += findShape(*letter)->pattern.size() - 1;
        literalStart = letter + 1;
        letter = nextLetter;
    }
    if (parsed.m_fields.size() > kMaxFields || length > kMaxFormatLength) return std::nullopt;
    return parsed;
}

bool DateFormat::has(DateLetter letter) const {
    return std::ranges::count(m_fields, letter, &Field::letter) > 0;
}

std::optional<std::string> DateFormat::read(std::string_view date, DateLetter letter) const {
    if (!has(letter)) return std::nullopt;
    for (const Field& field : m_fields) {
        auto text = readField(date, field);
        if (!text || field.letter == letter) return text;
        // Fields lie at fixed places: a number takes up its width even when it has fewer digits.
        date.remove_prefix(std::min(date.size(), field.literalBefore.size() + text->size()));
    }
    return std::nullopt;
}

std::string DateFormat::padded(DateLetter letter, int value) {
    return fmt::format("{:0{}}", value, shapeOf(letter).width);
}

}  // namespace kes
