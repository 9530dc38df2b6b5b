/*
 * Carries a toolbar drag from the press to the drop, and keeps the toolbar manager's hover timer
 * and two rectangle adjustments. The tracking loop clips the mouse position, asks ToolbarDocking
 * for a candidate rectangle and shows it through a DragFrame. After the release the dock at the
 * drop decides whether the last candidate's top-left goes to floatToolbar, moveToolbarInDock or
 * insertIntoDock. Frames are toggled on the shared screenOverlay, so each must be drawn a second
 * time, unchanged, to vanish. The hover timer lives in g_hoverTimer from start to stop.
 */
#include "runtime/widgets/dragging/ToolbarDrag.h"

#include <algorithm>
#include <optional>

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/widgets/dragging/ScreenOverlay.h"

namespace pardo {

namespace {

constexpr uint64_t kHoverInterval = 100;
/// Hover timers count down from here, apart from the numbers that windows use for their own timers.
constexpr uint32_t kFirstHoverTimer = 0x7F00;

struct HoverTimer {
    WindowId window = 0;
    uint32_t number = 0;
};
std::optional<HoverTimer> g_hoverTimer;
uint32_t g_timerCounter = kFirstHoverTimer;

/// The cursor keeps to the main window's client area while a toolbar is dragged.
ScreenPoint clipped(ScreenPoint point) {
    // Right and bottom are exclusive, hence the minus one: in an area from 0 to 800 the largest x
    // is 799.
    const ScreenRect area = windowManager().mainClient();
    return {std::clamp(point.x, area.left, area.right - 1), std::clamp(point.y, area.top, area.bottom - 1)};
}

ScreenRect placedAt(const ScreenRect& rect, ScreenPoint topLeft) {
    return rect.translated(topLeft.x - rect.left, topLeft.y - rect.top);
}

/// The dock under the final point, else under the frame's top-left or bottom-right corner.
ToolbarDock* dockForDrop(ToolbarDocking& docking, ScreenPoint last, const ScreenRect& frame) {
    if (ToolbarDock* dock = docking.dockAt(last)) return dock;
    // A frame hanging out over the left edge is tested at x 1 instead, so that it can still find a
    // dock lying along that edge.
    const ScreenPoint topLeft{frame.left < 0 ? 1 : frame.left, frame.top};
    if (ToolbarDock* dock = docking.dockAt(topLeft)) return dock;
    // The corner tested is never to the right of the pointer: with the frame's right at 300 and
    // the pointer at 220, x is 220.
    return docking.dockAt({std::min(frame.right, last.x), frame.bottom});
}

}  // namespace

void drawDragFrame(const ScreenRect& rect, int penWidth) {
    screenOverlay().toggle({rect, penWidth});
}

void DragFrame::show(const ScreenRect& rect, int width) {
    // The old frame must go before m_rect and m_width are overwritten, since only the same
    // rectangle and width take it off the overlay.
    hide();
    drawDragFrame(rect, width);
    m_rect = rect;
    m_width = width;
    m_drawn = true;
}

void DragFrame::hide() {
    if (m_drawn) drawDragFrame(m_rect, m_width);
    m_drawn = false;
}

void trackToolbarDrag(ToolbarDocking& docking, DraggedToolbar& toolbar) {
    ScreenPoint start;
    messagePump().trackMouseButton(start, true);
    trackToolbarDrag(docking, toolbar, start);
}

void trackToolbarDrag(ToolbarDocking& docking, DraggedToolbar& toolbar, ScreenPoint pressedAt) {
    NativeWindow* floating = toolbar.isFloating() ? toolbar.floatingWindow() : nullptr;
    const ScreenRect startRect = floating ? floating->getRect() : toolbar.rect();
    DragFrame frame;
    const ScreenPoint start = clipped(pressedAt);
    ScreenPoint last = start;
    ScreenRect candidate = startRect;
    ScreenPoint cursor;
    while (messagePump().trackMouseButton(cursor, true)) {
        cursor = clipped(cursor);
        // Moves outside the client area can clip to the same point again; they need no new
        // candidate.
        if (cursor == last) continue;
        int width = 1;
        candidate = docking.candidateRect(toolbar, cursor, start, width);
        frame.show(candidate, width);
        last = cursor;
    }
    frame.hide();
    // Without any move, last and candidate still hold the press point and the starting rectangle,
    // so a plain click passes through the same choice of dock.
    ToolbarDock* target = dockForDrop(docking, last, candidate);
    const ScreenPoint topLeft = candidate.topLeft();
    // The toolbar's own dock takes it back even when it accepts no toolbars; any other dock must
    // accept them.
    if (!target || (target != toolbar.dock() && !target->acceptsToolbars))
        return floatToolbar(docking, toolbar, topLeft);
    if (target == toolbar.dock()) {
        // A floating toolbar may still name a dock as its own; dropped there it stays floating and
        // only its window moves.
        if (toolbar.isFloating()) return floatToolbar(docking, toolbar, topLeft);
        return moveToolbarInDock(toolbar, topLeft);
    }
    docking.insertIntoDock(toolbar, *target, topLeft);
}

void floatToolbar(ToolbarDocking& docking, DraggedToolbar& toolbar, ScreenPoint topLeft) {
    NativeWindow* window = toolbar.isFloating() ? toolbar.floatingWindow() : nullptr;
    if (!window) {
        docking.makeFloatingWindow(toolbar, topLeft);
        return;
    }
    // Only the top-left comes from the drag; the window keeps its present size.
    window->moveRepaint(placedAt(window->getRect(), topLeft), true);
    windowManager().setCaptionActive(window->handle(), true);
}

void moveToolbarInDock(DraggedToolbar& toolbar, ScreenPoint topLeft) {
    const ToolbarDock* dock = toolbar.dock();
    if (!dock) return;
    const ScreenRect current = toolbar.rect().translated(-dock->rect.left, -dock->rect.top);
    const ScreenPoint inDock = topLeft - dock->rect.topLeft();
    // Only the coordinate along the dock changes. In a horizontal dock at (0, 50), a toolbar at
    // (120, 52) dropped at (200, 60) goes from (120, 2) to (200, 2) in dock coordinates.
    const ScreenPoint moved =
        dock->isVertical() ? ScreenPoint{current.left, inDock.y} : ScreenPoint{inDock.x, current.top};
    toolbar.moveInDock(placedAt(current, moved));
}

void startHoverTimer(ToolbarDocking& docking) {
    if (g_hoverTimer) return;
    NativeWindow* window = docking.hoverDockWindow();
    if (!window) return;
    // The number is used up with each start: the first timer is 0x7F00, the next 0x7EFF.
    g_hoverTimer = HoverTimer{window->handle(), g_timerCounter--};
    windowManager().setTimer(g_hoverTimer->window, g_hoverTimer->number, kHoverInterval);
}

void stopHoverTimer() {
    if (!g_hoverTimer) return;
    // The window and number kept from the start are used, so the right timer ends even if the
    // hover dock's window has changed since.
    windowManager().killTimer(g_hoverTimer->window, g_hoverTimer->number);
    g_hoverTimer.reset();
}

bool routeHoverTimer(ToolbarDocking* docking, uint32_t windowHandle) {
    if (!docking) return false;
    const NativeWindow* window = docking->hoverDockWindow();
    if (!window || window->handle() != windowHandle) return false;
    docking->checkHover();
    return true;
}

ScreenRect addCaptionHeight(ScreenRect rect) {
    rect.bottom += screenMetrics().smallCaptionHeight;
    return rect;
}

ScreenRect adjustDockRect(ScreenRect rect) {
    // With captions of 19 and 16 the difference is 3: a rectangle from 0 to 30 becomes 0 to 33 in
    // the new look, and 3 to 33 otherwise.
    const int difference = screenMetrics().captionHeight - screenMetrics().smallCaptionHeight;
    if (NativeWindow::newLook()) {
        rect.bottom += difference;
        return rect;
    }
    return rect.translated(0, difference);
}

}  // namespace pardo
