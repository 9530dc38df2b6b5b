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

/// Walks the combinations of ancestor panes through which an object shows, like an odometer: the innermost
/// ancestor's pane turns first. With own panes, the object's panes are the innermost wheel; without, the path
/// names the object's whole area. Nothing is allocated.
class PaneCombinations {
public:
    enum class Own : uint8_t { WholeObject, EachPane };

    PaneCombinations(const ScreenObject& object, Own own);

    /// The next combination; false after the last.
    bool next(PaneView& view);

    /// Only the current pane of the object (when own panes are asked for) and of each ancestor.
    static PaneView current(const ScreenObject& object, Own own);
    /// The view of `child` through the path of its parent: the path's entries move one place outward.
    static PaneView childView(const ScreenObject& child, const PanePath& parentPath);
    /// Computes visible, clip and position for a filled-in path.
    static void compute(PaneView& view);
    /// The same path through one of the object's own panes.
    static PaneView throughPane(const PaneView& view, const ScrollPane& pane);

private:
    bool advance();

    const ScreenObject& m_object;
    std::array<const ScreenObject*, PanePath::kMostAncestors> m_ancestors{};
    /// Wheel positions: index 0 the object's own pane, 1.. the ancestors'.
    std::array<uint16_t, PanePath::kMostAncestors + 1> m_wheel{};
    int m_levels = 0;
    Own m_own;
    bool m_started = false;
};

/// The clip that means "no limit".
inline constexpr ScreenRect kUnclipped{-32768, -32768, 32767, 32767};

}  // namespace pardo
