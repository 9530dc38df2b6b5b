#include "kesbase/foundation/util/MainframeText.h"

#include <algorithm>
#include <cstring>

#include "kesbase/foundation/util/crypto/Hex.h"

namespace {

/// The last characters of a zoned decimal, by their digit.
constexpr std::string_view kPositiveZones = "{ABCDEFGHI";
constexpr std::string_view kNegativeZones = "}JKLMNOPQR";

/// The sign half-bytes of a packed decimal, as hexadecimal digits.
constexpr char kPackedPlus = 'c';
constexpr char kPackedMinus = 'd';

}  // namespace

size_t findLastOccurrence(const char* pattern, const char* text) {
    if (!pattern || !text || *pattern == '\0') return 0;
    const size_t index = std::string_view(text).rfind(pattern);
    return index == std::string_view::npos ? 0 : index + 1;
}

void zonedToText(char* text, size_t size) {
    if (!text || *text == '\0') return;
    const size_t length = std::strlen(text);
    char& last = text[length - 1];
    if (const size_t digit = kPositiveZones.find(last); digit != std::string_view::npos) {
        last = static_cast<char>('0' + digit);
        return;
    }
    const size_t digit = kNegativeZones.find(last);
    if (digit == std::string_view::npos) return;
    if (length + 1 >= size) {
        *text = '\0';
        return;
    }
    last = static_cast<char>('0' + digit);
    std::memmove(text + 1, text, length + 1);
    *text = '-';
}

std::string packedToText(std::string_view packed, int fill) {
    if (packed.empty()) return {};
    std::string bytes(packed);
    std::ranges::replace_if(
        bytes, [fill](char byte) { return static_cast<unsigned char>(byte) == fill; }, '\0');
    std::string digits = kes::toHex(bytes, kes::HexCase::Lower);
    const char sign = digits.back();
    const bool isSigned = sign == kPackedPlus || sign == kPackedMinus;
    if (isSigned || packed.size() > 1) digits.pop_back();
    if (isSigned) digits.insert(digits.begin(), sign == kPackedPlus ? '+' : '-');
    return digits;
}
