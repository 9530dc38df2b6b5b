#pragma once

#include <cstdint>
#include <string>

#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/objects/WindowTimer.h"

namespace pardo {

/// Window 28998: the runtime's picture with its name, version and notices, centred in the main window. A click or a
/// key closes it; Alt with a key shows the machine's memory and the build's date instead. Timed, it closes by itself
/// after six seconds, and a click or a key then only keeps it open.
class AboutWindow final : public WindowObject {
public:
    static constexpr int32_t kWindowId = 28998;
    static constexpr int kWidth = 370;
    static constexpr int kHeight = 350;
    static constexpr uint32_t kTimerMilliseconds = 6000;

    explicit AboutWindow(bool timed);
    ~AboutWindow() override;

    bool isTimed() const { return m_timed; }

    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    void processEvent(Event& event, EventSlot& slot) override;

private:
    friend int16_t openAbout(bool timed);
    friend void centreAboutWindow();
    void build();
    void addText(int32_t id, const ScreenRect& rect, std::string_view text, int32_t alignment);
    void showSystemInformation();
    /// The six-second timer of a timed window, on its native window.
    void startWindowTimer();
    void stopWindowTimer() { m_timer.stop(); }

    bool m_timed;
    /// Opened before the main window had a size, it is centred once the main window takes one.
    bool m_centreLater = false;
    WindowTimer m_timer;
};

/// Application commands 10 and 11: brings the about window to the front, or opens it.
int16_t openAbout(bool timed);
/// The main window took a size: an about window that opened before it had one, as at start-up, moves to its centre.
void centreAboutWindow();

/// The version that the about window shows: resource text 2 up to its first digit, then the first line of the
/// program's version file and, when there is one, a blank and its second line. Read once.
const std::string& aboutVersionText();

/// The machine's physical memory in bytes (what the system-information function calls total memory); 0 when the
/// system does not say.
int64_t aboutSystemValue();

}  // namespace pardo
