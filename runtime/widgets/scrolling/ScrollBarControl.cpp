/*
 * Gives a scroll-bar field its bar and converts between the field's units and the bar's steps, one
 * step being m_scale units. Values from the field are divided on the way in and multiplied on the
 * way out. A press runs the bar's tracking, which reports to onScroll until the release: line and
 * page codes go on to the field, while a thumb move sets the bar first.
 */
#include "runtime/widgets/scrolling/ScrollBarControl.h"

#include <algorithm>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/widgets/scrolling/BarRange.h"

namespace pardo {

int32_t ScrollBarControl::scaleFor(int32_t maximum) {
    // The added one keeps a positive maximum below kMostSteps once scaled: twice kMostSteps gives
    // scale 3. The lower bound of 1 keeps the later divisions from dividing by zero.
    return std::max(maximum / BarRange::kMostSteps + 1, 1);
}

ScrollBarControl::ScrollBarControl(ScrollBarField& field, const ScreenRect& rect, int32_t minimum, int32_t maximum,
                                   int32_t position)
    : m_field(field),
      m_bar(rect.width() <= kWidestVertical, BarRecord{this, rect, nullptr, field.barObject().isShownOnScreen()}),
      m_scale(scaleFor(maximum)) {
    // The rectangle goes first because applyRange measures the page from it.
    m_bar.setRect(rect);
    applyRange(minimum, maximum, position);
}

void ScrollBarControl::applyRange(int32_t minimum, int32_t maximum, int32_t position) {
    const ScreenRect& rect = m_bar.rect();
    const int extent = m_bar.isVertical() ? rect.height() : rect.width();
    const int line = m_field.lineSize();
    const int32_t page = line > 0 ? extent / line : kDefaultPage;
    m_bar.setInfo(minimum / m_scale, maximum / m_scale, page, position / m_scale);
    // A range of 0 to 11 has 12 steps, so a page of 12 shows everything and disables the bar.
    m_bar.setEnabled(page < maximum / m_scale - minimum / m_scale + 1);
}

void ScrollBarControl::setRange(int32_t minimum, int32_t maximum) {
    // Read with the old scale, before it is replaced; afterwards the same step would stand for
    // another position.
    const int32_t position = getPosition();
    m_scale = scaleFor(maximum);
    applyRange(minimum, maximum, position);
    repaint();
}

void ScrollBarControl::setPosition(int32_t position) {
    if (m_bar.setPosition(position / m_scale)) repaint();
}

int32_t ScrollBarControl::getPosition() const {
    return m_bar.position() * m_scale;
}

void ScrollBarControl::setShown(bool shown) {
    m_bar.record().shown = shown;
    if (shown) repaint();
}

void ScrollBarControl::setRect(const ScreenRect& rect) {
    m_bar.setRect(rect);
    m_bar.record().visible = rect;
    repaint();
}

void ScrollBarControl::paint(const ScreenRect& clip) {
    ScreenObject& object = m_field.barObject();
    if (NativeDrawing* drawing = object.drawing()) m_bar.paint(*drawing, clip.intersected(object.visibleRect()));
}

void ScrollBarControl::repaint() {
    const ScreenObject& object = m_field.barObject();
    const NativeWindow* window = object.nativeWindow();
    if (object.isOpen() && window && window->isVisible()) paint(m_bar.rect());
}

bool ScrollBarControl::press(ScreenPoint point) {
    const NativeWindow* window = m_field.barObject().nativeWindow();
    if (!window || m_bar.partAt(point) == ScrollBar::Part::None) return false;
    m_bar.track(*window, point);
    return true;
}

void ScrollBarControl::onScroll(ScrollBar& /*bar*/, BarCode code, int32_t position) {
    constexpr int32_t kLineUp = 17, kLineDown = 18, kPageUp = 21, kPageDown = 22;
    switch (code) {
        case BarCode::LineUp: m_field.scrollField(kLineUp); break;
        case BarCode::LineDown: m_field.scrollField(kLineDown); break;
        case BarCode::PageUp: m_field.scrollField(kPageUp); break;
        case BarCode::PageDown: m_field.scrollField(kPageDown); break;
        case BarCode::ThumbTrack:
            // This position is already in bar steps, so it is not divided by the scale. The bar
            // moves before the field is told, so that getPosition gives the new place.
            if (m_bar.setPosition(position)) repaint();
            m_field.scrollField(ScrollBarField::kThumbMoved);
            break;
        default: break;
    }
}

}  // namespace pardo
