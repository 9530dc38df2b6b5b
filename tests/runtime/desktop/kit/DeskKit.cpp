/*
 * Runs a small desktop in-process, so that tests can script a user and read back what happened.
 * Scripted input goes to the window manager, directly or through an offscreen main window; the
 * messages that result become application events, and windows, fields and the host write what
 * reaches them to one shared log. The desk resets the global window lists, queues, pump and
 * manager both when it starts and when it ends, so only one desk can be in use at a time. On the
 * desktop road, pauses and actions wait in a queue that is played step by step as the loop looks
 * for input, with time taken from a manual clock.
 */
#include "tests/runtime/desktop/kit/DeskKit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/Display.h"
#include "platform/desktop/Input.h"

#include "runtime/desktop/app/WindowProcedures.h"
#include "runtime/desktop/drawing/CaptionText.h"
#include "runtime/desktop/windows/ImageOps.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo::kit {

namespace {

constexpr uint32_t kSecondaryButton = 1u << 17;

/// An event on the method queue that stands for a method the application runs.
class MethodRun : public Event {
public:
    explicit MethodRun(Log& log) : Event(EventKind::MethodCall), m_log(log) {}

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override { m_log.add("method"); }

private:
    Log& m_log;
};

// Gives log lines a short, stable form: a user-interface event with code 7 and sub-code 2 reads
// "7/2", an application event "app" and its number.
std::string describe(const Event& event) {
    if (const auto* ui = dynamic_cast<const UiEvent*>(&event)) return fmt::format("{}/{}", ui->code(), ui->subCode());
    if (const auto* app = dynamic_cast<const AppEvent*>(&event))
        return fmt::format("app{}", static_cast<int>(app->code()));
    return "other";
}

/// The virtual key that types the character on an American keyboard, as the desktop reports it: letters and digits
/// are their own keys (a capital its letter's), a symbol the key that types it, shifted or not. The character's own
/// code would name another key for many symbols ('.' is Delete's, '#' End's).
int keyTyping(char c) {
    // 'q' gives 'Q', so both cases of a letter name the same key.
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return static_cast<unsigned char>(c);
    struct Symbol {
        std::string_view characters;
        int virtualKey;
    };
    // A pair lists both characters of one key, so '/' and '?' both give 0xBF. The shifted digits
    // stand alone because the digits themselves have already returned above.
    static constexpr Symbol kSymbols[] = {
        {";:", 0xBA}, {"=+", 0xBB},  {",<", 0xBC}, {"-_", 0xBD},  {".>", 0xBE}, {"/?", 0xBF}, {"`~", 0xC0},
        {"[{", 0xDB}, {"\\|", 0xDC}, {"]}", 0xDD}, {"'\"", 0xDE}, {")", '0'},   {"!", '1'},   {"@", '2'},
        {"#", '3'},   {"$", '4'},    {"%", '5'},   {"^", '6'},    {"&", '7'},   {"*", '8'},   {"(", '9'},
    };
    for (const Symbol& symbol : kSymbols)
        if (symbol.characters.find(c) != std::string_view::npos) return symbol.virtualKey;
    // Characters outside the table, such as a tab, keep their own code. The cast keeps codes above
    // 127 from turning negative where char is signed.
    return static_cast<unsigned char>(c);
}

}  // namespace

bool openOffscreenDisplay() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt chooses its platform plugin when the application object is created, so the variable has
    // to be set before this call.
    return platform::desktop::Display::open("desktop-kit", "offscreen");
}

std::vector<std::string> Log::starting(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : m_lines)
        if (line.starts_with(prefix)) found.push_back(line);
    return found;
}

// --- fields and windows ---

KitField::KitField(std::string name, int32_t number, const ScreenRect& rect, uint32_t colour, Log& log)
    : ScreenObject(kTextField, 0, nullptr, rect), m_name(std::move(name)), m_colour(colour), m_log(log) {
    setNumber(number);
}

// Handles an event in one of three ways: Tab puts a field-change event in the slot, input the
// field takes for itself nulls the slot, and the rest goes on to ScreenObject. User-interface
// events are logged before any of this, so the log also shows those the field then consumes.
void KitField::processEvent(Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    if (ui) m_log.add(fmt::format("{} {}", m_name, describe(event)));
    if (auto* app = dynamic_cast<AppEvent*>(&event)) {
        if (app->code() == AppEventCode::Key && app->key().virtualKey() == KeyNumber::Tab) {
            // Tab moves on, as text fields do.
            slot.release(std::make_unique<UiEvent>(app->key().hasShift() ? kUiPreviousField : kUiNextField));
            return;
        }
        if (app->code() == AppEventCode::Key && app->key().isCharacterKey()) {
            m_log.add(fmt::format("{} typed {}", m_name, app->key().character()));
            slot.setNull();
            return;
        }
        // A release is only noted here; without a return it still reaches the base class.
        if (app->code() == AppEventCode::Release) m_log.add(fmt::format("{} released", m_name));
    }
    if (ui && (ui->code() == kUiClick || ui->code() == kUiKey || ui->code() == kUiEntered)) {
        slot.setNull();
        return;
    }
    ScreenObject::processEvent(event, slot);
}

void KitField::paint(const ScreenRect& /*area*/) {
    NativeWindow* window = nativeWindow();
    Image* image = window ? windowManager().image(window->handle()) : nullptr;
    if (!image) return;
    const ScreenRect client = windowManager().find(window->handle())->clientInImage();
    // The field's rectangle counts from the client area, but the image includes the frame. With
    // the client at (3, 22), a field at (10, 5) is painted at (13, 27). The intersection keeps it
    // off the frame.
    const ScreenRect r = rect().translated(client.topLeft()).intersected(client);
    fillRect(*image, r, m_colour);
    if (hasFocus()) {
        fillRect(*image, {r.left, r.top, r.right, r.top + 1}, kFocusFrame);
        fillRect(*image, {r.left, r.bottom - 1, r.right, r.bottom}, kFocusFrame);
    }
}

KitWindow::KitWindow(std::string name, uint32_t background, Log& log)
    : WindowObject(0, 0, {}), m_name(std::move(name)), m_background(background), m_log(log) {
    setOpen(true);
}

// The window takes ownership of the field; the returned reference is for the test's use while the
// window keeps it.
KitField& KitWindow::addField(std::string name, int32_t number, const ScreenRect& rect, uint32_t colour) {
    auto field = std::make_unique<KitField>(std::move(name), number, rect, colour, m_log);
    field->setOpen(true);
    return static_cast<KitField&>(insertChild(std::move(field)));
}

void KitWindow::processEvent(Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    if (ui) m_log.add(fmt::format("{} {}", m_name, describe(event)));
    if (ui && ui->code() == kUiClick && m_closeOnClick) {
        // The members are still read after the close, so this path relies on the window object
        // living until the handler returns.
        close(false);
        m_log.add(fmt::format("{} closed itself", m_name));
        slot.setNull();
        return;
    }
    WindowObject::processEvent(event, slot);
}

void KitWindow::paint(const ScreenRect& area) {
    NativeWindow* window = nativeWindow();
    if (!window) return;
    WindowManager& wm = windowManager();
    const ScreenRect client = wm.find(window->handle())->clientInImage();
    // The background goes first, since the children are painted over it.
    fillRect(*wm.image(window->handle()), area.translated(client.topLeft()).intersected(client), m_background);
    paintChildren(area);
}

void KitWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (code == kActivationChanged) m_log.add(fmt::format("{} notified", m_name));
    WindowObject::notify(code, a, b);
}

// --- the window procedure ---

void KitProcedures::dispatch(const Message& message) {
    WindowManager& wm = windowManager();
    NativeWindow* window = nativeWindowOf(message.window);
    // Messages whose window has no NativeWindow have no object to receive events, so they get the
    // default handling alone.
    if (!window) {
        wm.defaultHandling(message);
        return;
    }
    auto run = [&](AppEventCode code, KeyCode key) {
        appEventRunner().runAppEvent({code, window, message.point, key, message.value});
    };
    // Left and right buttons share the same event codes below; only this extra bit in the key
    // tells a right press or release from a left one.
    const KeyCode mouseKey(
        KeyCode::currentModifiers().bits() |
        (message.kind == MessageKind::RightDown || message.kind == MessageKind::RightUp ? kSecondaryButton : 0));
    switch (message.kind) {
        case MessageKind::Paint: {
            // Each damaged rectangle is painted and then reported as changed. A window object that
            // is no ScreenObject is not painted, but the message still gets its default handling.
            const RectList area = wm.paintArea(window->handle());
            if (auto* object = dynamic_cast<ScreenObject*>(window->windowObject()))
                for (const ScreenRect& r : area.rects()) {
                    object->paint(r);
                    wm.imageChanged(window->handle(), r);
                }
            wm.defaultHandling(message);
            return;
        }
        case MessageKind::LeftDown:
        case MessageKind::RightDown: return run(AppEventCode::Press, mouseKey);
        case MessageKind::LeftUp:
        case MessageKind::RightUp: return run(AppEventCode::Release, mouseKey);
        case MessageKind::LeftDoubleClick: return run(AppEventCode::DoubleClick, mouseKey);
        case MessageKind::MouseMove: return run(AppEventCode::MouseMove, mouseKey);
        // The event runs first, and the frame's default handling follows whatever became of it.
        case MessageKind::NcButtonDown:
            run(AppEventCode::NonClientPress, mouseKey);
            wm.defaultHandling(message);
            return;
        case MessageKind::KeyDown:
            // A key press for which keyOfKeyDown gives nothing goes to the default handling. Char
            // messages below also end as Key events.
            if (const auto key = keyOfKeyDown(message)) return run(AppEventCode::Key, *key);
            wm.defaultHandling(message);
            return;
        case MessageKind::Char: return run(AppEventCode::Key, keyOfChar(message));
        // The request becomes an event and nothing more: the default handling is not called, so
        // closing is left to whoever handles the event.
        case MessageKind::Close: return run(AppEventCode::CloseRequest, KeyCode());
        case MessageKind::Sized: return run(AppEventCode::Resized, KeyCode());
        case MessageKind::Moved: return run(AppEventCode::Moved, KeyCode());
        case MessageKind::Timer: return run(AppEventCode::Timer, KeyCode());
        default: wm.defaultHandling(message); return;
    }
}

// Events that cannot describe themselves leave no trace in the log. For category 12, event 3 and
// item 0 the line reads "app 12/3/0".
void KitHost::handleAppEvent(Event& event, EventSlot& /*slot*/) {
    EventDescription parameters;
    if (!event.describe(parameters)) return;
    m_log.add(fmt::format("app {}/{}/{}", parameters.category, parameters.eventNumber, parameters.item));
    constexpr int32_t kFirstActivation = 11, kActivation = 12;
    // The method is queued rather than run here, so "method" appears in the log after the line of
    // the activation that caused it.
    if (parameters.category == kFirstActivation || parameters.category == kActivation)
        methodQueue().postBack(std::make_unique<MethodRun>(m_log));
}

bool KitDesktop::isKeyDown(VirtualKey key) const {
    // Relies on VirtualKey having the same numbers as the window manager's keys.
    return windowManager().isKeyDown(static_cast<int>(key));
}

// --- the desk ---

/// The platform's screen, whose looks for input first play what the desk holds back and never wait while it holds
/// anything back: the time it waits for passes on the desk's clock.
class Desk::Screen final : public ScreenLink {
public:
    explicit Screen(Desk& desk) : m_desk(desk), m_platform(std::make_unique<PlatformScreen>()) {
        // Set once the platform's screen has been built, so that the manager ends up calling this
        // object, which passes the calls on.
        windowManager().setScreenLink(this);
    }
    ~Screen() override {
        m_platform.reset();
        windowManager().setScreenLink(nullptr);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void collectInput(std::optional<uint64_t> timeout) override {
        // Steps that are due are played first so that this same look can collect them. While
        // others remain the timeout is zero, because only the desk's clock moves them on and a
        // real wait would gain nothing.
        m_desk.playLater();
        m_platform->collectInput(m_desk.m_later.empty() ? timeout : std::optional<uint64_t>(0));
    }
    void present(const Image& image, const RectList& changed) override { m_platform->present(image, changed); }
    void resizeMainWindow(int width, int height) override { m_platform->resizeMainWindow(width, height); }

private:
    Desk& m_desk;
    std::unique_ptr<PlatformScreen> m_platform;
};

// The scopes install the host, the desktop and the procedures before the body runs. The body then
// clears global state, so that nothing an earlier desk left behind reaches this one.
Desk::Desk(int width, int height, Road road)
    : m_host(log), m_hostScope(m_host), m_desktopScope(m_desktop), m_dispatcherScope(m_procedures) {
    resetWindowLists();
    resetFocus();
    mainEventQueue().clear();
    methodQueue().clear();
    messagePump().reset();
    WindowManager& wm = windowManager();
    wm.reset(width, height);
    wm.setClock(&clock);
    namespace pd = platform::desktop;
    pd::ScriptedInput::clear();
    pd::InputQueue::instance().clear();
    // If the display cannot be opened, m_screen stays null and the desk works as on the direct
    // road.
    if (road == Road::Desktop && openOffscreenDisplay()) {
        m_main = std::make_unique<pd::MainWindow>();
        m_main->setGeometry({0, 0, width, height});
        m_main->setState(pd::WindowState::Normal);
        m_main->activate();
        // The events of showing and activating the main window are pumped before the desk's screen
        // is installed, to keep them apart from scripted input.
        pd::Pump::processPending();
        m_screen = std::make_unique<Screen>(*this);
        PlatformScreen::drainInput();
    }
    // Captions show their titles as the runtime draws them; text needs the display's fonts.
    if (platform::desktop::Display::isOpen()) installCaptionText(wm);
}

Desk::~Desk() {
    platform::desktop::ScriptedInput::clear();
    m_later.clear();
    // Taken down in the reverse of the order they were made; the screen's destructor also unhooks
    // it from the window manager.
    m_screen.reset();
    m_main.reset();
    platform::desktop::InputQueue::instance().clear();
    // The services are still installed while the windows go, since the scopes are members and end
    // only after this body.
    resetWindowLists();
    resetFocus();
    mainEventQueue().clear();
    methodQueue().clear();
    messagePump().reset();
    windowManager().reset(0, 0);
    // The clock is a member of this desk, so the manager must let go of it before it is destroyed.
    windowManager().setClock(nullptr);
    windowManager().setCaptionTextPainter(nullptr);
}

NativeWindow& Desk::open(std::unique_ptr<KitWindow> object, const ScreenRect& frame, uint16_t type,
                         bool instanceWindow) {
    // Kept because the object is moved away on the next line, while its name and fields are still
    // needed.
    KitWindow* raw = object.get();
    NativeWindow& window = openNativeWindow(std::move(object), frame, type, instanceWindow);
    window.setTitle(raw->name());
    window.setOwnerObject(raw, false);
    // The current field is chosen before the window comes to the front, so it is in place when the
    // window is activated. A window without a focusable field goes without one.
    if (ScreenObject* first = raw->findFocusable(true, false)) window.setCurrentField(first);
    window.bringToFront(true);
    return window;
}

KitWindow& Desk::windowObjectOf(NativeWindow& window) const {
    // The cast is unchecked: the window must have been opened with a KitWindow, as open() does.
    return *static_cast<KitWindow*>(window.windowObject());
}

namespace pd = platform::desktop;

void Desk::play(pd::InputEvent event) {
    event.modifiers = m_modifiers;
    // Once anything waits, new input has to queue behind it to keep the script's order: after
    // type("a"), hold(50), type("b"), the "b" must not overtake the pause.
    if (m_screen && !m_later.empty()) return m_later.push_back({.event = event});
    if (m_screen) return pd::ScriptedInput::play(event);
    // Without a display the window manager takes the input as the platform would hand it on.
    RawInput input{.point = {event.point.x, event.point.y}};
    // Only kind, point, button and key data are handed over; the held buttons and modifiers in the
    // event are not passed on this way.
    input.button = event.button == pd::MouseButton::Right  ? RawInput::Button::Right
                   : event.button == pd::MouseButton::Left ? RawInput::Button::Left
                                                           : RawInput::Button::None;
    switch (event.kind) {
        case pd::InputKind::MouseDown: input.kind = RawInput::Kind::ButtonPress; break;
        case pd::InputKind::MouseUp: input.kind = RawInput::Kind::ButtonRelease; break;
        case pd::InputKind::MouseMove: input.kind = RawInput::Kind::MouseMove; break;
        case pd::InputKind::KeyDown:
        case pd::InputKind::KeyUp:
            input.kind = event.kind == pd::InputKind::KeyDown ? RawInput::Kind::KeyPress : RawInput::Kind::KeyRelease;
            input.value = event.key;
            input.character = static_cast<uint8_t>(event.character);
            break;
        default: return;
    }
    windowManager().feed(input);
}

void Desk::move(ScreenPoint point) {
    play({.kind = pd::InputKind::MouseMove, .point = {point.x, point.y}, .buttons = m_buttons});
}

void Desk::press(ScreenPoint point, bool right) {
    const pd::MouseButton button = right ? pd::MouseButton::Right : pd::MouseButton::Left;
    // Updated before the event is played, so a press counts its own button as held, while a
    // release no longer does.
    m_buttons |= static_cast<uint8_t>(button);
    play({.kind = pd::InputKind::MouseDown, .point = {point.x, point.y}, .button = button, .buttons = m_buttons});
}

void Desk::release(ScreenPoint point, bool right) {
    const pd::MouseButton button = right ? pd::MouseButton::Right : pd::MouseButton::Left;
    m_buttons &= static_cast<uint8_t>(~static_cast<uint8_t>(button));
    play({.kind = pd::InputKind::MouseUp, .point = {point.x, point.y}, .button = button, .buttons = m_buttons});
}

void Desk::click(ScreenPoint point, bool right) {
    press(point, right);
    release(point, right);
    clock.advance(1000);  // never a double-click with the next one
}

void Desk::key(int virtualKey, char character, bool down) {
    const auto modifier = [&]() -> uint8_t {
        switch (virtualKey) {
            case static_cast<int>(pd::KeyCode::Shift): return pd::kShift;
            case static_cast<int>(pd::KeyCode::Control): return pd::kControl;
            case static_cast<int>(pd::KeyCode::Alt): return pd::kAlt;
            default: return 0;
        }
    }();
    // The bit is set before a modifier's own press and cleared after its own release, so both
    // events carry it, as does every key played between them.
    if (down) m_modifiers |= modifier;
    play({.kind = down ? pd::InputKind::KeyDown : pd::InputKind::KeyUp,
          .key = static_cast<uint16_t>(virtualKey),
          .character = static_cast<char32_t>(static_cast<unsigned char>(character))});
    if (!down) m_modifiers &= static_cast<uint8_t>(~modifier);
}

void Desk::tap(int virtualKey, char character) {
    key(virtualKey, character, true);
    // The release carries no character, so each tap delivers its character once.
    key(virtualKey, 0, false);
}

void Desk::type(std::string_view text) {
    // Shift is not pressed for capitals or shifted symbols: 'a' and 'A' tap the same key and
    // differ only in the character sent along.
    for (char c : text) tap(keyTyping(c), c);
}

void Desk::hold(uint64_t milliseconds) {
    if (!m_screen) return clock.advance(milliseconds);
    // A zero pause must not be queued, because playLater() takes a step with neither pause nor
    // action for an input event and would play its empty one.
    if (milliseconds > 0) m_later.push_back({.pause = milliseconds});
}

void Desk::then(std::function<void()> action) {
    if (!m_screen) return action();
    // The action must not be empty, for the same reason: the step would pass for input.
    m_later.push_back({.action = std::move(action)});
}

void Desk::playLater() {
    // A look for input takes this long while the user keeps still.
    constexpr uint64_t kLookMilliseconds = 1000 / 60 + 1;
    // Input steps are played one after another until a pause or an action comes up. An action lets
    // the loop carry on, while a pause ends this look even when it has just run out.
    while (!m_later.empty()) {
        Later& step = m_later.front();
        if (step.pause == 0 && !step.action) {
            pd::ScriptedInput::play(step.event);
            m_later.pop_front();
            continue;
        }
        // A pause or an action waits until the input before it has been taken.
        if (pd::ScriptedInput::pending() || windowManager().hasQueued()) return;
        if (step.pause > 0) {
            // One look takes 1000 / 60 + 1 = 17 milliseconds, so a hold of 40 passes as 17, 17 and
            // 6 over three looks.
            const uint64_t passed = std::min(step.pause, kLookMilliseconds);
            clock.advance(passed);
            step.pause -= passed;
            if (step.pause == 0) m_later.pop_front();
            return;
        }
        // Moved out and removed before the call, because the action may queue more steps or run
        // the loop itself; a nested playLater() would otherwise find this step still at the front.
        const std::function<void()> action = std::move(step.action);
        m_later.pop_front();
        action();
    }
}

void Desk::run() {
    // What waits behind a pause comes in later runs of the loop, each of which looks for input once it is idle.
    constexpr int kMostRuns = 100000;
    runUntilIdle();
    // The limit ends the loop if the waiting steps never clear; those left over stay in m_later.
    for (int run = 0; run < kMostRuns && !m_later.empty(); ++run) runUntilIdle();
}

const Image& Desk::grab() {
    // Brings the composed image up to date first. The result refers to the manager's own image, so
    // a test that compares two states must copy the earlier one.
    windowManager().updateScreen();
    return windowManager().mainImage();
}

}  // namespace pardo::kit
