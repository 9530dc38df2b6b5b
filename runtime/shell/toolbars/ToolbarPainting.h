#pragma once

#include "runtime/foundation/system/KeyCode.h"

#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/toolbars/ToolbarManager.h"

namespace pardo {

class NativeDrawing;

/// The face colour of toolbars and of the bands and docks that hold them.
constexpr ColourValue kToolbarFaceColour = 0xC0C0C0;
/// The font of the toolbars' texts: the buttons', the floating frames' captions and the tooltip's.
const FontSpec& toolbarFont();
/// The narrowest floating frame that shows the whole of a caption whose title is `titleWidth` wide: the title, a gap
/// and the close box.
int floatingCaptionWidth(int titleWidth, int captionHeight);
/// Draws item `index` of the toolbar, whose container's top-left corner lies at `origin` of the drawing.
void paintToolbarItem(NativeDrawing& drawing, Toolbar& toolbar, int index, ScreenPoint origin);
/// Draws the grip of a toolbar that has one.
void paintToolbarGrip(NativeDrawing& drawing, Toolbar& toolbar, ScreenPoint origin);
/// Draws the red frame around the item chosen in design.
void paintDesignSelection(NativeDrawing& drawing, Toolbar& toolbar, ScreenPoint origin);
/// The edges of a horizontal dock or band: light along its top, a double shadow along its bottom.
void paintHorizontalBandEdges(NativeDrawing& drawing, const ScreenRect& band);

/// The window object of a dock, a floating frame, the drop-down host or the tooltip window, for as long as its
/// window shows: its children are the toolbars that the window holds (`ToolbarObject`), theirs the controls. It
/// draws them in the look of 13.241's rules, with raised buttons, etched separators, grips and combo boxes, and the
/// tooltip with its text.
class ToolbarWindowObject final : public WindowObject {
public:
    /// The window id, and the object number, of every toolbar window.
    static constexpr int32_t kToolbarWindowId = 32347;

    ToolbarWindowObject(const ToolbarWindow& window, int captionHeight);
    const ToolbarWindow& container() const { return m_window; }
    /// The toolbars changed: the object takes the window's size and makes its toolbars' objects again.
    void rebuild();
    void paint(const ScreenRect& area) override;
    /// A press on a control runs its action when it is let go over it; a press elsewhere on a floatable toolbar drags
    /// it, and the second button floats or docks it. What changes the toolbars runs after the press, through the
    /// main queue, since it makes this window's toolbar objects again or closes it; so does a tick of the tooltip
    /// timer.
    void processEvent(Event& event, EventSlot& slot) override;
    void doCommand(int32_t command, int32_t toolbar, int32_t index) override;

    enum Command : int32_t {
        kRunControl = 1,
        /// Its index is the point where the button went down, packed, in the main window's client coordinates.
        kDragToolbar,
        kToggleFloating,
        kHoverTick,
        kOpenDropDown,
        kCloseDropDown,
        kChooseLine,
        kHover,
        kCloseFrame
    };

private:
    void press(ScreenPoint point, bool secondButton);
    /// The pointer moved: the control under it may become the hot one.
    void hover(ScreenPoint point);
    /// A press on the drop-down host chooses the line under it.
    void pressOnDropDown(ScreenPoint point);
    void paintDropDown(NativeDrawing& drawing, const ScreenRect& client) const;
    /// The new look's edges of a dock.
    void paintDockEdges(NativeDrawing& drawing, const ScreenRect& client) const;
    /// A floating frame's raised edge, around its caption and toolbar.
    void paintFrameEdge(NativeDrawing& drawing, const ScreenRect& client) const;
    void paintTooltip(NativeDrawing& drawing, const ScreenRect& client) const;
    void paintCaption(NativeDrawing& drawing, const ScreenRect& client, const Toolbar& toolbar) const;
    /// In a floating frame: the caption above the toolbar, and the box at its end that closes the frame.
    bool isOnCaption(ScreenPoint point) const;
    ScreenRect closeBox() const;

    const ToolbarWindow& m_window;
    int m_captionHeight;
};

}  // namespace pardo
