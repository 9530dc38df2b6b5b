#pragma once

#include <optional>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

class NativeWindow;

/// The window of the working message (window id 800), laid out from dialog template 6: its text, a busy sign that
/// turns while the work goes on, the counter and the cancel button, as the state of the working message asks.
class WorkingMessageWindow final : public WindowObject {
public:
    static constexpr int32_t kTemplate = 6;
    static constexpr int32_t kMessageField = 900;
    static constexpr int32_t kCancelButton = 901;
    static constexpr int32_t kCounterField = 902;
    /// The larger look: the window is taller and wider, and the message takes two lines.
    static constexpr int kLargeExtraHeight = 35;
    static constexpr int kLargeExtraWidth = 80;
    static constexpr int kLargeMessageHeight = 36;
    /// From the top of the main window's client area, or from its bottom.
    static constexpr int kTopDistance = 60;
    static constexpr int kBottomDistance = 20;
    /// Where the busy sign turns, in the client area; it is drawn as two halves.
    static constexpr ScreenRect kBusySign{10, 9, 26, 23};

    /// Where its parts lie in its client area; a part that the look leaves out is empty.
    struct Layout {
        ScreenRect client;
        ScreenRect message;
        ScreenRect cancel;
        ScreenRect counter;
    };

    explicit WorkingMessageWindow(const WorkingMessageState& state);

    static Layout layoutFor(const WorkingMessageLook& look);
    /// The client area in the main window's client area: centred across it, near its top or its bottom.
    static ScreenRect placeFor(const WorkingMessageLook& look, const ScreenRect& mainClient);
    /// Where the cancel button lies in the window's client area; empty without one.
    ScreenRect cancelRect() const { return m_layout.cancel; }
    void paint(const ScreenRect& area) override;
    /// Closed from outside, as when every window closes, the working message is over too.
    void windowClosing() override;

private:
    void paintBusySign(NativeDrawing& drawing) const;

    const WorkingMessageState& m_state;
    Layout m_layout;
};

/// Shows the working message in its window while it is open, and answers the pump's questions about it: a press on
/// its cancel button is a user break, and long work turns its busy sign. It also tells the pump of the modal state
/// that template dialogs hold. Installs itself for its life.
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
    std::optional<ScreenRect> workingMessageCancelButton() override;
    void updateWorkingMessage(uint32_t ticks) override;
    bool isModal() override;
    /// The application layers hear of it as an application event.
    void typingHeldChanged(bool held) override;
    // The method debugger's part, which it answers itself.
    bool isDebuggerActive() override;
    void debuggerSees(const Message& message) override;
    bool debuggerTakes(const Message& message, bool wait) override;
    bool triggerDebugStopAt(const Message& press) override;

    NativeWindow* window() const;

private:
    WorkingMessageWindow* windowObject() const;

    WindowId m_window = 0;
    Service<WorkingMessageView>::Scope m_viewScope{*this};
    Service<PumpHooks>::Scope m_hooksScope{*this};
};

}  // namespace pardo
