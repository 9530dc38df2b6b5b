/*
 * Changes the items of a toolbar in design, by direct calls or by dragging an item with the mouse.
 * trackItemDrag() follows the pointer with an outline until the button is released and then
 * resizes, moves or deletes the item. Insertions and new combo widths are first tried on a copy of
 * the items, so a refusal leaves the toolbar as it was. Each change ends in rebuild(), which must
 * follow the change to the items. Item numbers and drop positions count from 1.
 */
#include "runtime/shell/toolbars/ToolbarEditing.h"

#include <algorithm>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/widgets/dragging/ToolbarDrag.h"

namespace pardo::toolbar_editing {
namespace {

// The outline of an item dragged in design keeps to the pointer by these.
constexpr int kItemOutlineAbove = 10;
constexpr int kItemOutlineHeight = 22;
constexpr int kLargeItemOutlineHeight = 35;
constexpr int kOldLookComboHeight = 18;
/// A press this close to a combo box's right edge sizes it.
constexpr int kSizingEdge = 4;
constexpr auto kOverOwnToolbarCursor = static_cast<CursorShape>(14);
constexpr auto kElsewhereCursor = static_cast<CursorShape>(20);
constexpr auto kSizingCursor = static_cast<CursorShape>(18);

/// The toolbar's length across with these items.
int horizontalExtent(const Toolbar& toolbar, const std::vector<ToolbarItem>& items) {
    // Measured as in the top dock wherever the toolbar is now, because the limit is the window's
    // width.
    return toolbar_geometry::extent(items, ToolbarPosition::Top, toolbar.hasGrip(), toolbar.look());
}

bool fits(const Toolbar& toolbar, const std::vector<ToolbarItem>& items, int windowWidth) {
    if (horizontalExtent(toolbar, items) <= windowWidth) return true;
    alertMessage(kDoesNotFitAlert);
    return false;
}

}  // namespace

// The result runs from 1 to count + 1 and means "insert before this item", in the numbering before
// any move.
int dropPosition(Toolbar& toolbar, ScreenPoint inContainer) {
    const int count = toolbar.items().count();
    for (int index = 1; index <= count; ++index) {
        const ScreenRect item = toolbar.itemRectInContainer(index);
        const bool upright = toolbar.container() && isVertical(toolbar.container()->position());
        const int at = upright ? inContainer.y : inContainer.x;
        const int start = upright ? item.top : item.left;
        const int end = upright ? item.bottom : item.right;
        // Passes over items that end at or before the point. The first one left decides, so a
        // point in front of it, such as in the toolbar's margin, also gives its number.
        if (at >= end) continue;
        // For an item from 40 to 64 the middle is 52: a point at 51 inserts before it, one at 52
        // after it.
        return at >= (start + end) / 2 ? index + 1 : index;
    }
    return count + 1;
}

void moveItem(Toolbar& toolbar, int from, ScreenPoint inContainer) {
    ToolbarItem item;
    if (!toolbar.items().getItem(from, item)) return;
    const int to = dropPosition(toolbar, inContainer);
    // Both positions are the item's own place: item 3 dropped before itself (3) or before its
    // follower (4) stays put. A plain click without a drag ends here too, so it neither changes
    // nor rebuilds the toolbar.
    if (to == from || to == from + 1) return;
    toolbar.items().moveItem(from, to);
    toolbar.rebuild();
}

void deleteItem(Toolbar& toolbar, int index) {
    toolbar.items().deleteItem(index);
    toolbar.rebuild();
}

bool insertItemAt(Toolbar& toolbar, ScreenPoint inContainer, ToolbarItemKind kind, int16_t icon, int windowWidth) {
    ToolbarItem item(kind, icon);
    std::vector<ToolbarItem> after = toolbar.items().items();
    const int position = dropPosition(toolbar, inContainer);
    // Positions count from 1 and the vector from 0. Position count + 1 becomes end(), which
    // insert() accepts.
    after.insert(after.begin() + (position - 1), item);
    if (!fits(toolbar, after, windowWidth)) return false;
    toolbar.items().insertItem(position, item);
    toolbar.rebuild();
    return true;
}

bool resizeCombo(Toolbar& toolbar, int index, int width, int windowWidth) {
    ToolbarItem item;
    if (!toolbar.items().getItem(index, item) || !item.isComboBox()) return false;
    std::vector<ToolbarItem> after = toolbar.items().items();
    // The successful getItem() above vouches for the index. The width is limited before the fit is
    // tested, so the width tested is the one that is set.
    after[index - 1].width = static_cast<int16_t>(std::clamp(width, kMinComboWidth, kMaxComboWidth));
    if (!fits(toolbar, after, windowWidth)) return false;
    toolbar.items().setWidth(index, after[index - 1].width);
    toolbar.rebuild();
    return true;
}

void trackItemDrag(Toolbar& toolbar, int index, bool resizeAllowed, ScreenPoint pressed) {
    ToolbarItem item;
    ToolbarWindow* container = toolbar.container();
    if (!container || !toolbar.items().getItem(index, item)) return;
    const ScreenPoint origin = container->rect().topLeft();
    const ScreenRect control = toolbar.itemRectInContainer(index).translated(origin);
    // The drag starts where the button went down.
    ScreenPoint pointer = pressed;
    // The edge can be taken from either side: with the right edge at 200, a press from 196 to 204
    // sizes the combo box, and any other press moves it.
    const bool sizing = resizeAllowed && item.isComboBox() && pointer.x >= control.right - kSizingEdge &&
                        pointer.x <= control.right + kSizingEdge;
    toolbarManager().hideTooltip();
    const int height = sizing ? (toolbar.look().newLook ? kItemOutlineHeight : kOldLookComboHeight)
                              : (toolbar.items().largeButtons() ? kLargeItemOutlineHeight : kItemOutlineHeight);
    const auto outlineAt = [&](ScreenPoint at) {
        if (sizing) {
            // The edge follows the pointer from where it was taken.
            const int width = std::clamp(control.width() + at.x - pressed.x, kMinComboWidth, kMaxComboWidth);
            return ScreenRect::ofSize(control.left, control.top, width, height);
        }
        // A moved item's outline is centred on the pointer across and begins 10 above it.
        return ScreenRect::ofSize(at.x - control.width() / 2, at.y - kItemOutlineAbove, control.width(), height);
    };
    DragFrame frame;
    frame.show(outlineAt(pointer), 1);
    setCursorShape(sizing ? kSizingCursor : kOverOwnToolbarCursor);
    ScreenPoint at = pointer;
    // The call stays in this loop until the button is released; trackMouseButton() updates the
    // point on each round.
    while (messagePump().trackMouseButton(at, true)) {
        if (at == pointer) continue;
        pointer = at;
        frame.show(outlineAt(pointer), 1);
        // The cursor tells beforehand what a release does: over the toolbar's own window the item
        // moves, elsewhere it is deleted. Sizing keeps its cursor throughout.
        if (!sizing) setCursorShape(container->rect().contains(pointer) ? kOverOwnToolbarCursor : kElsewhereCursor);
    }
    // The final width is taken from the outline, before the frame is hidden.
    const ScreenRect dropped = frame.rect();
    frame.hide();
    setCursorShape(CursorShape::Arrow);
    if (sizing) {
        // An unchanged width is skipped, so pressing the edge without dragging causes no rebuild
        // and no alert.
        if (dropped.width() != control.width())
            (void)resizeCombo(toolbar, index, dropped.width(), container->windowWidth());
        return;
    }
    // A toolbar in design is alone in its band, which takes the drop also beside the items.
    if (container->rect().contains(pointer)) return moveItem(toolbar, index, pointer - origin);
    // Releasing outside the toolbar's window removes the item, without asking.
    deleteItem(toolbar, index);
}

}  // namespace pardo::toolbar_editing

namespace pardo {

void Toolbar::trackItemDrag(int index, bool resizeAllowed, ScreenPoint pressed) {
    toolbar_editing::trackItemDrag(*this, index, resizeAllowed, pressed);
}

}  // namespace pardo
