#pragma once

#include <cstdint>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/Geometry.h"

namespace pardo {

/// The colours, pattern, font and pen with which an object draws.
struct DrawingAttributes {
    ColourValue foreground = kDefaultColour;
    ColourValue background = kWhiteColour;
    uint16_t foregroundOption = 0;
    int16_t pattern = 0;
    ColourValue textColour = kBlackColour;
    ColourValue frameColour = kBlackColour;
    FontSpec font;
    uint8_t textStyle = 0;
    PenSpec pen;
    /// Paints the background without pattern and the frame as a plain rectangle.
    bool plainStyle = false;

    /// The defaults of a new object in the new look or the classic one.
    static DrawingAttributes defaults(bool newLook);
};

}  // namespace pardo
