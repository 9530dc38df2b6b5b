#pragma once

#include <cstdint>
#include <string>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class NativeWindow;

/// A timer of one window: while it runs, the window gets a timer message with its id every interval, on the window
/// manager's clock. Ids come from one counter of the process that starts at 1.
class WindowTimer {
public:
    /// Longer intervals are cut to this.
    static constexpr uint32_t kLongestInterval = 0xFFFF;

    WindowTimer() = default;
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;
    ~WindowTimer() { stop(); }

    /// Starts the timer for the window, which must exist for it to run.
    void start(WindowId window, uint32_t interval);
    /// Stops a started timer; one that never ran is left alone.
    void stop();

    uint16_t interval() const { return m_interval; }
    uint32_t id() const { return m_id; }
    WindowId window() const { return m_window; }
    bool started() const { return m_started != 0; }

private:
    uint16_t m_interval = 0;
    uint32_t m_id = 0;
    WindowId m_window = 0;
    uint16_t m_started = 0;
};

/// Converts both corners from the main window's client coordinates to those of the screen, in place.
void mapMainClientRectToScreen(ScreenRect& rect);
/// The height of a window's caption, the same for every window.
int captionHeight();
/// Whether a request names the window.
bool sameNativeWindow(const NativeWindow& window, WindowId requested);

/// The places where the window system lets the host link observe windows being made, placed and destroyed, and fill
/// in texts. The runtime attaches nothing to them: each gives its neutral answer.
class WindowHostHooks {
public:
    virtual ~WindowHostHooks() = default;
    /// A text for the host: empty, with room for 255 characters.
    virtual std::string& hookEmptyText(std::string& text, int32_t /*value*/ = 0) {
        text.clear();
        text.reserve(kTextRoom);
        return text;
    }
    virtual int32_t hookZero(NativeWindow* /*window*/) { return 0; }
    virtual void hookNothing(NativeWindow* /*window*/ = nullptr, int32_t /*first*/ = 0, int32_t /*second*/ = 0) {}

    static constexpr size_t kTextRoom = 255;
};

inline WindowHostHooks& windowHostHooks() {
    return Service<WindowHostHooks>::get();
}

}  // namespace pardo
