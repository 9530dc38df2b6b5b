#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "runtime/design/layout/WindowLayoutView.h"

namespace pardo {
namespace {

/// One field and one label, with empty space around them.
constexpr const char* kOneField = R"(class 2 Form
    item 0 10 10 20 100
    item 16 50 200 15 60
        Name
)";

/// A double click by real presses in a window class's layout view.
class DoubleClicks : public layout_test::LayoutFixture {
protected:
    DoubleClicks() : LayoutFixture(kOneField, "Form", WindowLayoutView::kOpenCode) {}
    void doubleClick(int x, int y) {
        desk.clock.advance(1000);  // the first press starts a double click of its own
        for (int press = 0; press < 2; ++press) {
            desk.press(onDesk(x, y));
            desk.release(onDesk(x, y));
        }
        desk.run();
    }
};

TEST_F(DoubleClicks, OnEmptySpaceMakeAFieldExceptInAnEmbeddedView) {
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(items().foregroundCount(), 1);
    // The pointer's double click on empty space makes a field of the palette's type where it was, the size of a
    // click made 20 by 20, and the field is the current item that the properties window shows.
    doubleClick(200, 150);
    ASSERT_EQ(items().foregroundCount(), 2);
    EXPECT_EQ(placeOf(2), "200 150 20 20");
    EXPECT_EQ(shown->currentItem(), 2);
    EXPECT_TRUE(shown->propertiesShown());

    // On a field it makes that field current and adds nothing.
    doubleClick(50, 20);
    EXPECT_EQ(items().foregroundCount(), 2);
    EXPECT_EQ(shown->selectedItems(), std::vector<int>{1});
    EXPECT_EQ(shown->currentItem(), 1);

    // A view embedded in another window selects by the band there, as a single click does, and makes nothing.
    shown->setEmbedded(true);
    doubleClick(150, 80);
    EXPECT_EQ(items().foregroundCount(), 2) << "no field made";
    EXPECT_EQ(shown->selectedCount(), 0);
    EXPECT_EQ(shown->currentItem(), 0);
}

TEST_F(DoubleClicks, OnALabelOpenItsEditorWithAnyTool) {
    ASSERT_NE(shown, nullptr);
    constexpr int kLabel = 16385;
    // Tools whose first press makes nothing there: the pointer, the section tool of a window view, and the field
    // tool of an embedded view, which selects by the band.
    const struct {
        DesignTool tool;
        bool embedded;
    } cases[] = {{DesignTool::Pointer, false}, {DesignTool::Section, false}, {DesignTool::Field, true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.tool));
        shown->setTool(DesignTool::Pointer);
        click(150, 120);  // on empty space: closes the editor of the case before
        shown->setEmbedded(each.embedded);
        shown->setKeepTool(true);
        shown->setTool(each.tool);
        doubleClick(220, 57);
        EXPECT_EQ(shown->tool(), each.tool);
        EXPECT_EQ(shown->selectedItems(), std::vector<int>{kLabel});
        EXPECT_EQ(shown->currentItem(), kLabel);
        EXPECT_NE(shown->inPlaceEditor(), nullptr);
        EXPECT_EQ(items().foregroundCount(), 1) << "nothing made";
    }
}

}  // namespace
}  // namespace pardo
