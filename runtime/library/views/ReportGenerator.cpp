/*
 * Collects the print fields of a query and works out how wide their columns are. The constructor
 * reads the rows once into a list; the widths come from static functions that use nothing of that
 * list. A character count is taken from the field's format or else its type, and a font then turns
 * it into thousandths of an inch. Both measures stop at the widest report and use a fixed width
 * per character while no display is open.
 */
#include "runtime/library/views/ReportGenerator.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/desktop/Display.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/TypeTests.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {
namespace {

constexpr TextId kFormatLetters{716};
constexpr int32_t kLongestFormatWidth = 30000;
constexpr int kMostDecimals = 20;

/// Positions (from 1) of the letters with a meaning of their own in the format letters.
namespace letter {
constexpr size_t kAlignFirst = 1;
constexpr size_t kAlignSecond = 2;
constexpr size_t kDecimalsFirst = 3;
constexpr size_t kDecimalsSecond = 4;
constexpr size_t kIgnoredFirst = 5;
constexpr size_t kIgnoredLast = 7;
constexpr size_t kSkipNext = 8;
constexpr size_t kEndOfFormat = 9;
constexpr size_t kAlignNone = 21;
}  // namespace letter

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Reads the digits of a decimals number from `at` on, skipping a "-"; the position after them.
size_t readDecimals(std::string_view format, size_t at, int& decimals) {
    decimals = 0;
    for (; at < format.size(); ++at) {
        if (format[at] == '-') continue;
        if (!isDigit(format[at])) break;
        // Capping at each digit keeps the number from overflowing: "25" gives 2, then 20, and
        // further digits leave it at 20.
        decimals = std::min(kMostDecimals, decimals * 10 + (format[at] - '0'));
    }
    return at;
}

}  // namespace

// Works in one pass: digits build a width, and a letter acts by its position in the format
// letters. A later valid width, alignment or decimals number replaces an earlier one, while option
// bits add up. A character that is not among the letters only ends a width.
FieldFormat parseFieldFormat(std::string_view format) {
    const std::string letters(resourceText(kFormatLetters));
    FieldFormat parsed;
    int64_t width = 0;
    bool inWidth = false;
    auto endWidth = [&] {
        if (inWidth && width >= 1 && width <= kLongestFormatWidth) parsed.width = static_cast<int32_t>(width);
        inWidth = false;
        width = 0;
    };
    for (size_t at = 0; at < format.size(); ++at) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(format[at])));
        if (isDigit(c)) {
            inWidth = true;
            // Stops at 30001, one past the longest width, so a long run of digits cannot overflow
            // and endWidth still refuses it: 99999 becomes 30001 and leaves parsed.width as it
            // was.
            width = std::min<int64_t>(width * 10 + (c - '0'), kLongestFormatWidth + 1);
            continue;
        }
        endWidth();
        const size_t found = letters.find(c);
        if (found == std::string::npos) continue;
        const size_t position = found + 1;
        if (position == letter::kEndOfFormat) break;
        if (position == letter::kAlignFirst || position == letter::kAlignSecond) {
            parsed.alignment = static_cast<int>(position);
        } else if (position == letter::kAlignNone) {
            parsed.alignment = 0;
        } else if (position == letter::kDecimalsFirst || position == letter::kDecimalsSecond) {
            // The digits are consumed here so that they do not count as a width. The position goes
            // back by one because the loop's own step then lands on the first character after the
            // number.
            at = readDecimals(format, at + 1, parsed.decimals) - 1;
        } else if (position == letter::kSkipNext) {
            ++at;
        } else if (position < letter::kIgnoredFirst || position > letter::kIgnoredLast) {
            // Positions 10 to 31 except 21 set an option: position 10 sets bit 10, 0x400. The test
            // keeps the shift within the 32 bits of the mask.
            if (position < 32) parsed.options |= uint32_t{1} << position;
        }
    }
    // Digits at the very end of the format have no character after them to close the width.
    endWidth();
    return parsed;
}

ReportGenerator::ReportGenerator(RowTableSource& query) {
    const int kept = query.currentRow();
    const int last = query.lastUsedRow(true);
    // The limit counts the fields kept, not the rows read, so skipped rows use up none of it.
    for (int row = 1; row <= last && m_fields.size() < kMaxPrintFields; ++row) {
        query.setCurrentRow(row);
        if (!query.isKindOne() || query.isFlagBit0Set()) continue;
        ItemRef field = query.getName();
        if (field.isEmpty()) continue;
        const bool total = query.isFlagBit1Set();
        m_totals += total ? 1 : 0;
        m_fields.push_back(
            {.row = row, .field = field, .total = total, .label = query.text4(), .format = query.text5()});
    }
    // The walk moves the caller's own table, so its current row is put back.
    query.setCurrentRow(kept);
}

int32_t ReportGenerator::columnCharacters(const TypeDesc& type, std::string_view format) {
    // A width in the format is taken as it stands, even beyond the widest column; the clamp bounds
    // only a width derived from the type.
    if (const FieldFormat parsed = parseFieldFormat(format); parsed.width > 0) return parsed.width;
    return std::clamp(displayWidthOfType(type, kLongestType), kNarrowestColumn, kWidestColumn);
}

namespace {

constexpr int32_t kUnitsPerInch = 1000;
/// Without a screen to measure on, a character takes what it takes in a 10-point font.
constexpr int32_t kUnmeasuredCharacterUnits = 83;

int32_t unitsOfPixels(int64_t pixels) {
    // 64 bits are needed: 30000 characters of 80 pixels make 2,400,000 pixels, and times 1000 that
    // no longer fits in 32 bits. The division drops any fraction of a unit.
    const int64_t units = pixels * kUnitsPerInch / DeviceContext::kScreenPixelsPerInch;
    return static_cast<int32_t>(std::min<int64_t>(units, ReportGenerator::kWidestReport));
}

}  // namespace

int32_t ReportGenerator::textWidthInUnits(const ItemFont& font, std::string_view text) {
    // Five characters count as 5 * 83 = 415 units here, and no drawing surface is created.
    if (!platform::desktop::Display::isOpen())
        return std::min<int32_t>(static_cast<int32_t>(text.size()) * kUnmeasuredCharacterUnits, kWidestReport);
    NativeDrawing screen;
    return unitsOfPixels(screen.textWidth(text, font.spec, font.style));
}

int32_t ReportGenerator::digitWidthInUnits(const ItemFont& font, int32_t count) {
    if (!platform::desktop::Display::isOpen())
        return static_cast<int32_t>(std::min<int64_t>(int64_t{count} * kUnmeasuredCharacterUnits, kWidestReport));
    NativeDrawing screen;
    // Measures a single "0" and multiplies, so the width grows evenly with the count.
    return unitsOfPixels(static_cast<int64_t>(screen.charWidth('0', font.spec, font.style)) * count);
}

}  // namespace pardo
