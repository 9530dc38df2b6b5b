/*
 * Turns a request to scroll one pane (a navigation code, a position or a range to show) into moves
 * of that pane. Codes and ranges are first worked out as target positions, and scrollTo then
 * settles both directions against the bounds and hands the move to the owner. Afterwards the other
 * panes of the same segments follow, and the window either repaints at once or the application
 * gets an event. When a range already shows in the pane, the request can be passed on to the
 * containers, one level at a time.
 */
#include "runtime/shell/painting/PaneScrolling.h"

#include <algorithm>
#include <memory>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

namespace {

/// One direction of a request: where the pane is, where it is asked to go and the bounds that hold.
struct Axis {
    int32_t current;
    int32_t minimum;
    int32_t maximum;
    // How many whole units the pane shows, so the last position of the range is maximum - page +
    // 1.
    int32_t page;
    int16_t unit;
    bool scrolls;
};

/// Clamps the asked position into [minimum, maximum - page + 1], the minimum winning; a direction that does not
/// scroll keeps its position. An even forward change keeps unit-1 patterns in phase; a single step stays one.
int32_t settle(const Axis& axis, int32_t asked, bool force) {
    // Force lifts the fixed direction and the even-change rule, but the bounds below still hold
    // for a forced move.
    if (!axis.scrolls && !force) return axis.current;
    if (asked == kKeepPosition) return axis.current;
    int32_t position = std::max(std::min(asked, axis.maximum - axis.page + 1), axis.minimum);
    const int32_t change = position - axis.current;
    // With unit 1, going from 10 to 15 is a change of 5 and lands on 14; a further request for 15
    // is a change of 1 and passes. Backward changes are left alone.
    if (!force && axis.unit == 1 && change > 1 && change % 2 != 0) --position;
    return position;
}

// A null window gives false, so callers can pass an owner's window unchecked.
bool isFrontInstanceWindow(const NativeWindow* window) {
    return window && window->windowId() == kInstanceWindowId && frontWindow() == window;
}

}  // namespace

int32_t PaneScroller::pageColumns() const {
    // A pane narrower than one unit still counts as one column, which keeps the last position from
    // passing the maximum.
    return std::max(m_pane.rect.width() / m_owner.getScrollSteps().unitX, 1);
}

int32_t PaneScroller::pageRows() const {
    return std::max(m_pane.rect.height() / m_owner.getScrollSteps().unitY, 1);
}

bool PaneScroller::scrollByCode(ScrollCode code) {
    const ScrollSettings& s = m_owner.scrollSettings();
    // A page is a whole number of line steps: with a height of 100, unitY 10 and stepY 3, three
    // steps fit and the page is 9 rows. At least one step is always taken.
    const int32_t pageDown = std::max(m_pane.rect.height() / (s.unitY * s.stepY), 1) * s.stepY;
    const int32_t pageRight = std::max(m_pane.rect.width() / (s.unitX * s.stepX), 1) * s.stepX;
    int32_t column = m_pane.column, row = m_pane.row;
    switch (code) {
        case ScrollCode::LineUp: row -= s.stepY; break;
        case ScrollCode::LineDown: row += s.stepY; break;
        case ScrollCode::LineLeft: column -= s.stepX; break;
        case ScrollCode::LineRight: column += s.stepX; break;
        case ScrollCode::PageUp: row -= pageDown; break;
        case ScrollCode::PageDown: row += pageDown; break;
        case ScrollCode::PageLeft: column -= pageRight; break;
        case ScrollCode::PageRight: column += pageRight; break;
        case ScrollCode::ToStart: column = s.minX, row = s.minY; break;
        // The target is the raw maximum in both directions; settle brings it back by a page, so
        // that the last page stays filled.
        case ScrollCode::ToEnd: column = s.maxX, row = s.maxY; break;
        default: return false;
    }
    if (column == m_pane.column && row == m_pane.row) return false;
    return scrollTo(column, row);
}

bool PaneScroller::scrollByUnits(int32_t columns, int32_t rows) {
    // The arguments are target positions and not distances from the current one.
    return scrollTo(columns, rows, {.redraw = true, .force = true});
}

bool PaneScroller::scrollTo(int32_t column, int32_t row, ScrollOptions options) {
    const ScrollSettings& s = m_owner.scrollSettings();
    const Axis across{m_pane.column, s.minX, s.maxX, pageColumns(), s.unitX, m_pane.fixedX != ScrollPane::kFixed};
    const Axis down{m_pane.row, s.minY, s.maxY, pageRows(), s.unitY, m_pane.fixedY != ScrollPane::kFixed};
    const int32_t newColumn = settle(across, column, options.force);
    const int32_t newRow = settle(down, row, options.force);
    // Compared after settling, so a request that the bounds or a fixed direction cancel causes no
    // repaint and no event.
    if (newColumn == m_pane.column && newRow == m_pane.row) return false;
    const bool horizontalChanged = newColumn != m_pane.column;
    // The object moves its pixels and its bars follow; a forced move also goes where the pane does not scroll.
    ScrollPane fixedState = m_pane;
    // The words are cleared just for the call to the owner and put back one by one below;
    // restoring the whole saved copy would also undo the new position.
    if (options.force) m_pane.fixedX = m_pane.fixedY = 0;
    m_owner.scrollPaneTo(m_pane, newColumn, newRow);
    m_pane.fixedX = fixedState.fixedX;
    m_pane.fixedY = fixedState.fixedY;
    // Has to follow the move, because the other panes copy their position from m_pane.
    if (options.redraw) keepOthersInStep();
    // Tracking takes precedence over redraw: the window updates, and no event goes out for the
    // steps in between.
    if (options.track) {
        if (NativeWindow* window = m_owner.nativeWindow()) window->updateNow();
    } else if (options.redraw) {
        report(horizontalChanged);
    }
    return true;
}

void PaneScroller::keepOthersInStep() {
    for (const auto& other : m_owner.panes()) {
        if (other.get() == &m_pane) continue;
        // Equal segments share a position, and 0 equals 0. Panes with column segments 0 and 0 but
        // row segments 1 and 2 therefore take the same column while each keeps its own row.
        const int32_t column = other->columnSegment == m_pane.columnSegment ? m_pane.column : other->column;
        const int32_t row = other->rowSegment == m_pane.rowSegment ? m_pane.row : other->row;
        // Goes straight to the owner instead of through scrollTo, so a following pane neither
        // starts another round nor reports an event of its own.
        if (column != other->column || row != other->row) m_owner.scrollPaneTo(*other, column, row);
    }
}

void PaneScroller::report(bool horizontalChanged) {
    if (!isFrontInstanceWindow(m_owner.nativeWindow())) return;
    // One event per scroll: when both directions changed, the horizontal one is reported.
    auto event = std::make_unique<UiEvent>(horizontalChanged ? kUiScrolledHorizontally : kUiScrolledVertically);
    event->setTarget(&m_owner, true);
    event->setDirect(true);
    Event::run(std::move(event));
}

bool PaneScroller::scrollIntoView(ScreenRect range, bool throughContainers) {
    const ScrollSettings& s = m_owner.scrollSettings();
    if (!m_owner.isOpen()) return false;
    // The view is narrowed by the ancestors' clips, so the page sizes below count what can be seen
    // and not the pane's full size.
    const PaneView view = viewThroughPane(m_owner.panePathRect(), m_pane);
    // Centres a range that fits in the page when it does not show whole; a wider one starts the page.
    auto aim = [](int32_t first, int32_t last, int32_t offset, int32_t current, int32_t page) {
        // The offset is the number of units that the ancestors cut off at the pane's start; taking
        // it away makes the range comparable with the scroll position.
        first -= offset, last -= offset;
        if (first > last) std::swap(first, last);
        if (last - first > page) return first;
        // For a range of 50 to 54, a page of 20 and a position of 0, the end lies beyond the page
        // and the result is (50 + 54 - 20) / 2 = 42.
        if (first < current || last >= current + page) return (first + last - page) / 2;
        return current;
    };
    const bool horizontal = m_pane.fixedX != ScrollPane::kFixed && range.left != kKeepPosition;
    const bool vertical = m_pane.fixedY != ScrollPane::kFixed && range.top != kKeepPosition;
    const int32_t pageAcross = std::max(view.visible.width() / s.unitX, 1);
    const int32_t pageDown = std::max(view.visible.height() / s.unitY, 1);
    const int32_t column = horizontal ? aim(range.left, range.right,
                                            (view.visible.left - view.path.own->rect.left - view.offset.x) / s.unitX,
                                            m_pane.column, pageAcross)
                                      : m_pane.column;
    const int32_t row =
        vertical ? aim(range.top, range.bottom, (view.visible.top - view.path.own->rect.top - view.offset.y) / s.unitY,
                       m_pane.row, pageDown)
                 : m_pane.row;
    // A pane that needs another position ends the request here, and the containers are left alone
    // in this call.
    if (column != m_pane.column || row != m_pane.row)
        return scrollTo(horizontal ? column : kKeepPosition, vertical ? row : kKeepPosition);
    ScreenObject* container = m_owner.parent();
    if (!throughContainers || !container) return false;
    // The range in pixels of the container's content, then in the container's units through its main pane.
    const ScrollPane& outerPane = container->getScrollPosition();
    const ScrollSettings& outer = container->scrollSettings();
    // Undoes the inner scrolling only: unit 12 at position 2, 8 pixels a unit and a pane start of
    // 100 is pixel 180; with an outer start of 20 and outer units of 16 it becomes unit 10. The
    // container's own position plays no part, since an object's coordinates are those of the
    // unscrolled content.
    auto toOuter = [](int32_t units, int16_t unit, int32_t position, int paneStart, int outerStart, int16_t outerUnit) {
        const int pixel = paneStart + (units - position) * unit;
        return (pixel - outerStart) / outerUnit;
    };
    const ScreenRect outerRange{
        horizontal ? toOuter(range.left, s.unitX, m_pane.column, m_pane.rect.left, outerPane.rect.left, outer.unitX)
                   : kKeepPosition,
        vertical ? toOuter(range.top, s.unitY, m_pane.row, m_pane.rect.top, outerPane.rect.top, outer.unitY)
                 : kKeepPosition,
        toOuter(range.right, s.unitX, m_pane.column, m_pane.rect.left, outerPane.rect.left, outer.unitX),
        toOuter(range.bottom, s.unitY, m_pane.row, m_pane.rect.top, outerPane.rect.top, outer.unitY)};
    // Repeats the same steps one level out, until a container needs to move or none is left.
    return PaneScroller(*container, container->getScrollPosition()).scrollIntoView(outerRange, true);
}

}  // namespace pardo
