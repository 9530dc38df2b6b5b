#pragma once

#include <memory>

#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {

/// The client area of a managed window as a drawing surface: its pixels in the window's image, its damage kept by
/// the window manager.
class WindowSurface final : public DrawingSurface {
public:
    WindowSurface(WindowManager& manager, WindowId window) : m_manager(manager), m_window(window) {}

    platform::desktop::Image& pixels() override;
    Rect16 clientInPixels() override;
    Point16 originInMain() const override;
    void pixelsChanged(const Region& changed) override;
    Region pendingDamage() const override;
    void invalidate(const Region& area) override;
    void validate(const Region& area) override;
    void scrollPixels(int dx, int dy, const Rect16& scrollRect, const Rect16& clipRect) override;

private:
    WindowManager& m_manager;
    WindowId m_window;
    platform::desktop::Image m_none;  // what a window that is gone draws on
};

/// The drawing record of a native window, made on first use on its managed window.
NativeDrawing& drawingOf(NativeWindow& window);

}  // namespace pardo
