#pragma once

#include <array>
#include <cstdint>

#include "runtime/foundation/system/Appearance.h"

namespace pardo {

/// No colour: the place's default is drawn.
inline constexpr Rgb kNoRgb = -1;

constexpr Rgb makeRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<Rgb>(red | (green << 8) | (blue << 16));
}
constexpr uint8_t redOf(Rgb colour) {
    return static_cast<uint8_t>(colour);
}
constexpr uint8_t greenOf(Rgb colour) {
    return static_cast<uint8_t>(colour >> 8);
}
constexpr uint8_t blueOf(Rgb colour) {
    return static_cast<uint8_t>(colour >> 16);
}

/// The runtime's 256 colours, which are also its palette. Stored colours name them through a library's colour map.
class ColourTable {
public:
    static constexpr int kSize = 256;

    /// All black.
    ColourTable() = default;
    /// The colours of the resource texts; a missing text leaves its eight black.
    static ColourTable fromTexts();

    /// kNoRgb outside 0 to 255.
    Rgb entry(int index) const { return index >= 0 && index < kSize ? m_entries[index] : kNoRgb; }
    void setEntry(int index, Rgb colour) { m_entries.at(index) = colour; }

    /// An equal entry if there is one, else the nearest by the sum of squared differences of red, green and blue.
    /// The lower index wins a tie.
    int nearestColourIndex(Rgb colour) const;
    /// The highest index whose entry equals the colour, -1 when none does.
    int highestEqualIndex(Rgb colour) const;

private:
    std::array<Rgb, kSize> m_entries{};
};

/// The process-wide table, filled from the resource texts on first use.
const ColourTable& colourTable();

/// The first and last of the colour constants that methods may give instead of a colour number.
inline constexpr int kFirstColourConstant = 2000;
inline constexpr int kNoColourConstant = 2016;

/// The RGB value of constant 2000 to 2016; black for any other number.
Rgb colourConstantRgb(int constant);

/// 1 for a monochrome screen, 2 for one of 16 colours, 3 for any other depth.
int displayColourClass(int bitsPerPixel);
/// The raster engine always works in 32 bits a pixel.
inline constexpr int kScreenBitsPerPixel = 32;

}  // namespace pardo
