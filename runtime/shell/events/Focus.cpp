/*
 * Keeps the current field, the active object and the active window, and brings them in line with
 * the window in front. `updateActivation` drives this: it settles the front window, picks its
 * field, runs an activation event for it and last moves the input focus to the current field. The
 * current field can thus be ahead of the active object until the upkeep runs;
 * `leaveActiveObjectFor` takes the focus away earlier, when a press must not wait for that. One
 * record of handles holds the state for all of them.
 */
#include "runtime/shell/events/Focus.h"

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

namespace {

struct FocusState {
    Handle<ScreenObject> current;
    Handle<ScreenObject> active;
    Handle<ScreenObject> activeWindow;
    // Set while `setActiveObject` calls the objects; a change of focus asked for from inside those
    // calls is ignored.
    bool inProgress = false;
    WindowId lastActivated = 0;
};

FocusState state;

bool isShownAndEnabled(const ScreenObject* object) {
    return object && object->isShown() && !object->isDisabled();
}

/// The window that takes the front when the front window is hidden: the first one shown below it, but a window that
/// passes its clicks on floats for its owner, as a palette does, and gives the front to its owner's window.
NativeWindow* nextFrontBelow(NativeWindow* hidden) {
    NativeWindow* next = firstVisibleFrom(hidden);
    if (next == nullptr || !next->passesClicks() || next->ownerObject() == nullptr) return next;
    NativeWindow* owner = next->ownerObject()->nativeWindow();
    // A palette whose owner is hidden comes to the front itself.
    return owner != nullptr && owner->isVisible() ? owner : next;
}

/// The object that a press on `next` takes the keyboard from: the active one, in the same window; none while the
/// runtime is not the active program or the run is paused.
ScreenObject* objectLeftFor(const ScreenObject* next) {
    ScreenObject* left = state.active.get();
    if (!left || left == next || left->nativeWindow() != next->nativeWindow() || isOtherWindowActive()) return nullptr;
    return shellHost().runState() == ShellHost::kPausedRunState ? nullptr : left;
}

}  // namespace

ScreenObject* currentField() {
    return state.current.get();
}

void setCurrentField(ScreenObject* object) {
    // A cell of a grid becomes the grid's current cell, and the grid stays the current field.
    if (object && object->parent() && object->parent()->objectKind() == ScreenObject::kGridField &&
        object->parent()->makeCurrentCell(*object))
        return;
    if (object == state.current.get()) return;
    // The window notes the field too, and `updateActivation` goes back to it when the window is in
    // front again. A cell that its grid does not accept gets here as a field of its own.
    state.current = handleOf(object);
    if (object)
        if (NativeWindow* window = object->nativeWindow()) window->setCurrentField(object);
}

ScreenObject* activeObject() {
    return state.active.get();
}

void setActiveObject(ScreenObject* object) {
    ScreenObject* old = state.active.get();
    if (old == object || state.inProgress) return;
    state.inProgress = true;
    // Stored before the calls, so `activeObject()` already gives the new object while the old one
    // handles its loss. The old object is told before the new one.
    state.active = handleOf(object);
    if (old) old->lostFocus();
    if (object) {
        object->gotFocus();
        if (NativeWindow* window = object->nativeWindow()) window->setFocus();
    }
    state.inProgress = false;
}

void leaveActiveObjectFor(const ScreenObject* next) {
    if (!objectLeftFor(next)) return;
    // The object pressed gets the focus from the activation upkeep, as any new current field does.
    setActiveObject(nullptr);
}

bool activeObjectLetsGoFor(const ScreenObject* next) {
    ScreenObject* left = objectLeftFor(next);
    return !left || left->mayLeave();
}

WindowObject* activeWindowObject() {
    return static_cast<WindowObject*>(state.activeWindow.get());
}

void setActiveWindow(WindowObject* window) {
    ScreenObject* old = state.activeWindow.get();
    if (old == window) return;
    closeMarkedWindows();
    state.activeWindow = handleOf(window);
    // Both are told after the change is stored: the window left gets 0, the new one 1.
    if (old) old->notify(WindowObject::kActivationChanged, 0, 0);
    if (window) window->notify(WindowObject::kActivationChanged, 1, 0);
}

NativeWindow* lastActivatedWindow() {
    return nativeWindowOf(state.lastActivated);
}

void setLastActivatedWindow(NativeWindow* window) {
    state.lastActivated = window ? window->handle() : 0;
}

void resetFocus() {
    // The fresh record also drops the guard and the last activated window.
    state = FocusState{};
}

void broadcastToWindows(int32_t code, int32_t a, int32_t b) {
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor))
        if (auto* window = dynamic_cast<WindowObject*>(cursor->windowObject())) window->notify(code, a, b);
}

void flushWindowUpdates() {
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor))
        if (auto* window = dynamic_cast<WindowObject*>(cursor->windowObject()); window && window->hasPendingUpdates())
            window->doPendingUpdates();
}

bool updateActivation(bool updateActiveObject, bool windowInstancesOnly) {
    ShellHost& host = shellHost();
    if (host.runState() == ShellHost::kPausedRunState && !host.activationOverride()) return false;
    if (NativeWindow* popup = secondPopup(); popup && !popup->ownerObject()) updateActiveState();

    NativeWindow* front = frontWindow();
    ScreenObject* field = currentField();
    const NativeWindow* fieldWindow = field ? field->nativeWindow() : nullptr;
    // Noted before the current field changes: it tells whether the focus comes back from a popup
    // or a toolbar, which is no activation of the window it returns to.
    const bool fieldInPopup =
        fieldWindow && (fieldWindow == shownPopup() || fieldWindow == secondPopup() || isToolbarWindow(fieldWindow));
    bool changed = false;
    if (front) {
        // This return leaves out the active object and the grid upkeep as well.
        if (windowInstancesOnly && front->windowId() != kInstanceWindowId) return false;
        if (!front->isVisible()) {
            if (NativeWindow* next = nextFrontBelow(front)) next->bringToFront(true);
            // Read again, since the front window may be another one now. If none is visible, the
            // current field is given up and nothing more is done.
            front = frontWindow();
            if (!front || !front->isVisible()) {
                if (!field) return false;
                setCurrentField(nullptr);
                return true;
            }
        }
        // While the current field lies in the front window there is nothing to choose, and no
        // activation is reported.
        if (!field || fieldWindow != front) {
            auto* windowObject = dynamic_cast<WindowObject*>(front->windowObject());
            setActiveWindow(windowObject);
            auto* recorded = dynamic_cast<ScreenObject*>(front->currentField());
            // The field that the window noted comes first, then its first focusable one, and the
            // window object itself when neither can be had.
            ScreenObject* next = isShownAndEnabled(recorded) ? recorded
                                 : windowObject              ? windowObject->findFocusable(true, false)
                                                             : nullptr;
            if (!next) next = windowObject;
            setCurrentField(next);
            changed = true;
            bool newlyActivated = false;
            if (front == shownPopup() && front != lastActivatedWindow()) {
                setLastActivatedWindow(front);
                newlyActivated = true;
            }
            int32_t activationClass = kUiNothing;
            if (!front->wasActivated()) {
                activationClass = kUiClassFirstActivation;
                // A window activated before is reported again, unless the focus comes from a popup
                // or toolbar and the front window is not a newly activated popup.
                front->markActivated();
            } else if (!(fieldInPopup && !newlyActivated)) {
                activationClass = kUiClassActivation;
            }
            if (activationClass != kUiNothing && next) {
                broadcastToWindows(WindowObject::kActivationChanged, 0, 0);
                EventSlot slot;
                // The go-to-field event becomes the sub-code of the activation class. For field 4
                // of a window activated before, the application sees category 12 and event number
                // 1004; going to the field follows when the event is unwrapped.
                auto go = std::make_unique<UiEvent>(kUiGoToField);
                go->setTarget(next);
                slot.release(std::move(go));
                convertPendingEvent(activationClass, slot);
                runSlot(slot);
            }
        }
    } else if (field) {
        setCurrentField(nullptr);
        changed = true;
    }
    if (updateActiveObject && !isOtherWindowActive()) {
        // Read again, because the event just run may have changed the current field.
        ScreenObject* now = currentField();
        if (now) now->prepareActivation();
        if (now != activeObject() && host.runState() != ShellHost::kPausedRunState) {
            setActiveObject(now);
            changed = true;
        }
    }
    // The upkeep stands left of the `||`, so that it also runs when something has changed already.
    if (ScreenObject* now = currentField(); now && now->objectKind() == ScreenObject::kGridField)
        changed = now->gridUpkeep() || changed;
    return changed;
}

}  // namespace pardo
