/*
 * Carries a drag from the press of a field to its drop. A press held long enough posts a drag
 * event; the drag loop then fills a DragState and feeds it one step per mouse report. A move step
 * finds the window or object under the pointer, sets the cursor and redraws an inverted frame, and
 * the release takes the frame away and posts a DropEvent. Moved or copied fields change place when
 * that event runs, outline drags already at the release. Points in the state are in main-window
 * coordinates, and subtracting a window's toMainClient({}) turns them into that window's own.
 */
#include "runtime/widgets/dragging/DragDrop.h"

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/Display.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/Clock.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/KeyCode.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/painting/PaneScrolling.h"

namespace pardo {

namespace {

/// The bit of each source kind in an accept word; other kinds are never accepted.
struct AcceptBit {
    int32_t kind;
    uint32_t bit;
};
constexpr AcceptBit kAcceptBits[] = {
    {1025, 1},  {1026, 2},  {1027, 4},  {1029, 8},    // text field, button, list, component
    {1030, 16}, {1031, 32}, {1034, 64}, {1035, 128},  // combo, pop-up menu, combo variant, grid
};

/// The hit-test mode that finds the object data would be dropped on.
constexpr auto kDropHit = static_cast<HitMode>(11);
constexpr int32_t kGridKind = 1035;

enum DragCursor : int { kNoTarget = 13, kDataTarget = 14, kOtherDataTarget = 15, kFieldTarget = 16 };

// Points at the local state of runFieldDrag while its loop runs and is null otherwise. The mouse
// functions reach the running drag through it.
DragState* g_current = nullptr;

void setDragCursor(const DragState& state, CursorShape shape) {
    // Once a mouse function has run during the drag, the cursor is left alone until beginDrag
    // resets the state.
    if (state.outline || state.mouseFunctions) return;
    setCursorShape(shape);
}

CursorShape targetCursor(DragKind mode) {
    const int shape = mode == DragKind::Data        ? kDataTarget
                      : mode == DragKind::OtherData ? kOtherDataTarget
                                                    : kFieldTarget;
    return static_cast<CursorShape>(shape);
}

WindowObject* windowObjectOf(const NativeWindow* window) {
    return window ? dynamic_cast<WindowObject*>(window->windowObject()) : nullptr;
}

bool isShownInstance(const NativeWindow* window) {
    return window && window->windowId() == kInstanceWindowId && window->isVisible();
}

uint32_t acceptWordOf(ScreenObject* object) {
    const DragParticipant* participant = dragParticipantOf(object);
    return participant ? participant->acceptWord() : 0;
}

/// The drag region moved (or, resizing at a corner, stretched) by the drag so far.
RectList movedRegion(const DragState& state, ScreenPoint at) {
    // The offset is taken from the start of the drag and applied to the region as it was then, so
    // steps do not add up and the same point gives the same region again. Erasing the frame relies
    // on that.
    if (state.resizeCorner == DragState::Corner::Move) {
        RectList moved = state.region;
        moved.translate(at.x - state.start.x, at.y - state.start.y);
        return moved;
    }
    RectList stretched;
    for (const ScreenRect& rect : state.region.rects())
        stretched.add(draggedRect(rect, state.resizeCorner, at - state.start));
    return stretched;
}

/// How near to a corner of the source a press must lie to resize from that corner.
constexpr int kCornerGrip = 6;

/// The corner of `rect` that the press at `point` grips; the top-left corner and the inside move.
DragState::Corner cornerAt(const ScreenRect& rect, ScreenPoint point) {
    // For a rectangle from (100, 50) to (200, 90), a press at (195, 86) lies beyond 194 and 84 and
    // grips the bottom-right corner. In a rectangle too narrow to keep the grips apart, the right
    // side wins because it is tested first.
    const bool nearRight = point.x >= rect.right - kCornerGrip, nearBottom = point.y >= rect.bottom - kCornerGrip;
    const bool nearLeft = point.x < rect.left + kCornerGrip, nearTop = point.y < rect.top + kCornerGrip;
    if (nearRight && nearBottom) return DragState::Corner::BottomRight;
    if (nearRight && nearTop) return DragState::Corner::TopRight;
    if (nearLeft && nearBottom) return DragState::Corner::BottomLeft;
    return DragState::Corner::Move;
}

/// Inverts the moved region in every pane of the window; inverting it again takes it away.
void invertFeedback(const DragState& state, NativeWindow& window, ScreenPoint at) {
    WindowObject* object = windowObjectOf(&window);
    NativeDrawing* drawing = object ? object->drawing() : nullptr;
    if (!drawing) return;
    RectList region = movedRegion(state, at);
    const ScreenPoint origin = window.toMainClient({});
    // The region comes in main-window coordinates, but the panes' rectangles are in the window's
    // own, so it is shifted before the two are intersected.
    region.translate(-origin.x, -origin.y);
    for (const auto& pane : object->panes()) {
        DrawingPass pass(*drawing, pane->rect);
        for (const ScreenRect& rect : region.rects())
            if (!rect.intersected(pane->rect).isEmpty()) pass->invertRect(rect16(rect.intersected(pane->rect)));
    }
}

/// A window closed while the drag runs (by a key or a timer that the drag's loop dispatched) is forgotten before
/// anything of it is used again.
void forgetClosedWindows(DragState& state) {
    // The saved handle is looked up again and the result compared with the saved pointer. The
    // pointer itself is not followed, since its window may be gone.
    if (state.sourceWindow && nativeWindowOf(state.sourceWindowId) != state.sourceWindow) {
        state.sourceWindow = nullptr;
        state.sourceWindowObject = nullptr;
    }
    if (state.frameWindow && nativeWindowOf(state.frameWindowId) != state.frameWindow) {
        state.frameWindow = nullptr;
        // With the window gone there is nothing left to invert back, so the frame counts as not
        // drawn.
        state.frameDrawn = false;
    }
}

void eraseFrame(DragState& state) {
    // The second inversion must use the same point, region and corner as the first, or traces of
    // the frame stay on the screen. Clearing frameDrawn makes a repeated call harmless, where a
    // third inversion would bring the frame back.
    if (state.frameDrawn && state.frameWindow) invertFeedback(state, *state.frameWindow, state.framePoint);
    state.frameDrawn = false;
    // A second dragOver with the same point and frames takes the target's own feedback away. The
    // handle is emptied afterwards, so this happens once per showing.
    if (DragParticipant* shown = dragParticipantOf(state.feedbackTarget.get()))
        shown->dragOver(state.feedbackPoint, state.feedbackFrames);
    state.feedbackTarget = {};
}

ScreenRect boundsOf(const RectList& region) {
    ScreenRect box;
    // The first rectangle replaces the empty box instead of being joined to it, which would pull
    // the box towards the origin. An empty region gives an empty box.
    for (const ScreenRect& rect : region.rects())
        box = box.isEmpty() ? rect
                            : ScreenRect{std::min(box.left, rect.left), std::min(box.top, rect.top),
                                         std::max(box.right, rect.right), std::max(box.bottom, rect.bottom)};
    return box;
}

/// Where an object shows in its window's client area, whole: its rectangle moved as its window's scrolling moves it.
ScreenRect shownRect(const ScreenObject& object) {
    return object.rect().translated(object.panePathRect().offset);
}

/// How far the window's content lies scrolled under a point of its client area: what turns a place seen there into
/// the place of a child in its window (children lie in the window's content, which its panes show scrolled).
ScreenPoint contentOffsetAt(const WindowObject& window, ScreenPoint point) {
    // A point outside all panes falls back on the window's own scroll position.
    const ScrollPane* under = &window.getScrollPosition();
    for (const auto& pane : window.panes())
        if (pane->rect.contains(point)) {
            under = pane.get();
            break;
        }
    // With column 3, a horizontal step of 8 and a shift of 2, the content lies 3 * 8 - 2 = 22
    // pixels scrolled.
    const ScrollSteps& steps = window.getScrollSteps();
    return {under->column * steps.unitX - under->shift.x, under->row * steps.unitY - under->shift.y};
}

/// Where the drag puts the source (or the outline's bounding box) when it ends at `at`: the rectangle moved by the
/// drag's offset, in the content of the window under `at`.
ScreenRect droppedRect(const DragState& state, const NativeWindow& window, ScreenPoint at) {
    // A source at (50, 40) dragged by (100, 40) lands at (150, 80); a window origin of (20, 30)
    // makes that (130, 50), and content scrolled down by 24 makes it (130, 74). The scrolling used
    // is that of the pane under the pointer, even when the rectangle itself reaches into another
    // pane.
    const ScreenPoint origin = window.toMainClient({});
    const ScreenRect moved =
        state.outline ? boundsOf(movedRegion(state, at)) : state.sourceRect.translated(at - state.start);
    const ScreenRect inWindow = moved.translated(-origin.x, -origin.y);
    const WindowObject* object = windowObjectOf(&window);
    return object ? inWindow.translated(contentOffsetAt(*object, at - origin)) : inWindow;
}

void drawFrame(DragState& state, NativeWindow& window, ScreenPoint at) {
    // The old frame must go before frameWindow and framePoint are overwritten, because erasing
    // needs the old values.
    eraseFrame(state);
    invertFeedback(state, window, at);
    state.frameWindow = &window;
    state.frameWindowId = window.handle();
    state.framePoint = at;
    state.frameDrawn = true;
    const ScreenPoint origin = window.toMainClient({});
    // This is set ahead of the early return below because object drops and data drops both put
    // newRect into their event.
    state.newRect = droppedRect(state, window, at);
    if (isObjectDrag(state.mode)) return;
    if (DragParticipant* target = dragParticipantOf(state.target.get())) {
        state.feedbackFrames = movedRegion(state, at);
        state.feedbackFrames.translate(-origin.x, -origin.y);
        state.feedbackPoint = at - origin;
        // What the target is shown is kept in the state, so that eraseFrame can repeat the
        // identical call even after state.target has changed.
        state.feedbackTarget = state.target;
        target->dragOver(state.feedbackPoint, state.feedbackFrames);
    }
}

/// The window that accepts the dragged field under the point, if any.
NativeWindow* objectTargetAt(const DragState& state, ScreenPoint& point) {
    // This overwrites the point with the live cursor position. The caller passes a copy, so the
    // frame is still drawn at the point of its own step.
    NativeWindow* window = windowUnderCursor(point);
    if (!isShownInstance(window)) return nullptr;
    // The source's own window needs no accept bit; another window needs both the permission of the
    // source's window and a matching accept word.
    if (window == state.sourceWindow) return window;
    const ScreenObject* source = state.source.get();
    if (state.otherWindowsAllowed && source && acceptsDropFrom(acceptWordOf(windowObjectOf(window)), *source))
        return window;
    return nullptr;
}

void trackObject(DragState& state, ScreenPoint point) {
    ScreenPoint at = point;
    NativeWindow* window = objectTargetAt(state, at);
    if (!window) {
        setDragCursor(state, static_cast<CursorShape>(kNoTarget));
        eraseFrame(state);
        // Without a frame window dropObjects returns early, so a release here moves nothing and
        // posts no event.
        state.frameWindow = nullptr;
        return;
    }
    setDragCursor(state, static_cast<CursorShape>(kFieldTarget));
    if (state.frameDrawn && state.frameWindow == window && state.framePoint == point) return;
    // In outline with Shift held the move keeps to the axis along which it went further.
    if (state.outline && KeyCode::currentModifiers().hasShift()) {
        // From a start at (100, 100), the point (130, 110) went 30 across and 10 down, so the
        // frame is drawn at (130, 100). Equal distances keep the horizontal movement.
        if (std::abs(point.x - state.start.x) < std::abs(point.y - state.start.y))
            point.x = state.start.x;
        else
            point.y = state.start.y;
    }
    drawFrame(state, *window, point);
}

/// What data would be dropped on under the point: the object there, its grid, or the window.
ScreenObject* dataTargetAt(const DragState& state, NativeWindow& window, ScreenPoint inWindow) {
    const ScreenObject* source = state.source.get();
    WindowObject* windowObject = windowObjectOf(&window);
    if (!source || !windowObject) return nullptr;
    // The candidates are tried from the inside out: the child, a grid that contains it, then the
    // window. A child that is disabled or refuses the source does not end the search.
    ScreenObject* child = windowObject->objectAt(inWindow, kDropHit);
    if (child && child != windowObject) {
        ScreenObject* container = child->parent();
        const DragParticipant* own = dragParticipantOf(child);
        const DragParticipant* around = dragParticipantOf(container);
        // A parent that takes no part in dragging does not block its child; one that does must
        // have drops enabled too.
        const bool enabled = own && own->dropsEnabled() && (!around || around->dropsEnabled());
        if (enabled && acceptsDropFrom(own->acceptWord(), *source)) return child;
        if (container && container->objectKind() == kGridKind && acceptsDropFrom(acceptWordOf(container), *source))
            return container;
    }
    return acceptsDropFrom(acceptWordOf(windowObject), *source) ? windowObject : nullptr;
}

void trackData(DragState& state, ScreenPoint point) {
    ScreenPoint at = point;
    NativeWindow* window = windowUnderCursor(at);
    ScreenObject* target = nullptr;
    if (isShownInstance(window) && (window == state.sourceWindow || state.otherWindowsAllowed))
        target = dataTargetAt(state, *window, point - window->toMainClient({}));
    setDragCursor(state, target ? targetCursor(state.mode) : static_cast<CursorShape>(kNoTarget));
    if (target == state.target.get() && point == state.framePoint && state.frameDrawn) return;
    // The new target has to be in place before drawFrame, which shows it the feedback. The
    // previous target is still told to clear its own, because eraseFrame goes by feedbackTarget.
    // An empty handle makes dropData post nothing.
    state.target = target ? handleOf(target) : Handle<ScreenObject>();
    if (target)
        drawFrame(state, *window, point);
    else
        eraseFrame(state);
}

void postDropEvent(ScreenObject& target, WindowObject* window, DragKind mode, ScreenPoint point,
                   const ScreenRect& rect) {
    // The event is only queued here, so the drag's own loop can end and clean up before the drop
    // is carried out.
    methodQueue().postBack(std::make_unique<DropEvent>(target, window, mode, point, rect));
}

/// The window's selected objects move (or are copied) by the drag's offset, the last child first, telling no one.
void moveSelectedObjects(const DragState& state, ScreenPoint offset, WindowObject& window) {
    // The selection belongs to the source's window, while the objects go to the window passed in,
    // which may be another one. If the source's window takes no part in dragging, nothing moves.
    const DragParticipant* own = dragParticipantOf(state.sourceWindowObject);
    std::vector<ScreenObject*> selected = own ? own->selectedObjects() : std::vector<ScreenObject*>{};
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        ScreenObject& object = **it;
        moveOrCopyField(object, draggedRect(object.rect(), state.resizeCorner, offset), window,
                        state.mode == DragKind::OutlineCopy, false);
    }
}

void dropObjects(DragState& state, ScreenPoint point) {
    ScreenObject* source = state.source.get();
    WindowObject* window = windowObjectOf(state.frameWindow);
    if (!source || !window || !state.frameWindow) return;
    // Outline drags change their objects right here. DropEvent::perform does the move or copy for
    // MoveField and CopyField alone, so the event posted below does not move these objects a
    // second time.
    if (state.outline) moveSelectedObjects(state, point - state.start, *window);
    dragHost().setDragSourceObject(source);
    postDropEvent(*source, window, state.mode, point - state.frameWindow->toMainClient({}), state.newRect);
}

void dropData(DragState& state, ScreenPoint point) {
    ScreenObject* source = state.source.get();
    if (!source) return;
    // The source is recorded before the target is tested, so it is set even when the release hits
    // nothing that accepts the data.
    dragHost().setDragSourceObject(source);
    ScreenObject* target = state.target.get();
    if (!target || !state.frameWindow) return;
    postDropEvent(*target, windowObjectOf(state.frameWindow), state.mode, point - state.frameWindow->toMainClient({}),
                  state.newRect);
}

/// Makes a field in the window from the source's definition at the rectangle, with the source's drag settings and
/// shown state.
ScreenObject* makeFieldFrom(ScreenObject& source, WindowObject& window, const ScreenRect& rect) {
    // A window may insist on making the copy itself; otherwise the field factory does. Either way
    // the result can be null, and callers then treat the field as not made.
    DragParticipant* host = dragParticipantOf(&window);
    ScreenObject* made = host && host->makesOwnFieldCopies() ? host->copyDroppedField(source, rect)
                                                             : fieldFactory().copyField(source, window, rect);
    if (!made) return nullptr;
    made->setRect(rect);
    DragParticipant* to = dragParticipantOf(made);
    const DragParticipant* from = dragParticipantOf(&source);
    if (to && from) to->takeDragSettings(*from);
    made->setVisible(source.isShown());
    made->invalidate();
    return made;
}

}  // namespace

DragParticipant* dragParticipantOf(ScreenObject* object) {
    // A null object gives null, as does an object that is no participant, so callers may pass the
    // content of an emptied handle directly.
    return dynamic_cast<DragParticipant*>(object);
}

bool acceptsDropFrom(uint32_t acceptWord, const ScreenObject& source) {
    if (acceptWord == DragParticipant::kAcceptsAll) return true;
    // An accept word of 5 has bits 1 and 4, so it takes kinds 1025 and 1027 and refuses 1026, as 5
    // & 2 is 0. A kind that is not in the table is refused unless the word is kAcceptsAll.
    const auto found = std::find_if(std::begin(kAcceptBits), std::end(kAcceptBits),
                                    [&](const AcceptBit& bit) { return bit.kind == source.objectKind(); });
    return found != std::end(kAcceptBits) && (acceptWord & found->bit) != 0;
}

bool detectDragStart(ScreenObject& field, bool leftButton, ScreenPoint pressPoint) {
    // A double-click time of 500 milliseconds is 30 ticks of a sixtieth of a second, so the press
    // is held for 15 ticks, a quarter of a second.
    const uint32_t halfDoubleClick = ticksOfMilliseconds(platform::desktop::Display::doubleClickMilliseconds()) / 2;
    const uint32_t deadline = tickCount60ths() + halfDoubleClick;
    const DragParticipant* participant = dragParticipantOf(&field);
    NativeWindow* window = field.nativeWindow();
    if (!participant || participant->dragMode() == DragKind::None) return false;
    if (!window || window->windowId() != kInstanceWindowId) return false;
    if (!participant->dragRegion(participant->dragMode()).contains(pressPoint)) return false;
    // The press arrives in the window's coordinates but the cursor is tracked in the main
    // window's, so the press is converted once for the distance test.
    const ScreenPoint pressInMain = window->toMainClient(pressPoint);
    ScreenPoint cursor = pressInMain;
    while (messagePump().trackMouseButton(cursor, leftButton)) {
        // Distance is tested before time: a pointer 4 pixels away ends the wait even when the
        // deadline has passed, while 3 pixels still count as holding.
        if (std::abs(cursor.x - pressInMain.x) > kDragSlop || std::abs(cursor.y - pressInMain.y) > kDragSlop)
            return false;
        if (tickCount60ths() <= deadline) continue;
        auto event =
            std::make_unique<UiEvent>(leftButton ? kUiDragLeft : kUiDragRight, pressPoint, KeyCode(), &field, window);
        event->setSubCode(kUiDragStarts);
        event->setDirect(true);
        methodQueue().postBack(std::move(event));
        return true;
    }
    return false;
}

void runFieldDrag(ScreenObject& field, DragKind mode) {
    DragState state;
    // A failed start returns before the guard below exists, so endDrag does not run for it.
    if (!beginDrag(state, field, mode)) return;
    // The drag ends, its feedback goes and the state is forgotten also when the program quits during it.
    struct Current {
        explicit Current(DragState& state) : m_state(state) { g_current = &state; }
        ~Current() {
            endDrag(m_state);
            g_current = nullptr;
        }
        DragState& m_state;
    } current(state);
    ScreenPoint point = windowManager().cursor();
    // The first step makes the cursor's present position the start of the drag, not the point of
    // the original press.
    dragStep(state, DragStep::Moved, point);
    // Data dragged out of a field scrolls the field while the pointer lies just beyond what it shows.
    const bool scrollsSource = mode == DragKind::Data || mode == DragKind::OtherData;
    const uint64_t started = windowManager().clock().milliseconds();
    // The feedback shows as the pointer moves: the loop holds the pump, which would show it only afterwards.
    windowManager().updateScreen();
    while (messagePump().trackMouseButton(point, true)) {
        dragStep(state, DragStep::Moved, point);
        windowManager().updateScreen();
        // The handle is read anew on each turn, because the step or the screen update may have
        // removed the source.
        ScreenObject* source = state.source.get();
        if (scrollsSource && source && source->nativeWindow())
            (void)source->autoScrollDrag(point - source->nativeWindow()->toMainClient({}), started);
    }
    // The drop comes before the guard's destructor, which clears the region and restores the
    // cursor.
    dragStep(state, DragStep::Released, point);
}

bool beginDrag(DragState& state, ScreenObject& source, DragKind mode) {
    NativeWindow* window = source.nativeWindow();
    WindowObject* windowObject = windowObjectOf(window);
    if (!windowObject) return false;
    // Everything left from an earlier drag is cleared, so this has to come before the fields are
    // filled.
    state = DragState{};
    state.sourceWindow = window;
    state.sourceWindowId = window->handle();
    state.sourceWindowObject = windowObject;
    const DragParticipant* owner = dragParticipantOf(windowObject);
    state.otherWindowsAllowed = owner && owner->dropsIntoOtherWindows();
    // Control is read once, at the start; pressing or letting go of it later does not switch
    // between moving and copying. The change must precede the two assignments below, which store
    // the final mode.
    if (mode == DragKind::OutlineMove && KeyCode::currentModifiers().hasControl()) mode = DragKind::OutlineCopy;
    state.outline = isOutlineDrag(mode);
    state.mode = mode;
    state.source = handleOf(&source);
    state.sourceRect = shownRect(source).translated(window->toMainClient({}));
    setDragCursor(state, static_cast<CursorShape>(kFieldTarget));
    return true;
}

void dragStep(DragState& state, DragStep step, ScreenPoint point) {
    forgetClosedWindows(state);
    ScreenObject* source = state.source.get();
    // Once the source or its window is gone, further steps do nothing, and endDrag is left to
    // remove what is still drawn.
    if (!source || !state.sourceWindow) return;
    // Whatever its kind, the first step fixes the start and the region. A release as the first
    // step therefore finds its point equal to the start and drops nothing.
    if (!state.started) {
        state.started = true;
        state.start = state.current = point;
        state.target = {};
        RectList region;
        if (state.outline) {
            const DragParticipant* owner = dragParticipantOf(state.sourceWindowObject);
            if (owner)
                for (ScreenObject* object : owner->selectedObjects()) region.add(shownRect(*object));
        } else if (const DragParticipant* participant = dragParticipantOf(source)) {
            region = participant->dragRegion(state.mode);
        }
        // The rectangles were gathered in the window's coordinates and are stored in the main
        // window's, where the drag's points lie.
        const ScreenPoint origin = state.sourceWindow->toMainClient({});
        region.translate(origin.x, origin.y);
        state.region = region;
        if (state.mode == DragKind::OutlineResize) state.resizeCorner = cornerAt(state.sourceRect, point);
    }
    switch (step) {
        case DragStep::Moved:
        case DragStep::MovedAgain:
            isObjectDrag(state.mode) ? trackObject(state, point) : trackData(state, point);
            state.current = point;
            break;
        case DragStep::Released:
        case DragStep::ReleasedAgain: {
            state.started = false;
            const bool moved = point != state.start;
            // The frame must be erased before the drop changes what lies beneath it. Erasing
            // leaves target, frameWindow and newRect alone, which the drop still reads.
            eraseFrame(state);
            if (!moved) break;
            isObjectDrag(state.mode) ? dropObjects(state, point) : dropData(state, point);
            break;
        }
    }
}

// Stretching {10, 10, 50, 40} at the top right by (-60, 5) gives right -10 and top 15. Left and
// right are then exchanged, and the result is {-10, 15, 10, 40}.
ScreenRect draggedRect(const ScreenRect& rect, DragState::Corner corner, ScreenPoint offset) {
    ScreenRect dragged = rect;
    switch (corner) {
        case DragState::Corner::Move: return rect.translated(offset);
        case DragState::Corner::TopRight:
            dragged.right += offset.x;
            dragged.top += offset.y;
            break;
        case DragState::Corner::BottomLeft:
            dragged.left += offset.x;
            dragged.bottom += offset.y;
            break;
        case DragState::Corner::BottomRight:
            dragged.right += offset.x;
            dragged.bottom += offset.y;
            break;
    }
    // A corner dragged past the opposite edge turns the rectangle over.
    return ScreenRect{std::min(dragged.left, dragged.right), std::min(dragged.top, dragged.bottom),
                      std::max(dragged.left, dragged.right), std::max(dragged.top, dragged.bottom)};
}

void endDrag(DragState& state) {
    forgetClosedWindows(state);
    // The frame is erased while the region still exists, since inverting it back needs the same
    // rectangles. After a normal release there is no frame left and this changes nothing.
    eraseFrame(state);
    state.region = RectList();
    if (!state.mouseFunctions) setCursorShape(CursorShape::Arrow);
}

NativeWindow* windowUnderCursor(ScreenPoint& point) {
    // The point is purely an output: it is replaced by the cursor position even when no window is
    // returned.
    point = windowManager().cursor();
    const auto [id, hit] = windowManager().hitTest(point);
    if (hit != HitCode::Client) return nullptr;
    NativeWindow* window = nativeWindowOf(id);
    if (!window || !windowManager().clientRect(id).contains(point)) return nullptr;
    return window;
}

NativeWindow* dropTargetUnderCursor(ScreenObject*& object, ScreenPoint& point, bool instancesOnly, bool windowOnly,
                                    bool allowToolbar) {
    object = nullptr;
    NativeWindow* window = windowUnderCursor(point);
    if (!window) return nullptr;
    const bool instance = window->windowId() == kInstanceWindowId;
    const bool toolbar = allowToolbar && isToolbarWindow(window);
    if (instancesOnly && !(instance || toolbar)) return nullptr;
    if (!window->isVisible()) return nullptr;
    // The point becomes relative to the window only from here on; after an earlier null return it
    // is still in main-window coordinates.
    point = point - window->toMainClient({});
    if (!windowOnly)
        if (WindowObject* windowObject = windowObjectOf(window)) object = windowObject->objectAt(point, kDropHit);
    return window;
}

DropEvent::DropEvent(ScreenObject& target, WindowObject* window, DragKind mode, ScreenPoint point,
                     const ScreenRect& rect)
    : UiEvent(mode == DragKind::CopyField ? kUiCopied : kUiDropped, point, KeyCode(), &target,
              window ? window->nativeWindow() : nullptr),
      m_mode(mode),
      m_rect(rect),
      m_window(window ? Handle<WindowObject>(*window) : Handle<WindowObject>()) {
    // The reference is taken now because the target's data may have changed by the time the queue
    // runs the event.
    if (const DragParticipant* participant = dragParticipantOf(&target)) m_reference = participant->dataReference();
    setSubCode(static_cast<int32_t>(mode));
    setDirect(true);
}

void DropEvent::perform(std::unique_ptr<Event>& self) {
    if (m_mode == DragKind::MoveField || m_mode == DragKind::CopyField) handleObjectDropEvent(*this);
    UiEvent::perform(self);
}

void handleObjectDropEvent(DropEvent& event) {
    ScreenObject* field = event.target();
    WindowObject* window = event.dropWindow();
    // The field or the window may have gone while the event was queued, in which case the drop
    // does nothing.
    if (field && window) moveOrCopyField(*field, event.newRect(), *window, event.mode() == DragKind::CopyField, true);
}

ScreenObject* moveOrCopyField(ScreenObject& field, const ScreenRect& rect, WindowObject& window, bool copy,
                              bool notify) {
    ScreenObject* result = nullptr;
    bool made = false;
    if (field.window() == &window) {
        if (copy) {
            result = makeFieldFrom(field, window, rect);
            made = result != nullptr;
        } else {
            // Invalidating on both sides of the change redraws the place the field leaves as well
            // as the one it takes.
            field.invalidate();
            field.setRect(rect);
            field.invalidate();
            result = &field;
        }
    } else {
        // Moving to another window also starts with a copy. If that fails, the original stays
        // where it is and null is returned.
        result = makeFieldFrom(field, window, rect);
        made = result != nullptr;
        // The window scrolls to show the new field where it lies, in pixels; mostly it shows there already.
        if (made) window.scrollIntoView(*result);
        // The field leaves its window only once its copy stands in the other, and its place there is drawn again.
        if (made && !copy)
            if (WindowObject* home = field.window()) {
                field.invalidate();
                DragParticipant* own = dragParticipantOf(home);
                // The window's own removal is tried first, and the child is unlinked here only
                // when there is none or it declines. The field is not used after this point.
                if (!own || !own->removeMovedField(field)) (void)home->unlinkChild(field);
            }
    }
    if (notify && made) {
        // The new field becomes the drag source, since after a move the original no longer stands
        // in its window. A plain move within one window makes no field and skips this notice.
        dragHost().setDragSourceObject(result);
        auto told = std::make_unique<UiEvent>(kUiDropped, rect.topLeft(), KeyCode(), result, window.nativeWindow());
        told->setSubCode(kMadeByDrop);
        told->setDirect(true);
        methodQueue().postBack(std::move(told));
    }
    return result;
}

ScreenObject* objectUnderMouse() {
    // Setting the flag makes a running drag leave the cursor shape alone from now on, at its end
    // too.
    if (g_current) g_current->mouseFunctions = true;
    ScreenObject* object = nullptr;
    ScreenPoint point;
    NativeWindow* window = dropTargetUnderCursor(object, point, false, false, true);
    if (!window) return nullptr;
    return object ? object : windowObjectOf(window);
}

std::optional<int32_t> mouseInfo(int selector) {
    enum : int { kCharacter = 2, kNumber = 3, kAcross = 4, kDown = 5, kContainer = 6 };
    ScreenObject* object = objectUnderMouse();
    if (!object) return std::nullopt;
    ScreenPoint point;
    // The earlier lookup keeps its point to itself, so the cursor is read again here.
    NativeWindow* window = windowUnderCursor(point);
    const ScreenPoint inWindow = window ? point - window->toMainClient({}) : point;
    switch (selector) {
        case kCharacter: {
            const DragParticipant* participant = dragParticipantOf(object);
            if (!object->isTextField() || !participant) return std::nullopt;
            return participant->characterAt(inWindow);
        }
        case kNumber: return object->number();
        case kAcross:
        case kDown: {
            ScreenPoint at = inWindow;
            PaneView view;
            int32_t column = 0, row = 0;
            // An object with no pane at the point gives no value, rather than a position of 0.
            if (!object->paneAt(at, view, column, row)) return std::nullopt;
            return selector == kAcross ? column : row;
        }
        case kContainer: return object->parent() ? std::optional<int32_t>(object->parent()->number()) : std::nullopt;
        default: return std::nullopt;
    }
}

bool mouseButtonInfo(int code) {
    // Asking for the button state marks the running drag in the same way as asking for the object
    // under the mouse.
    if (g_current) g_current->mouseFunctions = true;
    return messagePump().mouseButtonState(code) != 0;
}

}  // namespace pardo
