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
#include "runtime/widgets/dragging/DragParticipant.h"

namespace pardo {

class NativeWindow;
class ScreenObject;
class WindowObject;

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
    /// The source's whole rectangle as it shows at the start, in main-window coordinates.
    ScreenRect sourceRect;
    Handle<ScreenObject> target;
    /// The source's window, forgotten once the window is gone; its handle tells whether it still is.
    NativeWindow* sourceWindow = nullptr;
    WindowObject* sourceWindowObject = nullptr;
    WindowId sourceWindowId = kMainWindow;
    /// The drag region at the start, in main-window coordinates.
    RectList region;
    bool outline = false;
    DragKind mode = DragKind::None;
    /// Where the frame is drawn, and at which point of the drag.
    NativeWindow* frameWindow = nullptr;
    WindowId frameWindowId = kMainWindow;
    ScreenPoint framePoint;
    bool frameDrawn = false;
    bool otherWindowsAllowed = false;
    /// Set by the mouse functions, which keep the cursor as it is.
    bool mouseFunctions = false;
    /// Where the drop puts the source (an outline drag, the bounding box of what it moves): moved by the drag's
    /// offset, in the content of the frame window, whose scrolling it takes into account.
    ScreenRect newRect;
    /// The data target that shows its own feedback with the frame, and what it was shown, to take it away again.
    Handle<ScreenObject> feedbackTarget;
    ScreenPoint feedbackPoint;
    RectList feedbackFrames;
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
void runFieldDrag(ScreenObject& field, DragKind mode);

bool beginDrag(DragState& state, ScreenObject& source, DragKind mode);
void dragStep(DragState& state, DragStep step, ScreenPoint point);
void endDrag(DragState& state);

/// The runtime window under the cursor, and the cursor in main-window coordinates; none outside client areas.
NativeWindow* windowUnderCursor(ScreenPoint& point);
/// The window instance (or, when allowed, a toolbar window) under the cursor and, unless only the window is
/// wanted, its object there; the point in that window's client coordinates.
NativeWindow* dropTargetUnderCursor(ScreenObject*& object, ScreenPoint& point, bool instancesOnly, bool windowOnly,
                                    bool allowToolbar);

/// The event that tells of a drop: kUiDropped (kUiCopied for copies) aimed at the source or the target, with the
/// data reference that the object it is aimed at had when it was posted. Drops of moved or copied fields move or
/// copy the field when the event runs, before the application hears of it.
class DropEvent : public UiEvent {
public:
    DropEvent(ScreenObject& target, WindowObject* window, DragKind mode, ScreenPoint point, const ScreenRect& rect);
    DragKind mode() const { return m_mode; }
    const ScreenRect& newRect() const { return m_rect; }
    WindowObject* dropWindow() const { return m_window.get(); }
    const ItemRef& targetReference() const { return m_reference; }

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    DragKind m_mode;
    ScreenRect m_rect;
    Handle<WindowObject> m_window;
    ItemRef m_reference;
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
