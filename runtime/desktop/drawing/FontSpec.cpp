/*
 * Fills, compares and resizes font records, and holds the table of default fonts. The constant
 * rows are the starting values; a changeable copy is built from them on first use, and
 * defaultFont() hands out references into that copy. initDefaultFonts() writes the same rows
 * again, so references stay valid but see new contents.
 */
#include "runtime/desktop/drawing/FontSpec.h"

#include <algorithm>
#include <cstring>

namespace pardo {
namespace {

constexpr int kLargestStepSize = 72;
// Sizes between 60 and 72 are skipped when stepping: up goes 59, 60, 72 and down goes 72, 60, 59.
constexpr int kStepBelowLargest = 60;
constexpr int kSmallestShrinkable = 2;

struct DefaultRow {
    const char* face;
    uint8_t size;
    uint8_t pitchAndFamily;
};

constexpr std::array<DefaultRow, kDefaultFontRows> kDefaultRows{{
    {"System", 10, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 6, kVariableSwiss},
    {"Helv", 6, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Small Fonts", 7, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Helv", 8, kVariableSwiss},
    {"Courier", 10, kFixedModern},
    {"Courier", 12, kFixedModern},
}};

std::array<FontSpec, kDefaultFontRows>& defaultRows() {
    static std::array<FontSpec, kDefaultFontRows> rows = [] {
        std::array<FontSpec, kDefaultFontRows> made{};
        for (std::size_t i = 0; i < made.size(); ++i)
            setFontSpec(made[i], kDefaultRows[i].face, kDefaultRows[i].size, kDefaultRows[i].pitchAndFamily, 0, 0);
        return made;
    }();
    return rows;
}

}  // namespace

std::string_view FontSpec::faceName() const {
    // The length is bounded by the array, so a face that fills it without a terminator is still
    // read correctly.
    return {face.data(), ::strnlen(face.data(), face.size())};
}

void setFontSpec(FontSpec& spec, std::string_view face, int size, int pitchAndFamily, int charset, int extraLeading) {
    // Cleared first so that a shorter name leaves no tail of the old one; a name that is too long
    // is cut.
    spec.face.fill(0);
    std::copy_n(face.begin(), std::min(face.size(), FontSpec::kMaxFaceLength), spec.face.begin());
    // The numbers are stored in one byte, so callers must keep them within 0 to 255.
    spec.size = static_cast<uint8_t>(size);
    spec.pitchAndFamily = static_cast<uint8_t>(pitchAndFamily);
    spec.charset = static_cast<uint8_t>(charset);
    spec.extraLeading = static_cast<uint8_t>(extraLeading);
}

bool fontSpecDiffers(const FontSpec& a, const FontSpec& b) {
    // Extra leading is left out: two records that differ in nothing else count as the same font.
    return a.size != b.size || a.pitchAndFamily != b.pitchAndFamily || a.charset != b.charset ||
           a.faceName() != b.faceName();
}

bool stepFontSize(FontSpec& spec, bool up) {
    const int size = spec.size;
    int next = size;
    if (up) {
        if (size >= kLargestStepSize) return false;
        // A size already inside the gap, such as 65, goes up to 72 but down to 64.
        next = size < kStepBelowLargest ? size + 1 : kLargestStepSize;
    } else {
        // Size 2 can still shrink to 1; at 1 or 0 the answer is false and the record is unchanged.
        if (size < kSmallestShrinkable) return false;
        next = size == kLargestStepSize ? kStepBelowLargest : size - 1;
    }
    spec.size = static_cast<uint8_t>(next);
    return true;
}

void clearFontChoice(int16_t& index, int16_t& size, uint8_t& style) {
    const FontChoice none;
    index = none.index;
    size = none.size;
    style = none.style;
}

FontSpec& defaultFont(int row) {
    // Rows count from 1. A number outside the table is clamped, so 0 gives the first row and a
    // large number the last.
    return defaultRows()[static_cast<std::size_t>(std::clamp(row, 1, kDefaultFontRows) - 1)];
}

void initDefaultFonts(bool newLook) {
    auto& rows = defaultRows();
    // Resets the whole table before the new look is applied, so nothing remains of an earlier look
    // or of changes made through defaultFont().
    for (std::size_t i = 0; i < rows.size(); ++i)
        setFontSpec(rows[i], kDefaultRows[i].face, kDefaultRows[i].size, kDefaultRows[i].pitchAndFamily, 0, 0);
    if (!newLook) return;
    constexpr uint8_t kSystemSize = 8;
    // The first row changes in size as well as face, from 10 to 8.
    setFontSpec(defaultFont(1), "Helv", kSystemSize, kVariableSwiss, 0, 0);
    for (int row : {2, 5, 6, 7}) setFontSpec(defaultFont(row), "MS Sans Serif", kSystemSize, kVariableSwiss, 0, 0);
}

}  // namespace pardo
