#pragma once

#include <cstdint>

namespace pardo {

/// How a scroll range shows on a bar whose positions should stay few: positions are divided by the scale, which
/// keeps the bar within about kMostSteps steps per line step. The page is the part of the range that the pane
/// shows, so that the thumb's length is its share.
struct BarRange {
    int32_t scale = 1;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t page = 1;
    int32_t position = 0;
    /// The range is larger than the page, so that the bar can move.
    bool enabled = false;

    static constexpr int32_t kMostSteps = 4000;
    /// Below this length in pixels the bar has no room to scroll.
    static constexpr int kShortestScrollingLength = 50;

    /// The scale for a range of `range` units scrolled by `step` units a line, at least 1.
    static int32_t scaleFor(int32_t range, int32_t step);
    /// The bar for an object whose panes show `length` pixels of units of `unit` pixels.
    static BarRange of(int unit, int step, int32_t minimum, int32_t range, int32_t position, int length);
};

}  // namespace pardo
