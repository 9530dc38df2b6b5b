#include "runtime/widgets/images/InvertedImage.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/pictures/Dib.h"
#include "runtime/desktop/pictures/Picture.h"

namespace pardo {

namespace {

/// The runtime's screens compose 32-bit pixels.
constexpr int kDisplayBitsPerPixel = 32;
constexpr int kMostPlainBits = 8;
constexpr int kFullColourCount = 256;
constexpr uint32_t kOpaque = 0xFF000000;

/// Inverts the colours of a rectangle of `target`, read from `source` at `from`, written at `to`.
void copyInverted(const platform::desktop::Image& source, ScreenPoint from, platform::desktop::Image& target,
                  ScreenPoint to, int width, int height) {
    width = std::min({width, source.width() - from.x, target.width() - to.x});
    height = std::min({height, source.height() - from.y, target.height() - to.y});
    if (from.x < 0 || from.y < 0 || to.x < 0 || to.y < 0) return;
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = source.row(from.y + y) + from.x;
        uint32_t* out = target.row(to.y + y) + to.x;
        for (int x = 0; x < width; ++x) out[x] = ~in[x] | kOpaque;
    }
}

}  // namespace

int displayColourCount() {
    static const int count = kDisplayBitsPerPixel < kMostPlainBits + 1 ? 1 << kDisplayBitsPerPixel : kFullColourCount;
    return count;
}

bool pictureTest(Bytes picture) {
    if (pictureKind(picture) != PictureKind::Dib) return false;
    const std::optional<Dib> dib = Dib::read(pictureData(picture));
    if (!dib) return false;
    const DibColour marker = dibColourOf(static_cast<Rgb>(kTransparentMarker));
    const auto colours = dib->colours();
    return std::any_of(colours.begin(), colours.end(), [&](const DibColour& colour) {
        return colour[0] == marker[0] && colour[1] == marker[1] && colour[2] == marker[2];
    });
}

bool renderInvertedImage(NativeDrawing& drawing, const Rect16& rect, OffscreenBitmap& pair, Bytes picture,
                         ColourValue foreground, ColourValue background, bool transparent, int colourCount) {
    if (pair.isEmpty()) return false;
    const int width = std::abs(rect.right - rect.left);
    const int height = std::abs(rect.bottom - rect.top);
    if (colourCount >= kFullColourCount) {
        copyInverted(pair.colour(), {pair.bounds.left, pair.bounds.top}, pair.mask(), {0, 0}, width, height);
        return true;
    }
    drawing.beginOffscreen(&pair, true);
    drawing.drawPicture(rect, picture, foreground, background, transparent);
    drawing.endOffscreen(&pair);
    if (!pictureTest(picture)) copyInverted(pair.mask(), {0, 0}, pair.mask(), {0, 0}, width, height);
    return true;
}

}  // namespace pardo
