/*
 * Arms and disarms a window timer through the window manager, with a few small window helpers
 * beside it. Each start takes a new id, even when the window does not exist; the manager is then
 * not called, and stop leaves it alone too.
 */
#include "runtime/shell/objects/WindowTimer.h"

#include <algorithm>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowStyle.h"

namespace pardo {
namespace {

uint32_t nextTimerId() {
    static uint32_t last = 0;
    return ++last;
}

}  // namespace

void WindowTimer::start(WindowId window, uint32_t interval) {
    // The cut comes before the narrowing: 70000 becomes 65535, where the cast alone would give
    // 4464.
    m_interval = static_cast<uint16_t>(std::min(interval, kLongestInterval));
    m_id = nextTimerId();
    m_window = window;
    WindowManager& manager = windowManager();
    m_started = manager.exists(window) ? 1 : 0;
    if (m_started) manager.setTimer(window, m_id, m_interval);
}

void WindowTimer::stop() {
    if (!m_started) return;
    windowManager().killTimer(m_window, m_id);
    m_started = 0;
}

void mapMainClientRectToScreen(ScreenRect& rect) {
    const ScreenPoint origin = windowManager().mainClientOrigin();
    rect = rect.translated(origin);
}

int captionHeight() {
    return FrameMetrics::kCaption;
}

bool sameNativeWindow(const NativeWindow& window, WindowId requested) {
    return window.handle() == requested;
}

}  // namespace pardo
