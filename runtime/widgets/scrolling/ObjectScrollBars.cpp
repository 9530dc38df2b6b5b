#include "runtime/widgets/scrolling/ObjectScrollBars.h"

#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

ObjectScrollBars::ObjectScrollBars(ScreenObject& object, Directions directions)
    : m_object(object), m_directions(directions) {
    if (directions.vertical)
        m_vertical = std::make_unique<ScrollBarSet>(object, true, directions.splittable, verticalArea());
    if (directions.horizontal)
        m_horizontal = std::make_unique<ScrollBarSet>(object, false, directions.splittable, horizontalArea());
}

ScreenRect ObjectScrollBars::contentBeside(const ScreenRect& inner, Directions directions) {
    ScreenRect content = inner;
    if (directions.vertical) content.right -= ScrollBar::kThickness;
    if (directions.horizontal) content.bottom -= ScrollBar::kThickness;
    return content;
}

ScreenRect ObjectScrollBars::innerRect() const {
    return m_object.hasFrame() ? m_object.rect().inset(1, 1) : m_object.rect();
}

ScreenRect ObjectScrollBars::verticalArea() const {
    const ScreenRect inner = innerRect();
    const int bottom = m_directions.horizontal ? inner.bottom - ScrollBar::kThickness : inner.bottom;
    return {inner.right - ScrollBar::kThickness, inner.top, inner.right, bottom};
}

ScreenRect ObjectScrollBars::horizontalArea() const {
    const ScreenRect inner = innerRect();
    const int right = m_directions.vertical ? inner.right - ScrollBar::kThickness : inner.right;
    return {inner.left, inner.bottom - ScrollBar::kThickness, right, inner.bottom};
}

void ObjectScrollBars::paneScrolled(const ScrollPane& pane) {
    if (m_vertical) m_vertical->setPosition(pane.rowSegment == 2 ? 2 : 1, pane.row);
    if (m_horizontal) m_horizontal->setPosition(pane.columnSegment == 2 ? 2 : 1, pane.column);
}

void ObjectScrollBars::layout() {
    if (m_vertical) m_vertical->move(verticalArea());
    if (m_horizontal) m_horizontal->move(horizontalArea());
}

void ObjectScrollBars::paint(const PaneView& /*view*/, const ScreenRect& clip) {
    if (m_vertical) m_vertical->paint(clip);
    if (m_horizontal) m_horizontal->paint(clip);
}

bool ObjectScrollBars::press(ScreenPoint point, KeyCode key) {
    return (m_vertical && m_vertical->press(point, key)) || (m_horizontal && m_horizontal->press(point, key));
}

bool ObjectScrollBars::onSplitBox(ScreenPoint point, bool vertical) const {
    const ScrollBarSet* set = vertical ? m_vertical.get() : m_horizontal.get();
    return set && set->onSplitBox(point);
}

bool ObjectScrollBars::setSplit(bool vertical, int32_t& position) {
    ScrollBarSet* set = vertical ? m_vertical.get() : m_horizontal.get();
    if (!set) return false;
    const bool wasSplittable = set->isSplittable();
    const ScreenRect oldBox = set->partRect(ScrollBarSet::Part::SplitBox);
    const size_t oldPanes = m_object.panes().size();
    int asked = position;
    set->setSplit(asked);
    position = asked;
    return set->isSplittable() != wasSplittable || set->partRect(ScrollBarSet::Part::SplitBox) != oldBox ||
           m_object.panes().size() != oldPanes;
}

}  // namespace pardo
