#pragma once

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/desktop/drawing/OffscreenBitmap.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo {

class NativeDrawing;

/// The colours the display shows: 2 to the power of its bits a pixel below 9 bits, else 256. Asked once.
int displayColourCount();

/// Whether a picture needs no inverted copy: a device-independent bitmap whose colours include the transparent
/// marker.
bool pictureTest(Bytes picture);
inline constexpr ColourValue kTransparentMarker = 0xFF00FF;

/// Makes the pressed look of a small picture button: an image pair holds the normal image (its colour bitmap) at
/// its bounds' top left and gets the inverted one (its second bitmap) at 0,0, `rect`'s size (its absolute width and
/// height). On displays of 256 colours and more the normal image is copied inverted; on fewer the picture is drawn
/// into the second bitmap through `drawing` and inverted there, unless it needs no inverted copy. False when the
/// pair has no bitmaps to work on.
bool renderInvertedImage(NativeDrawing& drawing, const Rect16& rect, OffscreenBitmap& pair, Bytes picture,
                         ColourValue foreground, ColourValue background, bool transparent,
                         int colourCount = displayColourCount());

}  // namespace pardo
