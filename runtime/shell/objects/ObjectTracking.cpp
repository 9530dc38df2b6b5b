// How a screen object follows a press of a mouse button: the pane and cell under it, the modal tracking loop and
// scrolling while the point lies beyond the pane.

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/windows/Clock.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/shell/objects/TextCapture.h"

namespace pardo {

namespace {

/// Auto-scrolling tries at most this many passes for one point.
constexpr int kAutoScrollPasses = 2;

/// The point of the tracking, in the client coordinates of the object's window.
ScreenPoint clientPointOf(const NativeWindow& window, ScreenPoint inMain) {
    // toMainClient({0, 0}) is the window's own origin in the main coordinates: with the origin at
    // (100, 50), the point (130, 70) becomes (30, 20).
    return inMain - window.toMainClient({0, 0});
}

// Gives the signed number of scroll steps for a position outside the range, where low belongs to
// the range and high does not. However near the position is, at least one step results: with high
// 200 and 30 pixels a step, 275 gives 2 and 205 gives 1; with low 0, -10 gives -1.
int stepsBeyond(int position, int low, int high, int pixelsPerStep) {
    if (position >= high) return std::max(1, (position - high) / pixelsPerStep);
    if (position < low) return std::min(-1, (position - low) / pixelsPerStep);
    return 0;
}

}  // namespace

// Adds the whole cells between the pane's corner and the point to the scroll position: with
// position.x 5, unitX 8 and the pane's left at 10, x 30 gives column 5 + 20 / 8 = 7. The division
// rounds towards zero, so the tracking loop clamps its point into the pane before it asks.
void ScreenObject::cellAt(const PaneView& view, ScreenPoint point, int32_t& column, int32_t& row) const {
    const ScreenRect pane = view.path.own->rect.translated(view.offset);
    column = view.position.x + (point.x - pane.left) / m_scroll.unitX;
    row = view.position.y + (point.y - pane.top) / m_scroll.unitY;
}

// Stands in for a press that has no point: press and release follow at once, both on the cell in
// the middle of the main pane. With position.x 3, a pane 80 wide and unitX 8, the column is 3 + 80
// / 16 = 8. The press counts as one with Shift whatever the key says.
void ScreenObject::keyboardClick(KeyCode key, EventSlot& reply) {
    const PaneView view = mainPaneRect();
    const ScreenRect& pane = view.path.own->rect;
    const int32_t column = view.position.x + pane.width() / (2 * m_scroll.unitX);
    const int32_t row = view.position.y + pane.height() / (2 * m_scroll.unitY);
    const ScreenPoint centre{(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2};
    mouseAction(kPressedWithShift, centre, column, row, key, false, reply);
    mouseAction(kReleasedInside, centre, column, row, key, false, reply);
}

void ScreenObject::holdPress(bool secondButton) {
    ScreenPoint ignored;
    // The body is empty because trackMouseButton itself does the waiting and ends the loop by
    // returning false.
    while (messagePump().trackMouseButton(ignored, !secondButton)) {
    }
}

void ScreenObject::clickOutsidePanes(ScreenPoint /*point*/, KeyCode /*key*/, bool secondButton, EventSlot& /*reply*/) {
    holdPress(secondButton);
}

void ScreenObject::pickPaneText(ScreenObject* hitChild, const PaneView& /*view*/, ScreenPoint point, int32_t /*column*/,
                                int32_t /*row*/, KeyCode /*key*/, EventSlot& reply) {
    if (!hitChild) pickText(point, reply);
}

void ScreenObject::pickObjectText(const PaneView& /*view*/, ScreenPoint point, KeyCode /*key*/, EventSlot& reply) {
    pickText(point, reply);
}

void ScreenObject::pickText(ScreenPoint point, EventSlot& reply) {
    NativeDrawing* record = drawing();
    if (!textPicking().isOn() || !record || !isShownOnScreen()) return;
    // The whole object paints, since its texts may lie outside the pane that was pressed; nothing shows meanwhile.
    CapturedText captured;
    {
        // The destructor ends the capture even when painting throws. The captured text is fetched
        // inside the block, while the capture is still on.
        struct CaptureScope {
            CaptureScope(ScreenPoint at, NativeDrawing& measuring) { beginTextCapture(at, measuring); }
            ~CaptureScope() { endTextCapture(); }
        } capture(point, *record);
        paint(visibleRect());
        captured = capturedText();
    }
    if (captured.index > 0 && textPicking().showItemMenuForCapturedText(*this, captured.text, captured.index, point))
        reply.setNull();
}

// Scrolls the pane towards a point beyond it, by more steps the farther away the point is, and
// clamps the point on each axis that does not scroll. The view is renewed after a scroll because
// cellAt counts from its position. The answer is true only when the pane really moved, so it is
// false at the end of the scroll range.
bool ScreenObject::autoScroll(PaneView& view, ScreenPoint& point, bool clampOnly) {
    ScrollPane& pane = *const_cast<ScrollPane*>(view.path.own);
    const ScreenRect shown = pane.rect.translated(view.offset);
    const bool scrollsX = !clampOnly && pane.fixedX != ScrollPane::kFixed && m_scroll.maxX > m_scroll.minX;
    const bool scrollsY = !clampOnly && pane.fixedY != ScrollPane::kFixed && m_scroll.maxY > m_scroll.minY;
    const int columns = scrollsX ? stepsBeyond(point.x, shown.left, shown.right, m_scroll.stepX * m_scroll.unitX) : 0;
    const int rows = scrollsY ? stepsBeyond(point.y, shown.top, shown.bottom, m_scroll.stepY * m_scroll.unitY) : 0;
    if (!scrollsX) point.x = std::clamp(point.x, shown.left, shown.right - 1);
    if (!scrollsY) point.y = std::clamp(point.y, shown.top, shown.bottom - 1);
    if (columns == 0 && rows == 0) return false;
    const ScreenPoint before{pane.column, pane.row};
    scrollPaneTo(pane, pane.column + columns * m_scroll.stepX, pane.row + rows * m_scroll.stepY);
    view = viewThroughPane(view, pane);
    if (NativeWindow* window = nativeWindow()) window->updateNow();
    return before != ScreenPoint{pane.column, pane.row};
}

bool ScreenObject::autoScrollDrag(ScreenPoint point, uint64_t dragStartMs) {
    const PaneView view = mainPaneRect();
    ScrollPane& pane = *const_cast<ScrollPane*>(view.path.own);
    const ScreenRect shown = pane.rect.translated(view.offset).intersected(view.clip);
    if (shown.isEmpty() || shown.contains(point)) return false;
    // With scroll bars the band to the right and below is as wide as a bar.
    const int after = m_scrollBars ? screenMetrics().scrollBarSize : kDragScrollBand;
    const ScreenRect band{shown.left - kDragScrollBand, shown.top - kDragScrollBand, shown.right + after,
                          shown.bottom + after};
    if (!band.contains(point)) return false;
    if (windowManager().clock().milliseconds() < dragStartMs + kDragScrollDelayMs) return false;
    const auto step = [&](int position, int low, int high, int unit, bool scrolls) {
        if (!scrolls) return 0;
        // Unlike in autoScroll the distance does not count. A unit larger than kDragScrollPixels
        // would divide to 0, hence the minimum of one unit.
        const int units = std::max(kDragScrollPixels / unit, 1);
        return position < low ? -units : position >= high ? units : 0;
    };
    const int columns = step(point.x, shown.left, shown.right, m_scroll.unitX,
                             pane.fixedX != ScrollPane::kFixed && m_scroll.maxX > m_scroll.minX);
    const int rows = step(point.y, shown.top, shown.bottom, m_scroll.unitY,
                          pane.fixedY != ScrollPane::kFixed && m_scroll.maxY > m_scroll.minY);
    if (columns == 0 && rows == 0) return false;
    const ScreenPoint before{pane.column, pane.row};
    scrollPaneTo(pane, pane.column + columns, pane.row + rows);
    if (NativeWindow* window = nativeWindow()) window->updateNow();
    return before != ScreenPoint{pane.column, pane.row};
}

// Follows a press from start to finish: it finds the pane and cell, reports the press through
// mouseAction, then reports movements in a modal loop and finally the release. Presses that hit no
// pane or a disabled object are settled before any mouseAction is sent.
void ScreenObject::trackPress(int button, ScreenPoint point, KeyCode key, EventSlot& reply) {
    if (point == kNoPoint) return keyboardClick(key, reply);
    NativeWindow* window = nativeWindow();
    if (!window) return;
    const bool second = button == kRightButton;
    PaneView view;
    int32_t column = 0, row = 0;
    ScreenPoint at = point;
    if (!paneAt(at, view, column, row)) {
        // A press on the object outside its panes goes to what lies there; one beside it is only held.
        if (visibleRect().contains(point)) {
            if (button == kInspectionButton) return pickObjectText(view, point, key, reply);
            if (!second && m_scrollBars && m_scrollBars->press(point, key)) return;
            setCurrentPane(&getScrollPosition());
            clickOutsidePanes(point, key, second, reply);
            return;
        }
        // An inspection press goes its usual way afterwards, so it holds nothing here.
        if (button == kInspectionButton) return;
        return holdPress(second);
    }
    // This comes before the disabled check, so the text of a disabled object can be picked as
    // well.
    if (button == kInspectionButton) return pickPaneText(nullptr, view, point, column, row, key, reply);
    if (isDisabled()) return holdPress(second);
    setPanePath(view.path);
    // A press that proves to be a drag of what lies under it is over once the drag start is posted.
    if (!second)
        if (ScreenObject* under = objectAt(point, HitMode::MouseOver);
            under && objectDragging().checkDragStart(*under, !key.hasAlt(), point))
            return;
    mouseAction(key.hasShift() ? kPressedWithShift : kPressed, at, column, row, key, second, reply);
    // When m_stopTracking is set by now, neither movements nor a release are reported. Reading it
    // also clears it, so the next press is tracked again.
    if (std::exchange(m_stopTracking, false)) return;
    // Events handled during the loop may destroy the object, so the handle is checked before
    // members are used again.
    Handle<ScreenObject> alive(*this);
    bool inside = true;
    ScreenPoint last = at;
    ScreenPoint inMain;
    while (messagePump().trackMouseButton(inMain, !second)) {
        if (!alive) return;
        ScreenPoint current = clientPointOf(*window, inMain);
        const ScreenRect paneNow = view.path.own->rect.translated(view.offset).intersected(view.clip);
        inside = paneNow.contains(current);
        // Only a point at rest inside the pane is skipped; one held still outside must go on
        // scrolling.
        if (inside && current == last) continue;
        last = current;
        // The first pass may scroll; the second, made only if the pane moved, just clamps the
        // point into it.
        for (int pass = 0; pass < kAutoScrollPasses; ++pass)
            if (!autoScroll(view, current, pass > 0)) break;
        const ScreenRect paneAfter = view.path.own->rect.translated(view.offset).intersected(view.clip);
        current.x = std::clamp(current.x, paneAfter.left, paneAfter.right - 1);
        current.y = std::clamp(current.y, paneAfter.top, paneAfter.bottom - 1);
        cellAt(view, current, column, row);
        mouseAction(inside ? kMovedInside : kMovedOutside, current, column, row, key, second, reply);
    }
    if (!alive) return;
    // The release point is read afresh from the cursor, while column and row remain those of the
    // last reported cell.
    const ScreenPoint released = clientPointOf(*window, windowManager().cursor());
    inside = view.path.own->rect.translated(view.offset).intersected(view.clip).contains(released);
    mouseAction(inside ? kReleasedInside : kReleasedOutside, released, column, row, key, second, reply);
}

bool ScreenObject::takesAltPress(ScreenPoint point) {
    // The object itself never claims the press; it asks the object under the point, and the test
    // against this stops endless recursion.
    ScreenObject* under = objectAt(point, HitMode::Press);
    return under && under != this && under->takesAltPress(point);
}

}  // namespace pardo
