#include "runtime/desktop/drawing/Colours.h"

#include <array>

#include "runtime/desktop/colours/ColourTable.h"

namespace pardo {
namespace {

constexpr std::array<ColourValue, kSystemColourCount> kStandardScheme{
    rgbColour(192, 192, 192),  // scroll bar
    rgbColour(0, 128, 128),    // desktop
    rgbColour(0, 0, 128),      // active caption
    rgbColour(128, 128, 128),  // inactive caption
    rgbColour(192, 192, 192),  // menu
    rgbColour(255, 255, 255),  // window
    rgbColour(0, 0, 0),        // window frame
    rgbColour(0, 0, 0),        // menu text
    rgbColour(0, 0, 0),        // window text
    rgbColour(255, 255, 255),  // caption text
    rgbColour(192, 192, 192),  // active border
    rgbColour(192, 192, 192),  // inactive border
    rgbColour(128, 128, 128),  // application workspace
    rgbColour(0, 0, 128),      // highlight
    rgbColour(255, 255, 255),  // highlight text
    rgbColour(192, 192, 192),  // button face
    rgbColour(128, 128, 128),  // button shadow
    rgbColour(128, 128, 128),  // grey text
    rgbColour(0, 0, 0),        // button text
    rgbColour(192, 192, 192),  // inactive caption text
    rgbColour(255, 255, 255),  // button highlight
    rgbColour(0, 0, 0),        // dark shadow
    rgbColour(223, 223, 223),  // light
    rgbColour(0, 0, 0),        // tip text
    rgbColour(255, 255, 225),  // tip background
};

constexpr ColourValue kColourMask = 0xFFFFFF;
constexpr ColourValue kHalfMask = 0x7F7F7F;

bool g_newLook = true;

}  // namespace

ColourValue systemColour(int index) {
    return index >= 0 && index < kSystemColourCount ? kStandardScheme[static_cast<std::size_t>(index)] : kBlackColour;
}

void setNewLook(bool on) {
    g_newLook = on;
}
bool newLook() {
    return g_newLook;
}

bool resolveSystemColour(ColourValue& colour) {
    if (colour >= 0 || colour == kDefaultColour) return false;
    const uint32_t index = static_cast<uint32_t>(colour) - static_cast<uint32_t>(kSystemColour);
    if (static_cast<uint32_t>(colour) < static_cast<uint32_t>(kSystemColour) || index >= kSystemColourCount)
        return false;
    colour = systemColour(static_cast<int>(index));
    return true;
}

ColourValue halveColour(ColourValue colour) {
    resolveSystemColour(colour);
    return (colour >> 1) & kHalfMask;
}

ColourValue scrollBarColour() {
    return systemColour(static_cast<int>(SystemColour::ScrollBar));
}

platform::desktop::Rgb pixelOf(ColourValue colour) {
    if (colour == kDefaultColour) return platform::desktop::kBlack;
    resolveSystemColour(colour);
    if (colour >= kPaletteColour && colour < kPaletteColour * 2) {
        const Rgb entry = colourTable().entry(colour - kPaletteColour);
        colour = entry == kNoRgb ? kBlackColour : entry;
    }
    const auto value = static_cast<uint32_t>(colour & kColourMask);
    // Stored colours keep red in the low byte; pixels keep it high.
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

}  // namespace pardo
