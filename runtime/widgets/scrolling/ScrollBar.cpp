/*
 * Computes the geometry of one scroll bar, paints it and follows a mouse button held on it. Thumb
 * and parts are worked out from the range and rectangle at each call, so a new range needs no
 * further update here. Tracking does not move the thumb itself: it tells the owner what was asked
 * and goes on with the position the owner has set by then. Setting a range or position does not
 * repaint; the result says whether anything changed.
 */
#include "runtime/widgets/scrolling/ScrollBar.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {

namespace {

constexpr ColourValue kTrackColour = 0xE8E8E8;
constexpr ColourValue kFaceColour = kLightGreyColour;
constexpr ColourValue kShadowColour = 0x808080;
constexpr ColourValue kDisabledArrowColour = 0xA0A0A0;
/// Held arrows and track parts repeat, first after the delay, then at the rate.
constexpr uint64_t kRepeatDelay = 400;
constexpr uint64_t kRepeatRate = 50;
/// The arrow's triangle: its height and how far it keeps from the button's edge.
constexpr int kArrowHeight = 4;

}  // namespace

ScreenRect ScrollBar::shownRect() const {
    if (!m_record.shown) return {};
    const ScreenRect shown = m_rect.intersected(m_record.visible);
    return shown.isEmpty() ? ScreenRect{} : shown;
}

// Each value is limited by those before it, so the order matters. With 0, 99, a page of 10 and
// position 95, the last position is 90 and 95 becomes 90. The result compares stored values, so a
// request that is limited to the old position counts as no change.
bool ScrollBar::setInfo(int32_t minimum, int32_t maximum, int32_t page, int32_t position) {
    const int32_t oldMinimum = m_minimum, oldMaximum = m_maximum, oldPage = m_page, oldPosition = m_position;
    m_minimum = minimum;
    m_maximum = std::max(maximum, minimum);
    m_page = std::clamp(page, 0, m_maximum - m_minimum + 1);
    m_position = std::clamp(position, m_minimum, lastPosition());
    return oldMinimum != m_minimum || oldMaximum != m_maximum || oldPage != m_page || oldPosition != m_position;
}

bool ScrollBar::setPosition(int32_t position) {
    const int32_t old = m_position;
    m_position = std::clamp(position, m_minimum, lastPosition());
    return old != m_position;
}

int32_t ScrollBar::lastPosition() const {
    // At the last position the page's end meets the maximum: 99 - (10 - 1) = 90. A page of 0
    // counts like a page of 1.
    return std::max(m_minimum, m_maximum - std::max(m_page - 1, 0));
}

ScreenRect ScrollBar::span(int from, int to) const {
    return m_vertical ? ScreenRect{m_rect.left, from, m_rect.right, to}
                      : ScreenRect{from, m_rect.top, to, m_rect.bottom};
}

ScreenRect ScrollBar::thumbRect() const {
    const int trackStart = start() + kArrowLength, trackEnd = end() - kArrowLength;
    const int track = trackEnd - trackStart;
    // In 64 bits, because the distance between two 32-bit ends may not fit in 32.
    const int64_t range = int64_t{m_maximum} - m_minimum + 1;
    // An empty rectangle means no thumb: the bar is disabled, the track is too short, or the page
    // covers the whole range. Callers test for it.
    if (!m_enabled || track < kShortestThumb || range <= m_page) return {};
    // The thumb takes the page's share of the track: 200 pixels, a range of 100 and a page of 10
    // give 20, unless kShortestThumb is more. Without a page it has a fixed length.
    const int length = m_page > 0 ? std::max(kShortestThumb, static_cast<int>(track * int64_t{m_page} / range))
                                  : std::min(kArrowLength, track);
    const int64_t steps = lastPosition() - m_minimum;
    // The thumb travels only track - length, so that at the last position it touches the forward
    // arrow. In the example above, position 45 of 90 gives 180 * 45 / 90 = 90 pixels.
    const int offset = steps > 0 ? static_cast<int>((track - length) * int64_t{m_position - m_minimum} / steps) : 0;
    return span(trackStart + offset, trackStart + offset + length);
}

// The reverse of thumbRect: takes where the thumb's leading edge should be, not the cursor, and
// limits it to the track.
int32_t ScrollBar::positionAt(int coordinate) const {
    const ScreenRect thumb = thumbRect();
    const int length = m_vertical ? thumb.height() : thumb.width();
    const int room = end() - start() - 2 * kArrowLength - length;
    if (room <= 0) return m_minimum;
    const int offset = std::clamp(coordinate - start() - kArrowLength, 0, room);
    const int64_t steps = lastPosition() - m_minimum;
    // Adding half the room rounds to the nearest position. With 90 steps over 180 pixels, offset
    // 91 gives (8190 + 90) / 180 = 46.
    return m_minimum + static_cast<int32_t>((steps * offset + room / 2) / room);
}

ScrollBar::Part ScrollBar::partAt(ScreenPoint point) const {
    if (!shownRect().contains(point)) return Part::None;
    const int at = along(point);
    if (at < start() + kArrowLength) return Part::BackArrow;
    if (at >= end() - kArrowLength) return Part::ForwardArrow;
    const ScreenRect thumb = thumbRect();
    // With no thumb there is nothing to page towards, so the track does not react.
    if (thumb.isEmpty()) return Part::None;
    if (thumb.contains(point)) return Part::Thumb;
    return at < (m_vertical ? thumb.top : thumb.left) ? Part::BackPage : Part::ForwardPage;
}

void ScrollBar::paintArrow(NativeDrawing& drawing, const ScreenRect& area, bool forward) const {
    const PenSpec pen;
    drawing.fillRect(rect16(area), kFaceColour, kFaceColour, 0, 0);
    drawing.drawRectangle(rect16(area), kShadowColour, pen, 0);
    const ColourValue colour = m_enabled ? kBlackColour : kDisabledArrowColour;
    const int centreX = (area.left + area.right) / 2, centreY = (area.top + area.bottom) / 2;
    // Lines from the triangle's base to its tip: a forward arrow points down or right.
    for (int row = 0; row < kArrowHeight; ++row) {
        // Forward half widths run 3, 2, 1, 0 and backward ones 0, 1, 2, 3 over the same depths of
        // -2 to 1, which turns the triangle round without moving it.
        const int half = forward ? kArrowHeight - 1 - row : row;
        const int depth = row - kArrowHeight / 2;
        if (m_vertical)
            drawing.drawLine(centreX - half, centreY + depth, centreX + half + 1, centreY + depth, colour, pen, 0);
        else
            drawing.drawLine(centreX + depth, centreY - half, centreX + depth, centreY + half + 1, colour, pen, 0);
    }
}

void ScrollBar::paint(NativeDrawing& drawing, const ScreenRect& clip) const {
    const ScreenRect area = shownRect().intersected(clip);
    if (area.isEmpty()) return;
    // Only the parts that meet the clip are drawn: a moving thumb repaints its track and nothing else.
    DrawingPass pass(drawing, area);
    // The track goes under everything, so arrows and thumb must follow it.
    drawing.fillRect(rect16(area), kTrackColour, kTrackColour, 0, 0);
    for (const bool forward : {false, true}) {
        const ScreenRect arrow = forward ? span(end() - kArrowLength, end()) : span(start(), start() + kArrowLength);
        if (!arrow.intersected(area).isEmpty()) paintArrow(drawing, arrow, forward);
    }
    const ScreenRect thumb = thumbRect();
    if (thumb.intersected(area).isEmpty()) return;
    drawing.fillRect(rect16(thumb), kFaceColour, kFaceColour, 0, 0);
    drawing.drawRectangle(rect16(thumb), kShadowColour, PenSpec{}, 0);
}

void ScrollBar::tell(BarCode code, int32_t position) {
    if (m_record.owner) m_record.owner->onScroll(*this, code, position);
}

void ScrollBar::track(const NativeWindow& window, ScreenPoint point) {
    const Part part = partAt(point);
    // A press that hits no part sends nothing, not even EndScroll; any other press ends with
    // exactly one.
    if (part == Part::None) return;
    if (part == Part::Thumb)
        trackThumb(window, point);
    else
        trackRepeat(window, part, point);
    tell(BarCode::EndScroll, m_position);
}

void ScrollBar::trackThumb(const NativeWindow& window, ScreenPoint point) {
    const ScreenRect thumb = thumbRect();
    // The distance from the thumb's edge to the press is kept for the whole drag, so the thumb
    // does not jump to the cursor. Pressed at 67 on a thumb starting at 60, the grip is 7, and a
    // cursor at 97 asks for the edge at 90.
    const int grip = along(point) - (m_vertical ? thumb.top : thumb.left);
    ScreenPoint cursor = point;
    // Taken off the cursor to get back to the window's own coordinates, in which the bar's
    // rectangle is kept.
    const ScreenPoint origin = window.toMainClient({});
    while (messagePump().trackMouseButton(cursor, true)) {
        const int32_t position = positionAt(along(cursor - origin) - grip);
        // Compared with the position the owner last set, so a mouse held still sends nothing more
        // once the owner has followed.
        if (position != m_position) tell(BarCode::ThumbTrack, position);
    }
    const int32_t position = positionAt(along(cursor - origin) - grip);
    // Sent even if the position did not change, as the final word of the drag.
    tell(BarCode::ThumbPosition, position);
}

void ScrollBar::trackRepeat(const NativeWindow& window, Part part, ScreenPoint point) {
    const BarCode code = part == Part::BackArrow      ? BarCode::LineUp
                         : part == Part::ForwardArrow ? BarCode::LineDown
                         : part == Part::BackPage     ? BarCode::PageUp
                                                      : BarCode::PageDown;
    // The first step comes before any waiting, so that a short click scrolls once. The position
    // sent is the present one; the code alone tells the owner which way to go.
    tell(code, m_position);
    const ScreenPoint origin = window.toMainClient({});
    uint64_t due = windowManager().now() + kRepeatDelay;
    ScreenPoint cursor = point;
    while (messagePump().trackMouseButton(cursor, true)) {
        // The part is looked up again each turn against the thumb as it is now, so paging stops
        // when the thumb reaches the cursor. Leaving the part does not reset the wait.
        const ScreenPoint at = cursor - origin;
        // A held track part repeats only while the mouse stays on it, beyond the thumb.
        if (partAt(at) != part || windowManager().now() < due) continue;
        // Counted from now and not from the old due time, so a slow owner does not cause a burst
        // of repeats to catch up.
        due = windowManager().now() + kRepeatRate;
        tell(code, m_position);
    }
}

}  // namespace pardo
