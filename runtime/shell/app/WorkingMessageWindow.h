#pragma once

#include <optional>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

class NativeWindow;

/// The window of the working message (window id 800): its text, a busy sign that turns while the work goes on, the
/// counter and the cancel button, laid out from the state that the working message keeps.
class WorkingMessageWindow final : public WindowObject {
public:
    static constexpr int kWidth = 340;
    static constexpr int kCompactHeight = 60;
    static constexpr int kLargeHeight = 84;

    explicit WorkingMessageWindow(const WorkingMessageState& state);

    void paint(const ScreenRect& area) override;
    /// Where the cancel button lies in the window's client area; empty without one.
    ScreenRect cancelRect() const;
    /// The frame of the window in the main window's client area: centred across it, near its top or bottom.
    static ScreenRect frameFor(const WorkingMessageLook& look, const ScreenRect& mainClient);

private:
    const WorkingMessageState& m_state;
};

/// Shows the working message in its window while it is open, and answers the pump's questions about it: a press on
/// its cancel button is a user break, and long work turns its busy sign. Installs itself for its life.
class WorkingMessageDisplay final : public WorkingMessageView, public PumpHooks {
public:
    WorkingMessageDisplay();
    ~WorkingMessageDisplay() override;
    WorkingMessageDisplay(const WorkingMessageDisplay&) = delete;
    WorkingMessageDisplay& operator=(const WorkingMessageDisplay&) = delete;

    void opened(const WorkingMessageState& state) override;
    void changed(const WorkingMessageState& state) override;
    void closed() override;

    bool isWorkingMessageInFront() override;
    std::optional<ScreenRect> cancelFieldRect() override;
    void updateWorkingMessage(uint32_t ticks) override;
    bool isModal() override;
    /// The application layers hear of it as an application event.
    void typingHeldChanged(bool held) override;

    NativeWindow* window() const;

private:
    WorkingMessageWindow* windowObject() const;

    WindowId m_window = 0;
    Service<WorkingMessageView>::Scope m_viewScope{*this};
    Service<PumpHooks>::Scope m_hooksScope{*this};
};

}  // namespace pardo
