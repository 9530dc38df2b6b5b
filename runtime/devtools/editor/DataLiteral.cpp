/*
 * Reads, writes and replaces a block of bytes held as hexadecimal digits in a "DATA(...)" literal
 * inside a parameter text. The first pair of digits is the number of bytes that follow, and
 * decoding and encoding both keep it within what the block holds.
 */
#include "runtime/devtools/editor/DataLiteral.h"

#include <algorithm>

namespace pardo {
namespace {

constexpr std::string_view kOpening = "\"DATA(";
constexpr std::string_view kClosing = ")\"";
constexpr std::string_view kDigits = "0123456789ABCDEF";

// Only capital letters count as digits above 9, as the encoder writes them; any other character
// gives -1 and ends the decoding.
int digitValue(char digit) {
    const size_t at = kDigits.find(digit);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

DataBlock decodeDataLiteral(std::string_view text) {
    DataBlock block;
    if (text.empty() || text.front() != '(' || text.find(')') == std::string_view::npos) return block;
    const size_t opening = text.find(kOpening);
    if (opening == std::string_view::npos) return block;
    std::string_view digits = text.substr(opening + kOpening.size());
    digits = digits.substr(0, digits.find(kClosing));
    size_t pairs = 0;
    // Takes whole pairs only, so a single digit left at the end is ignored.
    while (pairs < DataBlock::kMaxPairs && 2 * pairs + 1 < digits.size()) {
        const int high = digitValue(digits[2 * pairs]);
        const int low = digitValue(digits[2 * pairs + 1]);
        if (high < 0 || low < 0) break;
        block.bytes[pairs++] = static_cast<uint8_t>(high * 16 + low);
    }
    // The count is lowered to the bytes really read: 0341424 gives the pairs 03, 41 and 42, so the
    // stated 3 becomes 2.
    const size_t decoded = pairs == 0 ? 0 : pairs - 1;
    block.bytes[0] = static_cast<uint8_t>(std::min<size_t>(block.bytes[0], decoded));
    return block;
}

std::string encodeDataLiteral(const DataBlock& block) {
    // One pair is needed for the count itself, so at most kMaxPairs - 1 bytes fit. The bytes 41
    // and 42 are written as 024142.
    const size_t count = std::min<size_t>(block.count(), DataBlock::kMaxPairs - 1);
    if (count == 0) return {};
    std::string literal(kOpening);
    for (size_t n = 0; n <= count; ++n) {
        const uint8_t byte = n == 0 ? static_cast<uint8_t>(count) : block.bytes[n];
        literal += kDigits[byte >> 4];
        literal += kDigits[byte & 0x0F];
    }
    return literal.append(kClosing);
}

std::string replaceDataLiteral(std::string_view text, std::string_view literal) {
    std::string result(text);
    if (const size_t opening = result.find(kOpening); opening != std::string::npos) {
        const size_t digits = opening + kOpening.size();
        const size_t closing = result.find(kClosing, digits);
        // Without a closing marker the literal ends with its digits, and what follows them is kept.
        const size_t end = closing != std::string::npos
                               ? closing + kClosing.size()
                               : std::min(result.find_first_not_of(kDigits, digits), result.size());
        result.erase(opening, end - opening);
    }
    if (literal.empty()) return result;
    // The new literal goes before the last character, which is taken to be the closing bracket. In
    // (5) a comma is added first, giving (5,"DATA(...)"); in () or after an existing comma none is
    // needed.
    size_t at = result.empty() ? 0 : result.size() - 1;
    if (at > 0 && result[at - 1] != ',' && result[at - 1] != '(') result.insert(at++, 1, ',');
    result.insert(at, literal);
    return result;
}

}  // namespace pardo
