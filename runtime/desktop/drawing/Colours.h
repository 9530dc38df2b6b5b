#pragma once

#include <cstdint>

#include "platform/desktop/Geometry.h"

namespace pardo {

/// A colour as drawing takes it: kDefaultColour, an RGB with red in the low byte (below kPaletteColour), a runtime
/// palette index (kPaletteColour + n) or a system colour (kSystemColour + n), resolved when it is used.
using ColourValue = int32_t;

constexpr ColourValue kDefaultColour = -1;
constexpr ColourValue kPaletteColour = 0x01000000;
constexpr ColourValue kSystemColour = static_cast<ColourValue>(0xFF000000);
constexpr ColourValue kBlackColour = 0x000000;
constexpr ColourValue kWhiteColour = 0xFFFFFF;
constexpr ColourValue kLightGreyColour = 0xC0C0C0;

constexpr ColourValue rgbColour(int red, int green, int blue) {
    return red | (green << 8) | (blue << 16);
}
constexpr ColourValue systemColourValue(int index) {
    return kSystemColour + index;
}

/// The system colours of the standard scheme, by number.
enum class SystemColour : int {
    ScrollBar = 0,
    Background = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    Window = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkspace = 12,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonShadow = 16,
    GreyText = 17,
    ButtonText = 18,
    InactiveCaptionText = 19,
    ButtonHighlight = 20,
    DarkShadow = 21,
    Light = 22,
    InfoText = 23,
    InfoBackground = 24,
};
constexpr int kSystemColourCount = 25;

constexpr ColourValue systemColourValue(SystemColour colour) {
    return systemColourValue(static_cast<int>(colour));
}

/// The RGB of a system colour of the standard scheme; black for a number outside it.
ColourValue systemColour(int index);

/// Whether the new look is on: it decides a few colours and the disabled-text look. Set at start-up.
void setNewLook(bool on);
[[nodiscard]] bool newLook();

/// A system colour becomes its RGB (answer true); any other value is left alone (false).
bool resolveSystemColour(ColourValue& colour);
/// A darker shade: each of red, green and blue halved, after a system colour is resolved.
ColourValue halveColour(ColourValue colour);
ColourValue scrollBarColour();

/// The pixel of a colour value: system and palette colours resolved, the default black.
platform::desktop::Rgb pixelOf(ColourValue colour);

}  // namespace pardo
