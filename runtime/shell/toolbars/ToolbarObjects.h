#pragma once

#include <memory>

#include "runtime/foundation/core/Handle.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/toolbars/ToolbarManager.h"

namespace pardo {

class NativeDrawing;

/// What makes one control of a toolbar an object: the toolbar and the item that it shows, and its number among the
/// toolbar's controls. The object knows them as it was made; the toolbar's window makes its controls again whenever
/// the toolbars change, so they never outlive what they show.
class ToolbarControl {
public:
    ToolbarControl(Toolbar& toolbar, int index) : m_toolbar(toolbar), m_index(index) {}
    ToolbarControl(const ToolbarControl&) = delete;
    ToolbarControl& operator=(const ToolbarControl&) = delete;

    /// Null once the toolbar has gone.
    Toolbar* toolbar() const { return m_toolbar.get(); }
    /// The item that the control shows, from 1.
    int itemIndex() const { return m_index; }
    /// Draws the control where its item lies in its toolbar's container, whose top-left corner is at `origin`.
    void paintControl(NativeDrawing& drawing, ScreenPoint origin) const;
    /// The same through a pane view of the control's object, for its `paintPane`.
    void paintControlPane(ScreenObject& object, const PaneView& view, const ScreenRect& clip) const;

protected:
    /// Only the object that is the control goes with it.
    ~ToolbarControl() = default;

private:
    Handle<Toolbar> m_toolbar;
    int m_index;
};

/// The control of a screen object; null for an object that is none.
inline ToolbarControl* toolbarControlOf(ScreenObject* object) {
    return dynamic_cast<ToolbarControl*>(object);
}

/// The object kinds of toolbar controls: an icon button's, which separators take too, and a combo box's.
inline constexpr int32_t kToolbarButtonKind = ScreenObject::kIconButtonField;
inline constexpr int32_t kToolbarComboKind = 1030;

/// One control to be made: its toolbar and item, and its rectangle in its window's coordinates.
struct ToolbarControlRequest {
    Toolbar& toolbar;
    int index = 0;
    ToolbarItem item;
    ScreenRect rect;
};

/// Makes the object of a toolbar control, not yet in its toolbar.
using ToolbarControlMaker = std::unique_ptr<ScreenObject> (*)(const ToolbarControlRequest& request);
/// The field kinds make toolbar controls as fields (an icon button for a button or separator, a combo box field for
/// a combo box); until they say so, controls are plain screen objects of the same object kinds, for a runtime
/// without fields. Null goes back to those. Gives the maker used before.
ToolbarControlMaker setToolbarControlMaker(ToolbarControlMaker maker);

/// A toolbar as an object (object kind 32648, its number that of the toolbar in its container): in a dock or
/// floating frame a child of the container's window object, in a window's toolbar band the band's own. The
/// toolbar's controls are its children, made in order as the toolbar builds its controls. In design every item is a
/// control; otherwise separators are controls only in the flat styles, and combo boxes none on an upright edge.
class ToolbarObject final : public WindowObject {
public:
    static constexpr int32_t kObjectKind = 32648;

    /// The objects lie where the toolbar's container shows with its top-left corner at `origin` of their window.
    explicit ToolbarObject(Toolbar& toolbar, ScreenPoint origin = {});

    /// Null once the toolbar has gone.
    Toolbar* toolbar() const { return m_toolbar.get(); }
    /// The grip, the controls through their objects, and in design the chosen item's frame.
    void paintToolbar(NativeDrawing& drawing, ScreenPoint origin);

private:
    void buildControls(Toolbar& toolbar, ScreenPoint origin);

    Handle<Toolbar> m_toolbar;
};

}  // namespace pardo
