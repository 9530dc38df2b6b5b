#pragma once

#include <memory>

#include "platform/desktop/Image.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/Geometry.h"

namespace pardo {

/// A colour bitmap and a mask into which a window draws before the result is copied to the screen. The mask holds
/// only black and white: white where the colour bitmap's pixels are to show.
class OffscreenBitmap {
public:
    OffscreenBitmap() = default;
    OffscreenBitmap(int width, int height);
    OffscreenBitmap(const OffscreenBitmap&) = delete;
    OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;

    Rect16 bounds;

    void create();
    void resize(int width, int height, bool releaseFirst);
    /// Deletes the bitmaps; nothing when there are none.
    void release();
    [[nodiscard]] bool isEmpty() const { return m_empty; }
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;

    /// A memory context on the mask or on the colour bitmap, until closeDC().
    DeviceContext* openDC(bool useMask);
    void closeDC() { m_memoryContext.reset(); }
    [[nodiscard]] DeviceContext* memoryContext() const { return m_memoryContext.get(); }

    /// The context of the window that draws into the bitmap, put back when it is done.
    void setSavedContext(DeviceContext* context) { m_savedContext = context; }
    [[nodiscard]] DeviceContext* savedContext() const { return m_savedContext; }
    /// Set while the drawing pass was opened for the bitmap.
    bool passOpened = false;

    [[nodiscard]] platform::desktop::Image& colour() { return m_colour; }
    [[nodiscard]] platform::desktop::Image& mask() { return m_mask; }

private:
    bool m_empty = true;
    platform::desktop::Image m_colour;
    platform::desktop::Image m_mask;
    std::unique_ptr<DeviceContext> m_memoryContext;
    DeviceContext* m_savedContext = nullptr;
};

}  // namespace pardo
