#pragma once

#include "runtime/desktop/windows/AppInput.h"
#include "runtime/desktop/windows/Message.h"
#include "runtime/shell/events/Event.h"

namespace pardo {

/// An application event: what the window procedures make of a platform message, or what the application itself
/// asks for (start, close, idle). Running it offers it to the current field, then to its native window, the menus
/// and the application layers, the platform layer first.
class AppEvent : public Event {
public:
    AppEvent(AppEventCode code, NativeWindow* window, ScreenPoint point, KeyCode key, uint32_t value = 0);
    explicit AppEvent(const AppInput& input);

    AppEventCode code() const { return m_input.code; }
    void setCode(AppEventCode code) { m_input.code = code; }
    /// Null once the window has gone.
    NativeWindow* window() const;
    ScreenPoint point() const { return m_input.point; }
    KeyCode key() const { return m_input.key; }
    uint32_t value() const { return m_input.value; }
    const AppInput& input() const { return m_input; }
    /// The application layers hear of it from the platform layer up, as the start event, rather than from the top.
    bool bottomUp() const { return m_bottomUp; }
    void setBottomUp(bool bottomUp) { m_bottomUp = bottomUp; }

    std::unique_ptr<Event> clone() const override;
    int32_t tellCommand() const override { return static_cast<int32_t>(m_input.value); }
    KeyCode keyState() const override { return KeyCode(m_input.value); }

    /// Offers the event in turn and leaves the answer in `slot`, without running it.
    void offer(EventSlot& slot);

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    AppInput m_input;
    /// Ids are never reused, so a window that has gone is never mistaken for another.
    WindowId m_handle = 0;
    bool m_bottomUp = false;
};

/// The platform layer's turn among the application layers: the desktop layer's own handler.
void offerToPlatformLayer(AppEvent& event, EventSlot& slot);

}  // namespace pardo
