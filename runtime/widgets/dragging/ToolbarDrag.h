#pragma once

#include <cstdint>

#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

class NativeWindow;

/// A dock of the main window that toolbars lie in. Docks of kinds 3 and 4 stand upright.
struct ToolbarDock {
    int32_t kind = 0;
    bool acceptsToolbars = true;
    /// Where the dock lies, in the main window's client coordinates.
    ScreenRect rect;

    bool isVertical() const { return kind == kLeftDock || kind == kRightDock; }
    static constexpr int32_t kLeftDock = 3;
    static constexpr int32_t kRightDock = 4;
};

/// A toolbar as its drag sees it.
class DraggedToolbar {
public:
    virtual ~DraggedToolbar() = default;
    /// In the main window's client coordinates.
    virtual ScreenRect rect() const = 0;
    virtual bool isFloating() const = 0;
    /// The small window of a floating toolbar.
    virtual NativeWindow* floatingWindow() const = 0;
    virtual ToolbarDock* dock() const = 0;
    /// Moves the docked toolbar within its dock, in the dock's coordinates.
    virtual void moveInDock(const ScreenRect& rect) = 0;
};

/// The toolbar manager's part in a drag: the docking geometry, the docks and the floating windows.
class ToolbarDocking {
public:
    virtual ~ToolbarDocking() = default;
    /// Where the toolbar would lie with the mouse at `point`, having started at `start`, and the frame's width.
    virtual ScreenRect candidateRect(DraggedToolbar& toolbar, ScreenPoint point, ScreenPoint start,
                                     int& frameWidth) = 0;
    virtual ToolbarDock* dockAt(ScreenPoint point) = 0;
    /// Puts the toolbar into the dock at a point; a floating toolbar leaves the floating list and its window.
    virtual void insertIntoDock(DraggedToolbar& toolbar, ToolbarDock& dock, ScreenPoint topLeft) = 0;
    /// Makes a floating window for a docked toolbar at a point; false without memory for it.
    virtual bool makeFloatingWindow(DraggedToolbar& toolbar, ScreenPoint topLeft) = 0;
    /// The native window of the dock whose hover the timer drives, when there is one.
    virtual NativeWindow* hoverDockWindow() = 0;
    virtual void checkHover() = 0;
};

/// Draws the drag frame over the screen, or takes it away when drawn again alike.
void drawDragFrame(const ScreenRect& rect, int penWidth);

/// The frame of a drag as it shows, if it does; it goes also when the drag is abandoned.
class DragFrame {
public:
    DragFrame() = default;
    DragFrame(const DragFrame&) = delete;
    DragFrame& operator=(const DragFrame&) = delete;
    ~DragFrame() { hide(); }
    /// Takes the frame away from where it showed and draws it at `rect`.
    void show(const ScreenRect& rect, int width);
    void hide();
    const ScreenRect& rect() const { return m_rect; }

private:
    ScreenRect m_rect;
    int m_width = 1;
    bool m_drawn = false;
};
/// Follows a press on a toolbar's grip until the release, showing the frame, and then docks, moves or floats it.
/// The press is the next input the drag reads.
void trackToolbarDrag(ToolbarDocking& docking, DraggedToolbar& toolbar);
/// The same for a press already taken, at `pressedAt` in the main window's client coordinates: the frame keeps to
/// the pointer as it was held there, whatever moves came in before the drag began.
void trackToolbarDrag(ToolbarDocking& docking, DraggedToolbar& toolbar, ScreenPoint pressedAt);
void floatToolbar(ToolbarDocking& docking, DraggedToolbar& toolbar, ScreenPoint topLeft);
void moveToolbarInDock(DraggedToolbar& toolbar, ScreenPoint topLeft);

/// The 100-millisecond timer of the toolbar manager's hover tracking, at most one in the process.
void startHoverTimer(ToolbarDocking& docking);
void stopHoverTimer();
/// A timer message of a window: true when it was the hover dock's, whose hover check then ran.
bool routeHoverTimer(ToolbarDocking* docking, uint32_t windowHandle);

/// Geometry for the toolbar manager: the small caption added at the bottom, and a dock rectangle adjusted for the
/// look's caption heights.
ScreenRect addCaptionHeight(ScreenRect rect);
ScreenRect adjustDockRect(ScreenRect rect);

}  // namespace pardo
