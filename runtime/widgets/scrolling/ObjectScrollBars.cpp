/*
 * Joins an object's panes to its one or two bar sets: scrolled panes set bar positions, while
 * layout, paint and mouse presses are passed on to the sets. A direction that was not asked for
 * has a null set for the object's whole life, so each method tests the pointer first.
 */
#include "runtime/widgets/scrolling/ObjectScrollBars.h"

#include <algorithm>

#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

ObjectScrollBars::ObjectScrollBars(ScreenObject& object, Directions directions)
    : m_object(object), m_directions(directions) {
    // The areas are computed from m_object and m_directions, which the initialiser list has
    // already set. Each area depends on whether the other direction is present, so both flags must
    // be known before the first set is made.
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

ScreenRect ObjectScrollBars::verticalArea() const {
    return m_object.scrollBarRect(m_object.rect(), true, m_directions.horizontal);
}

ScreenRect ObjectScrollBars::horizontalArea() const {
    return m_object.scrollBarRect(m_object.rect(), false, m_directions.vertical);
}

void ObjectScrollBars::paneScrolled(const PanePath& path) {
    // A path without a position of its own falls back on the object's.
    const ScrollPane& pane = path.own ? *path.own : m_object.getScrollPosition();
    uint16_t column = 0, row = 0;
    ScrollPane::scrollBarFlags(path, column, row);
    // A pane without a segment of its own is the one that the first bar scrolls.
    if (m_vertical) m_vertical->setPosition(std::max<int>(row, 1), pane.row);
    if (m_horizontal) m_horizontal->setPosition(std::max<int>(column, 1), pane.column);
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
    // The vertical set is asked first, and once it takes the press the horizontal one is not
    // asked.
    return (m_vertical && m_vertical->press(point, key)) || (m_horizontal && m_horizontal->press(point, key));
}

bool ObjectScrollBars::onSplitBox(ScreenPoint point, bool vertical) const {
    const ScrollBarSet* set = vertical ? m_vertical.get() : m_horizontal.get();
    return set && set->onSplitBox(point);
}

bool ObjectScrollBars::setSplit(bool vertical, int32_t& position) {
    ScrollBarSet* set = vertical ? m_vertical.get() : m_horizontal.get();
    if (!set) return false;
    // The state is noted before the change, since setSplit alters the set in place.
    const bool wasSplittable = set->isSplittable();
    const ScreenRect oldBox = set->partRect(ScrollBarSet::Part::SplitBox);
    const size_t oldPanes = m_object.panes().size();
    // setSplit writes the normalised value back through its argument, so it gets a local that is
    // then copied to the caller.
    int asked = position;
    set->setSplit(asked);
    position = asked;
    return set->isSplittable() != wasSplittable || set->partRect(ScrollBarSet::Part::SplitBox) != oldBox ||
           m_object.panes().size() != oldPanes;
}

}  // namespace pardo
