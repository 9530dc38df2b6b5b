#pragma once

#include "runtime/shell/toolbars/ToolbarManager.h"

namespace pardo {

/// The toolbar editor's changes to a toolbar shown in design: moving, removing and resizing items and dropping new
/// ones from the palette. Every change keeps a copy of the items first, which swapWithSaved() brings back, and sizes
/// the toolbar again. A change that would make the toolbar wider than its window is refused with alert 3289.
namespace toolbar_editing {

inline constexpr int kMinComboWidth = 40;
inline constexpr int kMaxComboWidth = 450;
inline constexpr int32_t kDoesNotFitAlert = 3289;

/// Where an item dropped at a point of the container goes: before the item under it, or after it past its middle;
/// behind the last item when the point is past every item.
int dropPosition(Toolbar& toolbar, ScreenPoint inContainer);
/// Moves item `from` to the drop position; dropping an item on its own place changes nothing.
void moveItem(Toolbar& toolbar, int from, ScreenPoint inContainer);
void deleteItem(Toolbar& toolbar, int index);
/// A new separator, combo box or button from the palette; false, after the alert, when the toolbar would no longer
/// fit `windowWidth`.
bool insertItemAt(Toolbar& toolbar, ScreenPoint inContainer, ToolbarItemKind kind, int16_t icon, int windowWidth);
/// A combo box's new width, kept within 40 to 450; false, after the alert, when the toolbar would not fit.
bool resizeCombo(Toolbar& toolbar, int index, int width, int windowWidth);
/// What Toolbar::trackItemDrag does.
void trackItemDrag(Toolbar& toolbar, int index, bool resizeAllowed, ScreenPoint pressed);

}  // namespace toolbar_editing

}  // namespace pardo
