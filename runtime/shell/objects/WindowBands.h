#pragma once

#include <array>
#include <memory>

#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

class ScreenObject;
class WindowObject;
enum class HitMode : uint8_t;

/// The strips along the edges of a window's client area that hold the window's own bars: the menu bar across the
/// top and the status bar across the bottom. They lie outside the panes that show the window's children, so they
/// never scroll, and the window's content is what they leave. Each band owns its object, which has no parent and
/// draws straight on the window's native window; a band of height 0 takes no room and shows nothing, but keeps its
/// object.
class WindowBands {
public:
    enum class Band : uint8_t { MenuBar = 0, StatusBar = 1 };

    explicit WindowBands(WindowObject& window) : m_window(window) {}
    ~WindowBands();
    WindowBands(const WindowBands&) = delete;
    WindowBands& operator=(const WindowBands&) = delete;

    /// The band's object; null when it has none.
    ScreenObject* object(Band band) const { return slot(band).object.get(); }
    int height(Band band) const { return slot(band).height; }
    /// Puts an object into the band (the old one goes) at a height; a null object empties the band. The window's
    /// content shrinks or grows by the change and the window is drawn again.
    void set(Band band, std::unique_ptr<ScreenObject> object, int height);
    /// A new height for the band's object; the content follows as for set.
    void setHeight(Band band, int height);

    /// The part of a content rectangle that the bands leave.
    ScreenRect contentOf(ScreenRect content) const;
    /// How far the bands along the top edge move the window's children down.
    ScreenPoint contentShift() const { return {0, height(Band::MenuBar)}; }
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
    };
    static constexpr size_t kBands = 2;

    Slot& slot(Band band) { return m_slots[static_cast<size_t>(band)]; }
    const Slot& slot(Band band) const { return m_slots[static_cast<size_t>(band)]; }
    /// Where the band lies in the client area; empty when it takes no room.
    ScreenRect rectOf(Band band) const;
    /// The window lays its panes out again for the new content and is drawn again.
    void contentChanged();

    WindowObject& m_window;
    std::array<Slot, kBands> m_slots;
};

}  // namespace pardo
