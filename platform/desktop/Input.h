#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/desktop/Geometry.h"

namespace platform::desktop {

/// What happened at the main window. Double clicks arrive as presses: the runtime times them itself.
enum class InputKind : uint8_t {
    MouseDown,
    MouseUp,
    MouseMove,
    Wheel,    ///< wheelDelta in 120ths of a notch, positive away from the user.
    KeyDown,  ///< key is a virtual key code.
    KeyUp,
    Character,  ///< character is the typed character, after its KeyDown.
    Resize,     ///< size is the new client size.
    Move,       ///< point is the new top left of the client area on the screen.
    Close,      ///< The user asked to close the main window.
    Activate,
    Deactivate,
    Show,
    Minimize,
    Maximize,
    Restore,
};

enum class MouseButton : uint8_t { None = 0, Left = 1, Right = 2, Middle = 4 };

/// Bits of InputEvent::modifiers.
enum Modifier : uint8_t { kShift = 1, kControl = 2, kAlt = 4 };

/// Virtual key codes that a caller needs to name; other keys come with the same numbers as letters (their
/// capitals), digits, function keys (0x70 on) and the keys of Desktop.h.
enum class KeyCode : uint16_t {
    Cancel = 0x03,  ///< Control with Break.
    Backspace = 0x08,
    Tab = 0x09,
    Enter = 0x0D,
    Shift = 0x10,
    Control = 0x11,
    Alt = 0x12,
    Pause = 0x13,
    Escape = 0x1B,
    Space = 0x20,
    F1 = 0x70,
};

struct InputEvent {
    InputKind kind = InputKind::MouseMove;
    Point point;  ///< In the main window's client area; for Move, on the screen.
    Size size;
    MouseButton button = MouseButton::None;  ///< The button that changed.
    uint8_t buttons = 0;                     ///< MouseButton bits held after the event.
    uint8_t modifiers = 0;                   ///< Modifier bits.
    uint16_t key = 0;
    char32_t character = 0;
    int wheelDelta = 0;
    bool autoRepeat = false;

    bool operator==(const InputEvent&) const = default;
};

/// The queue that the desktop's handlers fill and the runtime empties, in order. Main thread only.
class InputQueue {
public:
    static InputQueue& instance();

    void push(const InputEvent& event) { m_events.push_back(event); }
    [[nodiscard]] bool empty() const { return m_events.empty(); }
    [[nodiscard]] std::size_t size() const { return m_events.size(); }
    [[nodiscard]] const InputEvent& front() const { return m_events.front(); }
    std::optional<InputEvent> pop();
    void clear() { m_events.clear(); }

private:
    std::deque<InputEvent> m_events;
};

/// Sends an event through the desktop's own event path to the main window, as a user's action would arrive, so that
/// it reaches the queue by the same handlers: presses and keys go to the window's native surface, which hands keys
/// to the widget that has the keyboard. For tests and scripted runs; needs a main window.
void injectThroughDesktop(const InputEvent& event);

/// Input played to the main window as a person's would come: each event takes the desktop's own event path when the
/// runtime looks for input. Keys and moves come as soon as it looks, as typing ahead does; a press or release of a
/// button waits until the runtime has taken the one before it, so a press is handled while its button is still held
/// and its release comes after. For tests and scripted runs; main thread only.
class ScriptedInput {
public:
    /// Adds an event behind those still to come.
    static void play(const InputEvent& event);
    [[nodiscard]] static bool pending();
    static void clear();
    /// Sends the events that may come now on their way; `buttonsTaken` says that no press or release waits in the
    /// runtime, which the next one waits for. True when any went.
    static bool deliver(bool buttonsTaken);
};

}  // namespace platform::desktop
