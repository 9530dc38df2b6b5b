/*
 * Looks up the language's constants by number, name, value or display text. Every access parses
 * the resource text afresh through constantText(), which drops the prefix and answers empty for a
 * number without a text. The searches are linear walks over a range that differ only in the test
 * they hand to findConstant().
 */
#include "runtime/foundation/values/Constants.h"

#include <charconv>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kConstantTexts{27000};
constexpr int kLastConstant = 682;

std::string_view constantText(int constant) {
    if (constant < 1 || constant > kLastConstant) return {};
    const std::string_view text = resourceText(kConstantTexts + constant);
    // The position counts from 1, so it is the index just behind the "~"; without one it is 0 and
    // the whole text stays.
    return text.substr(pascalFindChar('~', text));
}

/// Field n (from 0) of the text cut at ":"; the display text runs to the end when there is no third ":".
std::string_view constantField(int constant, int field) {
    std::string_view text = constantText(constant);
    for (int skipped = 0; skipped < field; ++skipped) {
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos) return {};
        text.remove_prefix(colon + 1);
    }
    return text.substr(0, text.find(':'));
}

constexpr int kDisplayField = 2;
constexpr int kDescriptionField = 3;

// Tries the numbers in ascending order, which makes the lowest match win. A range whose first
// number exceeds its last yields nothing.
template <class Matches>
std::optional<int> findConstant(ConstantRange range, Matches matches) {
    for (int constant = range.first; constant <= range.last; ++constant) {
        if (matches(constant)) return constant;
    }
    return std::nullopt;
}

}  // namespace

std::string_view constantNameOf(int constant) {
    const std::string_view text = constantText(constant);
    return text.substr(0, text.find(':'));
}

int32_t constantValueOf(int constant) {
    const std::string_view text = constantText(constant);
    if (text.empty()) return kMissingConstant;
    int32_t value = 0;
    // The position behind the first colon is where the number starts, and from_chars stops at the
    // next colon: "Name:12:Text" gives 12. A text without a readable number leaves the 0, which
    // differs from the answer for a constant that does not exist.
    if (const int colon = pascalFindChar(':', text))
        std::from_chars(text.data() + colon, text.data() + text.size(), value);
    return value;
}

std::string_view constantDisplayText(int constant) {
    return constantField(constant, kDisplayField);
}

// Unlike constantField(), this returns everything behind the third colon, so a description may
// contain colons itself.
std::string_view constantDescription(int constant) {
    std::string_view text = constantText(constant);
    for (int skipped = 0; skipped < kDescriptionField; ++skipped) {
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos) return {};
        text.remove_prefix(colon + 1);
    }
    return text;
}

bool isConstant(int constant) {
    return !constantText(constant).empty();
}

std::optional<int> nextConstant(int constant) {
    // Starting from 0 and passing each result back in visits all constants in order.
    return findConstant({constant + 1, kLastConstant}, isConstant);
}

std::optional<int> findConstantByDisplayText(ConstantRange range, std::string_view text) {
    return findConstant(range, [&](int constant) { return sameText(constantDisplayText(constant), text, true); });
}

std::optional<int> findNextConstantByName(std::string_view name, int after, bool exact) {
    // Numbers without a text have an empty name, and every name begins with an empty one, so an
    // empty search is refused here.
    if (name.empty()) return std::nullopt;
    return findConstant({after + 1, kLastConstant}, [&](int constant) {
        const std::string_view own = constantNameOf(constant);
        // Cutting the constant's name to the length sought turns the comparison into a prefix
        // test; a shorter name stays whole and fails.
        return sameText(exact ? own : own.substr(0, name.size()), name, true) && isConstant(constant);
    });
}

std::optional<int> findConstantByName(ConstantRange range, std::string_view name) {
    if (name.empty()) return std::nullopt;
    return findConstant(range, [&](int constant) { return sameText(constantNameOf(constant), name, true); });
}

std::optional<int> findConstantByValue(ConstantRange range, int32_t value) {
    return findConstant(range, [&](int constant) { return constantValueOf(constant) == value; });
}

}  // namespace pardo
