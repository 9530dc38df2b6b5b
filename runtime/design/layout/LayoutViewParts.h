#pragma once

#include <cstdint>

#include "runtime/design/layout/LayoutGeometry.h"
#include "runtime/library/views/ItemList.h"

/// What the parts of `LayoutView` share: the item facts and the sizes of the marks.
namespace pardo::layout_view {

/// The locked option: bit 6 of an item's second option word.
constexpr uint32_t kLockedBit = 1u << 6;
/// Marks lie 2 pixels outside an item; repainting a little more takes them with it.
constexpr int kMarkReach = 3;

/// A rectangle grown by `by` pixels on every side, its corners put in order first.
inline Rect16 grown(Rect16 rect, int by) {
    const Rect16 r = layout::normalised(rect);
    return Rect16::of(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

/// Whether the current item is a window line, which keeps its two ends where other items keep their size.
inline bool isLineKind(ItemList& items, bool report) {
    return !report && items.isKind22();
}

}  // namespace pardo::layout_view
