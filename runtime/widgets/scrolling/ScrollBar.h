#pragma once

#include <cstdint>

#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

class NativeDrawing;
class NativeWindow;
class ScrollBar;
struct ScrollPane;

/// What a scroll bar tells its owner, in the order the platform's bars have them.
enum class BarCode : uint8_t {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
    EndScroll = 8,
};

/// Hears the codes of the bars it owns.
class BarOwner {
public:
    virtual ~BarOwner() = default;
    virtual void onScroll(ScrollBar& bar, BarCode code, int32_t position) = 0;
};

/// What ties a bar to its owner: the owner, the part of the bar that may show (in the native window's client
/// coordinates), the pane that it scrolls and whether its object shows at all.
struct BarRecord {
    BarOwner* owner = nullptr;
    ScreenRect visible;
    ScrollPane* pane = nullptr;
    bool shown = false;
};

/// A scroll bar that the runtime draws and tracks itself: two arrows, the track between them and a thumb whose
/// length is the page's share of the range. It lies in a rectangle of a native window's client area and shows only
/// where its record's visible rectangle lets it, as its host window would clip it. Positions are those of the
/// platform's bars: from the minimum to the maximum less the page plus one.
class ScrollBar {
public:
    /// The parts of the bar that a point can be on.
    enum class Part : uint8_t { None, BackArrow, ForwardArrow, BackPage, ForwardPage, Thumb };

    ScrollBar(bool vertical, BarRecord record) : m_vertical(vertical), m_record(record) {}

    bool isVertical() const { return m_vertical; }
    BarRecord& record() { return m_record; }
    const BarRecord& record() const { return m_record; }

    const ScreenRect& rect() const { return m_rect; }
    void setRect(const ScreenRect& rect) { m_rect = rect; }
    /// The rectangle cut to what may show; empty while the object is hidden.
    ScreenRect shownRect() const;

    int32_t minimum() const { return m_minimum; }
    int32_t maximum() const { return m_maximum; }
    int32_t page() const { return m_page; }
    int32_t position() const { return m_position; }
    bool isEnabled() const { return m_enabled; }
    /// Range, page and position at once; the position keeps within the range. False when nothing changed.
    bool setInfo(int32_t minimum, int32_t maximum, int32_t page, int32_t position);
    /// False when the position stays.
    bool setPosition(int32_t position);
    void setEnabled(bool enabled) { m_enabled = enabled; }

    Part partAt(ScreenPoint point) const;
    ScreenRect thumbRect() const;
    /// The position whose thumb starts at `along` (a coordinate in the bar's direction).
    int32_t positionAt(int along) const;

    /// Paints what of the bar meets the clip, through the drawing record of its window.
    void paint(NativeDrawing& drawing, const ScreenRect& clip) const;
    /// Follows a press of the left button at `point` (client coordinates of `window`) until its release, telling
    /// the owner of each step: arrows and the track repeat while held, the thumb follows the mouse. Ends with
    /// EndScroll.
    void track(const NativeWindow& window, ScreenPoint point);

    static constexpr int kThickness = 16;
    static constexpr int kArrowLength = 16;
    static constexpr int kShortestThumb = 8;

private:
    int along(ScreenPoint point) const { return m_vertical ? point.y : point.x; }
    int start() const { return m_vertical ? m_rect.top : m_rect.left; }
    int end() const { return m_vertical ? m_rect.bottom : m_rect.right; }
    /// The rectangle between two coordinates in the bar's direction.
    ScreenRect span(int from, int to) const;
    int32_t lastPosition() const;
    void tell(BarCode code, int32_t position);
    void paintArrow(NativeDrawing& drawing, const ScreenRect& area, bool forward) const;
    void trackThumb(const NativeWindow& window, ScreenPoint point);
    void trackRepeat(const NativeWindow& window, Part part, ScreenPoint point);

    bool m_vertical;
    BarRecord m_record;
    ScreenRect m_rect;
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    int32_t m_page = 0;
    int32_t m_position = 0;
    bool m_enabled = true;
};

}  // namespace pardo
