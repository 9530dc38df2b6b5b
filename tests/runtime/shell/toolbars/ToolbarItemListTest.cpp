/*
 * Checks a toolbar item's defaults and the list that stores such items, by writing items in and
 * reading them back. The list counts its places from 1 and keeps one saved state, which
 * swapWithSaved() exchanges with the present one. The helpers build named items and read the names
 * back in order, so that one comparison shows a wrong order.
 */
#include "runtime/shell/toolbars/ToolbarItemList.h"

#include <gtest/gtest.h>

namespace pardo {
namespace {

// The names are copied into strings, so the result stays valid when the list changes afterwards.
std::vector<std::string> namesOf(ToolbarItemList& list) {
    std::vector<std::string> names;
    for (const ToolbarItem& item : list.items()) names.emplace_back(item.name.view());
    return names;
}

ToolbarItem named(ToolbarItemKind kind, std::string_view name) {
    ToolbarItem item(kind, 7);
    item.name = name;
    return item;
}

TEST(ToolbarItem, TheKindSetsItsWidth) {
    const ToolbarItem fresh;
    EXPECT_EQ(fresh.kind, ToolbarItemKind::Separator);
    EXPECT_EQ(fresh.width, 5);
    EXPECT_EQ(ToolbarItem(ToolbarItemKind::RadioButton, 3).width, 24);
    ToolbarItem item(ToolbarItemKind::ComboBox, 0);
    EXPECT_EQ(item.width, 70);
    // A value that is no known kind leaves the width as it was, here the combo box's 70.
    item.setKind(static_cast<ToolbarItemKind>(9));
    EXPECT_EQ(item.width, 70);
}

TEST(ToolbarItemList, ItemsKeepEveryColumnThroughTheList) {
    ToolbarItemList list;
    ToolbarItem item(ToolbarItemKind::CheckButton, 12);
    item.name = "bold";
    item.text = "Bold";
    item.listName = "";
    item.setFlag(ToolbarItemFlag::Checked, true);
    item.setFlag(ToolbarItemFlag::Disabled, true);
    // Set after the kind, this replaces the 24 that a button starts with.
    item.width = 30;
    item.action = "Editor/5";
    item.tooltip = "Bold text";
    list.insertItem(1, item);
    ToolbarItem read;
    ASSERT_TRUE(list.getItem(1, read));
    EXPECT_EQ(read.kind, ToolbarItemKind::CheckButton);
    EXPECT_EQ(read.icon, 12);
    EXPECT_EQ(read.name.view(), "bold");
    EXPECT_EQ(read.text.view(), "Bold");
    EXPECT_TRUE(read.flag(ToolbarItemFlag::Checked));
    EXPECT_TRUE(read.flag(ToolbarItemFlag::Disabled));
    EXPECT_FALSE(read.flag(ToolbarItemFlag::Selected));
    EXPECT_EQ(read.width, 30);
    EXPECT_EQ(read.action.view(), "Editor/5");
    EXPECT_EQ(read.tooltip.view(), "Bold text");
    EXPECT_FALSE(list.getItem(2, read));
}

TEST(ToolbarItemList, EveryChangeCanBeUndoneOnce) {
    ToolbarItemList list;
    list.insertItem(1, named(ToolbarItemKind::PushButton, "a"));
    list.insertItem(9, named(ToolbarItemKind::PushButton, "c"));  // out of range appends
    list.insertItem(2, named(ToolbarItemKind::PushButton, "b"));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"a", "b", "c"}));
    list.swapItems(1, 3);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"c", "b", "a"}));
    list.swapWithSaved();
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"a", "b", "c"}));
    // Deleting saves the list as it stands now, so the next swap brings back a, b, c and not the
    // c, b, a of the earlier swap.
    list.deleteItem(2);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"a", "c"}));
    list.swapWithSaved();
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"a", "b", "c"}));

    list.setWidth(1, 40);
    ToolbarItem item;
    ASSERT_TRUE(list.getItem(1, item));
    EXPECT_EQ(item.width, 40);
    // With -1 the item goes back to the width of its kind, 24 for a push button.
    list.setWidth(1, -1);
    ASSERT_TRUE(list.getItem(1, item));
    EXPECT_EQ(item.width, 24);
}

}  // namespace
}  // namespace pardo
