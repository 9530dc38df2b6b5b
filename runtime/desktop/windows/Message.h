#pragma once

#include <cstdint>

#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

/// A managed window, as the window manager names it. 0 is the main window itself.
using WindowId = uint32_t;
constexpr WindowId kMainWindow = 0;

/// What happened, as the window manager tells its windows. The order matters: message filters take ranges of kinds,
/// and the mouse kinds lie together with the primary press first, as long work expects.
enum class MessageKind : uint16_t {
    None = 0,
    Close,       ///< the close box, or a request to close
    Quit,        ///< the program is to end; never aimed at a window
    EndSession,  ///< the desktop session ends (or SIGTERM)
    Moved,       ///< the frame moved; the point is the new client origin in main-window coordinates
    Sized,       ///< the frame changed size; the point holds the new client width and height
    NcActivate,  ///< the caption is drawn active (value 1) or inactive (0)
    SetFocus,    ///< the window has the keyboard
    KillFocus,   ///< the window lost the keyboard
    SysCommand,  ///< a caption button: value is the SystemCommand
    Command,     ///< a numbered request posted by the runtime itself; value and data as posted
    Host,        ///< a request of the host program, handled by the application layer
    KeyDown,     ///< value: the virtual key
    KeyUp,
    SysKeyDown,  ///< a key with Alt
    SysKeyUp,
    Char,         ///< value: the character (Windows-1252)
    Wheel,        ///< value: the turn, 120 per notch, positive away from the user
    Timer,        ///< value: the timer's number
    NcMouseMove,  ///< the point is in main-window coordinates, `hit` says where
    NcButtonDown,
    NcButtonUp,
    NcDoubleClick,
    MouseMove,  ///< the point is in the window's client coordinates
    LeftDown,
    LeftUp,
    LeftDoubleClick,
    RightDown,
    RightUp,
    RightDoubleClick,
    MiddleDown,
    MiddleUp,
    MiddleDoubleClick,
    Paint,  ///< the window has damage to repaint; made only when nothing else waits
    Last = Paint,
};

constexpr bool isKeyMessage(MessageKind kind) {
    return kind >= MessageKind::KeyDown && kind <= MessageKind::Char;
}
constexpr bool isMouseMessage(MessageKind kind) {
    return kind >= MessageKind::MouseMove && kind <= MessageKind::MiddleDoubleClick;
}
constexpr bool isNonClientMouseMessage(MessageKind kind) {
    return kind >= MessageKind::NcMouseMove && kind <= MessageKind::NcDoubleClick;
}

/// Where a point lies on a window's frame.
enum class HitCode : uint8_t {
    Nowhere = 0,
    Client = 1,
    Caption = 2,
    SystemMenu = 3,
    Menu = 5,  ///< the menu bar in the main window's frame
    MinimiseButton = 8,
    MaximiseButton = 9,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
    Border = 18,
    CloseButton = 20,
    HelpButton = 21,
};

/// The caption buttons and frame commands of a window.
enum class SystemCommand : uint16_t {
    Size = 0xF000,
    Move = 0xF010,
    Minimise = 0xF020,
    Maximise = 0xF030,
    Close = 0xF060,
    Restore = 0xF120,
    ContextHelp = 0xF180,
};

/// The modifier keys and mouse buttons that were down when the message was made.
enum ModifierBits : uint32_t {
    kShiftDown = 1 << 0,
    kControlDown = 1 << 1,
    kAltDown = 1 << 2,
    kLeftButtonDown = 1 << 3,
    kRightButtonDown = 1 << 4,
    kMiddleButtonDown = 1 << 5,
};

/// The key numbers of the mouse buttons and the modifiers, as the key state counts them.
enum StateKey : int {
    kLeftButtonKey = 0x01,
    kRightButtonKey = 0x02,
    kCancelKey = 0x03,
    kMiddleButtonKey = 0x04,
    kShiftKey = 0x10,
    kControlKey = 0x11,
    kAltKey = 0x12,
};

/// One message of the window manager's queue.
struct Message {
    MessageKind kind = MessageKind::None;
    WindowId window = kMainWindow;
    /// The key, character, timer, command or flag that the kind names.
    uint32_t value = 0;
    /// Further data of posted messages and key messages (the platform's scan code and repeat count).
    uint32_t data = 0;
    ScreenPoint point;
    HitCode hit = HitCode::Nowhere;
    uint32_t modifiers = 0;
    /// The clock's milliseconds when it happened.
    uint64_t time = 0;

    bool hasModifier(ModifierBits bit) const { return (modifiers & bit) != 0; }
};

}  // namespace pardo
