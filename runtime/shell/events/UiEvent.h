#pragma once

#include <memory>

#include "runtime/desktop/windows/Message.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

class AppEvent;
class NativeWindow;

/// The codes of user-interface events, as the runtime treats them.
enum UiCode : int32_t {
    kUiNothing = 0,
    kUiKey = 1,
    kUiClick = 3,
    kUiDoubleClick = 4,
    // The Edit menu's commands, sent to the window in front.
    kUiCut = 9,
    kUiCopy = 10,
    kUiPaste = 11,
    kUiClear = 12,
    kUiSelectAll = 13,
    kUiUndo = 14,
    kUiEntered = 15,
    kUiClassObject = 16,
    kUiClassFieldEntered = 17,
    kUiClassFirstActivation = 18,
    kUiClassActivation = 19,
    kUiClassActivatingClick = 20,
    kUiClassNavigation = 21,
    kUiTargetAction = 22,
    kUiNextField = 24,
    kUiPreviousField = 25,
    kUiNextFieldOut = 26,
    kUiPreviousFieldOut = 27,
    kUiDefaultAction = 28,
    kUiCancel = 29,
    kUiGoToField = 30,
    kUiNavigateTo = 31,
    kUiClickOn = 32,
    kUiDoubleClickOn = 33,
    kUiKeyFor = 34,
    kUiNonClientPress = 35,
    kUiNonClientDoubleClick = 36,
    kUiActivate = 37,
    kUiInactivePress = 38,
    kUiInactiveDoubleClick = 39,
    kUiAreaPress = 40,
    kUiAreaDoublePress = 41,
    kUiCloseRequest = 42,
    kUiWrapped = 43,
    kUiCommand = 44,
    kUiKeepDde = 45,
    /// The Edit menu is opening and asks what it may offer.
    kUiMenuOpening = 46,
    /// Queued by methods for a field: a position within it, and a click or double-click on it.
    kUiFieldPosition = 47,
    kUiFieldClick = 48,
    kUiFieldDoubleClick = 49,
    kUiWheel = 50,
    kUiLibraryKey = 51,
    kUiMouseEnter = 52,
    kUiMouseLeave = 53,
    kUiOutsidePress = 54,
    kUiOutsideRelease = 55,
    kUiClassDragStart = 62,
    /// The drag that the library let start runs.
    kUiDragStart = 63,
    kUiInstanceMoved = 65,
    kUiInstanceResized = 66,
    kUiSecondOutsidePress = 67,
    kUiSecondOutsideRelease = 68,
    kUiClassDragStart2 = 69,
    kUiClassGridObject = 72,
    kUiClassGridEntered = 73,
    kUiClassCustom = 76,
    kUiClassCustomEntered = 77,
    kUiInstanceMinimised = 80,
    kUiInstanceMaximised = 81,
    kUiInstanceRestored = 82,
    kUiInstanceRestoredSize = 83,
    kUiDirect = 86,
};

/// A user-interface event: what happened in the runtime's own terms, aimed at the current field, an object or a
/// window. Running it offers it to its target (or the current field), then to the application's top handler, then
/// to the default action of its code. Events whose target or window has gone, or has been replaced, do nothing.
class UiEvent : public Event {
public:
    explicit UiEvent(int32_t code);
    UiEvent(int32_t code, ScreenPoint point, KeyCode key, ScreenObject* target, NativeWindow* window);
    ~UiEvent() override;

    int32_t code() const { return m_code; }
    void setCode(int32_t code) { m_code = code; }
    int32_t subCode() const { return m_subCode; }
    void setSubCode(int32_t code) { m_subCode = code; }
    ScreenPoint point() const { return m_point; }
    void setPoint(ScreenPoint point) { m_point = point; }
    KeyCode key() const { return m_key; }
    void setKey(KeyCode key) { m_key = key; }
    ScreenObject* target() const { return m_target.get(); }
    /// Aims the event at an object; `withSerial` drops the event later if the object is replaced.
    void setTarget(ScreenObject* target, bool withSerial = false);
    bool hasTargetSerial() const { return m_targetSerial != 0; }
    /// The object that the event was aimed at has gone, or was replaced when the serial was taken.
    bool targetGone() const;
    NativeWindow* window() const;
    void setWindow(NativeWindow* window, bool withSerial = false);
    int32_t command() const { return m_command; }
    void setCommand(int32_t command) { m_command = command; }
    Event* chained() const { return m_chained.get(); }
    void setChained(std::unique_ptr<Event> event) { m_chained = std::move(event); }
    std::unique_ptr<Event> takeChained() { return std::move(m_chained); }
    void setSkipObjects(bool on) { m_skipObjects = on; }
    bool isDirect() const { return m_direct; }
    void setDirect(bool on) { m_direct = on; }
    /// The field number of the grid column that a code left by a method named: this event enters or presses the
    /// target grid at that column's cell in its current row. 0 for none. Its copies carry it; no other event does.
    int32_t aimedCell() const { return m_aimedCell; }

    bool describe(EventDescription& out) const override;
    void setResultCode(int32_t number) override;
    std::unique_ptr<Event> clone() const override;
    int32_t tellCommand() const override { return m_command; }
    KeyCode keyState() const override { return m_key; }
    /// A wrapped event's own.
    bool describeParameters(EventParameters& out) const override;
    /// The event answers a data entry that has finished.
    bool isDataEntryReply() const { return m_dataEntryReply; }
    void setDataEntryReply(bool on) { m_dataEntryReply = on; }

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    void offerToObjects(EventSlot& slot);
    void defaultAction(EventSlot& slot);
    /// Posts the click that activated a window, to run once the activation's methods have.
    static void replayAfterActivation(std::unique_ptr<AppEvent> replay);
    void objectEventDefault(EventSlot& slot);
    /// A key for a grid that must first move to its cell goes to the method queue; true when it went.
    bool postKeyToGrid(std::unique_ptr<Event>& self);
    void windowEventDefault(EventSlot& slot);
    /// Aims a navigation at what the number names.
    void navigateTo(int32_t number);
    /// Aims the event at the grid that shows the column of that field number, and at the column's cell; false when
    /// no grid shows it.
    bool aimAtCell(int32_t column, bool withSerial);
    bool describeClassEvent(EventDescription& out) const;

    int32_t m_code;
    int32_t m_subCode = 0;
    ScreenPoint m_point;
    KeyCode m_key;
    Handle<ScreenObject> m_target;
    uint32_t m_targetSerial = 0;
    WindowId m_window = 0;
    uint32_t m_windowSerial = 0;
    int32_t m_command = 0;
    std::unique_ptr<Event> m_chained;
    bool m_skipObjects = false;
    bool m_direct = false;
    bool m_dataEntryReply = false;
    int32_t m_aimedCell = 0;
};

/// Wraps the event in the slot into the class `code`.
void convertPendingEvent(int32_t code, EventSlot& slot);
/// Turns a wrapped event in the slot back into what it wraps.
void unwrapPendingEvent(EventSlot& slot);
/// The action of a code-22 event that tells an object's window that the user clicked the object, or changed it as
/// a click would.
constexpr int32_t kTargetClicked = 2;

/// A code-22 event for one object, with the action in the sub-code and an argument in the key-code field.
std::unique_ptr<UiEvent> newTargetEvent(ScreenObject* object, int32_t action);
std::unique_ptr<UiEvent> newTargetEventArg(ScreenObject* object, int32_t action, int32_t argument);
/// The field number that event numbers use for the object.
int32_t fieldNumberOf(const ScreenObject* object);
/// The object that event number `number` addresses, relative to the current field's window.
ScreenObject* fieldByNumber(int32_t number);

/// The events about the field under the mouse.
void postMouseEnterField(ScreenObject* object, EventSlot& slot);
void postMouseLeaveField(EventSlot& slot);
/// The pointer went from the field under it straight to another: their methods hear of the leaving, then of the
/// entering.
void postMouseMoveToField(ScreenObject* object, EventSlot& slot);
void postPointOutsideEvent(ScreenObject* object, bool released, bool secondOption, ScreenPoint point);
void postWindowInstanceEvent(EventSlot& slot, int32_t code, ScreenObject* object);
/// The outermost container of the object in a window instance hears of the click when it wants to.
void notifyListOfClick(ScreenObject* object, ScreenPoint point);
ScreenObject* fieldUnderMouse();

}  // namespace pardo
