/*
 * Shows a failure text in a small dialog window and runs a message loop of its own until the user
 * or the system ends it. The opening half creates the window, paints it and hands back its id; the
 * waiting half takes that id, lets the window judge each message, dispatches those that do not end
 * the box and closes the window. The window manager, the message pump and the dispatcher must be
 * available before either half runs.
 */
#include "runtime/shell/app/StartupFailureBox.h"

#include <algorithm>
#include <string>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/app/MessageBoxLook.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {
namespace {

using namespace message_box;

constexpr std::string_view kOkText = "OK";
constexpr int kIconSize = 24;
/// What a character of the message font takes on average, to size the box before it exists.
constexpr int kAverageCharWidth = 7;
/// The stop sign before the text.
constexpr ColourValue kStopColour = 0x2020C0;

/// Virtual keys that end the box.
constexpr uint32_t kReturnKey = 0x0D;
constexpr uint32_t kEscapeKey = 0x1B;

}  // namespace

// The size given here is only a start: openStartupFailureBox passes the real frame, which may be
// wider, to openNativeWindow.
StartupFailureWindow::StartupFailureWindow(std::string_view text)
    : WindowObject(0, 0, {0, 0, kWidth, kHeight}), m_text(text) {
    setOpen(true);
}

// Used both to paint the button and to test the click, so the two can't drift apart. It is worked
// out from the client area at each call.
ScreenRect StartupFailureWindow::okRect() const {
    const ScreenRect client = rect();
    const int left = client.left + (client.width() - kButtonWidth) / 2;
    return {left, client.bottom - kMargin - kButtonHeight, left + kButtonWidth, client.bottom - kMargin};
}

// Quit, the end of the session and the two keys count whichever window they are for; a close or a
// click must belong to this box. The button acts on the press, without waiting for the release.
bool StartupFailureWindow::closesBox(const Message& message, WindowId window) const {
    switch (message.kind) {
        case MessageKind::Quit:
        case MessageKind::EndSession: return true;
        case MessageKind::Close: return message.window == window;
        case MessageKind::KeyDown: return message.value == kReturnKey || message.value == kEscapeKey;
        case MessageKind::LeftDown: return message.window == window && okRect().contains(message.point);
        default: return false;
    }
}

void StartupFailureWindow::paint(const ScreenRect& area) {
    NativeDrawing* drawing = this->drawing();
    if (!drawing) return;
    DrawingPass pass(*drawing, area);
    const ScreenRect client = rect();
    paintBackground(*drawing, client);
    const ScreenRect stop{client.left + kMargin, client.top + kMargin, client.left + kMargin + kIconSize,
                          client.top + kMargin + kIconSize};
    drawing->fillRect(rect16(stop), kStopColour, kStopColour, 0, 0);
    // Centres the line of text on the sign's height: a line height of 16, for example, would start
    // it (24 - 16) / 2 = 4 below the sign's top.
    drawing->drawText(stop.right + kMargin, client.top + kMargin + (kIconSize - kLineHeight) / 2, m_text, font(), 0,
                      kTextColour);
    paintButton(*drawing, okRect(), kOkText);
}

// The width is an estimate from the bytes of the text: 50 of them count as 350, plus 24 for the
// sign and a margin before, between and after.
WindowId openStartupFailureBox(std::string_view title, std::string_view text) {
    const ScreenRect main = windowManager().mainClient();
    // Wide enough for the text on one line, as far as the main window allows.
    const int wanted = static_cast<int>(text.size()) * kAverageCharWidth + kIconSize + 3 * kMargin;
    const int width = std::clamp(wanted, StartupFailureWindow::kWidth, std::max(main.width(), 1));
    const int left = main.left + std::max(0, (main.width() - width) / 2);
    // Leaves a third of the spare height above: in a main window 710 high, 600 is spare and the
    // box starts 200 down. A window lower than the box gives 0, not a negative offset.
    const int top = main.top + std::max(0, (main.height() - StartupFailureWindow::kHeight) / 3);
    const ScreenRect frame{left, top, left + width, top + StartupFailureWindow::kHeight};
    NativeWindow& window = openNativeWindow(std::make_unique<StartupFailureWindow>(text), frame,
                                            static_cast<uint16_t>(WindowKind::Dialog) | kCaptioned, false);
    window.setTitle(title);
    window.bringToFront(true);
    // Brings the painting forward, so that the box can be read before the wait begins.
    window.updateNow();
    return window.handle();
}

void waitForStartupFailureBox(WindowId box) {
    MessagePump& pump = messagePump();
    // Looked up by id at every turn, because a dispatched message may have closed the window; a
    // pointer kept from the last turn could dangle.
    while (NativeWindow* window = nativeWindowOf(box)) {
        const auto* object = dynamic_cast<const StartupFailureWindow*>(window->windowObject());
        const std::optional<Message> message = pump.getNextMessage(true);
        // No message is not yet the end: only a requested quit leaves the loop, anything else
        // waits again.
        if (!message) {
            if (pump.quitRequested()) break;
            continue;
        }
        // The message that ends the box is not dispatched; the closing is done below.
        if (!object || object->closesBox(*message, box)) break;
        Service<MessageDispatcher>::get().dispatch(*message);
    }
    // Looked up once more, since the loop also ends when the window has already gone.
    if (NativeWindow* shown = nativeWindowOf(box)) shown->closeWindow(true);
}

void showStartupFailure(std::string_view title, std::string_view text) {
    waitForStartupFailureBox(openStartupFailureBox(title, text));
}

}  // namespace pardo
