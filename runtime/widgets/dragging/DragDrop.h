#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/desktop/windows/Message.h"
#include "runtime/desktop/windows/RectList.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {

class NativeWindow;
class ScreenObject;
class WindowObject;

/// How a field may be dragged: its data (1, 2), the field itself (3 moves, 4 copies), or the window's selected
/// objects in outline (5 moves or resizes, 6 moves, 7 copies: 6 with Control held at the start).
enum class DragMode : uint8_t {
    None = 0,
    Data = 1,
    OtherData = 2,
    MoveField = 3,
    CopyField = 4,
    OutlineResize = 5,
    OutlineMove = 6,
    OutlineCopy = 7,
};
inline bool isObjectDrag(DragMode mode) {
    return mode >= DragMode::MoveField;
}
inline bool isOutlineDrag(DragMode mode) {
    return mode >= DragMode::OutlineResize;
}

/// What drag and drop asks of a field or window besides its screen object; the field framework's objects give it.
/// The defaults are those of an object that is neither dragged nor dropped on.
class DragParticipant {
public:
    virtual ~DragParticipant() = default;
    virtual DragMode dragMode() const { return DragMode::None; }
    /// The source kinds that may be dropped here (kAcceptsAll for every kind).
    virtual uint32_t acceptWord() const { return 0; }
    virtual bool dropsEnabled() const { return true; }
    /// A window lets its fields be dropped into other windows.
    virtual bool dropsIntoOtherWindows() const { return false; }
    /// What a drag of this mode carries along, in the client coordinates of the object's native window; empty when
    /// the drag may not start there.
    virtual RectList dragRegion(DragMode mode) const = 0;
    /// Shows that data would be dropped here at a point, with the frames of the drag.
    virtual void dragOver(ScreenPoint /*point*/, const RectList& /*frames*/) {}
    /// Takes the drag settings of the field that it copies.
    virtual void takeDragSettings(const DragParticipant& /*from*/) {}
    /// A window's objects that outline drags move.
    virtual std::vector<ScreenObject*> selectedObjects() const { return {}; }
    /// A text field's character position at a point; nothing for other objects.
    virtual std::optional<int32_t> characterAt(ScreenPoint /*point*/) const { return std::nullopt; }

    static constexpr uint32_t kAcceptsAll = 0x4000;
};

DragParticipant* dragParticipantOf(ScreenObject* object);

/// Whether a target's accept word lets a source of this object kind be dropped on it.
bool acceptsDropFrom(uint32_t acceptWord, const ScreenObject& source);

/// What the runtime above the widgets keeps of a drag: the dragged field as the application's drag source object.
class DragHost {
public:
    virtual ~DragHost() = default;
    virtual void setDragSourceObject(ScreenObject* /*field*/) {}
};
inline DragHost& dragHost() {
    return Service<DragHost>::get();
}

/// The one drag that runs, from its first step to its drop. Points are in the main window's client coordinates.
struct DragState {
    bool started = false;
    ScreenPoint start;
    ScreenPoint current;
    Handle<ScreenObject> source;
    ScreenRect sourceRect;
    Handle<ScreenObject> target;
    NativeWindow* sourceWindow = nullptr;
    WindowObject* sourceWindowObject = nullptr;
    /// The drag region at the start, in main-window coordinates.
    RectList region;
    bool outline = false;
    DragMode mode = DragMode::None;
    /// Where the frame is drawn, and at which point of the drag.
    NativeWindow* frameWindow = nullptr;
    ScreenPoint framePoint;
    bool frameDrawn = false;
    bool otherWindowsAllowed = false;
    /// Set by the mouse functions, which keep the cursor as it is.
    bool mouseFunctions = false;
    /// The bounding box of the moved region, in the frame window's client coordinates.
    ScreenRect newRect;
    /// What a resizing outline drag does to the selected objects: Move moves them, the other corners stretch
    /// them from the corner pressed at the start.
    enum class Corner : uint8_t { Move = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
    Corner resizeCorner = Corner::Move;
};

/// The rectangle that a drag by `offset` makes of `rect`: moved, or stretched at the corner.
ScreenRect draggedRect(const ScreenRect& rect, DragState::Corner corner, ScreenPoint offset);

/// The kinds of step that a drag is fed.
enum class DragStep : uint8_t { Released = 2, Moved = 6, MovedAgain = 7, ReleasedAgain = 8 };

/// Called on a press of a field: holds the press for half the double-click time and then posts the drag event
/// (kUiDragLeft or kUiDragRight); true when it did. A move of more than kDragSlop pixels, or a release, first
/// lets the press go on as a click.
bool detectDragStart(ScreenObject& field, bool leftButton, ScreenPoint pressPoint);
/// Runs the drag of a field that its drag event asks for, until the release and the drop.
void runFieldDrag(ScreenObject& field, DragMode mode);

bool beginDrag(DragState& state, ScreenObject& source, DragMode mode);
void dragStep(DragState& state, DragStep step, ScreenPoint point);
void endDrag(DragState& state);

/// The runtime window under the cursor, and the cursor in main-window coordinates; none outside client areas.
NativeWindow* windowUnderCursor(ScreenPoint& point);
/// The window instance (or, when allowed, a toolbar window) under the cursor and, unless only the window is
/// wanted, its object there; the point in that window's client coordinates.
NativeWindow* dropTargetUnderCursor(ScreenObject*& object, ScreenPoint& point, bool instancesOnly, bool windowOnly,
                                    bool allowToolbar);

/// The event that tells of a drop: kUiDropped (kUiCopied for copies) aimed at the source or the target. Drops of
/// moved or copied fields move or copy the field when the event runs, before the application hears of it.
class DropEvent : public UiEvent {
public:
    DropEvent(ScreenObject& target, WindowObject* window, DragMode mode, ScreenPoint point, const ScreenRect& rect);
    DragMode mode() const { return m_mode; }
    const ScreenRect& newRect() const { return m_rect; }
    WindowObject* dropWindow() const { return m_window.get(); }

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    DragMode m_mode;
    ScreenRect m_rect;
    Handle<WindowObject> m_window;
};

/// What a drop of a moved or copied field does when its event runs: the field moves or is copied there.
void handleObjectDropEvent(DropEvent& event);
/// Moves the field in its window, or makes a copy of it in the window (in another window, a move makes the copy
/// and then deletes the field). Gives the field where it now lies, null when no copy could be made.
ScreenObject* moveOrCopyField(ScreenObject& field, const ScreenRect& rect, WindowObject& window, bool copy,
                              bool notify);

/// The calculation functions that report on the mouse: the object under it, and selectors 2 to 6 (character
/// position in a text field, the object's number, the pane position across and down, the container's number).
ScreenObject* objectUnderMouse();
std::optional<int32_t> mouseInfo(int selector);
/// Codes 96 to 99: the primary button up or down, the secondary button up or down.
bool mouseButtonInfo(int code);

inline constexpr int32_t kUiDragLeft = 62;
inline constexpr int32_t kUiDragRight = 69;
inline constexpr int32_t kUiDragStarts = 63;
inline constexpr int32_t kUiDropped = 64;
inline constexpr int32_t kUiCopied = 79;
/// The mode of the drop event that a field made by a drop is told of.
inline constexpr int32_t kMadeByDrop = 98;
inline constexpr int kDragSlop = 3;

}  // namespace pardo
