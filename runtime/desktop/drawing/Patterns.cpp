/*
 * Turns a pattern number into a brush, either solid or made from an 8x8 bit pattern. Hatches come
 * from a constant table, while the bitmaps sit in one mutable table shared by the whole program.
 * setPatternBitmap overwrites entries there and patternBitmap reads them, so a replacement shows
 * in brushes made afterwards.
 */
#include "runtime/desktop/drawing/Patterns.h"

#include <array>

namespace pardo {
namespace {

using platform::desktop::Brush;
using platform::desktop::Pattern;

// Indexed by pattern number minus FirstHatch, so the row order is tied to BrushPattern: number 4
// gives row 2, the diagonal cross.
constexpr std::array<Pattern, 6> kHatches{{
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // vertical
}};
constexpr int kDiagonalCross = 2;

// Both ends count: 38 - 31 + 1 = 8 patterns.
constexpr int kBitmapCount = static_cast<int>(PatternBitmap::Last) - static_cast<int>(PatternBitmap::First) + 1;

std::array<Pattern, kBitmapCount>& bitmaps() {
    // Built on the first call, so the defaults are in place before either a read or a replacement.
    static std::array<Pattern, kBitmapCount> patterns{{
        {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77},  // 31: three quarters
        {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // 32: bricks
        {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},  // 33: a quarter
        {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 34: half, every other pixel
        {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 35: sparse dots
        {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // 36: wide stripes
        {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 37: a grid
        {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},  // 38: pairs of pixels
    }};
    return patterns;
}

bool isBitmap(int number) {
    return number >= static_cast<int>(PatternBitmap::First) && number <= static_cast<int>(PatternBitmap::Last);
}

Brush patterned(const Pattern& bits, ColourValue fore, ColourValue back, bool opaque = true) {
    return Brush::patterned(bits, pixelOf(fore), pixelOf(back), opaque);
}

}  // namespace

const Pattern& patternBitmap(int number) {
    // A number out of range gets a reference to this all-zero pattern, in which no pixel takes the
    // foreground.
    static const Pattern kNone{};
    return isBitmap(number) ? bitmaps()[static_cast<std::size_t>(number - static_cast<int>(PatternBitmap::First))]
                            : kNone;
}

void setPatternBitmap(int number, const Pattern& bits) {
    if (isBitmap(number)) bitmaps()[static_cast<std::size_t>(number - static_cast<int>(PatternBitmap::First))] = bits;
}

Brush brushForPattern(int pattern, ColourValue fore, ColourValue back) {
    const auto first = [](BrushPattern p) { return static_cast<int>(p); };
    if (pattern == first(BrushPattern::Background)) return Brush::solid(pixelOf(back));
    if (pattern >= first(BrushPattern::FirstHatch) && pattern <= first(BrushPattern::LastHatch))
        return patterned(kHatches[static_cast<std::size_t>(pattern - first(BrushPattern::FirstHatch))], fore, back);
    // Number 8 maps to bitmap 31 and number 14 to bitmap 37. Bitmap 38 lies past this range and is
    // reached here only through LinePatternToo.
    if (pattern >= first(BrushPattern::FirstBitmap) && pattern <= first(BrushPattern::LastBitmap))
        return patterned(
            patternBitmap(pattern - first(BrushPattern::FirstBitmap) + static_cast<int>(PatternBitmap::First)), fore,
            back);
    // A fixed colour: neither fore nor back has an influence.
    if (pattern == first(BrushPattern::LightGrey)) return Brush::solid(pixelOf(kLightGreyColour));
    if (pattern == first(BrushPattern::LinePattern))
        return patterned(patternBitmap(static_cast<int>(PatternBitmap::Grey)), fore, back);
    if (pattern == first(BrushPattern::LinePatternToo))
        return patterned(patternBitmap(static_cast<int>(PatternBitmap::SecondLine)), fore, back);
    // Uses the same hatch as number 4, but passes opaque as false.
    if (pattern == first(BrushPattern::CrossWithoutBackground))
        return patterned(kHatches[kDiagonalCross], fore, back, false);
    // Solid and every number not matched above, 15 included, give a solid brush in the foreground
    // colour.
    return Brush::solid(pixelOf(fore));
}

}  // namespace pardo
