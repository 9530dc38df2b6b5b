/*
 * Shares one display context among the users of a surface and moves pixels while recording what
 * must be repainted. The first openContext() creates the context and the last releaseContext()
 * destroys it, so the calls must pair up. A context that ends reports to the font cache, which may
 * hold fonts for it.
 */
#include "runtime/desktop/drawing/DeviceContext.h"

#include <algorithm>

#include "runtime/desktop/drawing/FontCache.h"

namespace pardo {

DeviceContext::DeviceContext(platform::desktop::Image& image, Kind kind, int pixelsPerInch)
    : m_canvas(image), m_kind(kind), m_pixelsPerInch(pixelsPerInch) {
    m_canvas.setOpaqueBackground(false);
}

DeviceContext::~DeviceContext() {
    FontCache::instance().releaseFor(*this);
}

int DeviceContext::hairlinePixels() const {
    constexpr int kThousandthsPerInch = 1000;
    if (isDisplay()) return 1;
    // Rounds to the nearest pixel, with one as the least: 5 thousandths at 300 pixels per inch
    // give (1500 + 500) / 1000 = 2.
    return std::max(1, (m_printerHairline * m_pixelsPerInch + kThousandthsPerInch / 2) / kThousandthsPerInch);
}

DrawingSurface::~DrawingSurface() = default;

Rect16 DrawingSurface::clientInPixels() {
    return Region::fromPixels(pixels().bounds());
}

DeviceContext& DrawingSurface::openContext() {
    if (!m_context) {
        m_context = std::make_unique<DeviceContext>(pixels(), DeviceContext::Kind::Display);
        const Rect16 client = clientInPixels();
        if (client.left != 0 || client.top != 0 || Region::toPixels(client) != pixels().bounds())
            m_context->canvas().setOrigin({client.left, client.top}, {0, 0, client.width(), client.height()});
    }
    ++m_contextUsers;
    return *m_context;
}

void DrawingSurface::releaseContext() {
    // A release with no user left is ignored, so the count stays at zero or above.
    if (m_contextUsers > 0 && --m_contextUsers == 0) m_context.reset();
}

void DrawingSurface::scrollPixels(int dx, int dy, const Rect16& scrollRect, const Rect16& clipRect) {
    const platform::desktop::Rect clip = Region::toPixels(clipRect).intersected(pixels().bounds());
    const platform::desktop::Rect area = Region::toPixels(scrollRect);
    if (clip.isEmpty() || area.isEmpty()) return;
    pixels().scroll(area, dx, dy, clip);
    // Inside the clip, what the area covered and its moved copy does not cover is left to be painted again.
    Region uncovered(Region::fromPixels(area.intersected(clip)));
    // Moving a 100 pixel high area up by 10, with a clip of the same size, leaves its bottom 10
    // rows as damage.
    uncovered.subtract(Region(Region::fromPixels(area.translated(dx, dy).intersected(clip))));
    invalidate(uncovered);
    pixelsChanged(Region(Region::fromPixels(clip)));
}

}  // namespace pardo
