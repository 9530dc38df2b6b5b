/*
 * Runs user-interface events: each is offered to a screen object, then to the host, and takes its
 * default action only when both leave the slot empty. A class code wraps another code as its
 * sub-code, so that the application hears of an action before it happens. `convertPendingEvent`
 * puts the wrapping on, `describe` turns it into a category and number, `setResultCode` turns a
 * number chosen by a method back into codes, and the default action of a class event unwraps it
 * and runs what was inside. Work that must wait goes through the method queue or the main queue.
 */
#include "runtime/shell/events/UiEvent.h"

#include <utility>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/WaitEvent.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

namespace {

/// The command that keeps its own form when wrapped.
constexpr int32_t kUnwrappedCommand = 65;
/// Event numbers and categories that the application sees.
constexpr int32_t kFieldEventBase = 1000;
// Each base also ends the range before it in `setResultCode`: 1007 goes to field 7, 2007 clicks on
// it, 3007 and 4007 are its area presses, and 11005 is command 5.
constexpr int32_t kClickEventBase = 2000;
constexpr int32_t kAreaPressBase = 3000;
constexpr int32_t kAreaDoublePressBase = 4000;
constexpr int32_t kCommandEventBase = 11000;
// Stands for an event without a number of its own; `setResultCode` takes it as a wish to leave the
// sub-code as it is.
constexpr int32_t kUnreported = 99;

// The field that was last told of the mouse entering it; a handle, so that it reads as null once
// the field has gone.
Handle<ScreenObject> underMouse;

// True for the codes that wrap a sub-code. `defaultAction` unwraps these, and `setResultCode`
// replaces only what is inside them, where a plain event is wrapped first.
bool isClassCode(int32_t code) {
    return (code >= kUiClassObject && code <= kUiClassNavigation) || code == kUiClassDragStart ||
           code == kUiClassDragStart2 || code == kUiClassGridObject || code == kUiClassGridEntered;
}

ScreenPoint cursorIn(const NativeWindow* window) {
    const ScreenPoint cursor = windowManager().cursor();
    // With the cursor at (130, 90) and the client area starting at (100, 50), the result is (30,
    // 40). Without a window the screen position is returned.
    return window ? cursor - windowManager().clientRect(window->handle()).topLeft() : cursor;
}

}  // namespace

void MenuCommandEvent::perform(std::unique_ptr<Event>& /*self*/) {
    commandDispatcher().dispatchAppCommand(*this);
}

UiEvent::UiEvent(int32_t code) : Event(EventKind::UserInterface), m_code(code), m_key(KeyCode::currentModifiers()) {}

UiEvent::UiEvent(int32_t code, ScreenPoint point, KeyCode key, ScreenObject* target, NativeWindow* window)
    : Event(EventKind::UserInterface), m_code(code), m_point(point), m_key(key), m_target(handleOf(target)) {
    setWindow(window);
}

UiEvent::~UiEvent() = default;

void UiEvent::setTarget(ScreenObject* target, bool withSerial) {
    m_target = handleOf(target);
    // Serial 0 means that `targetGone` checks the handle alone.
    m_targetSerial = withSerial && target ? target->serial() : 0;
}

NativeWindow* UiEvent::window() const {
    NativeWindow* window = nativeWindowOf(m_window);
    // The handle may belong to a newer window by now; a noted serial that differs makes the
    // event's window count as gone.
    if (window && m_windowSerial != 0 && window->serial() != m_windowSerial) return nullptr;
    return window;
}

void UiEvent::setWindow(NativeWindow* window, bool withSerial) {
    m_window = window ? window->handle() : 0;
    m_windowSerial = withSerial && window ? window->serial() : 0;
}

std::unique_ptr<Event> UiEvent::clone() const {
    // Built without target and window, whose handles and serials are then copied as they stand:
    // taking them from the living objects could give the copy other serials. The chained event is
    // cloned, so each event owns its own.
    auto copy = std::make_unique<UiEvent>(m_code, m_point, m_key, nullptr, nullptr);
    copy->m_subCode = m_subCode;
    copy->m_target = m_target;
    copy->m_targetSerial = m_targetSerial;
    copy->m_window = m_window;
    copy->m_windowSerial = m_windowSerial;
    copy->m_command = m_command;
    copy->m_chained = m_chained ? m_chained->clone() : nullptr;
    copy->m_skipObjects = m_skipObjects;
    copy->m_direct = m_direct;
    copy->m_dataEntryReply = m_dataEntryReply;
    copy->m_aimedCell = m_aimedCell;
    return copy;
}

bool UiEvent::targetGone() const {
    ScreenObject* target = m_target.get();
    return !target || (m_targetSerial != 0 && target->serial() != m_targetSerial);
}

// --- running ---

void UiEvent::perform(std::unique_ptr<Event>& self) {
    if (m_code == kUiNothing) return;
    EventSlot slot;
    // The flag spares the objects one run and is then cleared; `kUiEntered` is offered to them in
    // spite of it.
    if (m_skipObjects && m_code != kUiEntered)
        m_skipObjects = false;
    else
        offerToObjects(slot);
    if (slot.isEmpty()) shellHost().handleAppEvent(*this, slot);
    // `postKeyToGrid` may move `self` into the method queue, where the event runs later under
    // another code, so the default action must not run as well.
    if (slot.isEmpty() && !postKeyToGrid(self)) defaultAction(slot);
    runSlot(slot);
}

// A target action and a direct event go to their target, other events to the current field,
// whatever their target is. A target action whose target has gone leaves the slot empty and goes
// on to the host.
void UiEvent::offerToObjects(EventSlot& slot) {
    if (m_code == kUiTargetAction) {
        if (ScreenObject* target = m_target.get()) target->processEvent(*this, slot);
    } else if (m_direct) {
        // A direct event without its target counts as handled, so neither the host nor the default
        // action gets it.
        if (ScreenObject* target = m_target.get())
            target->processEvent(*this, slot);
        else
            slot.setNull();
    } else if (ScreenObject* field = currentField()) {
        field->processEvent(*this, slot);
    }
}

void UiEvent::defaultAction(EventSlot& slot) {
    if (isClassCode(m_code)) {
        // The copy is unwrapped and runs from the slot once this event is done; this event keeps
        // its class code.
        slot.release(clone());
        unwrapPendingEvent(slot);
        return;
    }
    switch (m_code) {
        case kUiGoToField:
        case kUiNavigateTo:
        case kUiClickOn:
        case kUiDoubleClickOn:
        case kUiKeyFor: return objectEventDefault(slot);
        case kUiNonClientPress:
        case kUiNonClientDoubleClick:
        case kUiActivate:
        case kUiInactivePress:
        case kUiInactiveDoubleClick: return windowEventDefault(slot);
        case kUiAreaPress:
        case kUiAreaDoublePress:
            if (ScreenObject* target = m_target.get()) {
                // The press becomes the action of a target event and the key travels as its
                // argument; `describe` gives such an event category 6 or 7. The aimed column is
                // handed over separately, since the new event knows only the grid.
                std::unique_ptr<UiEvent> action = newTargetEventArg(target, m_code, static_cast<int32_t>(m_key.bits()));
                action->m_aimedCell = m_aimedCell;
                slot.release(std::move(action));
            }
            return;
        case kUiWrapped: {
            std::unique_ptr<Event> chained = takeChained();
            if (!chained) return;
            if (chained->kind() == EventKind::Dde) {
                // The chained event runs here at once, while the keeper with its copy runs from
                // the slot afterwards. The keeper is offered round as an event of its own, and its
                // default action then drops the copy.
                auto keeper = std::make_unique<UiEvent>(kUiKeepDde);
                keeper->setChained(chained->clone());
                slot.release(std::move(keeper));
                Event::run(std::move(chained));
            } else {
                slot.release(std::move(chained));
            }
            return;
        }
        case kUiKeepDde: m_chained.reset(); return;
        default: return;
    }
}

bool UiEvent::postKeyToGrid(std::unique_ptr<Event>& self) {
    ScreenObject* grid = m_target.get();
    if (m_code != kUiKeyFor || targetGone() || grid->objectKind() != ScreenObject::kGridField) return false;
    const bool current = grid == currentField();
    // A grid that is current already takes the key in the ordinary way, unless it wants keys and
    // another cell is waiting to become current.
    if (current && !(grid->wantsEvent(kUiKey) && grid->gridPendingCell() != grid->gridCurrentCell())) return false;
    // The key waits in the method queue behind what moves the grid there first.
    m_code = kUiKey;
    EventQueue& queue = methodQueue();
    // Each post goes to the head, so the key is posted first and runs last. From here on only
    // local variables are used: the method queue owns the event now, or has dropped and deleted it
    // if its mode could not be left.
    queue.postFront(std::move(self));
    if (!current) {
        auto entered = std::make_unique<UiEvent>(kUiClassFieldEntered);
        entered->setTarget(grid);
        queue.postFront(std::move(entered));
        // The grid is current before the queue runs, so the key that waits there finds it as the
        // current field.
        setCurrentField(grid);
    } else {
        auto cell = std::make_unique<UiEvent>(kUiClassGridEntered);
        cell->setTarget(grid->gridPendingCell());
        cell->setPoint(cursorIn(grid->nativeWindow()));
        queue.postFront(std::move(cell));
    }
    return true;
}

void UiEvent::objectEventDefault(EventSlot& slot) {
    if (targetGone()) return;
    ScreenObject* target = m_target.get();
    // The code that the event turns into once the target has been reached; `kUiGoToField` has
    // none, since reaching the field is all it asks for.
    int32_t next = kUiNothing;
    switch (m_code) {
        case kUiNavigateTo: next = kUiEntered; break;
        case kUiClickOn: next = kUiClick; break;
        case kUiDoubleClickOn: next = kUiDoubleClick; break;
        case kUiKeyFor: next = kUiKey; break;
        default: break;
    }
    // The target is current already, so nothing is entered and the event goes straight to it.
    if (target == currentField() && next != kUiNothing) {
        m_code = next;
        target->processEvent(*this, slot);
        return;
    }
    // A target that does not want the event still gets it, but does not become the current field.
    // A plain go-to-field ends here.
    if (!target->wantsEvent(next)) {
        if (next != kUiNothing) {
            m_code = next;
            target->processEvent(*this, slot);
        }
        return;
    }
    if (next == kUiEntered) {
        m_code = kUiEntered;
        // The target hears of the entry before it becomes current, and its answer runs at once.
        // That run may remove the target, so it is checked again. The entry is then done, and the
        // class event below carries `kUiNothing`.
        EventSlot entered;
        target->processEvent(*this, entered);
        runSlot(entered);
        next = kUiNothing;
        if (targetGone()) return;
    }
    const bool pressed = next == kUiClick || next == kUiDoubleClick;
    // A field whose text cannot be stored keeps the keyboard, and the press goes no further.
    if (pressed && !activeObjectLetsGoFor(target)) return;
    m_code = next;
    // The field-entered class wraps the click or key as its sub-code, so the entry is reported
    // first and the click follows when the event is unwrapped. The slot runs after this method
    // returns; by then the target is the current field, to which the unwrapped click is offered.
    slot.release(clone());
    convertPendingEvent(kUiClassFieldEntered, slot);
    setCurrentField(target);
    // A press leaves the field that had the keyboard at once: what it holds is stored before the methods that the
    // press starts can read it.
    if (pressed) leaveActiveObjectFor(target);
}

void UiEvent::windowEventDefault(EventSlot& slot) {
    NativeWindow* window = this->window();
    // The window may have closed since the event was made.
    if (!isOpenWindow(window)) return;
    AppEventCode replayCode = AppEventCode::None;
    switch (m_code) {
        case kUiNonClientPress: replayCode = AppEventCode::NonClientPress; break;
        case kUiNonClientDoubleClick: replayCode = AppEventCode::NonClientDoubleClick; break;
        case kUiInactivePress: replayCode = AppEventCode::Press; break;
        case kUiInactiveDoubleClick: replayCode = AppEventCode::DoubleClick; break;
        default: break;
    }
    // The press is made into an application event again, so that it can go through the window's
    // ordinary handling once the window is active. `kUiActivate` has no press to replay.
    std::unique_ptr<AppEvent> replay =
        replayCode == AppEventCode::None ? nullptr : std::make_unique<AppEvent>(replayCode, window, m_point, m_key);
    // The second popup gets its press directly: it is neither brought to the front nor given the
    // current field here.
    if (window == secondPopup()) {
        if (replay)
            if (auto* object = dynamic_cast<ScreenObject*>(window->windowObject())) {
                EventSlot answer;
                object->processEvent(*replay, answer);
                runSlot(answer);
            }
        return;
    }
    // A window that came to the front before the loop ran since has not taken the focus yet: a press replayed now
    // would reach the window of the current field again, so the window is activated first.
    const ScreenObject* field = currentField();
    const bool focusElsewhere = field && field->nativeWindow() != window;
    // The window is in front and no other window has the current field, so there is nothing to
    // activate: the press is replayed, or the event's target is entered.
    if (window == frontWindow() && !focusElsewhere) {
        if (replay) {
            slot.release(std::move(replay));
        } else {
            auto go = std::make_unique<UiEvent>(kUiGoToField);
            go->setTarget(m_target.get());
            slot.release(std::move(go));
        }
        return;
    }
    window->bringToFront(true);
    ScreenObject* focus =
        m_code == kUiActivate && m_target.get() ? m_target.get() : dynamic_cast<ScreenObject*>(window->currentField());
    // A window activated for the first time has no current field of its own yet: its first enterable field is
    // entered, as for one that refuses, and the click that activated it still reaches it.
    if (!focus || !focus->wantsEvent(kUiGoToField)) {
        auto* object = dynamic_cast<ScreenObject*>(window->windowObject());
        focus = object ? object->findFocusable(true, false) : nullptr;
        // With no field to enter, the window stays in front without an activation event, and only
        // the press remains to be replayed.
        if (!focus) return replayAfterActivation(std::move(replay));
    }
    setCurrentField(focus);
    auto go = std::make_unique<UiEvent>(kUiGoToField);
    go->setTarget(focus);
    slot.release(std::move(go));
    // The choice follows `updateActivation`: a window's first activation has a class of its own, a
    // shown popup is reported when it was not the last one activated, and other returns to a popup
    // or toolbar are not reported. In that last case the go-to-field event runs unwrapped.
    int32_t activationClass = kUiClassActivation;
    if (!window->wasActivated()) {
        activationClass = kUiClassFirstActivation;
        window->markActivated();
    } else if (window == shownPopup() && window != lastActivatedWindow()) {
        setLastActivatedWindow(window);
    } else if (window == shownPopup() || window == secondPopup() || isToolbarWindow(window)) {
        activationClass = kUiNothing;
    }
    if (activationClass != kUiNothing) convertPendingEvent(activationClass, slot);
    broadcastToWindows(WindowObject::kActivationChanged, 0, 0);
    replayAfterActivation(std::move(replay));
}

void UiEvent::replayAfterActivation(std::unique_ptr<AppEvent> replay) {
    if (!replay) return;
    // The click is replayed once the methods that the activation starts have run.
    mainEventQueue().postFront(std::move(replay));
    // Posted second and so in front of the replay. In the main queue it holds the click back until
    // the method queue has no ready event.
    mainEventQueue().postFront(std::make_unique<WaitEvent>(WaitEvent::Condition::MethodQueueIdle));
}

// --- wrapping ---

void convertPendingEvent(int32_t code, EventSlot& slot) {
    Event* held = slot.get();
    // An empty slot stays empty and a handled one stays handled.
    if (!held || held->isNull()) return;
    if (held->kind() == EventKind::Command) {
        if (held->tellCommand() == kUnwrappedCommand) return;
        // The command number and its argument move into a user-interface event, the argument as
        // the bits of the key. `unwrapPendingEvent` builds the menu command again from these two.
        auto* command = static_cast<MenuCommandEvent*>(held);
        auto wrapped = std::make_unique<UiEvent>(code);
        wrapped->setSubCode(kUiCommand);
        wrapped->setCommand(command->command());
        wrapped->setKey(KeyCode(static_cast<uint32_t>(command->argument())));
        slot.release(std::move(wrapped));
        return;
    }
    if (auto* ui = dynamic_cast<UiEvent*>(held)) {
        // An event already of this class is left alone; converting it again would put the class
        // code over the sub-code that it wraps.
        if (ui->code() == code) return;
        if (code == kUiClassObject && ui->code() <= kUiTargetAction) return;
        // The old code must be saved before `setCode` replaces it. A `kUiClickOn` event becomes
        // the class code with `kUiClickOn` inside.
        ui->setSubCode(ui->code());
        ui->setCode(code);
        return;
    }
    auto wrapped = std::make_unique<UiEvent>(code);
    wrapped->setSubCode(kUiWrapped);
    // `take` empties the slot, so the release that follows deletes nothing and the wrapper owns
    // the event.
    wrapped->setChained(slot.take());
    slot.release(std::move(wrapped));
}

void unwrapPendingEvent(EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(slot.get());
    if (!ui) return;
    const int32_t sub = ui->subCode();
    if (sub >= kUiNonClientPress && sub <= kUiInactiveDoubleClick) {
        // A press on a window passes through one more class: it is first reported as an activating
        // click with its sub-code kept, and the next unwrapping yields the press. Toolbar windows
        // go without this step.
        if (ui->code() != kUiClassActivatingClick && !isToolbarWindow(ui->window())) {
            ui->setCode(kUiClassActivatingClick);
            return;
        }
    } else if (sub == kUiCommand) {
        slot.release(std::make_unique<MenuCommandEvent>(ui->command(), static_cast<int32_t>(ui->key().bits())));
        return;
    } else if (sub == kUiDirect) {
        // A direct event is marked as direct again, so that it goes to its target and not to the
        // current field.
        ui->setCode(kUiDirect);
        ui->setSubCode(0);
        ui->setDirect(true);
        return;
    }
    // In the plain case the sub-code becomes the code, and the event is no longer a class event
    // unless the sub-code is itself a class code.
    ui->setCode(sub);
    ui->setSubCode(0);
}

std::unique_ptr<UiEvent> newTargetEvent(ScreenObject* object, int32_t action) {
    auto event = std::make_unique<UiEvent>(kUiTargetAction);
    event->setTarget(object);
    // The code says only that the target is to act; which action it is stands in the sub-code.
    event->setSubCode(action);
    return event;
}

std::unique_ptr<UiEvent> newTargetEventArg(ScreenObject* object, int32_t action, int32_t argument) {
    auto event = newTargetEvent(object, action);
    // The argument travels as the bits of the key, as it does for a wrapped command.
    event->setKey(KeyCode(static_cast<uint32_t>(argument)));
    return event;
}

int32_t fieldNumberOf(const ScreenObject* object) {
    if (!object) return 0;
    const NativeWindow* native = object->nativeWindow();
    const auto* window = native ? dynamic_cast<const WindowObject*>(native->windowObject()) : nullptr;
    // A window object numbers its own fields for events; an object in another kind of window uses
    // its own number, and null gives 0.
    return window ? window->eventFieldNumber(*object) : object->number();
}

namespace {

/// The window whose fields event numbers name: the front window instance, else the current field's window.
WindowObject* eventNumberContainer() {
    NativeWindow* front = frontWindow();
    if (front && front->windowId() == kInstanceWindowId) return dynamic_cast<WindowObject*>(front->windowObject());
    ScreenObject* field = currentField();
    return field ? field->window() : nullptr;
}

/// The grid that shows the column of an event number; null when none does.
ScreenObject* gridShowing(int32_t column) {
    WindowObject* container = column > 0 ? eventNumberContainer() : nullptr;
    return container ? container->gridWithColumn(column) : nullptr;
}

}  // namespace

void UiEvent::navigateTo(int32_t number) {
    if (ScreenObject* field = fieldByNumber(number)) {
        setTarget(field);
        // The grid itself is entered, not a cell that a method named before.
        if (field->objectKind() == ScreenObject::kGridField) {
            // Clearing the pending cell also keeps `postKeyToGrid` from taking up a cell chosen
            // earlier.
            field->setGridPendingCell(nullptr);
            field->makeCurrentCell(*field);
        }
        return;
    }
    // No field has this number, so it is tried as the column of a grid. If no grid shows it
    // either, the target stays as it was.
    aimAtCell(number, true);
}

bool UiEvent::aimAtCell(int32_t column, bool withSerial) {
    // A grid's column is no object of its own: the grid is entered or pressed, and takes the column's cell in its
    // current row, whether it is the current field already or becomes it.
    ScreenObject* grid = gridShowing(column);
    if (!grid) return false;
    setTarget(grid, withSerial);
    // The target is the whole grid; this number is all that still tells which column was meant.
    m_aimedCell = column;
    return true;
}

ScreenObject* fieldByNumber(int32_t number) {
    WindowObject* container = eventNumberContainer();
    if (!container || number < 0) return nullptr;
    // Number 0 names the window itself, so event number 1000 goes to the window object.
    if (number == 0) return container;
    return container->childByEventNumber(number);
}

// --- what the application sees ---

namespace {

/// The object whose event the application sees: the target, or the outermost container around it that is no grid
/// and lies in something itself.
ScreenObject* objectOfInterest(ScreenObject* target) {
    // For a button in a group in a window the result is the group: the climb stops below the
    // object that has no parent. A cell of a grid stays the cell.
    ScreenObject* object = target;
    while (object && object->parent() && object->parent()->parent() &&
           object->parent()->objectKind() != ScreenObject::kGridField)
        object = object->parent();
    return object;
}

constexpr int32_t kCheckBoxStyle = 2;
constexpr int32_t kRadioStyle = 3;

bool isButton(const ScreenObject* object) {
    return object && (object->objectKind() == ScreenObject::kButtonField ||
                      object->objectKind() == ScreenObject::kIconButtonField);
}

}  // namespace

// The class gives the category and the sub-code the event number, false when the application is
// not to hear of it. Although the method is const, it sets marks on the target, so describing an
// event has effects beyond `out`.
bool UiEvent::describeClassEvent(EventDescription& out) const {
    ScreenObject* object = m_target.get();
    ScreenObject* interest = objectOfInterest(object);
    clearGroupMoveFlags(object, interest);
    out.item = fieldNumberOf(object);
    switch (m_code) {
        case kUiClassObject:
        case kUiClassGridObject: out.category = 3; break;
        case kUiClassFirstActivation: out.category = 11; break;
        case kUiClassActivation: out.category = 12; break;
        case kUiClassActivatingClick: out.category = 10; break;
        case kUiClassNavigation: out.category = 13; break;
        default: break;
    }
    // The mark makes a later entry into the object count as category 2 instead of 1 in `describe`.
    if (object && (m_code == kUiClassObject || m_code == kUiClassGridObject || m_code == kUiClassActivation))
        object->setReported(true);
    switch (m_subCode) {
        case 24:
        case 74: out.eventNumber = 4; return true;
        case 25:
        case 75: out.eventNumber = 5; return true;
        case kUiNextFieldOut: out.eventNumber = 11; return true;
        case kUiPreviousFieldOut: out.eventNumber = 12; return true;
        case 28: out.eventNumber = 6; return true;
        case 29: out.eventNumber = 7; return true;
        case kUiGoToField:
        case kUiNavigateTo:
        case 71: out.eventNumber = kFieldEventBase + fieldNumberOf(object); return true;
        case kUiClickOn:
        case 70:
            if (!object) return false;
            if (object->noReport()) return false;
            // A click that moves inside the button group of the current field is not reported as a
            // click on a new field.
            if (object != currentField() && sameButtonGroup(currentField(), object)) return false;
            // An object without a parent is no field. It gets the numbers that an area press on
            // such an object has, category 6 and event 33, and item 0 replaces the one set above.
            if (!object->parent()) {
                out = {6, 33, 0, m_key};
                return true;
            }
            out.eventNumber = kClickEventBase + fieldNumberOf(object);
            return true;
        case kUiDoubleClickOn:
            // A double click has a number only on a text field or on an object without a parent;
            // elsewhere it goes unreported.
            if (object && object->objectKind() == ScreenObject::kTextField) {
                out.eventNumber = 3;
                return true;
            }
            if (object && !object->parent()) {
                out = {7, 34, 0, m_key};
                return true;
            }
            return false;
        case kUiKeyFor:
            if (object != currentField() && sameButtonGroup(currentField(), object)) return false;
            if (interest == object && isButton(object) &&
                (object->buttonStyle() == kCheckBoxStyle || object->buttonStyle() == kRadioStyle)) {
                // A key for a check box or radio button that stands on its own is only marked on
                // the object, and the application hears nothing of it here.
                object->setKeyFlag(true);
                return false;
            }
            out.eventNumber = kUnreported;
            return true;
        case kUiNonClientPress:
        case kUiNonClientDoubleClick:
        case kUiActivate:
        case kUiInactivePress:
        case kUiInactiveDoubleClick: {
            const NativeWindow* window = this->window();
            constexpr int32_t kUnreportedWindow = 60;
            if (window && window->windowId() == kUnreportedWindow) return false;
            // The same press has three numbers: 14 in a toolbar window, 13 under an object class
            // and 9 under the others. `setResultCode` goes by this when it picks the class for 9
            // and 13.
            if (isToolbarWindow(window))
                out.eventNumber = 14;
            else
                out.eventNumber = (m_code == kUiClassObject || m_code == kUiClassGridObject) ? 13 : 9;
            return true;
        }
        case kUiAreaPress:
        case kUiAreaDoublePress:
            if (object && object->parent()) {
                out.eventNumber =
                    (m_subCode == kUiAreaPress ? kAreaPressBase : kAreaDoublePressBase) + fieldNumberOf(object);
            } else {
                out.category = m_subCode == kUiAreaPress ? 6 : 7;
                out.eventNumber = m_subCode == kUiAreaPress ? 33 : 34;
            }
            return true;
        case kUiCloseRequest: out.eventNumber = 10; return true;
        case kUiWrapped:
            // A custom class event inside describes itself and fills `out` anew; for other wrapped
            // events only the kind is told.
            if (auto* chained = dynamic_cast<const UiEvent*>(m_chained.get());
                chained && chained->code() == kUiClassCustom)
                return chained->describe(out);
            if (m_chained && m_chained->kind() == EventKind::MethodCall)
                out.eventNumber = 14;
            else if (m_chained && m_chained->kind() == EventKind::Dde)
                out.eventNumber = 8;
            else
                out.eventNumber = kUnreported;
            return true;
        case kUiCommand:
            if (m_command == 60) return false;
            out.eventNumber = kCommandEventBase + m_command;
            return true;
        default: out.eventNumber = kUnreported; return true;
    }
}

bool UiEvent::describeParameters(EventParameters& out) const {
    // The event has nothing of its own to add; only what it wraps can fill the parameters.
    return chained() && chained()->describeParameters(out);
}

bool UiEvent::describe(EventDescription& out) const {
    // Starts from zeros and the key, so that each case below sets only what differs.
    out = {0, 0, 0, m_key};
    switch (m_code) {
        case kUiClassObject:
        case kUiClassFirstActivation:
        case kUiClassActivation:
        case kUiClassActivatingClick:
        case kUiClassNavigation:
        case kUiClassGridObject:
        case kUiClassCustom: return describeClassEvent(out);
        case kUiClassFieldEntered:
        case kUiClassGridEntered:
        case kUiClassCustomEntered: {
            const ScreenObject* object = m_target.get();
            const ScreenObject* current = currentField();
            // Moving within a radio group is no entry into a field.
            if (isButton(current) && current->buttonStyle() == kRadioStyle && current->groupMoves()) return false;
            out.category = object && object->isReported() ? 2 : 1;
            out.item = fieldNumberOf(object);
            const bool button = object && (object->objectKind() == ScreenObject::kButtonField ||
                                           object->objectKind() == ScreenObject::kIconButtonField);
            // An entry by click, or by a key on a button, has number 3, since the object is worked
            // at the same time; any other entry has number 1.
            out.eventNumber = (m_subCode == kUiClick || m_subCode == kUiDoubleClick || m_subCode == 70 ||
                               (m_subCode == kUiKey && button))
                                  ? 3
                                  : 1;
            return true;
        }
        case kUiTargetAction:
            out.eventNumber = 1;
            // Here the sub-code is the action for the target, and it chooses the category while
            // the number stays 1.
            switch (m_subCode) {
                case 2: out.category = 4; break;
                case 4: out.category = 5; break;
                case kUiAreaPress: out.category = 6; break;
                case kUiAreaDoublePress: out.category = 7; break;
                default: out.category = 1; break;
            }
            out.item = fieldNumberOf(m_target.get());
            return true;
        case kUiKeepDde: out = {8, 1, 0, m_key}; return true;
        default: break;
    }
    // Two unbroken ranges are shifted onto event numbers: 51 to 62 give 15 to 26, and 64 to 69
    // give 27 to 32. Code 53 is event 17, and `setResultCode` turns 17 back into 53.
    constexpr int32_t kFirstLibraryCode = 51, kLastLibraryCode = 62, kSecondLibraryCode = 64, kLastSecond = 69;
    if (m_code >= kFirstLibraryCode && m_code <= kLastLibraryCode) {
        out = {13, 15 + m_code - kFirstLibraryCode, fieldNumberOf(m_target.get()), m_key};
        return true;
    }
    if (m_code >= kSecondLibraryCode && m_code <= kLastSecond) {
        out = {13, 27 + m_code - kSecondLibraryCode, fieldNumberOf(m_target.get()), m_key};
        return true;
    }
    switch (m_code) {
        case 80: out = {14, 29, 0, m_key}; return true;
        case 81: out = {15, 29, 0, m_key}; return true;
        case 82:
        case 83: out = {16, 29, 0, m_key}; return true;
        case kUiDirect: out = {13, kUnreported, fieldNumberOf(m_target.get()), m_key}; return true;
        default: return false;
    }
}

void UiEvent::setResultCode(int32_t n) {
    // A cell that the event was aimed at stays only while the event stays as it was.
    const int32_t aimed = std::exchange(m_aimedCell, 0);
    // A plain event becomes a navigation class event around its old code, so that the numbers
    // below have a sub-code to replace and the unwrapping later finds the result.
    if (!isClassCode(m_code)) {
        m_subCode = m_code;
        m_code = kUiClassNavigation;
    }
    // Aims the event at the field or grid column with this number. When there is neither, it
    // returns false and changes nothing. The point and key of the old event do not belong to the
    // new target, so the cursor's place and an empty key replace them.
    auto onField = [&](int32_t sub, int32_t number) {
        if (ScreenObject* field = fieldByNumber(number))
            setTarget(field);
        else if (!aimAtCell(number, false))
            return false;
        m_subCode = sub;
        m_point = cursorIn(m_target.get()->nativeWindow());
        m_key = KeyCode();
        return true;
    };
    if (n >= 0 && n <= 2) {
        m_subCode = 0;
        return;
    }
    switch (n) {
        case 3:
            // An event that is a click already keeps its own point and key.
            if (m_subCode != kUiClick) {
                m_subCode = kUiClick;
                m_point = cursorIn(window());
                m_key = KeyCode();
            }
            return;
        case 4: m_subCode = 24; return;
        case 5: m_subCode = 25; return;
        case 6: m_subCode = 28; return;
        case 7: m_subCode = 29; return;
        case 8:
        case 14:
        // These numbers leave the sub-code and what goes with it alone, so the aimed column is put
        // back.
        case kUnreported: m_aimedCell = aimed; return;
        case 9:
        case 13:
            if (NativeWindow* w = window()) {
                m_code = (n == 13 || isToolbarWindow(w)) ? kUiClassObject : kUiClassActivatingClick;
                // An event that already holds a window press keeps it. Any other becomes a
                // non-client press at the cursor, without a target.
                if (m_subCode < kUiNonClientPress || m_subCode > kUiInactiveDoubleClick) {
                    m_subCode = kUiNonClientPress;
                    m_target = {};
                    m_point = cursorIn(w);
                }
            } else {
                m_subCode = 0;
            }
            return;
        case 10: m_subCode = kUiCloseRequest; return;
        case 11: m_subCode = kUiNextFieldOut; return;
        case 12: m_subCode = kUiPreviousFieldOut; return;
        default: break;
    }
    if (n >= 15 && n <= 26) {
        m_subCode = 51 + n - 15;
        return;
    }
    if (n >= 27 && n <= 32) {
        m_subCode = 64 + n - 27;
        return;
    }
    // Numbers from 33 to 999 have no action here.
    if (n < kFieldEventBase) {
        m_subCode = 0;
        return;
    }
    // Tested before the field ranges, which check only their upper ends: 11005 would otherwise be
    // taken for an area double press.
    if (n >= kCommandEventBase) {
        m_subCode = kUiCommand;
        m_command = n - kCommandEventBase;
        return;
    }
    if (n < kClickEventBase) {
        m_subCode = kUiNavigateTo;
        navigateTo(n - kFieldEventBase);
        return;
    }
    if (n < kAreaPressBase) {
        // The same click on the same field stays untouched, with its point and key.
        if (m_subCode == kUiClickOn && fieldNumberOf(m_target.get()) == n - kClickEventBase) return;
        if (!onField(kUiClickOn, n - kClickEventBase) && m_target.get()) {
            m_subCode = kUiClickOn;
            m_target = {};
            m_targetSerial = 1;  // a target that cannot match: the run drops it
        }
        return;
    }
    if (n < kAreaDoublePressBase) {
        // The result is not looked at: for a number without a field the event keeps the sub-code
        // it had.
        onField(kUiAreaPress, n - kAreaPressBase);
        return;
    }
    onField(kUiAreaDoublePress, n - kAreaDoublePressBase);
}

// --- the field under the mouse ---

ScreenObject* fieldUnderMouse() {
    return underMouse.get();
}

namespace {

bool inInstanceWindow(const ScreenObject* object) {
    const NativeWindow* window = object ? object->nativeWindow() : nullptr;
    return window && window->windowId() == kInstanceWindowId;
}

// Runs the event at once instead of queueing it. The direct mark sends it to `object` even when
// that is not the current field.
void runDirect(int32_t code, ScreenObject* object) {
    auto event = std::make_unique<UiEvent>(code);
    event->setTarget(object, true);
    event->setDirect(true);
    Event::run(std::move(event));
}

}  // namespace

void postMouseEnterField(ScreenObject* object, EventSlot& slot) {
    if (!object || !inInstanceWindow(object) || !isRuntimeActive()) return;
    if (object == underMouse.get() || object->nativeWindow() != frontWindow()) return;
    // The move counts as handled from here on, even when the preference is off; in that case the
    // field is not noted either, so no leaving is told for it later.
    slot.setNull();
    if (!shellHost().mouseEventsPref(object)) return;
    // Noted before the report runs, so that `fieldUnderMouse` already gives the new field to
    // whatever the report starts.
    underMouse = handleOf(object);
    runDirect(kUiMouseEnter, object);
}

namespace {

void tellLeaving(ScreenObject& object, EventSlot& slot) {
    slot.setNull();
    // The leaving is told only while the field's window is still in front; otherwise the slot is
    // marked as handled and nothing runs.
    if (shellHost().mouseEventsPref(&object) && object.nativeWindow() == frontWindow())
        runDirect(kUiMouseLeave, &object);
}

}  // namespace

void postMouseLeaveField(EventSlot& slot) {
    ScreenObject* object = underMouse.get();
    if (!object) return;
    tellLeaving(*object, slot);
    // Cleared after the report, during which the field left can still be asked for.
    underMouse = {};
}

void postMouseMoveToField(ScreenObject* object, EventSlot& slot) {
    // Each report puts its methods in front of those that an earlier one put in the method queue: the entering is
    // told first, so that the methods of the field left run before those of the field entered.
    const Handle<ScreenObject> left = underMouse;
    underMouse = {};
    postMouseEnterField(object, slot);
    // The handle is asked only now, since reporting the entry may have removed the field that was
    // left.
    if (ScreenObject* field = left.get()) tellLeaving(*field, slot);
}

void postPointOutsideEvent(ScreenObject* object, bool released, bool secondOption, ScreenPoint point) {
    if (!object || !inInstanceWindow(object) || object->nativeWindow() != frontWindow() || !object->hasMouseEvents())
        return;
    if (object->visibleRect().contains(point)) return;
    // The two kinds of press have separate preferences, and each has its own pair of codes for
    // press and release.
    if (secondOption && shellHost().secondaryMousePref(object))
        runDirect(released ? kUiSecondOutsideRelease : kUiSecondOutsidePress, object);
    else if (!secondOption && shellHost().mouseEventsPref(object))
        runDirect(released ? kUiOutsideRelease : kUiOutsidePress, object);
}

void notifyListOfClick(ScreenObject* object, ScreenPoint point) {
    if (!inInstanceWindow(object)) return;
    // Climbs to the object directly below the window, through grids as well, unlike
    // `objectOfInterest`; a click deep inside a list thus reaches the list itself.
    ScreenObject* outermost = object;
    while (outermost->parent() && outermost->parent()->parent()) outermost = outermost->parent();
    if (outermost->wantsListClicks()) outermost->listClicked(point);
}

void postWindowInstanceEvent(EventSlot& slot, int32_t code, ScreenObject* object) {
    slot.setNull();
    if (!inInstanceWindow(object)) return;
    auto event = std::make_unique<UiEvent>(code);
    event->setTarget(object, true);
    // A visible window gets its event at once. For a hidden one it is posted to the front of the
    // main queue, and the serial taken above still tells whether the target is the same object
    // when it runs.
    if (object->nativeWindow()->isVisible())
        Event::run(std::move(event));
    else
        mainEventQueue().postFront(std::move(event));
}

}  // namespace pardo
