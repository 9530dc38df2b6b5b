#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/Input.h"
#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/PlatformScreen.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/ShellServices.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/objects/WindowObject.h"

/// A test kit for the desktop layer: windows and fields of plain rectangles that record what reaches them, a small
/// window procedure, an application handler that records what the application would be told, and scripted input
/// and time. Everything runs in-process on the window manager, without a display unless a test opens one.
namespace pardo::kit {

/// Opens Qt's offscreen display once for the test program; false when it cannot.
bool openOffscreenDisplay();

/// What happened, one line each, in order.
class Log {
public:
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    /// The lines that start with `prefix`.
    std::vector<std::string> starting(std::string_view prefix) const;

private:
    std::vector<std::string> m_lines;
};

/// A field that is a plain rectangle of one colour. It can be entered, takes clicks and Tab, and records each
/// user-interface event that reaches it as "<name> <code>/<sub-code>".
class KitField : public ScreenObject {
public:
    KitField(std::string name, int32_t number, const ScreenRect& rect, uint32_t colour, Log& log);

    const std::string& name() const { return m_name; }
    bool canEnter() const override { return true; }
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseOver(ScreenPoint /*point*/, KeyCode /*key*/) override { m_log.add(m_name + " shows its help"); }
    void paint(const ScreenRect& area) override;

    static constexpr uint32_t kFocusFrame = 0x000000;

private:
    std::string m_name;
    uint32_t m_colour;
    Log& m_log;
};

/// A window of kit fields on a background colour. With `closeOnClick` it closes itself from its own handler when
/// its background is clicked.
class KitWindow : public WindowObject {
public:
    KitWindow(std::string name, uint32_t background, Log& log);

    KitField& addField(std::string name, int32_t number, const ScreenRect& rect, uint32_t colour);
    void setCloseOnClick(bool on) { m_closeOnClick = on; }
    void processEvent(Event& event, EventSlot& slot) override;
    void paint(const ScreenRect& area) override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    uint32_t m_background;
    Log& m_log;
    bool m_closeOnClick = false;
};

/// The part of a window procedure that tests need: input messages become application events, paints paint the
/// window object, the rest gets the frame's default handling.
class KitProcedures : public MessageDispatcher {
public:
    void dispatch(const Message& message) override;
};

/// The application's top handler as a runtime with an application would have it: it records the event
/// parameters of what it is told ("app <category>/<event number>/<item>"), and for activations it starts a method,
/// an event on the method queue that records "method" when it runs.
class KitHost : public ShellHost {
public:
    explicit KitHost(Log& log) : m_log(log) {}
    void handleAppEvent(Event& event, EventSlot& slot) override;
    bool secondaryMousePref(const ScreenObject* /*object*/) override { return secondaryMouse; }

    bool windowEventsOn() const override { return windowEvents; }
    void endHelpMode() override { m_log.add("help mode ends"); }
    bool moveEventsOn() const override { return moveEvents; }

    /// The library's secondary-mouse preference and the application's window-event settings.
    bool secondaryMouse = false;
    bool windowEvents = false;
    bool moveEvents = false;

private:
    Log& m_log;
};

/// The keys that the foundation reads are the window manager's.
class KitDesktop : public Desktop {
public:
    bool isKeyDown(VirtualKey key) const override;
};

/// One desk: the window manager, the lists and the queues as at start, with the kit's procedures, host and a
/// manual clock installed. Ends them again when it goes.
class Desk {
public:
    /// How scripted input arrives: straight into the window manager, or played to a main window of the offscreen
    /// display through the desktop's own events, as a person's input comes (a press is handled while its button is
    /// held; keys reach the window that has the keyboard).
    enum class Road : uint8_t { Direct, Desktop };
    explicit Desk(int width = 640, int height = 480, Road road = Road::Direct);
    ~Desk();

    Log log;
    ManualClock clock;

    /// Opens a window of `type` for a kit window object, shown and brought to the front.
    NativeWindow& open(std::unique_ptr<KitWindow> object, const ScreenRect& frame, uint16_t type,
                       bool instanceWindow = true);
    KitWindow& windowObjectOf(NativeWindow& window) const;

    // Scripted input, in the main window's client coordinates.
    void click(ScreenPoint point, bool right = false);
    /// Moves the pointer, with the buttons that are held.
    void move(ScreenPoint point);
    void press(ScreenPoint point, bool right = false);
    void release(ScreenPoint point, bool right = false);
    void key(int virtualKey, char character = 0, bool down = true);
    void tap(int virtualKey, char character = 0);
    void type(std::string_view text);
    /// The user keeps still for this long once the input played before has been taken; what is played afterwards
    /// comes after it. The time passes a look for input at a time, as it does while a button is held. On the
    /// direct road the clock moves on at once.
    void hold(uint64_t milliseconds);
    /// Does something once the input played before has been taken (on the direct road, at once).
    void then(std::function<void()> action);
    /// Runs the loop until nothing is left to do.
    void run();
    /// The main window's composed image.
    const Image& grab();
    KitHost& host() { return m_host; }

private:
    /// A step of the input that waits for a pause or an action before it.
    struct Later {
        platform::desktop::InputEvent event;
        uint64_t pause = 0;
        std::function<void()> action;
    };
    class Screen;

    void play(platform::desktop::InputEvent event);
    /// Plays what waits behind pauses and actions as far as the input taken so far lets it; one look for input's
    /// time passes when a pause is due.
    void playLater();

    KitHost m_host;
    KitDesktop m_desktop;
    std::unique_ptr<platform::desktop::MainWindow> m_main;
    std::unique_ptr<Screen> m_screen;
    std::deque<Later> m_later;
    uint8_t m_buttons = 0;
    uint8_t m_modifiers = 0;
    KitProcedures m_procedures;
    Service<ShellHost>::Scope m_hostScope;
    Service<Desktop>::Scope m_desktopScope;
    Service<MessageDispatcher>::Scope m_dispatcherScope;
    ShellServices m_services;
};

}  // namespace pardo::kit
