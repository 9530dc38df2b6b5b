/*
 * Works out the sizes of toolbars and the rectangles of their items from the item list, the dock
 * position and the look, without keeping any state. leadingEdge() adds up the room of the earlier
 * items, and both extent() and itemRect() build on it, so a toolbar's length and its items' places
 * follow the same sums. Upright docks lay items out downwards, the other positions from left to
 * right. A change to an item's room belongs in advance() or effectiveWidth(), where both results
 * pick it up.
 */
#include "runtime/shell/toolbars/ToolbarGeometry.h"

namespace pardo {
namespace toolbar_geometry_figures {

constexpr int kLargeBandHeight = 43;
constexpr int kBandHeight = 30;
constexpr int kNewLookBandExtra = 2;
constexpr int kLargeBandWidth = 60;
constexpr int kBandWidth = 34;

constexpr int kEmptyExtent = 14;
constexpr int kGripLength = 5;
constexpr int kFlatStart = 6;
constexpr int kClassicStart = 8;
constexpr int kEnd = 6;
constexpr int kFirstItem = 6;
/// Neighbouring buttons share their border in the old look.
constexpr int kSharedBorder = 1;

constexpr int kUprightSeparator = 5;
constexpr int kUprightFlatSeparator = 8;
constexpr int kLargeButton = 35;
constexpr int kButton = 22;
constexpr int kDefaultButtonWidth = 24;
constexpr int kLargeButtonWidth = 50;
constexpr int kFlatSeparatorExtra = 3;

constexpr int kSmallComboHeight = 18;
constexpr int kComboHeight = 22;
constexpr int kNewLookTop = 5;
constexpr int kClassicTop = 3;
constexpr int kFloatingTop = 3;
constexpr int kFlatUprightLeft = 5;
constexpr int kClassicUprightLeft = 4;
constexpr int kFlatSeparatorSpan = 26;
constexpr int kLargeFlatSeparatorSpan = 50;
constexpr int kNewLookUprightOffset = 2;

}  // namespace toolbar_geometry_figures

using namespace toolbar_geometry_figures;

// Large buttons give 43, or 45 in the new look; small ones give 30 or 32. The width of an upright
// band has no such extra.
int bandHeight(const ToolbarLook& look) {
    return (look.largeButtons ? kLargeBandHeight : kBandHeight) + (look.newLook ? kNewLookBandExtra : 0);
}

int bandWidth(const ToolbarLook& look) {
    return look.largeButtons ? kLargeBandWidth : kBandWidth;
}

namespace toolbar_geometry {
namespace {

int gripLength(bool grip, const ToolbarLook& look) {
    // A grip takes up room in the flat look only, even when the toolbar has one.
    return look.isFlat() && grip ? kGripLength : 0;
}

int buttonSize(const ToolbarLook& look) {
    return look.largeButtons ? kLargeButton : kButton;
}

/// The room an item takes along its toolbar, before any shared border.
int advance(const ToolbarItem& item, ToolbarPosition position, const ToolbarLook& look) {
    if (!isVertical(position)) return effectiveWidth(item, look);
    // A combo box takes no room in an upright toolbar, so the item after it begins at the same
    // place.
    if (item.isComboBox()) return 0;
    if (item.isSeparator()) return look.style == 1 ? kUprightFlatSeparator : kUprightSeparator;
    return buttonSize(look);
}

/// Whether the item shares its leading border with the one before it.
bool sharesBorder(std::span<const ToolbarItem> items, size_t index, const ToolbarLook& look) {
    const auto plain = [](const ToolbarItem& item) { return !item.isSeparator() && !item.isComboBox(); };
    // Two neighbours share a border only if both are plain buttons; a separator or combo box
    // between them ends the sharing, and so does the new look.
    return !look.newLook && index > 0 && plain(items[index]) && plain(items[index - 1]);
}

/// Where item `index` (from 0) begins along the toolbar, counted from `start`.
int leadingEdge(std::span<const ToolbarItem> items, ToolbarPosition position, size_t index, int start,
                const ToolbarLook& look) {
    int edge = start;
    for (size_t earlier = 0; earlier < index; ++earlier) edge += advance(items[earlier], position, look);
    // Counts the borders shared up to and including the item's own. Three small buttons 24 wide in
    // the old look, started at 6, put the third at 6 + 48 - 2 = 52.
    for (size_t shared = 1; shared <= index; ++shared)
        if (sharesBorder(items, shared, look)) edge -= kSharedBorder;
    return edge;
}

int crossSize(const ToolbarItem& item, const ToolbarLook& look) {
    if (!item.isComboBox()) return buttonSize(look);
    // The lower combo box needs both the old look and the standard font size; in every other case
    // it is 22 high.
    return !look.newLook && look.standardFontSize ? kSmallComboHeight : kComboHeight;
}

}  // namespace

int effectiveWidth(const ToolbarItem& item, const ToolbarLook& look) {
    // Only a button of the default width 24 grows to 50 with large buttons; one given another
    // width keeps it.
    if (item.isButton() && item.width == kDefaultButtonWidth && look.largeButtons) return kLargeButtonWidth;
    if (item.isSeparator() && look.style == 1) return item.width + kFlatSeparatorExtra;
    return item.width;
}

int extent(std::span<const ToolbarItem> items, ToolbarPosition position, bool grip, const ToolbarLook& look) {
    if (items.empty()) return kEmptyExtent + gripLength(grip, look);
    // The length counts from its own starting margin, not from kFirstItem where itemRect() places
    // the first item. For three small 24-wide buttons in the old look that is not flat, the last
    // begins at 8 + 48 - 2 = 54, and the length is 54 + 24 + 6 = 84.
    const int start = look.isFlat() ? kFlatStart : kClassicStart;
    const int last = leadingEdge(items, position, items.size() - 1, start, look);
    return last + advance(items.back(), position, look) + kEnd + gripLength(grip, look);
}

ScreenRect toolbarSize(std::span<const ToolbarItem> items, ToolbarPosition position, bool grip,
                       const ToolbarLook& look) {
    const int length = extent(items, position, grip, look);
    if (!isVertical(position)) return ScreenRect::ofSize(0, 0, length, bandHeight(look));
    const int down = look.newLook ? kNewLookUprightOffset : 0;
    // The new look also shifts the rectangle: 2 down in both upright docks and 2 to the right in
    // the right one. Callers therefore have to heed its corner as well as its size.
    const int right = look.newLook && position == ToolbarPosition::Right ? kNewLookUprightOffset : 0;
    return ScreenRect::ofSize(right, down, bandWidth(look), length);
}

ScreenRect itemRect(std::span<const ToolbarItem> items, ToolbarPosition position, int index, bool grip,
                    const ToolbarLook& look) {
    // Item numbers count from 1; a number outside the list gives an empty rectangle, which also
    // covers an empty toolbar.
    if (index < 1 || static_cast<size_t>(index) > items.size()) return {};
    const auto at = static_cast<size_t>(index - 1);
    const ToolbarItem& item = items[at];
    const int along = leadingEdge(items, position, at, kFirstItem + gripLength(grip, look), look);
    const int cross = crossSize(item, look);
    const int width = effectiveWidth(item, look);
    // Centres a combo box on the buttons beside it: 22 high among large buttons of 35 it drops by
    // 6, and 18 high among small ones of 22 by 2.
    const int comboDrop = item.isComboBox() ? (buttonSize(look) - cross) / 2 : 0;
    ScreenRect rect;
    if (isVertical(position)) {
        rect.left = look.isFlat() ? kFlatUprightLeft : kClassicUprightLeft;
        rect.right = rect.left + width;
        rect.top = along;
        rect.bottom = rect.top + cross;
        // An upright separator lies across the toolbar, so its height is replaced by the room that
        // advance() gives it. In the flat look it also gets a fixed span in place of its own
        // width.
        if (item.isSeparator()) {
            rect.bottom = rect.top + (look.style == 1 ? kUprightFlatSeparator : kUprightSeparator);
            if (look.isFlat())
                rect.right = rect.left + (look.largeButtons ? kLargeFlatSeparatorSpan : kFlatSeparatorSpan);
        }
    } else {
        // Floating is tested first, so a floating toolbar has the same top in either look.
        rect.top = position == ToolbarPosition::Floating ? kFloatingTop : look.newLook ? kNewLookTop : kClassicTop;
        if (position == ToolbarPosition::Bottom && look.isFlat()) ++rect.top;
        rect.bottom = rect.top + cross;
        rect.left = along;
        rect.right = along + width;
    }
    // Top and bottom move together, which keeps the height; for anything but a combo box the shift
    // is 0.
    rect.top += comboDrop;
    rect.bottom += comboDrop;
    return rect;
}

}  // namespace toolbar_geometry

}  // namespace pardo
