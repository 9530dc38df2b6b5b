/*
 * Carries input from the platform's queue to the window manager and composed pixels back to the
 * main window. The constructor sizes the manager's screen and registers the object as its link,
 * and the destructor clears that link. collectInput pumps or waits for platform events, then
 * drainInput passes each queued event through feedOne, which turns it into a RawInput or handles
 * it directly. Output goes the other way through present, which does nothing without a main
 * window.
 */
#include "runtime/desktop/windows/PlatformScreen.h"

#include <chrono>
#include <string>

#include "platform/desktop/Display.h"
#include "platform/desktop/Input.h"
#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {

namespace pd = platform::desktop;

namespace {

RawInput::Button buttonOf(pd::MouseButton button) {
    switch (button) {
        case pd::MouseButton::Left: return RawInput::Button::Left;
        case pd::MouseButton::Right: return RawInput::Button::Right;
        case pd::MouseButton::Middle: return RawInput::Button::Middle;
        case pd::MouseButton::None: break;
    }
    return RawInput::Button::None;
}

void feedOne(const pd::InputEvent& event) {
    WindowManager& wm = windowManager();
    const ScreenPoint point{event.point.x, event.point.y};
    RawInput input{.point = point};
    switch (event.kind) {
        case pd::InputKind::MouseDown: input.kind = RawInput::Kind::ButtonPress; break;
        case pd::InputKind::MouseUp: input.kind = RawInput::Kind::ButtonRelease; break;
        case pd::InputKind::MouseMove: input.kind = RawInput::Kind::MouseMove; break;
        case pd::InputKind::Wheel:
            input.kind = RawInput::Kind::Wheel;
            input.value = event.wheelDelta;
            break;
        case pd::InputKind::KeyDown: input.kind = RawInput::Kind::KeyPress; break;
        case pd::InputKind::KeyUp: input.kind = RawInput::Kind::KeyRelease; break;
        // Values from 1 to 255 pass and are narrowed to one byte; 0 and anything above is dropped
        // before it reaches feed.
        case pd::InputKind::Character:
            // Characters beyond the runtime's single bytes cannot be typed into it.
            if (event.character == 0 || event.character > 0xFF) return;
            input.kind = RawInput::Kind::Character;
            input.character = static_cast<uint8_t>(event.character);
            break;
        // Resizing and activation act at once and return, so they never enter the manager through
        // feed as the other kinds do.
        case pd::InputKind::Resize: wm.resizeMain(event.size.width, event.size.height); return;
        case pd::InputKind::Close: input.kind = RawInput::Kind::CloseMain; break;
        case pd::InputKind::Activate: setRuntimeActive(true); return;
        case pd::InputKind::Deactivate: setRuntimeActive(false); return;
        default: return;
    }
    input.button = buttonOf(event.button);
    if (event.kind == pd::InputKind::KeyDown || event.kind == pd::InputKind::KeyUp) input.value = event.key;
    wm.feed(input);
}

}  // namespace

PlatformScreen::PlatformScreen() {
    WindowManager& wm = windowManager();
    if (pd::MainWindow* main = pd::MainWindow::current()) {
        const pd::Size size = main->clientSize();
        wm.resizeMain(size.width, size.height);
    }
    wm.setScreenLink(this);
}

PlatformScreen::~PlatformScreen() {
    windowManager().setScreenLink(nullptr);
}

void PlatformScreen::drainInput() {
    while (std::optional<pd::InputEvent> event = pd::InputQueue::instance().pop()) feedOne(*event);
}

void PlatformScreen::collectInput(std::optional<uint64_t> timeout) {
    // A zero timeout or pending scripted input must not block, so messages are just processed.
    // Otherwise the wait is skipped when events are already queued, and an absent timeout is
    // passed on as -1 milliseconds.
    if ((timeout && *timeout == 0) || pd::ScriptedInput::pending()) {
        pd::Pump::processPending();
    } else if (pd::InputQueue::instance().empty()) {
        const auto wait = timeout ? std::chrono::milliseconds(*timeout) : std::chrono::milliseconds(-1);
        pd::Pump::waitForInput(wait);
    }
    drainInput();
    // Asked after the first drain, so a button event fed just now already counts as queued.
    // Whatever the script delivers is drained in the same call.
    if (pd::ScriptedInput::deliver(!windowManager().hasQueuedButton())) drainInput();
}

void PlatformScreen::present(const Image& image, const RectList& changed) {
    pd::MainWindow* main = pd::MainWindow::current();
    if (!main) return;
    pd::Image& frame = main->frame();
    pd::Region region;
    for (const ScreenRect& r : changed.rects()) {
        // Source and target positions are the same, so pixels outside the changed rectangles keep
        // what the frame held before.
        copyRect(frame, image, r, r.topLeft());
        region.unite(pd::Region(toRect(r)));
    }
    main->present(region);
}

void PlatformScreen::resizeMainWindow(int width, int height) {
    pd::MainWindow* main = pd::MainWindow::current();
    if (!main) return;
    const pd::Rect client = main->geometry();
    // The top left corner stays: with left 100 and width 800, right becomes 900.
    main->setGeometry({client.left, client.top, client.left + width, client.top + height});
}

}  // namespace pardo
