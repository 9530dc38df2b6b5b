#pragma once

#include <optional>
#include <vector>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

/// The plain fill that a window has just given one of its panes, while its children paint on it in order. A child
/// whose background fills with the same one colour need not fill its area again where nothing has been drawn over
/// the fill since. One is current while it lives; an object that paints its own panes puts a Blocked in its place,
/// so that what lies inside a child never takes the window's fill for its own. The runtime paints on one thread.
class FreshFill {
public:
    /// The fill of `drawing`'s background over `area`; it counts only for a background of one colour that covered
    /// the panes of the fields too.
    FreshFill(const NativeDrawing& drawing, const ScreenRect& area)
        : m_colour(colourOf(drawing)), m_area(area), m_previous(s_current) {
        s_current = this;
    }
    ~FreshFill() { s_current = m_previous; }
    FreshFill(const FreshFill&) = delete;
    FreshFill& operator=(const FreshFill&) = delete;

    /// Null while no fill is fresh.
    static FreshFill* current() { return s_current; }
    /// Something was drawn over the fill there.
    void cover(const ScreenRect& rect) {
        if (m_colour && rect.intersects(m_area)) m_covered.push_back(rect);
    }
    /// Whether filling `rect` with `drawing`'s background would change nothing.
    bool shows(const NativeDrawing& drawing, const ScreenRect& rect) const {
        if (!m_colour || colourOf(drawing) != m_colour || !m_area.contains(rect)) return false;
        for (const ScreenRect& covered : m_covered)
            if (covered.intersects(rect)) return false;
        return true;
    }

    /// No fill is fresh for what paints while it lives.
    class Blocked {
    public:
        Blocked() : m_previous(s_current) { s_current = nullptr; }
        ~Blocked() { s_current = m_previous; }
        Blocked(const Blocked&) = delete;
        Blocked& operator=(const Blocked&) = delete;

    private:
        FreshFill* m_previous;
    };

private:
    /// The one colour that the drawing's background fill paints, as its fill resolves the colours of its pattern:
    /// a solid fill takes the foreground where there is one, the background pattern takes the background. None for
    /// a pattern of two colours, a pane's own drawing and a hidden one.
    static std::optional<ColourValue> colourOf(const NativeDrawing& drawing) {
        if (drawing.paneFlag || drawing.hidden) return std::nullopt;
        if (drawing.pattern() == static_cast<int>(BrushPattern::Background)) return drawing.background();
        if (drawing.pattern() != static_cast<int>(BrushPattern::Solid)) return std::nullopt;
        const bool ownForeground = !drawing.plainBackground && drawing.foreground() != kDefaultColour;
        return ownForeground ? drawing.foreground() : drawing.background();
    }

    std::optional<ColourValue> m_colour;
    ScreenRect m_area;
    std::vector<ScreenRect> m_covered;
    FreshFill* m_previous;
    static inline FreshFill* s_current = nullptr;
};

}  // namespace pardo
