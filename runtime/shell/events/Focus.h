#pragma once

#include <cstdint>

namespace pardo {

class NativeWindow;
class ScreenObject;
class WindowObject;

/// The runtime's own notions of focus: the current field (which gets keys and user-interface events first), the
/// active object (which has the input focus and shows it) and the active window object. The activation upkeep runs
/// after each event, so that the front window shows and has a current field.
ScreenObject* currentField();
void setCurrentField(ScreenObject* object);
ScreenObject* activeObject();
void setActiveObject(ScreenObject* object);
/// Takes the focus from the active object now when `next`, another object of its window, is to have it, so that the
/// object left (an entry field stores its text then) is left before anything that comes after can read it; the
/// activation upkeep then gives `next` the focus. Nothing while the runtime is not the active program or the run is
/// paused, as for the upkeep.
void leaveActiveObjectFor(const ScreenObject* next);
/// Whether the object that has the keyboard lets a press on `next` take it away, as `leaveActiveObjectFor` would
/// leave it: false when it keeps the focus, having told the user why.
bool activeObjectLetsGoFor(const ScreenObject* next);
WindowObject* activeWindowObject();
void setActiveWindow(WindowObject* window);
/// The native window that was activated last.
NativeWindow* lastActivatedWindow();
void setLastActivatedWindow(NativeWindow* window);

/// True when something changed.
bool updateActivation(bool updateActiveObject, bool windowInstancesOnly);
/// Every open window with a window object gets the notification.
void broadcastToWindows(int32_t code, int32_t a, int32_t b);

/// Every open window whose window object has changes waiting paints them.
void flushWindowUpdates();

/// Forgets the three, as at start.
void resetFocus();

}  // namespace pardo
