/*
 * Connects a window's drawing record to the window manager by passing pixels, damage and scrolling
 * to the manager under the window's id. The window is looked up anew on each request, so one that
 * is gone gives an empty rectangle, a zero origin or a spare image instead of a dangling pointer.
 * drawingOf makes the record on first use, and the record owns its surface.
 */
#include "runtime/desktop/drawing/WindowSurface.h"

namespace pardo {
namespace {

ScreenRect screenRectOf(const Rect16& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}
Rect16 rect16Of(const ScreenRect& rect) {
    return Rect16::of(rect.left, rect.top, rect.right, rect.bottom);
}

// Carries a region over rectangle by rectangle, so its shape is kept and not widened to its box.
RectList rectListOf(const Region& region) {
    RectList list;
    for (const platform::desktop::Rect& rect : region.pixels().rects())
        list.add({rect.left, rect.top, rect.right, rect.bottom});
    return list;
}

/// The surface and drawing record that a native window carries.
class SurfaceDrawing final : public NativeDrawing {
public:
    // The surface is a member and does not exist yet while the base class is constructed, so it is
    // handed over in the body.
    SurfaceDrawing(WindowManager& manager, WindowId window) : m_surface(manager, window) { setSurface(&m_surface); }

private:
    WindowSurface m_surface;
};

}  // namespace

platform::desktop::Image& WindowSurface::pixels() {
    Image* image = m_manager.image(m_window);
    return image != nullptr ? *image : m_none;
}

Rect16 WindowSurface::clientInPixels() {
    const WindowManager::Window* window = m_manager.find(m_window);
    return window != nullptr ? rect16Of(window->clientInImage()) : Rect16{};
}

Point16 WindowSurface::originInMain() const {
    const WindowManager::Window* window = m_manager.find(m_window);
    if (window == nullptr) return {};
    const ScreenRect client = window->client();
    Point16 origin;
    origin.set(client.left, client.top);
    return origin;
}

// Reports the surrounding box only, which may take in pixels that did not change.
void WindowSurface::pixelsChanged(const Region& changed) {
    m_manager.imageChanged(m_window, screenRectOf(changed.box()));
}

Region WindowSurface::pendingDamage() const {
    Region damage;
    for (const ScreenRect& rect : m_manager.damage(m_window).rects()) damage.unite(Region(rect16Of(rect)));
    return damage;
}

void WindowSurface::invalidate(const Region& area) {
    if (!area.isEmpty()) m_manager.invalidate(m_window, rectListOf(area));
}

void WindowSurface::validate(const Region& area) {
    for (const platform::desktop::Rect& rect : area.pixels().rects())
        m_manager.validate(m_window, {rect.left, rect.top, rect.right, rect.bottom});
}

// The rectangle that moves is the common part of both; if they do not meet, nothing is scrolled.
void WindowSurface::scrollPixels(int dx, int dy, const Rect16& scrollRect, const Rect16& clipRect) {
    Rect16 area = scrollRect;
    if (area.intersect(clipRect)) m_manager.scroll(m_window, screenRectOf(area), dx, dy);
}

NativeDrawing& drawingOf(NativeWindow& window) {
    if (window.drawing() == nullptr)
        window.setDrawing(std::make_unique<SurfaceDrawing>(windowManager(), window.handle()));
    // Holds only as long as a drawing set on a window is a NativeDrawing.
    return static_cast<NativeDrawing&>(*window.drawing());
}

}  // namespace pardo
