#include "runtime/widgets/scrolling/BarRange.h"

#include <algorithm>

namespace pardo {

int32_t BarRange::scaleFor(int32_t range, int32_t step) {
    step = std::max(step, 1);
    return std::max(step * (range / (step * kMostSteps) + 1), 1);
}

BarRange BarRange::of(int unit, int step, int32_t minimum, int32_t range, int32_t position, int length) {
    unit = std::max(unit, 1);
    BarRange bar;
    bar.scale = scaleFor(range, step);
    bar.minimum = minimum / bar.scale;
    // The page is counted in the bar's positions, as the range is, so that the thumb shows the pane's share.
    const int32_t visibleUnits = std::max((length - unit - 1) / unit, 0);
    const int32_t visible = visibleUnits / bar.scale;
    const int32_t last =
        length < kShortestScrollingLength ? bar.minimum : std::max((range - visibleUnits) / bar.scale, bar.minimum);
    bar.maximum = visible + last;
    bar.page = visible + 1;
    bar.position = position / bar.scale;
    bar.enabled = bar.page < bar.maximum - bar.minimum + 1;
    return bar;
}

}  // namespace pardo
