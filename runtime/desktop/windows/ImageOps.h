#pragma once

#include <cstdint>

#include "platform/desktop/Image.h"
#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

using platform::desktop::Image;

inline platform::desktop::Rect toRect(const ScreenRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}
inline ScreenRect boundsOf(const Image& image) {
    return {0, 0, image.width(), image.height()};
}

/// Clipped to the image. Colours are 0x00RRGGBB.
void fillRect(Image& image, const ScreenRect& rect, uint32_t colour);
/// Inverts the colour of every pixel of the rectangle, so that doing it twice restores them.
void invertRect(Image& image, const ScreenRect& rect);
/// Copies `from` of `source` to `to`, clipped to both images.
void copyRect(Image& target, const Image& source, const ScreenRect& from, ScreenPoint to);
/// Moves the pixels of `area` by (dx, dy) within it.
void scrollRect(Image& image, const ScreenRect& area, int dx, int dy);

}  // namespace pardo
