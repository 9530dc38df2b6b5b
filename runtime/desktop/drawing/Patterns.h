#pragma once

#include "platform/desktop/Canvas.h"
#include "runtime/desktop/drawing/Colours.h"

namespace pardo {

/// Brush pattern numbers that drawing names.
enum class BrushPattern : int16_t {
    Solid = 0,
    Background = 1,
    FirstHatch = 2,
    LastHatch = 7,
    FirstBitmap = 8,
    LastBitmap = 14,
    None = 15,  ///< draws nothing
    LightGrey = 16,
    LinePattern = 28,     ///< the line of pen kind 13
    LinePatternToo = 39,  ///< the line of pen kind 14
    CrossWithoutBackground = 41,
};

/// Pattern bitmaps of the resources that brushes use.
enum class PatternBitmap : int {
    First = 31,
    Grey = 34,  ///< the stipple of greyed pictures and of pen kind 13
    SecondLine = 38,
    Last = 38,
};

/// The 8x8 pixels of a pattern bitmap; a set bit is a dark pixel, which takes the foreground.
const platform::desktop::Pattern& patternBitmap(int number);
/// Replaces a pattern bitmap, as the resources define it.
void setPatternBitmap(int number, const platform::desktop::Pattern& bits);

/// The brush of a pattern number in the two colours, as every fill and the brush selector make it.
platform::desktop::Brush brushForPattern(int pattern, ColourValue fore, ColourValue back);

}  // namespace pardo
