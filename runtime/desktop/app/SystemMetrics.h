#pragma once

#include <cstdint>

#include "runtime/foundation/system/Appearance.h"

namespace pardo {

/// The system colours by their platform numbers. They are those of the standard scheme, whatever the desktop's style.
enum class SystemColour : uint8_t {
    ScrollBar = 0,
    Background,
    ActiveCaption,
    InactiveCaption,
    Menu,
    Window,
    WindowFrame,
    MenuText,
    WindowText,
    CaptionText,
    ActiveBorder,
    InactiveBorder,
    AppWorkspace,
    Highlight,
    HighlightText,
    ButtonFace,
    ButtonShadow,
    GrayText,
    ButtonText,
    InactiveCaptionText,
    ButtonHighlight,
    DarkShadow3d,
    Light3d,
    InfoText,
    InfoBackground,
};
inline constexpr int kSystemColourCount = 25;

/// kNoRgb for a number outside the table.
Rgb systemColour(int number);

/// The sizes that drawing and window layout rely on, in pixels at 96 per inch: the standard scheme's, in the new look.
struct ScreenMetrics {
    int pixelsPerInchX = 96;
    int pixelsPerInchY = 96;
    int captionHeight = 18;
    int menuBarHeight = 22;  ///< the bar and its new-look margin
    int frameWidth = 6;      ///< sizing frame and edge
    int frameHeight = 6;
    int smallCaptionHeight = 15;
    int scrollBarSize = 16;
    bool hideKeyboardCues = false;
};
const ScreenMetrics& screenMetrics();

/// Pixels of 4 horizontal and 8 vertical dialog units, from the dialog font; and the 16-fold values.
struct DialogUnits {
    int width = 0;
    int height = 0;
    int width16() const { return width * 16; }
    int height16() const { return height * 16; }
    /// 344/64 of the 16-fold width, each division cut towards zero.
    int wideColumn() const { return width16() * 344 / 16 / 4; }
};

}  // namespace pardo
