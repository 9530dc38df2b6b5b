/*
 * Keeps one or two bars and a split box in step with a screen object, which holds the panes, the
 * scroll settings and the split position. A change of the split is handed to the object, then
 * followObjectSplit reads back what it has and refresh places the bars, in that order. Codes from
 * a tracked bar arrive in onScroll and move its pane through PaneScroller. Layout is worked out in
 * the object's coordinates, while bars, hit tests and painting use the native window's, reached by
 * adding origin(). The scale in m_range turns pane units into bar steps and back.
 */
#include "runtime/widgets/scrolling/ScrollBarSet.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/painting/PaneScrolling.h"
#include "runtime/widgets/scrolling/ScrollTrace.h"

namespace pardo {

namespace {

/// A split position this close to the start means no split.
constexpr int kSnapToNoSplit = 8;
/// The two lines across the box of a split set, from the box's start.
constexpr int kSplitLines[] = {2, 5};

// Multiplies in 64 bits, since a step times the scale can exceed 32. The cap stays one below
// kKeepPosition, the value onScroll passes for the direction that is not to move, so that a real
// position is never taken for that marker.
int32_t unscaled(int32_t barPosition, int32_t scale) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{barPosition} * scale, kKeepPosition - 1));
}

}  // namespace

ScrollBarSet::ScrollBarSet(ScreenObject& object, bool vertical, bool splittable, const ScreenRect& rect)
    : m_object(object), m_vertical(vertical), m_splittable(splittable), m_rect(rect) {
    m_box = homeBox();
    // refresh skips an empty slot, so the first bar has to exist before it runs. The second is
    // made only by followObjectSplit.
    m_bars[0] = makeBar(1);
    refresh();
}

ScrollBarSet::~ScrollBarSet() = default;

// The new bar has no rectangle, visible part or range yet. placeBar fills these in, so a refresh
// has to follow.
std::unique_ptr<ScrollBar> ScrollBarSet::makeBar(int paneNumber) {
    BarRecord record;
    record.owner = this;
    record.pane = paneOf(paneNumber);
    record.shown = m_object.isShownOnScreen();
    return std::make_unique<ScrollBar>(m_vertical, record);
}

// Segment 0 counts as pane 1. When no pane matches, number 1 falls back on the object's own scroll
// position, so the first bar still has something to scroll, while number 2 gives null, which means
// there is no second pane that way.
ScrollPane* ScrollBarSet::paneOf(int paneNumber) const {
    for (ScrollPane* pane = m_object.nextPane(nullptr); pane; pane = m_object.nextPane(pane)) {
        const uint16_t segment = m_vertical ? pane->rowSegment : pane->columnSegment;
        if (segment == paneNumber || (segment == 0 && paneNumber == 1)) return pane;
    }
    return paneNumber == 1 ? &m_object.getScrollPosition() : nullptr;
}

ScrollBar* ScrollBarSet::findBar(int paneNumber, ScrollPane** pane) const {
    if (paneNumber < 1 || paneNumber > 2) return nullptr;
    ScrollBar* bar = m_bars[paneNumber - 1].get();
    if (pane) *pane = bar ? bar->record().pane : nullptr;
    return bar;
}

ScreenRect ScrollBarSet::span(int from, int to) const {
    return m_vertical ? ScreenRect{m_rect.left, from, m_rect.right, to}
                      : ScreenRect{from, m_rect.top, to, m_rect.bottom};
}

BarRange ScrollBarSet::scrollParams(int length) const {
    const ScrollSettings& s = m_object.scrollSettings();
    const ScrollPane* pane = m_bars[0] ? m_bars[0]->record().pane : &m_object.getScrollPosition();
    return m_vertical ? BarRange::of(s.unitY, s.stepY, s.minY, s.maxY, pane->row, length)
                      : BarRange::of(s.unitX, s.stepX, s.minX, s.maxX, pane->column, length);
}

// The pane's rectangle is cut to the bar area. A missing pane gives an empty extent at the area's
// start.
void ScrollBarSet::paneExtent(int paneNumber, int& from, int& to) const {
    const ScrollPane* pane = paneOf(paneNumber);
    if (!pane) {
        from = to = start();
        return;
    }
    from = std::max(m_vertical ? pane->rect.top : pane->rect.left, start());
    to = std::min(m_vertical ? pane->rect.bottom : pane->rect.right, end());
}

// In a splittable area from 0 to 200, the unsplit layout is box 0 to 8 and first bar 8 to 200.
// With the box at 100 to 108, the first bar takes 0 to 100 and the second 108 to 200.
ScreenRect ScrollBarSet::partRect(Part part) const {
    const int afterBox = m_splittable ? start() + kSplitBoxLength : start();
    const int boxStart = m_vertical ? m_box.top : m_box.left;
    const int boxEnd = m_vertical ? m_box.bottom : m_box.right;
    switch (part) {
        case Part::SplitBox: return isSplit() ? m_box : homeBox();
        case Part::FirstBar: return isSplit() ? span(start(), boxStart) : span(afterBox, end());
        case Part::SecondBar: return isSplit() ? span(boxEnd, end()) : ScreenRect{};
        case Part::FirstArea:
        case Part::SecondArea: {
            int from = 0, to = 0;
            paneExtent(part == Part::FirstArea ? 1 : 2, from, to);
            return span(from, to);
        }
    }
    return {};
}

ScreenPoint ScrollBarSet::origin() const {
    if (!m_object.parent()) return {};
    return m_object.panePathRect().offset;
}

bool ScrollBarSet::canPaint() const {
    const NativeWindow* window = m_object.nativeWindow();
    return m_object.isOpen() && window && window->isVisible() && m_object.drawing();
}

void ScrollBarSet::refresh() {
    // An unsplit box is worked out again because m_rect may have changed; a split one stays where
    // followObjectSplit or splitAt put it.
    m_box = isSplit() ? m_box : homeBox();
    for (int index = 0; index < 2; ++index)
        if (m_bars[index]) placeBar(index);
    // With the flag cleared, a later EndScroll does not move the pane to the thumb unless the
    // thumb has been tracked again in between.
    m_tracked = false;
}

void ScrollBarSet::placeBar(int index) {
    // The object joined its panes without the set: the second bar has nothing left to scroll.
    if (!paneOf(index + 1)) {
        m_bars[index].reset();
        m_box = homeBox();
        return;
    }
    ScrollBar& bar = *m_bars[index];
    // Both are taken before the bar is touched, so that the comparison at the end can leave an
    // unchanged bar unpainted.
    const ScreenRect oldShown = bar.shownRect();
    const ScreenRect oldRect = bar.rect();
    BarRecord& record = bar.record();
    record.pane = paneOf(index + 1);
    followVisibility(bar);
    bar.setRect(partRect(index == 0 ? Part::FirstBar : Part::SecondBar).translated(origin()));
    const int length = m_vertical ? bar.rect().height() : bar.rect().width();
    // The range depends on the length of the new rectangle, and the position on the range's scale,
    // which fixes this order. A row of 5000 at scale 2 becomes step 2500.
    m_range = scrollParams(length);
    const int32_t position = (m_vertical ? record.pane->row : record.pane->column) / m_range.scale;
    const bool changed = bar.setInfo(m_range.minimum, m_range.maximum, m_range.page, position);
    bar.setEnabled(m_range.enabled);
    if (changed || oldRect != bar.rect() || oldShown != bar.shownRect()) paintBar(bar, bar.shownRect());
}

void ScrollBarSet::setPosition(int paneNumber, int32_t position) {
    ScrollBar* bar = findBar(paneNumber);
    if (!bar) return;
    const ScreenRect before = bar->thumbRect();
    // A move within one step changes nothing on the bar: at scale 3, going from 300 to 302 stays
    // at step 100 and paints nothing.
    if (!bar->setPosition(position / m_range.scale)) return;
    // Only the thumb's old and new places need painting.
    ScreenRect changed = before;
    const ScreenRect after = bar->thumbRect();
    // The smallest rectangle around both places: a thumb going from 40–60 to 50–70 paints 40 to
    // 70.
    changed = changed.isEmpty()
                  ? after
                  : ScreenRect{std::min(changed.left, after.left), std::min(changed.top, after.top),
                               std::max(changed.right, after.right), std::max(changed.bottom, after.bottom)};
    paintBar(*bar, changed);
}

void ScrollBarSet::paintBar(const ScrollBar& bar, const ScreenRect& clip) {
    if (!canPaint() || clip.isEmpty()) return;
    bar.paint(*m_object.drawing(), clip);
}

void ScrollBarSet::followVisibility(ScrollBar& bar) const {
    BarRecord& record = bar.record();
    record.shown = m_object.isShownOnScreen();
    record.visible = m_object.visibleRect();
}

void ScrollBarSet::paint(const ScreenRect& clip) {
    if (!canPaint()) return;
    for (const auto& bar : m_bars) {
        if (!bar) continue;
        followVisibility(*bar);
        bar->paint(*m_object.drawing(), clip);
    }
    if (!m_splittable) return;
    const ScreenRect box = partRect(Part::SplitBox).translated(origin());
    if (box.intersected(clip).isEmpty()) return;
    DrawingPass pass(*m_object.drawing(), box.intersected(clip).intersected(m_object.visibleRect()));
    pass->fillRect(rect16(box), kBlackColour, kBlackColour, 0, 0);
    if (!isSplit()) return;
    // For a box from 100 to 108 the lines lie at 102 and 105. They mark a split set; an unsplit
    // box stays plain black.
    for (int line : kSplitLines) {
        if (m_vertical)
            pass->drawLine(box.left, box.top + line, box.right, box.top + line, kLightGreyColour, PenSpec{}, 0);
        else
            pass->drawLine(box.left + line, box.top, box.left + line, box.bottom, kLightGreyColour, PenSpec{}, 0);
    }
}

void ScrollBarSet::paintSplitBox() {
    // paint goes through the bars as well, but with the box as the clip only what meets it is
    // drawn.
    paint(partRect(Part::SplitBox).translated(origin()));
}

void ScrollBarSet::move(const ScreenRect& rect) {
    // The new rectangle comes first, since both calls measure from its start and end.
    m_rect = rect;
    followObjectSplit();
    refresh();
}

void ScrollBarSet::followObjectSplit() {
    const int32_t split = m_object.splitPosition(m_vertical);
    if (!paneOf(2) || split <= 0) {
        m_bars[1].reset();
        m_box = homeBox();
        return;
    }
    // The object counts its split from the start of its content: content at 20 and a split of 80
    // put the box at 100. The inner max below keeps the clamp's upper bound from falling under its
    // lower one when the area is shorter than the box.
    const int wanted = contentStart() + split;
    const int boxStart = std::clamp(wanted, start(), std::max(start(), end() - kSplitBoxLength));
    m_box = span(boxStart, boxStart + kSplitBoxLength);
    // A second bar that exists is kept with its state. A new one has no place until the caller's
    // refresh.
    if (!m_bars[1]) m_bars[1] = makeBar(2);
}

int ScrollBarSet::contentStart() const {
    const ScreenRect& content = m_object.getContentRect();
    return m_vertical ? content.top : content.left;
}

void ScrollBarSet::setShown(bool shown) {
    // Hiding only marks the records and paints nothing. When showing, refresh sets the flags again
    // from isShownOnScreen, so the object has to count as shown by then.
    for (const auto& bar : m_bars)
        if (bar) bar->record().shown = shown;
    if (shown) refresh();
}

bool ScrollBarSet::setSplit(int& position) {
    // The snapped value goes back to the caller: -7 becomes -1, 5 becomes 0 and 30 becomes 50.
    if (position < 0)
        position = -1;
    else if (position < kSnapToNoSplit)
        position = 0;
    else if (position < kShortestPane)
        position = kShortestPane;
    // The sign alone decides whether the set has a split box: 0 keeps the box with the panes
    // joined, -1 takes it away.
    const bool recreated = (position >= 0) != m_splittable;
    if (recreated) {
        m_splittable = !m_splittable;
        m_bars[0] = makeBar(1);
    }
    if (position > 0) {
        // In an area from 0 to 200, a position of 180 puts the box at 150. This limit is not
        // written back to the caller's position.
        const int boxStart = std::clamp(start() + position, start() + kShortestPane, end() - kShortestPane);
        splitAt(span(boxStart, boxStart + kSplitBoxLength));
        return recreated;
    }
    // No split, or the box at the start, which leaves the first pane no room: the object keeps the value.
    m_object.splitPanes(m_vertical, position);
    followObjectSplit();
    refresh();
    return recreated;
}

// Only the start of the given box counts. In an area from 0 to 200, a start of 5 joins the panes,
// 20 becomes 50 and 190 becomes 150. When the area is too short for both limits, the lower one
// wins.
void ScrollBarSet::splitAt(ScreenRect box) {
    int boxStart = m_vertical ? box.top : box.left;
    if (boxStart < start() + kSnapToNoSplit)
        boxStart = -1;
    else
        boxStart =
            std::clamp(boxStart, start() + kShortestPane, std::max(end() - kShortestPane, start() + kShortestPane));
    if (boxStart >= 0) m_box = span(boxStart, boxStart + kSplitBoxLength);
    applySplit(boxStart);
}

// Reverses the sum in followObjectSplit: a box at 100 with content from 20 gives the object a
// split of 80.
void ScrollBarSet::applySplit(int boxStart) {
    // The first pane ends where the box starts; it keeps its position, and the new pane starts at it.
    m_object.splitPanes(m_vertical, boxStart < 0 ? -1 : boxStart - contentStart());
    // Takes the box from the split position that the object now reports, which replaces the one
    // splitAt set.
    followObjectSplit();
    refresh();
}

// Runs its own loop until the button is released, so the split is done when press returns. Letting
// go of the home box without moving it joins the panes, because the box still starts where the
// area does.
bool ScrollBarSet::dragSplitBox(ScreenPoint point) {
    NativeWindow* window = m_object.nativeWindow();
    NativeDrawing* drawing = m_object.drawing();
    if (!window || !drawing) return false;
    // Works in the object's coordinates; the window's are these moved by the object's scrolled place.
    const ScreenPoint shift = origin();
    const ScreenPoint toObject = window->toMainClient({}) + shift;
    ScreenRect box = partRect(Part::SplitBox);
    const ScreenPoint pressed = point - shift;
    // How far into the box the press was. Pressed 3 pixels in, the box keeps its start 3 pixels
    // behind the cursor and does not jump to it.
    const int grip = m_vertical ? pressed.y - box.top : pressed.x - box.left;
    // The moving box is inverted on the window: inverting it again where it was takes it away.
    auto invert = [&](const ScreenRect& rect) {
        DrawingPass pass(*drawing, m_rect.translated(shift));
        pass->invertRect(rect16(rect.translated(shift)));
    };
    invert(box);
    ScreenPoint cursor = point;
    while (messagePump().trackMouseButton(cursor, true)) {
        const ScreenPoint at = cursor - toObject;
        const int wanted = std::clamp((m_vertical ? at.y : at.x) - grip, start(), end() - kSplitBoxLength);
        const ScreenRect moved = span(wanted, wanted + kSplitBoxLength);
        if (moved == box) continue;
        invert(box);
        box = moved;
        invert(box);
    }
    invert(box);
    splitAt(box);
    // The refresh inside splitAt paints bars only, so the box needs a paint of its own.
    paintSplitBox();
    return true;
}

bool ScrollBarSet::onSplitBox(ScreenPoint point) const {
    return m_splittable && partRect(Part::SplitBox).translated(origin()).contains(point);
}

bool ScrollBarSet::press(ScreenPoint point, KeyCode /*keys*/) {
    if (onSplitBox(point)) return dragSplitBox(point);
    NativeWindow* window = m_object.nativeWindow();
    if (!window) return false;
    for (ScrollBar* bar = nextBar(nullptr); bar; bar = nextBar(bar)) {
        // Brought up to date before the hit test, which would otherwise use the visible part from
        // the last placing or painting.
        followVisibility(*bar);
        if (!bar->shownRect().contains(point)) continue;
        // The pane is made current before tracking, because track sends its codes as it goes and
        // returns only after the release.
        m_object.setCurrentPane(bar->record().pane);
        const int32_t before = bar->position();
        bar->track(*window, point);
        ScrollTrace& trace = scrollTrace();
        if (trace.isOn() && bar->position() != before)
            trace.logBar(m_object, ScrollTrace::kBarMoved, bar->position(), m_vertical);
        return true;
    }
    return false;
}

ScrollBar* ScrollBarSet::nextBar(const ScrollBar* cursor) const {
    if (!cursor) return m_bars[0].get();
    return cursor == m_bars[0].get() ? m_bars[1].get() : nullptr;
}

void ScrollBarSet::onScroll(ScrollBar& bar, BarCode code, int32_t position) {
    ScrollPane* pane = bar.record().pane;
    if (!pane) return;
    NativeWindow* window = m_object.nativeWindow();
    auto scrollPaneTo = [&](int32_t barPosition) {
        const int32_t units = unscaled(barPosition, m_range.scale);
        PaneScroller(m_object, *pane).scrollTo(m_vertical ? kKeepPosition : units, m_vertical ? units : kKeepPosition);
    };
    auto byCode = [&](ScrollCode vertical, ScrollCode horizontal) {
        if (window) window->updateNow();
        PaneScroller(m_object, *pane).scrollByCode(m_vertical ? vertical : horizontal);
    };
    switch (code) {
        case BarCode::LineUp: byCode(ScrollCode::LineUp, ScrollCode::LineLeft); break;
        case BarCode::LineDown: byCode(ScrollCode::LineDown, ScrollCode::LineRight); break;
        case BarCode::PageUp: byCode(ScrollCode::PageUp, ScrollCode::PageLeft); break;
        case BarCode::PageDown: byCode(ScrollCode::PageDown, ScrollCode::PageRight); break;
        case BarCode::ThumbTrack:
            m_tracked = true;
            m_liveSource = &bar;
            if (m_liveScrolling && shellHost().liveScrollingPref(&m_object)) {
                if (window) window->updateNow();
                scrollPaneTo(position);
            }
            // setPosition divides by the scale, so the step goes in as pane units: step 120 at
            // scale 3 is passed as 360 and becomes 120 again. The thumb moves whether or not the
            // pane scrolled above.
            setPosition(&bar == m_bars[0].get() ? 1 : 2, unscaled(position, m_range.scale));
            break;
        case BarCode::EndScroll:
            m_liveSource = nullptr;
            // Arrow and track presses end with this code too, after their own codes have scrolled
            // the pane; m_tracked tells a thumb drag from them. A live drag has also scrolled
            // already, so only a drag without live scrolling moves the pane here.
            if (m_tracked && !(m_liveScrolling && shellHost().liveScrollingPref(&m_object)))
                scrollPaneTo(bar.position());
            m_tracked = false;
            if (window) window->updateNow();
            break;
        default: break;
    }
}

}  // namespace pardo
