#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

struct PanePath;
struct ScrollRange;

/// One scrollable view of an object: where it lies and which column and row of the content show at its top left.
/// Every object has its main pane; splitting an object gives it more, each scrolled on its own.
struct ScrollPane {
    /// Scroll position in columns and rows (units of the owner's scroll settings).
    int32_t column = 0;
    int32_t row = 0;
    /// Where the pane lies, in the owner's coordinates.
    ScreenRect rect;
    /// How far the content shows moved within the owner, apart from the scrolling: a window's band along its top
    /// edge moves its children down by the band's height.
    ScreenPoint shift;
    /// A direction whose word is kFixed does not scroll in this pane.
    uint32_t fixedX = 0;
    uint32_t fixedY = 0;
    /// Not 0: only objects whose visibility flags share a bit with it show through the pane.
    uint32_t visibilityMask = 0;
    /// Which segment of the owner's split horizontal and vertical scroll bars the pane belongs to: 1 or 2, 0 while
    /// the owner is not split that way. Panes of one column scroll sideways together, panes of one row up and down.
    uint16_t columnSegment = 0;
    uint16_t rowSegment = 0;

    static constexpr uint32_t kFixed = 1;

    bool scrolls() const { return fixedX != kFixed || fixedY != kFixed; }
    /// Where the pane starts and ends one way: top and bottom, or left and right.
    void setExtent(bool vertical, int start, int end) {
        (vertical ? rect.top : rect.left) = start;
        (vertical ? rect.bottom : rect.right) = end;
    }
    bool shows(uint32_t visibilityFlags) const {
        return visibilityMask == 0 || (visibilityFlags & visibilityMask) != 0;
    }
    /// The pane belongs to no bar segment any more, and scrolls back to the range's start in each direction asked
    /// for: what an object's only pane becomes when the object opens.
    void resetPosition(bool horizontal, bool vertical, const ScrollRange& range);
    /// The segments of the split scroll bars that show the innermost pane of a path: 0 for a path through the
    /// object's whole area, as for a pane of an object that is not split.
    static void scrollBarFlags(const PanePath& path, uint16_t& column, uint16_t& row);
};

/// The panes of an object: its first, which every object has, and the second of a split one. The first lies inside
/// the list, so that making an object allocates nothing for it. Elements read like owning pointers (`->`, `*`,
/// `get()`), and a pane keeps its address while it is in the list.
class PaneList {
public:
    /// What an element of the list is: a pane of the list.
    class Ref {
    public:
        explicit Ref(ScrollPane* pane = nullptr) : m_pane(pane) {}
        ScrollPane* get() const { return m_pane; }
        ScrollPane* operator->() const { return m_pane; }
        ScrollPane& operator*() const { return *m_pane; }

    private:
        ScrollPane* m_pane;
    };
    static constexpr size_t kMostPanes = 2;

    PaneList() : m_refs{Ref(&m_first), Ref()} {}
    PaneList(const PaneList&) = delete;
    PaneList& operator=(const PaneList&) = delete;

    size_t size() const { return m_second ? kMostPanes : 1; }
    const Ref& operator[](size_t index) const { return m_refs[index]; }
    const Ref& front() const { return m_refs.front(); }
    const Ref& back() const { return m_refs[size() - 1]; }
    const Ref* begin() const { return m_refs.data(); }
    const Ref* end() const { return m_refs.data() + size(); }
    /// Makes the object split: the pane becomes the second.
    void addSecond(ScrollPane pane) {
        m_second = std::make_unique<ScrollPane>(pane);
        m_refs[1] = Ref(m_second.get());
    }
    /// Only the first pane stays.
    void keepFirst() {
        m_second.reset();
        m_refs[1] = Ref();
    }

private:
    ScrollPane m_first;
    std::unique_ptr<ScrollPane> m_second;
    std::array<Ref, kMostPanes> m_refs;
};

/// Pixels per column and row, and columns and rows per line step.
struct ScrollSteps {
    int16_t unitX = 1;
    int16_t unitY = 1;
    int16_t stepX = 1;
    int16_t stepY = 1;
};

/// The range of scroll positions across and down.
struct ScrollRange {
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = kDefaultMaxX;
    int32_t maxY = 0;

    static constexpr int32_t kDefaultMaxX = 100;
};

/// The scroll settings of an object: its steps and its range.
struct ScrollSettings : ScrollSteps, ScrollRange {
    /// Keeps a pane's position within [minimum, maximum - visible count + 1], where the visible count is the pane's
    /// size over the unit, at least 1; below the minimum wins.
    void clamp(ScrollPane& pane) const {
        pane.column = clampOne(pane.column, minX, maxX, pane.rect.width() / unitX);
        pane.row = clampOne(pane.row, minY, maxY, pane.rect.height() / unitY);
    }

private:
    static int32_t clampOne(int32_t position, int32_t minimum, int32_t maximum, int visible) {
        const int32_t last = maximum - std::max(visible, 1) + 1;
        return std::max(minimum, std::min(position, last));
    }
};

}  // namespace pardo

namespace pardo {

inline void ScrollPane::resetPosition(bool horizontal, bool vertical, const ScrollRange& range) {
    columnSegment = rowSegment = 0;
    if (horizontal) column = range.minX;
    if (vertical) row = range.minY;
}

}  // namespace pardo
