#pragma once

#include <cstdint>

namespace pardo {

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
