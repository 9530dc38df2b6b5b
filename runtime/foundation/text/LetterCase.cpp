#include "runtime/foundation/text/LetterCase.h"

#include <algorithm>

namespace pardo {
namespace {

/// Consecutive letters whose two cases lie at a fixed distance.
struct LetterRange {
    uint8_t firstLower;
    uint8_t lastLower;
    uint8_t firstUpper;
};

constexpr LetterRange kLetters[] = {
    {'a', 'z', 'A'},    {0x9A, 0x9A, 0x8A}, {0x9C, 0x9C, 0x8C}, {0x9E, 0x9E, 0x8E},
    {0xE0, 0xF6, 0xC0}, {0xF8, 0xFE, 0xD8}, {0xFF, 0xFF, 0x9F},
};

/// The florin sign, the two ordinal indicators, the micro sign and the sharp s.
constexpr std::string_view kLettersWithoutCase = "\x83\xAA\xBA\xB5\xDF";

constexpr CharTable caseTable(bool toUpper) {
    CharTable table = identityTable();
    for (const LetterRange& range : kLetters) {
        for (int lower = range.firstLower; lower <= range.lastLower; ++lower) {
            const int upper = range.firstUpper + lower - range.firstLower;
            table[toUpper ? lower : upper] = static_cast<uint8_t>(toUpper ? upper : lower);
        }
    }
    return table;
}

template <class T>
int threeWay(T first, T second) {
    return (first > second) - (first < second);
}

}  // namespace

constinit const CharTable kUpperCase = caseTable(true);
constinit const CharTable kLowerCase = caseTable(false);

bool isAlphaChar(char character) {
    return upperChar(character) != lowerChar(character) ||
           kLettersWithoutCase.find(character) != std::string_view::npos;
}

void upperBytes(MutableBytes bytes) {
    memTranslate(kUpperCase, bytes);
}

int compareText(std::string_view first, std::string_view second) {
    return threeWay(first.compare(second), 0);
}

int compareBytesNoCase(std::string_view first, std::string_view second) {
    const Bytes left = asBytes(first);
    const Bytes right = asBytes(second);
    for (size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
        if (const int order = threeWay(kUpperCase[left[i]], kUpperCase[right[i]])) return order;
    }
    return threeWay(left.size(), right.size());
}

bool sameText(std::string_view first, std::string_view second, bool ignoreCase) {
    return ignoreCase ? first.size() == second.size() && compareBytesNoCase(first, second) == 0 : first == second;
}

std::string_view withoutSpaces(std::string_view text, bool leading, bool trailing) {
    while (leading && text.starts_with(' ')) text.remove_prefix(1);
    while (trailing && text.ends_with(' ')) text.remove_suffix(1);
    return text;
}

}  // namespace pardo
