#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

class AppEvent;
class Event;
class EventParameters;
class EventSlot;
class ScreenObject;

/// The menus' share of events, which the menu layer installs; without menus nothing is taken.
class MenuEventHandler {
public:
    virtual ~MenuEventHandler() = default;
    virtual void handleMenuEvent(Event& /*event*/, EventSlot& /*slot*/) {}
};

/// The help manager's answers, which the help layer installs; without it no help shows.
class HelpService {
public:
    virtual ~HelpService() = default;
    virtual bool isHelpAvailable() { return false; }
    virtual void clearHelpContext() {}
    virtual void endHelpMode() {}
};

/// Drag and drop of objects, which the program installs over the widgets' own; without it nothing is dragged.
class ObjectDragging {
public:
    virtual ~ObjectDragging() = default;
    /// A press of an object that may be dragged is held until it proves to be a drag or a click. True when the
    /// press became a drag: its start event is posted and the press is over.
    virtual bool checkDragStart(ScreenObject& /*object*/, bool /*leftButton*/, ScreenPoint /*point*/) { return false; }
    /// Runs the drag of an object that may be dragged, until its release and its drop; nothing for any other.
    virtual void startDrag(ScreenObject& /*object*/) {}
    /// What calculations learn of the mouse (n 1 to 6): the object under it, the character there, the object's
    /// number, the pane position across and down, its container's number; 0 for another n or without a window.
    virtual void mouseInformation(int /*n*/, Value& result) { result.setInt(0); }
    virtual bool mouseButtonDown(bool /*primary*/) { return false; }
};

inline ObjectDragging& objectDragging() {
    return Service<ObjectDragging>::get();
}

/// Picking the text under a context press while the debugger runs, which the development tools install; without
/// them picking is off and a context press goes its usual way.
class TextPicking {
public:
    virtual ~TextPicking() = default;
    /// Context presses pick the text under them.
    virtual bool isOn() const { return false; }
    /// The object drew `text` where the press at `point` (in its native window's client coordinates) came, on its
    /// character at `index` (1-based): true when a menu about the name there was shown, which handles the press.
    virtual bool showItemMenuForCapturedText(ScreenObject& /*object*/, std::string_view /*text*/, int /*index*/,
                                             ScreenPoint /*point*/) {
        return false;
    }
};

inline TextPicking& textPicking() {
    return Service<TextPicking>::get();
}

/// What the shell's events and objects ask of the layers that stand on them: the application's top handler, the
/// menus, library preferences, the run state. The methods here answer as a runtime without those layers: no library
/// is open, no method runs, no menu takes an event.
class ShellHost {
public:
    virtual ~ShellHost() = default;

    /// The application's top handler of user-interface and application events; it reports to the library's event
    /// method what the library asks for.
    virtual void handleAppEvent(Event& /*event*/, EventSlot& /*slot*/) {}
    /// The application layers' turn at an application event, in the order the event asks for. By default the
    /// platform layer's handler and then `handleAppEvent`.
    virtual void offerToLayers(AppEvent& event, EventSlot& slot);
    /// The parameters become the application's current event parameters, which methods read.
    virtual void setCurrentEventParameters(const EventParameters& /*parameters*/) {}
    /// The application's current event parameters, which commands may change; null without an application.
    virtual EventParameters* currentEventParameters() { return nullptr; }
    /// The menus take their events: those of the menu layer that is installed.
    virtual void menusHandleEvent(Event& event, EventSlot& slot);

    // Preferences of the library that owns an object.
    virtual bool mouseEventsPref(const ScreenObject* /*object*/) { return false; }
    virtual bool keyEventsPref(const ScreenObject* /*object*/) { return false; }
    virtual bool secondaryMousePref(const ScreenObject* /*object*/) { return false; }
    /// A scroll bar's thumb scrolls the object while it is dragged, not only when it is let go.
    virtual bool liveScrollingPref(const ScreenObject* /*object*/) { return true; }
    /// The library hears when its fields are shown, hidden, enabled or disabled; false while the application's mode
    /// flag is set.
    virtual bool stateEventsPref(const ScreenObject* /*object*/) { return false; }

    /// An editor window of the runtime lets a secondary press open its context menu.
    virtual bool editorTakesContextPress(const ScreenObject* /*window*/) { return true; }

    // Help, which the help manager gives when there is one.
    /// Help texts show for what lies under the mouse.
    virtual bool isHelpAvailable() { return Service<HelpService>::get().isHelpAvailable(); }
    /// The help context of the thing under the mouse is gone.
    virtual void clearHelpContext() { Service<HelpService>::get().clearHelpContext(); }
    /// A press in help mode has shown its help: help mode ends.
    virtual void endHelpMode() { Service<HelpService>::get().endHelpMode(); }

    /// The runtime's run state; in state 3 the activation upkeep pauses.
    virtual int runState() const { return 0; }
    virtual bool activationOverride() const { return false; }
    /// The application's settings for window events.
    virtual bool windowEventsOn() const { return false; }
    virtual bool moveEventsOn() const { return false; }

    /// The application's mode flag: while it is set the method queue is not ready.
    virtual bool modeFlag() const { return false; }
    /// Clears the mode flag, keeping the method queue; false when it stays set (the method debugger holds it).
    virtual bool leaveMode() { return true; }
    /// Clears the mode flag as a window of the application becomes the active one; with `emptyQueue` the method
    /// queue is emptied as well.
    virtual void leaveModeOnActivation(bool /*emptyQueue*/) { (void)leaveMode(); }
    /// Sets the mode flag, telling every window; a runtime without an application has none to set.
    virtual void enterMode() {}

    static constexpr int kPausedRunState = 3;
};

inline ShellHost& shellHost() {
    return Service<ShellHost>::get();
}

}  // namespace pardo
