/*
 * Checks the arithmetic that lays a toolbar out: how long a row of items is, how deep a band it
 * needs and where an item lies. The tests walk tables of cases and compare the answers with
 * figures worked out by hand, so no window is needed. The functions agree with each other: the
 * length from extent() is the long side of the rectangle from toolbarSize(), and itemRect() places
 * the items within it.
 */
#include "runtime/shell/toolbars/ToolbarGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace pardo {
namespace {

using enum ToolbarPosition;
using namespace toolbar_geometry;

// An item's width follows from its kind: 24 for the buttons, 5 for the separator and 70 for the
// combo box. The sums below rest on these widths.
const ToolbarItem kButton(ToolbarItemKind::PushButton, 1);
const ToolbarItem kCheck(ToolbarItemKind::CheckButton, 2);
const ToolbarItem kSeparator(ToolbarItemKind::Separator, 0);
const ToolbarItem kCombo(ToolbarItemKind::ComboBox, 0);

// The old look lets neighbouring buttons overlap by a pixel and the new one does not. Styles 1 and
// 2 are the flat ones.
constexpr ToolbarLook kClassicOld{.style = 0, .newLook = false};
constexpr ToolbarLook kClassicNew{.style = 0, .newLook = true};
constexpr ToolbarLook kLargeNew{.style = 0, .newLook = true, .largeButtons = true};
constexpr ToolbarLook kFlatNew{.style = 1, .newLook = true};
constexpr ToolbarLook kFlat2Old{.style = 2, .newLook = false};

TEST(ToolbarGeometry, TheExtentAddsItsItemsBetweenTheEnds) {
    struct Case {
        std::vector<ToolbarItem> items;
        ToolbarPosition position;
        bool grip;
        ToolbarLook look;
        int extent;
    };
    // An empty toolbar is 14 long, 6 before its items and 8 after them. Two 24-wide buttons make
    // 14 + 24 + 24 = 62 in the new look and 61 in the old. A combo box between two buttons keeps
    // them from overlapping, so upright the old look gives 14 + 22 + 22 = 58 with nothing taken
    // off.
    const Case cases[] = {
        {{}, Top, false, kClassicOld, 14},
        {{}, Top, true, kFlatNew, 19},
        {{}, Top, true, kClassicOld, 14},                   // only the flat looks have grips
        {{kButton, kButton}, Top, false, kClassicOld, 61},  // neighbouring buttons share a border
        {{kButton, kButton}, Top, false, kClassicNew, 62},
        {{kButton, kCheck}, Top, false, kLargeNew, 114},             // 24-wide buttons become 50 wide
        {{kButton, kCombo, kButton}, Left, false, kClassicOld, 58},  // a combo box takes no room upright
        {{kButton, kCombo, kButton}, Top, false, kClassicOld, 132},
        {{kSeparator, kButton}, Top, true, kFlatNew, 49},
        {{kSeparator, kButton}, Left, true, kFlatNew, 47},
        {{kSeparator, kButton, kButton}, Right, false, kFlat2Old, 6 + 5 + 22 + 22 - 1 + 6},
    };
    for (const auto& [items, position, grip, look, expected] : cases)
        EXPECT_EQ(extent(items, position, grip, look), expected) << items.size() << " " << static_cast<int>(position);
}

TEST(ToolbarGeometry, TheSizeIsTheExtentByTheBand) {
    const std::vector<ToolbarItem> two{kButton, kButton};
    struct Case {
        ToolbarPosition position;
        ToolbarLook look;
        ScreenRect size;
    };
    // The rectangle can carry an offset: upright in the new look two buttons are 14 + 22 + 22 = 58
    // long and run from 2 to 60.
    const Case cases[] = {
        {Top, kClassicOld, {0, 0, 61, 30}},     {Bottom, kClassicNew, {0, 0, 62, 32}},
        {Floating, kLargeNew, {0, 0, 114, 45}}, {Floating, kClassicOld, {0, 0, 61, 30}},
        {Left, kClassicOld, {0, 0, 34, 57}},    {Left, kClassicNew, {0, 2, 34, 60}},
        {Right, kClassicNew, {2, 2, 36, 60}},   {Right, kLargeNew, {2, 2, 62, 2 + 8 + 35 + 35 + 6}},
    };
    for (const auto& [position, look, size] : cases) {
        const ScreenRect got = toolbarSize(two, position, false, look);
        EXPECT_EQ(got, size) << static_cast<int>(position) << ": " << got.left << "," << got.top << "," << got.right
                             << "," << got.bottom;
    }
}

TEST(ToolbarGeometry, ItemsLieAlongTheToolbarInOrder) {
    const std::vector<ToolbarItem> buttons{kButton, kButton};
    const std::vector<ToolbarItem> withCombo{kCombo, kButton};
    const std::vector<ToolbarItem> upright{kButton, kSeparator};
    const std::vector<ToolbarItem> flatUpright{kSeparator, kButton};
    struct Case {
        const std::vector<ToolbarItem>& items;
        ToolbarPosition position;
        int index;
        bool grip;
        ToolbarLook look;
        ScreenRect rect;
    };
    // The first item starts at 6, or at 11 behind a grip. Items count from 1, so 0 and 3 lie
    // outside the two buttons and give an empty rectangle.
    const Case cases[] = {
        {buttons, Top, 1, false, kClassicOld, {6, 3, 30, 25}},
        {buttons, Top, 2, false, kClassicOld, {29, 3, 53, 25}},  // shares the first one's border
        {buttons, Top, 2, false, kClassicNew, {30, 5, 54, 27}},
        {buttons, Bottom, 1, false, kFlatNew, {6, 6, 30, 28}},
        {buttons, Top, 1, true, kFlatNew, {11, 5, 35, 27}},
        {buttons, Floating, 2, false, kClassicNew, {30, 3, 54, 25}},
        {buttons, Top, 2, false, kLargeNew, {56, 5, 106, 40}},
        {withCombo, Top, 1, false, kClassicOld, {6, 5, 76, 23}},  // 18 high, centred on the buttons
        {withCombo, Top, 1, false, kClassicNew, {6, 5, 76, 27}},
        {withCombo, Top, 2, false, kClassicOld, {76, 3, 100, 25}},
        {upright, Left, 1, false, kClassicOld, {4, 6, 28, 28}},
        {upright, Left, 2, false, kClassicOld, {4, 28, 9, 33}},
        {flatUpright, Left, 1, true, kFlatNew, {5, 11, 31, 19}},  // a flat separator spans the dock
        {flatUpright, Right, 2, true, kFlatNew, {5, 19, 29, 41}},
        {buttons, Top, 0, false, kClassicOld, {}},
        {buttons, Top, 3, false, kClassicOld, {}},
    };
    for (const auto& [items, position, index, grip, look, expected] : cases) {
        const ScreenRect got = itemRect(items, position, index, grip, look);
        EXPECT_EQ(got, expected) << static_cast<int>(position) << " item " << index << ": " << got.left << ","
                                 << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(ToolbarGeometry, BandsFollowTheButtonSizeAndTheLook) {
    // In the new look the band is the button and 10 pixels more: 22 gives 32 and 35 gives 45 in
    // height, 24 gives 34 and 50 gives 60 in width.
    EXPECT_EQ(bandHeight(kClassicOld), 30);
    EXPECT_EQ(bandHeight(kClassicNew), 32);
    EXPECT_EQ(bandHeight({.newLook = false, .largeButtons = true}), 43);
    EXPECT_EQ(bandHeight(kLargeNew), 45);
    EXPECT_EQ(bandWidth(kClassicNew), 34);
    EXPECT_EQ(bandWidth(kLargeNew), 60);
}

}  // namespace
}  // namespace pardo
