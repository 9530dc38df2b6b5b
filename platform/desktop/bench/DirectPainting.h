#pragma once

#include <string>
#include <vector>

#include "platform/desktop/Font.h"
#include "platform/desktop/Geometry.h"

namespace platform::desktop {

/// One field of a window as a benchmark paints it: a fill, a frame and a line of text.
struct PaintedField {
    Rect rect;
    Rgb fill = kWhite;
    Rgb frame = kBlack;
    std::u16string text;
    int font = 0;  ///< index into the fonts given to the painter
};

/// Paints the fields straight onto one image of the desktop's raster engine, as a program without the runtime's
/// layers would: the yardstick of the runtime's repaint. Gives a checksum of the pixels so that no work is skipped.
uint64_t paintDirectly(int width, int height, const std::vector<PaintedField>& fields,
                       const std::vector<FontRequest>& fonts, int rounds);

}  // namespace platform::desktop
