#pragma once

#include <array>
#include <memory>

#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

class ScreenObject;
class WindowObject;
enum class HitMode : uint8_t;

/// The strips along the edges of a window's client area that hold the window's own bars: the menu bar across the
/// top, the status bar across the bottom, and the toolbar band along any edge, inside the other two. They lie
/// outside the panes that show the window's children, so they never scroll, and the window's content is what they
/// leave. Each band owns its object, which has no parent and draws straight on the window's native window; a band
/// of size 0 takes no room and shows nothing, but keeps its object.
class WindowBands {
public:
    enum class Band : uint8_t { MenuBar = 0, StatusBar = 1, Toolbar = 2 };
    enum class Edge : uint8_t { Top, Bottom, Left, Right };

    explicit WindowBands(WindowObject& window) : m_window(window) {}
    ~WindowBands();
    WindowBands(const WindowBands&) = delete;
    WindowBands& operator=(const WindowBands&) = delete;

    /// The band's object; null when it has none.
    ScreenObject* object(Band band) const { return slot(band).object.get(); }
    /// The room that the band takes across its edge: a height along the top or bottom, a width along a side.
    int height(Band band) const { return slot(band).height; }
    Edge edge(Band band) const { return slot(band).edge; }
    /// Puts an object into the band (the old one goes) at a size; a null object empties the band. The window's
    /// content shrinks or grows by the change and the window is drawn again. The menu bar keeps to the top edge and
    /// the status bar to the bottom one; the toolbar band takes `edge`.
    void set(Band band, std::unique_ptr<ScreenObject> object, int height, Edge edge = Edge::Top);
    /// A new size for the band's object; the content follows as for set.
    void setHeight(Band band, int height);
    /// Takes the band's object out, leaving the band empty; the content follows as for set.
    std::unique_ptr<ScreenObject> take(Band band);

    /// The part of a content rectangle that the bands leave.
    ScreenRect contentOf(ScreenRect content) const;
    /// How far the bands along the top and left edges move the window's children.
    ScreenPoint contentShift() const;
    /// Where the band lies in the client area; empty when it takes no room.
    ScreenRect rectOf(Band band) const;
    /// Opens the band objects with their window.
    void open() const;
    /// Puts each band's object along its edge of the window's client area.
    void layout();
    /// Paints the bands that meet the area, in the window's client coordinates.
    void paint(const ScreenRect& area) const;
    /// The band object under a point, as its own hit test answers; null when the point lies in no band.
    ScreenObject* objectAt(ScreenPoint point, HitMode mode) const;

private:
    struct Slot {
        std::unique_ptr<ScreenObject> object;
        int height = 0;
        Edge edge = Edge::Top;
    };
    static constexpr size_t kBands = 3;
    /// The order in which the bands take their strips from the client area: the outer ones first.
    static constexpr std::array kOrder{Band::MenuBar, Band::StatusBar, Band::Toolbar};

    Slot& slot(Band band) { return m_slots[static_cast<size_t>(band)]; }
    const Slot& slot(Band band) const { return m_slots[static_cast<size_t>(band)]; }
    /// Cuts the band's strip off `rest` and gives it; empty when the band takes no room.
    ScreenRect cut(Band band, ScreenRect& rest) const;
    /// The window lays its panes out again for the new content and is drawn again.
    void contentChanged();

    WindowObject& m_window;
    std::array<Slot, kBands> m_slots{Slot{}, Slot{.edge = Edge::Bottom}, Slot{}};
};

}  // namespace pardo
