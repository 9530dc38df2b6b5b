#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/system/KeyCode.h"
#include "runtime/widgets/scrolling/BarRange.h"
#include "runtime/widgets/scrolling/ScrollBar.h"

namespace pardo {

class ScreenObject;

/// One direction of the scroll bars of a scrolling object: one bar, and a second one while the object is split
/// into two panes that way. A splittable set shows a split box at the start of its bar area, which the user drags
/// to split the object or join its panes again. Bars repaint only what changed of them: the thumb when the position
/// moves, the whole bar when its range or place does. Rectangles are in the object's coordinates.
class ScrollBarSet : public BarOwner {
public:
    /// The parts of the bar area that `partRect` gives.
    enum class Part : uint8_t { SplitBox = 1, FirstBar = 2, SecondBar = 3, FirstArea = 4, SecondArea = 5 };

    ScrollBarSet(ScreenObject& object, bool vertical, bool splittable, const ScreenRect& rect);
    ~ScrollBarSet() override;
    ScrollBarSet(const ScrollBarSet&) = delete;
    ScrollBarSet& operator=(const ScrollBarSet&) = delete;

    bool isVertical() const { return m_vertical; }
    bool isSplittable() const { return m_splittable; }
    bool isSplit() const { return m_bars[1] != nullptr; }
    int32_t scale() const { return m_range.scale; }
    const ScreenRect& rect() const { return m_rect; }

    /// The bar of pane 1 or 2 in the set's direction and the pane it scrolls; null when there is none.
    ScrollBar* findBar(int paneNumber, ScrollPane** pane = nullptr) const;
    /// The bars in turn: the first after null, then the second while split; null after the last.
    ScrollBar* nextBar(const ScrollBar* cursor) const;
    /// The bar range for a bar area of `length` pixels.
    BarRange scrollParams(int length) const;
    ScreenRect partRect(Part part) const;

    /// Splits at `position` pixels from the start of the bar area: negative joins the panes, 1 to 7 count as 0 (the
    /// box at the start, the panes joined) and 8 to 49 as 50. True when the first bar was made again because the set
    /// became splittable or stopped being so.
    bool setSplit(int& position);
    /// Puts the split box there (kept within the bar area, no pane shorter than kShortestPane) and splits, moves the
    /// split or joins the panes.
    void splitAt(ScreenRect box);
    void move(const ScreenRect& rect);
    void setShown(bool shown);
    /// Where pane 1 or 2 lies in the set's direction.
    void paneExtent(int paneNumber, int& start, int& end) const;
    /// Ranges, positions and places of every bar again, from the object.
    void refresh();
    /// Shows a pane's new position on its bar.
    void setPosition(int paneNumber, int32_t position);
    /// A press in the bar area: drags the split box or tracks the bar under the point, which a running event trace
    /// hears of when the bar moved. False when it hit neither.
    bool press(ScreenPoint point, KeyCode keys);
    /// The point of the object's native window lies on the split box of a splittable set.
    bool onSplitBox(ScreenPoint point) const;
    void paint(const ScreenRect& clip);
    void onScroll(ScrollBar& bar, BarCode code, int32_t position) override;

    /// Whether the thumb scrolls the pane while it moves, or only when it is let go.
    void setLiveScrolling(bool on) { m_liveScrolling = on; }

    static constexpr int kSplitBoxLength = 8;
    static constexpr int kShortestPane = 50;

private:
    int start() const { return m_vertical ? m_rect.top : m_rect.left; }
    int end() const { return m_vertical ? m_rect.bottom : m_rect.right; }
    /// A rectangle of the bar area between two coordinates in the set's direction.
    ScreenRect span(int from, int to) const;
    ScreenRect homeBox() const { return span(start(), start() + kSplitBoxLength); }
    std::unique_ptr<ScrollBar> makeBar(int paneNumber);
    /// The pane that bar 1 or 2 scrolls: its segment in the set's direction.
    ScrollPane* paneOf(int paneNumber) const;
    /// Places a bar: its rectangle, what may show of it and its range, painting it where it changed.
    void placeBar(int index);
    void paintBar(const ScrollBar& bar, const ScreenRect& clip);
    void paintSplitBox();
    bool dragSplitBox(ScreenPoint point);
    /// Splits or joins the object's panes at a box start in the set's direction.
    void applySplit(int boxStart);
    /// The second bar and the split box as the object's panes and split value that way have them.
    void followObjectSplit();
    int contentStart() const;
    ScreenPoint origin() const;
    bool canPaint() const;
    /// The bar shows where its object shows now: a field's part in view changes as its window is sized or
    /// scrolled, without the field itself moving.
    void followVisibility(ScrollBar& bar) const;

    ScreenObject& m_object;
    bool m_vertical;
    bool m_splittable;
    ScreenRect m_rect;
    ScreenRect m_box;
    std::array<std::unique_ptr<ScrollBar>, 2> m_bars;
    BarRange m_range;
    bool m_tracked = false;
    bool m_liveScrolling = true;
    ScrollBar* m_liveSource = nullptr;
};

}  // namespace pardo
