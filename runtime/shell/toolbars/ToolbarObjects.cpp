/*
 * Turns a toolbar's items into child screen objects and paints them. Constructing a
 * `ToolbarObject` walks the items and has the installed maker produce one control for each item
 * that shows. Painting goes the other way: the toolbar object draws through its children, and each
 * looks its item up again by toolbar and index. Both hold the toolbar by handle, so once it has
 * gone they paint nothing.
 */
#include "runtime/shell/toolbars/ToolbarObjects.h"

#include <utility>

#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/toolbars/ToolbarPainting.h"

namespace pardo {
void ToolbarControl::paintControl(NativeDrawing& drawing, ScreenPoint origin) const {
    if (Toolbar* shown = toolbar()) paintToolbarItem(drawing, *shown, m_index, origin);
}

void ToolbarControl::paintControlPane(ScreenObject& object, const PaneView& view, const ScreenRect& clip) const {
    // An object without a drawing paints nothing; the view's offset serves as the container's
    // origin.
    if (NativeDrawing* record = object.drawing()) {
        DrawingPass pass(*record, clip);
        paintControl(*record, view.offset);
    }
}

namespace {

/// A toolbar control of a runtime without fields: it only shows its item.
class PlainToolbarControl final : public ScreenObject, public ToolbarControl {
public:
    explicit PlainToolbarControl(const ToolbarControlRequest& request)
        : ScreenObject(request.item.isComboBox() ? kToolbarComboKind : kToolbarButtonKind, 0, nullptr, request.rect),
          ToolbarControl(request.toolbar, request.index) {}

    void paintPane(const PaneView& view, const ScreenRect& clip) override { paintControlPane(*this, view, clip); }
};

std::unique_ptr<ScreenObject> makePlainControl(const ToolbarControlRequest& request) {
    return std::make_unique<PlainToolbarControl>(request);
}

ToolbarControlMaker g_controlMaker = &makePlainControl;

}  // namespace

ToolbarControlMaker setToolbarControlMaker(ToolbarControlMaker maker) {
    // Null reinstalls the plain maker, so the pointer can be called unchecked, and the result can
    // be passed back to restore the earlier maker.
    return std::exchange(g_controlMaker, maker ? maker : &makePlainControl);
}

ToolbarObject::ToolbarObject(Toolbar& toolbar, ScreenPoint origin)
    : WindowObject(0, kObjectKind, toolbar.rectInContainer().translated(origin)), m_toolbar(toolbar) {
    setNumber(toolbar.number());
    buildControls(toolbar, origin);
    setOpen(true);
}

void ToolbarObject::buildControls(Toolbar& toolbar, ScreenPoint origin) {
    // A toolbar in no container counts as horizontal, so its combo boxes get controls.
    const bool upright = toolbar.container() && isVertical(toolbar.container()->position());
    for (int index = 1; index <= toolbar.items().count(); ++index) {
        ToolbarItem item;
        if (!toolbar.items().getItem(index, item)) continue;
        if (item.isSeparator() && !toolbar.look().isFlat() && !toolbar.isDesign()) continue;
        if (item.isComboBox() && upright) continue;  // combo boxes show only along horizontal edges
        std::unique_ptr<ScreenObject> control =
            g_controlMaker({toolbar, index, item, toolbar.itemRectInContainer(index).translated(origin)});
        // Skipped separators leave no gap in the numbers: for button, separator, button outside
        // the flat styles and design, item 3 becomes control 2.
        control->setNumber(toolbar.controlNumberOf(index));
        // In design nothing is disabled, since separators and disabled items can be selected and
        // dragged there too.
        control->setDisabled(!toolbar.isDesign() && (item.isSeparator() || item.flag(ToolbarItemFlag::Disabled)));
        control->setOpen(true);
        insertChild(std::move(control));
    }
}

void ToolbarObject::paintToolbar(NativeDrawing& drawing, ScreenPoint origin) {
    Toolbar* shown = toolbar();
    if (!shown) return;
    paintToolbarGrip(drawing, *shown, origin);
    for (const auto& child : children())
        if (const ToolbarControl* control = toolbarControlOf(child.get())) control->paintControl(drawing, origin);
    // Comes last so that the selection lies over the controls.
    paintDesignSelection(drawing, *shown, origin);
}

}  // namespace pardo
