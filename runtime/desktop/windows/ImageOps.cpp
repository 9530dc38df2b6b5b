/*
 * Pixel operations on images in `ScreenRect` coordinates; filling and inverting clip here, while
 * copying and scrolling hand their rectangles on to `Image`.
 */
#include "runtime/desktop/windows/ImageOps.h"

#include <algorithm>

namespace pardo {

namespace {

// Masks off the top byte, which fills set to zero and inversion leaves as it was.
constexpr uint32_t kColourBits = 0x00FFFFFF;

}  // namespace

void fillRect(Image& image, const ScreenRect& rect, uint32_t colour) {
    const ScreenRect cut = rect.intersected(boundsOf(image));
    if (cut.isEmpty()) return;  // a rectangle turned inside out fills nothing
    image.fillRect(toRect(cut), colour & kColourBits);
}

void invertRect(Image& image, const ScreenRect& rect) {
    const ScreenRect cut = rect.intersected(boundsOf(image));
    if (cut.isEmpty()) return;
    // The row pointers are used unchecked, so the loop relies on the clipped, non-empty rectangle.
    for (int y = cut.top; y < cut.bottom; ++y)
        for (uint32_t* p = image.row(y) + cut.left; p != image.row(y) + cut.right; ++p) *p ^= kColourBits;
}

void copyRect(Image& target, const Image& source, const ScreenRect& from, ScreenPoint to) {
    if (from.isEmpty() || source.isNull() || target.isNull()) return;
    target.copyFrom(source, toRect(from), {to.x, to.y});
}

void scrollRect(Image& image, const ScreenRect& area, int dx, int dy) {
    image.scroll(toRect(area), dx, dy, toRect(area));
}

}  // namespace pardo
