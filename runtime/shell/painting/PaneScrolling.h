#pragma once

#include <cstdint>

#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

class ScreenObject;
struct ScrollPane;

/// The navigation codes that keys, bars and fields scroll a pane by.
enum class ScrollCode : int32_t {
    LineUp = 17,
    LineDown = 18,
    LineLeft = 19,
    LineRight = 20,
    PageUp = 21,
    PageDown = 22,
    PageLeft = 23,
    PageRight = 24,
    ToStart = 25,
    ToEnd = 26,
};

/// A position of kKeepPosition leaves that direction as it is.
inline constexpr int32_t kKeepPosition = 0x7FFFFFFF;

/// The user-interface events that tell the application of a scroll: the horizontal position changed, or only the
/// vertical one.
inline constexpr int32_t kUiScrolledHorizontally = 56;
inline constexpr int32_t kUiScrolledVertically = 57;

struct ScrollOptions {
    /// The bars follow, the panes of the same row and column keep in step, and the application hears of it.
    bool redraw = true;
    /// Scrolls also a direction that the object does not scroll in, and does not make unit-1 changes even.
    bool force = false;
    /// A scroll while the mouse is tracked: the window repaints at once and reports nothing.
    bool track = false;
};

/// Scrolling one pane of an object as the user and the application ask for it. Positions keep within the range,
/// less a page; an object whose unit is one pixel scrolls forward by even amounts (a change of 1 excepted), so that
/// dotted patterns keep their phase. Each gives true when the pane moved.
class PaneScroller {
public:
    PaneScroller(ScreenObject& owner, ScrollPane& pane) : m_owner(owner), m_pane(pane) {}

    bool scrollByCode(ScrollCode code);
    /// A forced scroll to these multiples of the units.
    bool scrollByUnits(int32_t columns, int32_t rows);
    bool scrollTo(int32_t column, int32_t row, ScrollOptions options = {});
    /// Scrolls so that the range (in scroll units) shows: centred when it fits in a page, else from its start. With
    /// `throughContainers`, a range that already shows in the pane is brought into view in the containers.
    bool scrollIntoView(ScreenRect range, bool throughContainers);

private:
    /// The pane's visible size in whole units, at least 1.
    int32_t pageColumns() const;
    int32_t pageRows() const;
    void keepOthersInStep();
    void report(bool horizontalChanged);

    ScreenObject& m_owner;
    ScrollPane& m_pane;
};

}  // namespace pardo
