#pragma once

#include <cstdint>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

struct PanePath;
struct PaneView;
struct ScrollPane;

/// The scroll bars of an object, as the object sees them: the widgets layer gives them, and the object tells them
/// when its panes move, lays them out with itself and lets them paint and take presses in its bar areas.
class PaneScrollBars {
public:
    virtual ~PaneScrollBars() = default;
    /// The position of the path's own pane changed: the bars of its segments show the new position.
    virtual void paneScrolled(const PanePath& path) = 0;
    /// The object's rectangle, its panes or its range changed: the bars take their new places and ranges.
    virtual void layout() = 0;
    /// Paints the bars where they meet the clip, through one path of the object.
    virtual void paint(const PaneView& view, const ScreenRect& clip) = 0;
    /// A press at a point of the object's native window: true when a bar or a split box took it.
    virtual bool press(ScreenPoint point, KeyCode key) = 0;
    /// Whether the object has a scroll bar that way.
    virtual bool hasBar(bool /*vertical*/) const { return false; }
    /// Whether the point of the object's native window lies on the split box of the bar in that direction.
    virtual bool onSplitBox(ScreenPoint /*point*/, bool /*vertical*/) const { return false; }
    /// Splits the object that way as a method asks, `position` pixels along its bar; `position` comes back as the bar
    /// normalised it. False when the object has no bar that way; otherwise whether the split box or the panes moved.
    virtual bool setSplit(bool /*vertical*/, int32_t& /*position*/) { return false; }
};

}  // namespace pardo
