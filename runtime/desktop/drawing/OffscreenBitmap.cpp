/*
 * Keeps a colour image and a mask of equal size, and opens a memory context on one of them at a
 * time.
 */
#include "runtime/desktop/drawing/OffscreenBitmap.h"

#include <cstdlib>

namespace pardo {

OffscreenBitmap::OffscreenBitmap(int width, int height) {
    bounds.set(0, 0, width, height);
    create();
}

int OffscreenBitmap::width() const {
    return std::abs(bounds.right - bounds.left);
}
int OffscreenBitmap::height() const {
    return std::abs(bounds.bottom - bounds.top);
}

void OffscreenBitmap::create() {
    // The memory context was made on the old images, so it ends before they are replaced.
    closeDC();
    m_colour = platform::desktop::Image(width(), height(), platform::desktop::kBlack);
    m_mask = platform::desktop::Image(width(), height(), platform::desktop::kBlack);
    m_empty = m_colour.isNull();
}

void OffscreenBitmap::resize(int width, int height, bool releaseFirst) {
    // Without this, each old image lives until its replacement has been made.
    if (releaseFirst) release();
    bounds.set(0, 0, width, height);
    create();
}

void OffscreenBitmap::release() {
    if (m_empty) return;
    closeDC();
    m_colour = {};
    m_mask = {};
    m_empty = true;
}

DeviceContext* OffscreenBitmap::openDC(bool useMask) {
    if (m_empty) return nullptr;
    // Opening again destroys the previous context, so pointers from earlier calls become invalid.
    m_memoryContext = std::make_unique<DeviceContext>(useMask ? m_mask : m_colour, DeviceContext::Kind::Memory);
    return m_memoryContext.get();
}

}  // namespace pardo
