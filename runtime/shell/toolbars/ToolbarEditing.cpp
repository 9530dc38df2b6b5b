#include "runtime/shell/toolbars/ToolbarEditing.h"

#include <algorithm>

#include "runtime/shell/app/Alerts.h"

namespace pardo::toolbar_editing {
namespace {

/// The toolbar's length across with these items.
int horizontalExtent(const Toolbar& toolbar, const std::vector<ToolbarItem>& items) {
    return toolbar_geometry::extent(items, ToolbarPosition::Top, toolbar.hasGrip(), toolbar.look());
}

bool fits(const Toolbar& toolbar, const std::vector<ToolbarItem>& items, int windowWidth) {
    if (horizontalExtent(toolbar, items) <= windowWidth) return true;
    alertMessage(kDoesNotFitAlert);
    return false;
}

}  // namespace

int dropPosition(Toolbar& toolbar, ScreenPoint inContainer) {
    const int count = toolbar.items().count();
    for (int index = 1; index <= count; ++index) {
        const ScreenRect item = toolbar.itemRectInContainer(index);
        const bool upright = toolbar.container() && isVertical(toolbar.container()->position());
        const int at = upright ? inContainer.y : inContainer.x;
        const int start = upright ? item.top : item.left;
        const int end = upright ? item.bottom : item.right;
        if (at >= end) continue;
        return at >= (start + end) / 2 ? index + 1 : index;
    }
    return count + 1;
}

void moveItem(Toolbar& toolbar, int from, ScreenPoint inContainer) {
    ToolbarItem item;
    if (!toolbar.items().getItem(from, item)) return;
    const int to = dropPosition(toolbar, inContainer);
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
    after[index - 1].width = static_cast<int16_t>(std::clamp(width, kMinComboWidth, kMaxComboWidth));
    if (!fits(toolbar, after, windowWidth)) return false;
    toolbar.items().setWidth(index, after[index - 1].width);
    toolbar.rebuild();
    return true;
}

}  // namespace pardo::toolbar_editing
