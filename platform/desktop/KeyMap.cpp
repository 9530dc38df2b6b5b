/*
 * Translates key numbers both ways between Qt and the runtime's virtual key codes. Both directions
 * settle letters, digits and function keys by their ranges and search one shared table for the
 * rest. Several Qt keys may share a virtual key, so a trip there and back can end at a different
 * Qt key.
 */
#include "platform/desktop/KeyMap.h"

#include <Qt>
#include <array>

#include "platform/desktop/Input.h"

namespace platform::desktop {
namespace {

// One row of the table, searched by its Qt number in virtualKeyOf() and by its virtual key in
// qtKeyOf().
struct KeyPair {
    int qt;
    uint16_t virtualKey;
};

// Keys whose numbers differ; letters and digits share theirs. Shifted symbols of an American keyboard name the key
// that types them.
constexpr std::array kKeys{
    KeyPair{Qt::Key_Cancel, 0x03},      KeyPair{Qt::Key_Backspace, 0x08},  KeyPair{Qt::Key_Tab, 0x09},
    KeyPair{Qt::Key_Backtab, 0x09},     KeyPair{Qt::Key_Clear, 0x0C},      KeyPair{Qt::Key_Return, 0x0D},
    KeyPair{Qt::Key_Enter, 0x0D},       KeyPair{Qt::Key_Shift, 0x10},      KeyPair{Qt::Key_Control, 0x11},
    KeyPair{Qt::Key_Alt, 0x12},         KeyPair{Qt::Key_Pause, 0x13},      KeyPair{Qt::Key_CapsLock, 0x14},
    KeyPair{Qt::Key_Escape, 0x1B},      KeyPair{Qt::Key_Space, 0x20},      KeyPair{Qt::Key_PageUp, 0x21},
    KeyPair{Qt::Key_PageDown, 0x22},    KeyPair{Qt::Key_End, 0x23},        KeyPair{Qt::Key_Home, 0x24},
    KeyPair{Qt::Key_Left, 0x25},        KeyPair{Qt::Key_Up, 0x26},         KeyPair{Qt::Key_Right, 0x27},
    KeyPair{Qt::Key_Down, 0x28},        KeyPair{Qt::Key_Print, 0x2C},      KeyPair{Qt::Key_Insert, 0x2D},
    KeyPair{Qt::Key_Delete, 0x2E},      KeyPair{Qt::Key_Help, 0x2F},       KeyPair{Qt::Key_Menu, 0x5D},
    KeyPair{Qt::Key_NumLock, 0x90},     KeyPair{Qt::Key_ScrollLock, 0x91}, KeyPair{Qt::Key_Semicolon, 0xBA},
    KeyPair{Qt::Key_Equal, 0xBB},       KeyPair{Qt::Key_Comma, 0xBC},      KeyPair{Qt::Key_Minus, 0xBD},
    KeyPair{Qt::Key_Period, 0xBE},      KeyPair{Qt::Key_Slash, 0xBF},      KeyPair{Qt::Key_QuoteLeft, 0xC0},
    KeyPair{Qt::Key_BracketLeft, 0xDB}, KeyPair{Qt::Key_Backslash, 0xDC},  KeyPair{Qt::Key_BracketRight, 0xDD},
    KeyPair{Qt::Key_Apostrophe, 0xDE},  KeyPair{Qt::Key_Plus, 0xBB},       KeyPair{Qt::Key_Colon, 0xBA},
    KeyPair{Qt::Key_Underscore, 0xBD},  KeyPair{Qt::Key_Less, 0xBC},       KeyPair{Qt::Key_Greater, 0xBE},
    KeyPair{Qt::Key_Question, 0xBF},    KeyPair{Qt::Key_AsciiTilde, 0xC0}, KeyPair{Qt::Key_BraceLeft, 0xDB},
    KeyPair{Qt::Key_Bar, 0xDC},         KeyPair{Qt::Key_BraceRight, 0xDD}, KeyPair{Qt::Key_QuoteDbl, 0xDE},
    KeyPair{Qt::Key_Exclam, '1'},       KeyPair{Qt::Key_At, '2'},          KeyPair{Qt::Key_NumberSign, '3'},
    KeyPair{Qt::Key_Dollar, '4'},       KeyPair{Qt::Key_Percent, '5'},     KeyPair{Qt::Key_AsciiCircum, '6'},
    KeyPair{Qt::Key_Ampersand, '7'},    KeyPair{Qt::Key_Asterisk, '8'},    KeyPair{Qt::Key_ParenLeft, '9'},
    KeyPair{Qt::Key_ParenRight, '0'},
};

// Covers the virtual keys 0x70 to 0x87, the last being 0x70 + 23.
constexpr int kFunctionKeys = 24;
constexpr uint16_t kFirstFunctionKey = static_cast<uint16_t>(KeyCode::F1);

}  // namespace

uint16_t virtualKeyOf(int qtKey, bool control) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<uint16_t>(qtKey);
    // Both ranges run without gaps, so the distance from F1 carries over: F5 lies 4 after F1 and
    // gives 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys)
        return static_cast<uint16_t>(kFirstFunctionKey + (qtKey - Qt::Key_F1));
    // Break is Control with Pause.
    if (qtKey == Qt::Key_Pause && control) return static_cast<uint16_t>(KeyCode::Cancel);
    // Control with Pause has returned above, so the table's Pause row serves the key without
    // Control.
    for (const KeyPair& pair : kKeys)
        if (pair.qt == qtKey) return pair.virtualKey;
    return 0;
}

int qtKeyOf(uint16_t virtualKey) {
    // Capitals only: 0x70 is F1 in the next test, not a small p.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) return virtualKey;
    if (virtualKey >= kFirstFunctionKey && virtualKey < kFirstFunctionKey + kFunctionKeys)
        return Qt::Key_F1 + (virtualKey - kFirstFunctionKey);
    // The first matching row wins, so the table's order decides which Qt key stands for a shared
    // code: 0x09 gives Key_Tab rather than Key_Backtab, 0x0D gives Key_Return rather than
    // Key_Enter, and 0xBB gives Key_Equal rather than Key_Plus.
    for (const KeyPair& pair : kKeys)
        if (pair.virtualKey == virtualKey) return pair.qt;
    return 0;
}

}  // namespace platform::desktop
