// The rectangles of screen objects, their panes and their scroll settings.

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/RectList.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/objects/DdeLinkMarkers.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

namespace {

/// The strip between two split panes, which the object paints as its own.
constexpr int kSplitGap = 3;

// A negative amount lengthens the rectangle instead, which rectChangeDamage uses to reach one row
// further down.
ScreenRect shortenedAtBottom(ScreenRect rect, int by) {
    rect.bottom -= by;
    return rect;
}

RectList minus(const ScreenRect& rect, const ScreenRect& taken) {
    RectList rest(rect);
    rest.subtract(taken);
    return rest;
}

}  // namespace

// Without scroll bars the margins and a small inside decide. A bar replaces the size along itself
// and then adds its thickness to the other side. The additions follow both assignments, which
// would otherwise overwrite them: with bars 16 thick and both roomy, the width is 6 * 16 + 16 =
// 112.
void ScreenObject::minimumSize(int& width, int& height) const {
    constexpr int kInnerMinimum = 4;
    width = m_hitMargins.left + m_hitMargins.right + kInnerMinimum;
    height = m_hitMargins.top + m_hitMargins.bottom + kInnerMinimum;
    // A scroll bar keeps room along itself for its arrows and thumb, and across the object for its own width.
    constexpr int kRoomyOption = 1;
    constexpr int kRoomyBars = 6, kNarrowBars = 2;
    const int bar = screenMetrics().scrollBarSize;
    const auto along = [&](bool vertical) {
        return (scrollBarOption(vertical) == kRoomyOption ? kRoomyBars : kNarrowBars) * bar;
    };
    const bool across = scrollBarOption(false) != 0, down = scrollBarOption(true) != 0;
    if (across) width = along(false);
    if (down) height = along(true);
    if (across) height += bar;
    if (down) width += bar;
}

void ScreenObject::maximumSize(int& width, int& height) const {
    width = kLargestSide;
    height = kLargestSide;
}

// A frame takes at least one unit from each side, and a thicker pen takes its full width: pen
// widths 0 and 1 inset by 1, width 3 insets by 3. In the plain style the pen's width does not
// count. Without a frame the content is the whole rectangle.
ScreenRect ScreenObject::contentRectOf(const ScreenRect& rect) const {
    if (!m_frame || m_attributes.plainStyle) return m_frame ? rect.inset(1, 1) : rect;
    const PenSpec& pen = m_attributes.pen;
    return rect.inset(std::max(pen.horizontalWidth - 1, 0) + 1, std::max(pen.verticalWidth - 1, 0) + 1);
}

// The bar lies inside the frame line. When the other bar is on too, this one ends a bar's
// thickness earlier, so that the two leave the bottom right corner free instead of overlapping
// there.
ScreenRect ScreenObject::scrollBarRect(const ScreenRect& rect, bool vertical, bool otherBarOn) const {
    const ScreenRect inner = m_frame ? rect.inset(1, 1) : rect;
    const int bar = screenMetrics().scrollBarSize;
    if (vertical) return {inner.right - bar, inner.top, inner.right, otherBarOn ? inner.bottom - bar : inner.bottom};
    return {inner.left, inner.bottom - bar, otherBarOn ? inner.right - bar : inner.right, inner.bottom};
}

// Derives the actual rectangle from the requested one, which stays as it was, so that the limits
// can be applied afresh each time. Only right and bottom move; the top left corner holds. The
// maximum is applied last and wins over the minimum. The order matters after that: layoutPanes
// reads m_contentRect, and the scroll bars are laid out once the panes have their places.
void ScreenObject::layout() {
    ScreenRect rect = m_requestedRect;
    int width = 0, height = 0;
    minimumSize(width, height);
    rect.right = std::max(rect.right, rect.left + width);
    rect.bottom = std::max(rect.bottom, rect.top + height);
    maximumSize(width, height);
    rect.right = std::min(rect.right, rect.left + width);
    rect.bottom = std::min(rect.bottom, rect.top + height);
    m_rect = rect;
    m_contentRect = contentRectOf(rect);
    layoutPanes();
    if (m_scrollBars) m_scrollBars->layout();
}

void ScreenObject::layoutPanes() {
    const ScreenRect& content = m_contentRect;
    const ScreenPoint shift = contentShift();
    for (const auto& pane : m_panes) pane->shift = shift;
    // A split needs both the second pane and a positive position. The panes then carry segments 1
    // and 2 in the direction of the split and 0 in the other; without a split both directions are
    // 0.
    const bool split = m_panes.size() == 2 && (m_splitX > 0 || m_splitY > 0);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const auto segment = static_cast<uint16_t>(split ? i + 1 : 0);
        m_panes[i]->columnSegment = m_splitX > 0 ? segment : 0;
        m_panes[i]->rowSegment = m_splitY > 0 ? segment : 0;
    }
    if (split) {
        const bool vertical = m_splitX <= 0;
        const int start = vertical ? content.top : content.left;
        const int end = vertical ? content.bottom : content.right;
        // With content from 0 to 100 and a split at 40, the panes cover 0 to 40 and 43 to 100. At
        // 99 the second pane would start at 102, so it is held to 100 and is empty rather than
        // inverted.
        const int boundary = std::min(start + (vertical ? m_splitY : m_splitX), end);
        m_panes[0]->rect = content;
        m_panes[0]->setExtent(vertical, start, boundary);
        m_panes[1]->rect = content;
        m_panes[1]->setExtent(vertical, std::min(boundary + kSplitGap, end), end);
        return;
    }
    // Without a split, a pane with a visibility mask keeps the rectangle it has.
    for (const auto& pane : m_panes)
        if (pane->visibilityMask == 0) pane->rect = content;
}

void ScreenObject::setRectQuiet(const ScreenRect& rect) {
    m_requestedRect = rect;
    layout();
}

// A closed object takes the rectangle as it is, without size limits or frame inset; open runs the
// full layout on the request later. An open one is laid out at once, and the window is asked to
// repaint just what the change touched.
void ScreenObject::setRect(const ScreenRect& rect) {
    if (!m_open) {
        m_requestedRect = m_rect = m_contentRect = rect;
        layoutPanes();
        return;
    }
    const ScreenRect oldRect = m_rect;
    const ScreenRect oldContent = m_contentRect;
    // The marker of a linked field leaves with it.
    invalidateDdeLinkMarkerOf(*this);
    setRectQuiet(rect);
    // The size limits can turn a new request into the rectangle that the object already had. The
    // request is kept, but there is nothing to report or repaint.
    if (m_rect == oldRect) return;
    invalidateDdeLinkMarkerOf(*this);
    rectChanged(m_rect, m_contentRect);
    NativeWindow* window = nativeWindow();
    if (!window || !isShownOnScreen()) return;
    RectList damage;
    // The object can show in several views, each with its own offset and clip, so the damage is
    // gathered from each before one call hands it over.
    for (PaneView view; nextVisibleRect(view);)
        if (!view.isHidden()) damage.add(rectChangeDamage(view, oldRect, oldContent));
    if (!damage.isEmpty()) windowManager().invalidate(window->handle(), damage);
}

RectList ScreenObject::rectChangeDamage(const PaneView& view, const ScreenRect& oldRect,
                                        const ScreenRect& oldContent) const {
    const ScreenRect shown = m_rect.translated(view.offset);
    const ScreenRect old = oldRect.translated(view.offset);
    RectList damage;
    // A moved object has nothing that stays in place, so its old and new areas are both damaged
    // whole.
    if (shown.topLeft() != old.topLeft() || m_kind == kComponentField || redrawsWhollyOnResize()) {
        damage.add(old);
        damage.add(shown);
    } else {
        // Only the size changed: the strips that appear or go, the old and the new frame, and the newly exposed
        // content; content that stays in place is left alone.
        const ScreenRect oldInside = oldContent.translated(view.offset);
        const ScreenRect newInside = m_contentRect.translated(view.offset);
        damage.add(minus(old, shown));
        damage.add(minus(shown, old));
        // What is left of the rectangle without its content is the frame. Shortening the content
        // by one leaves its last row in the damage as well.
        damage.add(minus(old, shortenedAtBottom(oldInside, 1)));
        damage.add(minus(shown, shortenedAtBottom(newInside, 1)));
        // If the content grows from height 50 to 70, this adds the rows from 50 to 71; the clip
        // below cuts what reaches too far.
        damage.add(minus(shortenedAtBottom(newInside, -1), oldInside));
    }
    damage.intersect(view.clip);
    return damage;
}

void ScreenObject::moveBy(int dx, int dy) {
    // The shift applies to the request and not to the limited rectangle, so a size that the limits
    // changed does not become the requested one.
    setRect(m_requestedRect.translated(dx, dy));
}

void ScreenObject::resizeBy(int dw, int dh) {
    // This too builds on the request: with a minimum width of 12 and a requested 5, growing by 4
    // requests 9 and still shows 12.
    ScreenRect rect = m_requestedRect;
    rect.right += dw;
    rect.bottom += dh;
    setRect(rect);
}

// --- panes ---

void ScreenObject::splitPanes(bool vertical, int position) {
    // A vertical split sets m_splitY and puts one pane above the other; otherwise m_splitX sets
    // them side by side. A position of 0 or less takes the split back, but the second pane goes
    // only when the other direction does not hold a split.
    int32_t& own = vertical ? m_splitY : m_splitX;
    int32_t& other = vertical ? m_splitX : m_splitY;
    own = position;
    if (position > 0) {
        // Two panes at most: a split this way joins one the other way.
        if (other > 0) other = -1;
        if (m_panes.size() < 2) m_panes.addSecond(*m_panes.front());
    } else if (m_panes.size() > 1 && other <= 0) {
        m_panes.keepFirst();
        // The current pane may have been the one that was just dropped.
        m_currentPane = m_panes.front().get();
    }
    layoutPanes();
    // The panes have new extents now, so their scroll positions are brought back into range before
    // the bars are laid out.
    for (const auto& pane : m_panes) m_scroll.clamp(*pane);
    if (m_scrollBars) m_scrollBars->layout();
    if (m_open) invalidate(true, true);
}

void ScreenObject::setScrollBars(std::unique_ptr<PaneScrollBars> bars) {
    m_scrollBars = std::move(bars);
    if (m_scrollBars) m_scrollBars->layout();
}

void ScreenObject::setCurrentPane(ScrollPane* pane) {
    // currentPaneChanged thus runs only for a real change.
    if (!pane || pane == m_currentPane) return;
    m_currentPane = pane;
    currentPaneChanged();
}

// Makes the panes of a path current, from this object outwards: the first ancestor entry belongs
// to the parent, the next to the parent's parent. The walk ends at the first null entry or when
// there is no further parent.
void ScreenObject::setPanePath(const PanePath& path) {
    if (path.own) setCurrentPane(const_cast<ScrollPane*>(path.own));
    ScreenObject* owner = parent();
    for (const ScrollPane* pane : path.ancestors) {
        if (!pane || !owner) break;
        owner->setCurrentPane(const_cast<ScrollPane*>(pane));
        owner = owner->parent();
    }
}

bool ScreenObject::showsAt(ScreenPoint point) const {
    // An object without a parent is tested by its one visible rectangle; a child may show through
    // several panes of its ancestors.
    if (!parent()) return visibleRect().contains(point);
    for (PaneView view; nextVisibleRect(view);)
        if (!view.isHidden() && view.visible.contains(point)) return true;
    return false;
}

// Finds the pane under a point and the cell there. A point on the margins around a pane counts as
// a hit and is moved to the pane's nearest edge. Without a hit, the point and the results stay as
// they were.
bool ScreenObject::paneAt(ScreenPoint& point, PaneView& found, int32_t& column, int32_t& row) const {
    for (PaneView view; nextPaneRectAll(view);) {
        if (view.isHidden() || !view.clip.contains(point)) continue;
        const ScreenRect pane = view.path.own->rect.translated(view.offset).intersected(view.clip);
        const ScreenRect reach{pane.left - m_hitMargins.left, pane.top - m_hitMargins.top,
                               pane.right + m_hitMargins.right, pane.bottom + m_hitMargins.bottom};
        if (pane.isEmpty() || !reach.contains(point)) continue;
        // Right and bottom are exclusive, hence the minus one. The test for an empty pane above
        // keeps the upper bound from falling below the lower one.
        point.x = std::clamp(point.x, pane.left, pane.right - 1);
        point.y = std::clamp(point.y, pane.top, pane.bottom - 1);
        // Cells count from the unclipped edge, so a pane that is partly cut off still gives the
        // right one. With position 3, a unit of 8 and a point 20 from the edge, the column is 3 +
        // 20 / 8 = 5.
        const ScreenRect full = view.path.own->rect.translated(view.offset);
        column = view.position.x + (point.x - full.left) / m_scroll.unitX;
        row = view.position.y + (point.y - full.top) / m_scroll.unitY;
        found = view;
        return true;
    }
    return false;
}

// --- scrolling ---

void ScreenObject::setScrollSteps(int unitX, int unitY, int stepX, int stepY) {
    // Zero or less keeps the current setting, so one of the four can be changed alone. The units
    // are divisors in paneAt and scrollByKey.
    auto take = [](int16_t& setting, int value) {
        if (value > 0) setting = static_cast<int16_t>(value);
    };
    take(m_scroll.unitX, unitX);
    take(m_scroll.unitY, unitY);
    take(m_scroll.stepX, stepX);
    take(m_scroll.stepY, stepY);
}

void ScreenObject::setScrollRange(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
    const bool changed =
        minX != m_scroll.minX || minY != m_scroll.minY || maxX != m_scroll.maxX || maxY != m_scroll.maxY;
    if (!changed) return;
    m_scroll.minX = minX;
    m_scroll.minY = minY;
    m_scroll.maxX = maxX;
    m_scroll.maxY = maxY;
    // Scrolling each pane to its own position moves it only if the new range no longer holds that
    // position.
    for (const auto& pane : m_panes) scrollPaneTo(*pane, pane->column, pane->row);
    if (m_scrollBars) m_scrollBars->layout();
}

void ScreenObject::scrollPaneTo(ScrollPane& pane, int32_t column, int32_t row) {
    // Clamping a copy leaves the pane's old position to measure the distance from. A fixed
    // direction keeps its value whatever was asked for.
    ScrollPane target = pane;
    target.column = pane.fixedX == ScrollPane::kFixed ? pane.column : column;
    target.row = pane.fixedY == ScrollPane::kFixed ? pane.row : row;
    m_scroll.clamp(target);
    const int columns = target.column - pane.column;
    const int rows = target.row - pane.row;
    // At the end of the range the clamped target equals the old position, and neither the content
    // nor the bars are touched.
    if (columns == 0 && rows == 0) return;
    pane.column = target.column;
    pane.row = target.row;
    if (m_open && isShownOnScreen()) {
        for (PaneView view; nextVisibleRect(view);)
            if (!view.isHidden()) scrollContent(viewThroughPane(view, pane), columns, rows);
    }
    if (m_scrollBars) m_scrollBars->paneScrolled(PanePath{.own = &pane, .object = this});
}

const ScrollPane& ScreenObject::firstScrollingPane() const {
    for (const auto& pane : m_panes)
        if (pane->scrolls()) return *pane;
    // When no pane scrolls, the last one stands in, so the result always refers to a pane.
    return *m_panes.back();
}

void ScreenObject::scrollByKey(int keyNumber, int count) {
    enum : int { kUp = 17, kDown, kLeft, kRight, kPageUp, kPageDown, kPageLeft, kPageRight };
    ScrollPane& pane = getScrollPosition();
    // A page is the number of whole units that fit, and at least one: a pane 100 high with rows of
    // 16 pages by 6, and one 10 high by 1. With a count of 2 the first moves 12 rows. Single steps
    // use stepX and stepY instead.
    const int pageRows = std::max(pane.rect.height() / m_scroll.unitY, 1);
    const int pageColumns = std::max(pane.rect.width() / m_scroll.unitX, 1);
    int columns = 0, rows = 0;
    switch (keyNumber) {
        case kUp: rows = -count * m_scroll.stepY; break;
        case kDown: rows = count * m_scroll.stepY; break;
        case kLeft: columns = -count * m_scroll.stepX; break;
        case kRight: columns = count * m_scroll.stepX; break;
        case kPageUp: rows = -count * pageRows; break;
        case kPageDown: rows = count * pageRows; break;
        case kPageLeft: columns = -count * pageColumns; break;
        case kPageRight: columns = count * pageColumns; break;
        default: return;
    }
    // The sum may lie outside the range; scrollPaneTo clamps it.
    scrollPaneTo(pane, pane.column + columns, pane.row + rows);
}

void ScreenObject::scrollContent(const PaneView& view, int columns, int rows) {
    NativeWindow* window = nativeWindow();
    const ScreenRect area = view.visible;
    if (!window || area.isEmpty()) return;
    // The picture moves against the position: going on by 2 rows of 16 shifts it by -32, upwards.
    windowManager().scroll(window->handle(), area, -columns * m_scroll.unitX, -rows * m_scroll.unitY);
}

}  // namespace pardo
