#pragma once

#include <vector>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

/// The plain fill that a window has just given one of its panes, while its children paint on it in order. A child
/// whose background fills alike need not fill its area again where nothing has been drawn over the fill since. One
/// is current while it lives; an object that paints its own panes puts a Blocked in its place, so that what lies
/// inside a child never takes the window's fill for its own. The runtime paints on one thread.
class FreshFill {
public:
    /// The fill of `drawing`'s background over `area`; it counts only for a solid, plain background that covered
    /// the panes of the fields too.
    FreshFill(const NativeDrawing& drawing, const ScreenRect& area)
        : m_look(lookOf(drawing)), m_area(area), m_counts(countsFor(drawing)), m_previous(s_current) {
        s_current = this;
    }
    ~FreshFill() { s_current = m_previous; }
    FreshFill(const FreshFill&) = delete;
    FreshFill& operator=(const FreshFill&) = delete;

    /// Null while no fill is fresh.
    static FreshFill* current() { return s_current; }
    /// Something was drawn over the fill there.
    void cover(const ScreenRect& rect) {
        if (m_counts && rect.intersects(m_area)) m_covered.push_back(rect);
    }
    /// Whether filling `rect` with `drawing`'s background would change nothing.
    bool shows(const NativeDrawing& drawing, const ScreenRect& rect) const {
        if (!m_counts || !countsFor(drawing) || !(lookOf(drawing) == m_look) || !m_area.contains(rect)) return false;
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
    struct Look {
        bool plain = false;
        ColourValue foreground = 0;
        ColourValue background = 0;
        bool operator==(const Look&) const = default;
    };
    static Look lookOf(const NativeDrawing& drawing) {
        return {drawing.plainBackground, drawing.foreground(), drawing.background()};
    }
    static bool countsFor(const NativeDrawing& drawing) {
        return drawing.pattern() == static_cast<int>(BrushPattern::Solid) && !drawing.paneFlag && !drawing.hidden;
    }

    Look m_look;
    ScreenRect m_area;
    bool m_counts;
    std::vector<ScreenRect> m_covered;
    FreshFill* m_previous;
    static inline FreshFill* s_current = nullptr;
};

}  // namespace pardo
