#pragma once

#include <array>
#include <cstdint>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/shell/painting/ScrollPane.h"

namespace pardo {

class ScreenObject;

/// How an object is seen: through one of its own panes (or its whole area) and one pane of each of up to five
/// ancestors, innermost first.
struct PanePath {
    static constexpr int kMostAncestors = 5;

    /// The object's own pane; null stands for its whole area.
    const ScrollPane* own = nullptr;
    std::array<const ScrollPane*, kMostAncestors> ancestors{};
    const ScreenObject* object = nullptr;

    bool isWholeObject() const { return own == nullptr; }
};

/// What a path shows: the object's rectangle (or its pane's) on screen, the clip that the panes leave, and the scroll
/// position of the object's own pane. An object hidden by a pane's visibility mask shows kHidden.
struct PaneView {
    PanePath path;
    ScreenRect visible;
    ScreenRect clip;
    ScreenPoint position;
    /// What the ancestors' scrolling adds to the object's coordinates to put them on screen.
    ScreenPoint offset;

    static constexpr ScreenRect kHidden{-1, -1, -1, -1};
    bool isHidden() const { return visible == kHidden; }
};

/// Fills `path` with the first combination through which `object` shows: its whole area (or, with `ownPanes`, its
/// first pane) and the first pane of each ancestor. The pane iterators of `ScreenObject` start here.
void startPanePath(const ScreenObject& object, PanePath& path, bool ownPanes);
/// The view of `child` through the path of its parent: the path's entries move one place outward, the child's whole
/// area comes first.
PaneView rectInPanePath(const ScreenObject& child, const PanePath& parentPath);
/// The same path through one of the object's own panes.
PaneView viewThroughPane(const PaneView& view, const ScrollPane& pane);

/// The clip that means "no limit".
inline constexpr ScreenRect kUnclipped{-32768, -32768, 32767, 32767};

}  // namespace pardo
