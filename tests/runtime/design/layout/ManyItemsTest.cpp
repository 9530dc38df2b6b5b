#include <gtest/gtest.h>

#include <string>

#include "LayoutFixture.h"
#include "platform/desktop/Image.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/programs/pardolib/LibraryText.h"

namespace pardo {
namespace {

using namespace layout_test;

constexpr int kAcross = 20, kDown = 10;

/// A window of 200 small boxes in rows of 20, 10 pixels apart across and 8 down.
std::string boxesText() {
    std::string text = "class 2 Boxes\n";
    for (int row = 0; row < kDown; ++row)
        for (int column = 0; column < kAcross; ++column)
            text += "    item 20 " + std::to_string(10 + 8 * row) + " " + std::to_string(10 + 10 * column) + " 6 8\n";
    return text;
}

class ManyItems : public LayoutFixture {
protected:
    ManyItems() { open(text.c_str(), "Boxes", WindowLayoutView::kOpenCode); }

    std::string text = boxesText();
};

TEST_F(ManyItems, ADragOfTwoHundredItemsReleasedWhereItBeganLeavesTheRasterAsItWas) {
    ASSERT_NE(shown, nullptr);
    editEvent(kUiSelectAll);
    ASSERT_EQ(shown->selectedCount(), kAcross * kDown);
    desk.run();
    const Image before = desk.grab();
    const std::string stored = library_text::dump(library);
    // Out across the layout and back, by a path that crosses the boxes' own places.
    drag({{14, 13}, {90, 70}, {170, 20}, {14, 13}});
    EXPECT_TRUE(desk.grab() == before) << "the outlines are all taken away again";
    EXPECT_EQ(library_text::dump(library), stored) << "nothing moved";
    EXPECT_EQ(shown->selectedCount(), kAcross * kDown);
}

/// A window as full of fields as a class may be but one: two fields to copy, the others heaped in a corner.
std::string fullWindowText() {
    constexpr int kMostFields = 500;
    std::string text = "class 2 Full\n    item 0 10 10 20 100\n    item 0 40 10 20 100\n";
    for (int field = 3; field < kMostFields; ++field) text += "    item 0 300 300 8 6\n";
    return text;
}

class FullWindow : public LayoutFixture {
protected:
    FullWindow() { open(text.c_str(), "Full", WindowLayoutView::kOpenCode); }

    std::string text = fullWindowText();
};

TEST_F(FullWindow, ADragCopyThatTheClassCannotHoldWholeCopiesNothing) {
    ASSERT_NE(shown, nullptr);
    drag({{5, 5}, {115, 65}});
    ASSERT_EQ(shown->selectedItems(), (std::vector<int>{1, 2}));
    const std::string stored = library_text::dump(library);
    // The first copy would be the five hundredth field; the second has no room.
    drag({{20, 15}, {220, 15}}, kVirtualControl);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts.front(), "A window class can hold no more than 500 fields.");
    EXPECT_EQ(library_text::dump(library), stored) << "the copy made before the error is taken away";
    EXPECT_EQ(shown->selectedItems(), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace pardo
