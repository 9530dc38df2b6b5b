#pragma once

#include <cstdint>
#include <span>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/shell/toolbars/ToolbarItem.h"

namespace pardo {

/// Where a toolbar lies: one of the four docks along the main window, the host of a drop-down list, the tooltip
/// window, or a floating frame. A window's toolbar band counts as a top dock.
enum class ToolbarPosition : int16_t {
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
    DropDown = 5,
    Tooltip = 6,
    Floating = 7
};

constexpr bool isVertical(ToolbarPosition position) {
    return position == ToolbarPosition::Left || position == ToolbarPosition::Right;
}

constexpr bool isHorizontal(ToolbarPosition position) {
    return !isVertical(position);
}

/// One of the four docks along the main window, which alone take toolbars that are docked.
constexpr bool isEdgeDock(ToolbarPosition position) {
    return static_cast<int>(position) >= static_cast<int>(ToolbarPosition::Top) &&
           static_cast<int>(position) <= static_cast<int>(ToolbarPosition::Right);
}

/// What the sizes of toolbars depend on besides their items.
struct ToolbarLook {
    /// 0 the classic look; 1 and 2 the flat looks, with grips, etched separators and hot tracking.
    int style = 0;
    /// The desktop's new look, which draws edges of its own.
    bool newLook = true;
    bool largeButtons = false;
    /// The screen font has its standard size, which lets a combo box be 18 pixels high in the old look.
    bool standardFontSize = true;

    bool isFlat() const { return style != 0; }
};

/// The band height of a dock or floating frame: its toolbars' height across a horizontal dock.
int bandHeight(const ToolbarLook& look);
/// The width of a vertical dock.
int bandWidth(const ToolbarLook& look);

/// The geometry of a toolbar's items, a pure function of the items and the look. `grip` is whether the toolbar shows
/// a grip, which only the flat looks draw.
namespace toolbar_geometry {

/// The width along the toolbar that an item takes on a horizontal dock.
int effectiveWidth(const ToolbarItem& item, const ToolbarLook& look);
/// The toolbar's length along its container.
int extent(std::span<const ToolbarItem> items, ToolbarPosition position, bool grip, const ToolbarLook& look);
/// The toolbar's rectangle in its container, from 0, 0 (in the new look moved off the vertical docks' edges).
ScreenRect toolbarSize(std::span<const ToolbarItem> items, ToolbarPosition position, bool grip,
                       const ToolbarLook& look);
/// The rectangle of item `index` (from 1) within the toolbar; empty for an index outside the items.
ScreenRect itemRect(std::span<const ToolbarItem> items, ToolbarPosition position, int index, bool grip,
                    const ToolbarLook& look);

}  // namespace toolbar_geometry

}  // namespace pardo
