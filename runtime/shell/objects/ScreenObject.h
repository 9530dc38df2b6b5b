#pragma once

#include <cstdint>
#include <memory>

#include "runtime/desktop/windows/DesktopObject.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

class Event;
class EventSlot;
class NativeWindow;
class WindowObject;

/// Hit-test modes of `objectAt`.
enum class HitMode : uint8_t {
    Cursor = 0,
    Press = 1,
    DoublePress = 2,
    Context = 3,
    Area = 4,
    DoubleArea = 5,
    Acceptance = 6,
    Help = 7,
    MouseOver = 13,
};

/// The root of every window object and field: where it lies, whether it shows and takes input, and the virtual
/// operations through which events reach it. Holders keep a `Handle` (it is `Tracked`), so an object that has gone,
/// or a new one at its address, never answers. Coordinates are the client coordinates of its native window.
class ScreenObject : public DesktopObject {
public:
    ScreenObject(int32_t kind, int32_t subKind, ScreenObject* parent, const ScreenRect& rect);
    ~ScreenObject() override;

    int32_t objectKind() const override { return m_kind; }
    bool isTextField() const override { return m_kind == kTextField; }
    int32_t subKind() const { return m_subKind; }
    uint32_t serial() const { return m_serial; }
    ScreenObject* parent() const { return m_parent.get(); }
    void setParent(ScreenObject* parent);
    /// The window object that holds it, itself for a window object.
    virtual WindowObject* window();
    NativeWindow* nativeWindow() const override;
    void attachNativeWindow(NativeWindow* window) override { m_nativeWindow = window; }

    const ScreenRect& rect() const { return m_rect; }
    virtual void setRect(const ScreenRect& rect);
    /// The part of the object that shows, in its native window's client coordinates.
    virtual ScreenRect visibleRect() const;
    bool isShown() const { return m_shown; }
    bool isOpen() const { return m_open; }
    bool isDisabled() const { return m_disabled; }
    bool hasFocus() const { return m_focus; }
    virtual void setVisible(bool shown);
    virtual void setDisabled(bool disabled);
    void setOpen(bool open) { m_open = open; }
    bool hasMouseEvents() const { return m_mouseEvents; }
    void setMouseEvents(bool on) { m_mouseEvents = on; }
    bool wantsListClicks() const { return m_listClick; }
    void setListClicks(bool on) { m_listClick = on; }
    /// The field number that events name.
    int32_t number() const { return m_number; }
    void setNumber(int32_t number) { m_number = number; }
    bool isReported() const { return m_reported; }
    void setReported(bool on) { m_reported = on; }
    bool noReport() const { return m_noReport; }
    void setNoReport(bool on) { m_noReport = on; }
    /// Whether navigation may stop on the object.
    virtual bool canEnter() const { return false; }

    // Buttons in groups, which report no event when a click or key only moves the selection within the group.
    /// 2 for a check box, 3 for a radio button, 0 for anything else.
    virtual int32_t buttonStyle() const { return 0; }
    /// Buttons that lie in one run of grouped buttons answer the same number; 0 for none.
    virtual int32_t buttonGroupRun() const { return 0; }
    /// A state in which the button counts in no group.
    virtual bool excludedFromGroup() const { return false; }
    bool groupMoves() const { return m_groupMove; }
    void setGroupMoves(bool on) { m_groupMove = on; }
    /// The key flag of check boxes and radio buttons, set where their own key is not reported.
    bool keyFlag() const { return m_keyFlag; }
    void setKeyFlag(bool on) { m_keyFlag = on; }

    // The virtual operations through which events reach the object.
    virtual void processEvent(Event& event, EventSlot& slot);
    virtual void processNavigation(ScreenObject* from, Event& event, EventSlot& slot);
    virtual void defaultEventAction(Event& event, EventSlot& slot);
    virtual ScreenObject* objectAt(ScreenPoint point, HitMode mode);
    virtual ScreenObject* findEnterable(bool enterable, bool backward);
    virtual ScreenObject* objectForKey(KeyCode key);
    virtual bool wantsEvent(int32_t code) const;
    virtual void gotFocus();
    virtual void lostFocus();
    virtual void mouseOver(ScreenPoint point, KeyCode key);
    virtual void notify(int32_t code, int32_t a, int32_t b);
    /// Handles a press: the event that it makes, or none. The root object makes none.
    virtual std::unique_ptr<Event> trackMouseDown(HitMode mode, ScreenPoint point, KeyCode key);
    /// A list-like field told of a click at a point of its window.
    virtual void listClicked(ScreenPoint /*point*/) {}
    /// A grid's cell that a click or key chose and the cell it is in; none for anything else.
    virtual ScreenObject* gridPendingCell() const { return nullptr; }
    virtual ScreenObject* gridCurrentCell() const { return nullptr; }
    virtual void setGridPendingCell(ScreenObject* /*cell*/) {}
    /// A grid makes the object its current cell; false for anything else.
    virtual bool makeCurrentCell(ScreenObject& /*cell*/) { return false; }
    /// The field's share of becoming the active object (text fields ready their editing); nothing at the root.
    virtual void prepareActivation() {}
    /// A grid's own upkeep after events; true when it changed something.
    virtual bool gridUpkeep() { return false; }
    /// Marks the object for repainting in its native window.
    virtual void invalidate();
    /// Paints the part of the object that meets `area`; the root object paints nothing.
    virtual void paint(const ScreenRect& /*area*/) {}
    /// The object's close operation: a window object closes its native window.
    virtual void close(bool /*flag*/) {}

    static constexpr int32_t kTextField = 1025;
    static constexpr int32_t kButtonField = 1026;
    static constexpr int32_t kGridField = 1035;
    static constexpr int32_t kIconButtonField = 1038;

protected:
    NativeWindow* m_nativeWindow = nullptr;

private:
    int32_t m_kind;
    int32_t m_subKind;
    uint32_t m_serial;
    Handle<ScreenObject> m_parent;
    ScreenRect m_rect;
    int32_t m_number = 0;
    bool m_shown = true;
    bool m_open = false;
    bool m_disabled = false;
    bool m_focus = false;
    bool m_mouseEvents = true;
    bool m_listClick = false;
    bool m_reported = false;
    bool m_noReport = false;
    bool m_groupMove = false;
    bool m_keyFlag = false;
};

/// Both are buttons of one kind in the same run of grouped buttons; the first then gets its group-move flag.
bool sameButtonGroup(ScreenObject* first, ScreenObject* second);
void clearGroupMoveFlags(ScreenObject* first, ScreenObject* second);

/// True when `object` designates a screen object that still lives.
bool isLiveObject(const Handle<ScreenObject>& object);
Handle<ScreenObject> handleOf(ScreenObject* object);

}  // namespace pardo
