/*
 * Holds the rules behind the properties windows as free functions that keep no state: which detail
 * panes an item offers, how list rows map to stored codes, and how typed numbers are limited and
 * converted. The section type functions all read one table built at compile time, whose index is
 * the list line minus 1. The field type functions share one mapping, which the reverse lookup
 * searches row by row.
 */
#include "runtime/design/layout/PropertyRules.h"

#include <algorithm>
#include <array>

#include "runtime/design/layout/LayoutGeometry.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo::properties {
namespace {

/// One line of the section type list: its code and its text, whose placeholder takes a level when it has one.
struct SectionTypeLine {
    int16_t code;
    int32_t text;
    int level = 0;
};

constexpr int32_t kColumnHeading = 5317, kPageHeading = 5300, kGroupHeading = 5301, kSubheading = 5319, kRecord = 5302,
                  kSubtotals = 5306, kTotals = 5303, kPageFooter = 5318, kEndOfLayout = 5304, kPosition = 5305;
constexpr int kLevels = 9;
constexpr int16_t kFirstSubheadingCode = 18;
constexpr int16_t kFirstSubtotalsCode = 3;

// The order of the entries is the order of the list, and their number must match
// kSectionTypeLines: 3 headings, 9 subheadings, the record, 9 subtotals and 4 closing lines make
// 26. One entry too many would stop the compilation, as the table is a constant expression.
constexpr std::array<SectionTypeLine, kSectionTypeLines> makeSectionTypes() {
    std::array<SectionTypeLine, kSectionTypeLines> lines{};
    size_t n = 0;
    lines[n++] = {16, kColumnHeading};
    lines[n++] = {1, kPageHeading};
    lines[n++] = {13, kGroupHeading};
    for (int level = 1; level <= kLevels; ++level)
        lines[n++] = {static_cast<int16_t>(kFirstSubheadingCode + level - 1), kSubheading, level};
    lines[n++] = {2, kRecord};
    // Subtotals come from the innermost sort level out: code 3 is level 9.
    for (int level = kLevels; level >= 1; --level)
        lines[n++] = {static_cast<int16_t>(kFirstSubtotalsCode + kLevels - level), kSubtotals, level};
    lines[n++] = {12, kTotals};
    lines[n++] = {17, kPageFooter};
    lines[n++] = {14, kEndOfLayout};
    lines[n++] = {15, kPosition};
    return lines;
}

constexpr std::array<SectionTypeLine, kSectionTypeLines> kSectionTypes = makeSectionTypes();

constexpr int kPointsPerInch = 72;
constexpr int kThousandths = 1000;

}  // namespace

// Detail 1, the item pane itself, passes in every branch. Item kinds that no rule names get all
// panes, in a window as in a report.
bool detailApplies(bool report, int itemKind, int detail) {
    const auto any = [detail](std::initializer_list<int> allowed) {
        return std::ranges::find(allowed, detail) != allowed.end();
    };
    if (report) {
        if (itemKind == 2 || itemKind == 4) return any({1, 3});
        if (itemKind == 3) return detail == 1;
        return true;
    }
    constexpr int kFirstKind = 2, kLastKind = 14;
    if (itemKind < kFirstKind || itemKind > kLastKind) return true;
    if (itemKind == 2) return detail != 3;
    if (itemKind == 6 || itemKind == 9 || itemKind == 11 || itemKind == 14) return any({1, 4});
    if (itemKind == 12) return detail != 2;
    return any({1, 4, 5});
}

// Rows 1 and 2 both stand for type 0 and differ only in the option. Rows 3 to 11 are types 1 to 9,
// so row 5 gives type 3, but the last three rows leave that sequence: 12, 13 and 14 give types 11,
// 12 and 10.
FieldTypeRow fieldTypeOfRow(int row) {
    constexpr int kFirstButtonRow = 3, kLastPlainRow = 11;
    constexpr int kComboVariantRow = 12, kGridRow = 13, kComponentRow = 14;
    if (row == 2) return {0, true};
    if (row >= kFirstButtonRow && row <= kLastPlainRow) return {static_cast<int16_t>(row - 2), false};
    if (row == kComboVariantRow) return {11, false};
    if (row == kGridRow) return {12, false};
    if (row == kComponentRow) return {10, false};
    return {0, false};
}

// Searching through fieldTypeOfRow keeps the two directions in step when a row changes. The option
// counts only for type 0, so type 10 finds row 14 whatever option18 says. An unknown type falls
// back to row 1.
int rowOfFieldType(int16_t type, bool option18) {
    for (int row = 1; row <= kFieldTypeRows; ++row) {
        const FieldTypeRow at = fieldTypeOfRow(row);
        if (at.type == type && (type != 0 || at.option18 == option18)) return row;
    }
    return 1;
}

int16_t sectionTypeOfLine(int line) {
    if (line < 1 || line > kSectionTypeLines) return 0;
    return kSectionTypes[static_cast<size_t>(line - 1)].code;
}

int lineOfSectionType(int16_t code) {
    const auto* found = std::ranges::find(kSectionTypes, code, &SectionTypeLine::code);
    return found == kSectionTypes.end() ? 0 : static_cast<int>(found - kSectionTypes.begin()) + 1;
}

std::string sectionTypeText(int line) {
    if (line < 1 || line > kSectionTypeLines) return {};
    const SectionTypeLine& entry = kSectionTypes[static_cast<size_t>(line - 1)];
    if (entry.level == 0) return std::string(resourceText(TextId{entry.text}));
    return std::string(fillText(TextId{entry.text}, std::to_string(entry.level)).view());
}

// The limit is applied before the narrowing cast, so a number too big for 16 bits stops at the
// last line instead of wrapping.
int16_t reportLineOf(int32_t typed) {
    return static_cast<int16_t>(std::clamp<int32_t>(typed, 0, layout::kLastLine));
}

// The count is made positive for the limit and negative again for the result. With 5 lines left,
// -3 stays -3 and -9 becomes -5; zero or a positive number becomes -1.
int16_t textLinesBelow(int32_t typedLines, int line) {
    const int32_t left = layout::LineTable::kLines - std::clamp(line, 0, layout::kLastLine);
    return static_cast<int16_t>(-std::clamp<int32_t>(-typedLines, 1, left));
}

// Multiplying before dividing keeps the precision, and the division drops the fraction: 36 points
// give 500, 10 points give 138.
int32_t thousandthsOfPoints(int32_t points) {
    return points * kThousandths / kPointsPerInch;
}

int16_t pointsOfThousandths(int32_t thousandths) {
    return static_cast<int16_t>(thousandths * kPointsPerInch / kThousandths);
}

// Only spaces count as empty here. The optional lets the caller tell an empty entry from
// unreadable text, which comes back as 0.
std::optional<int16_t> typedMeasurement(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    return textToMeasurement(text).value_or(0);
}

}  // namespace pardo::properties
