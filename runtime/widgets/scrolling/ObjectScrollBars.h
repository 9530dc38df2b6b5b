#pragma once

#include <memory>

#include "runtime/shell/painting/PaneScrollBars.h"
#include "runtime/widgets/scrolling/ScrollBarSet.h"

namespace pardo {

class ScreenObject;

/// The scroll bars of a window object or field: a vertical set along its right edge and a horizontal one along
/// its bottom, inside its frame, each with a split box when asked for. The object keeps its content clear of them
/// (see `contentBeside`).
class ObjectScrollBars : public PaneScrollBars {
public:
    struct Directions {
        bool horizontal = false;
        bool vertical = true;
        bool splittable = true;
    };

    ObjectScrollBars(ScreenObject& object, Directions directions);

    ScrollBarSet* horizontal() const { return m_horizontal.get(); }
    ScrollBarSet* vertical() const { return m_vertical.get(); }

    void paneScrolled(const PanePath& path) override;
    void layout() override;
    void paint(const PaneView& view, const ScreenRect& clip) override;
    bool press(ScreenPoint point, KeyCode key) override;
    bool onSplitBox(ScreenPoint point, bool vertical) const override;
    bool hasBar(bool vertical) const override { return (vertical ? m_vertical : m_horizontal) != nullptr; }

    /// Splits the object at `position` pixels along the bar of that direction, as a method sets the split: a
    /// negative position joins the panes and takes the split box away, 0 joins them and shows the box at the start;
    /// `position` is given back as the bar normalised it (see `ScrollBarSet::setSplit`). False when the object has no
    /// bar that way; otherwise true when the split box or the panes changed.
    bool setSplit(bool vertical, int32_t& position) override;

    /// The part of an object's inner rectangle that bars in these directions leave to its content.
    static ScreenRect contentBeside(const ScreenRect& inner, Directions directions);

private:
    ScreenRect verticalArea() const;
    ScreenRect horizontalArea() const;

    ScreenObject& m_object;
    Directions m_directions;
    std::unique_ptr<ScrollBarSet> m_horizontal;
    std::unique_ptr<ScrollBarSet> m_vertical;
};

}  // namespace pardo
