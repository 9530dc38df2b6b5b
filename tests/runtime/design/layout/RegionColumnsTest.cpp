#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "LayoutFixture.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/foundation/system/Cursor.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

using namespace layout_test;

/// A grid at (200, 70), 200 wide and 80 high, holding a headed column and a second one beside it.
constexpr const char* kPriceGrid = R"(library variables
    Library variable article (Character 30) = ""
    Library variable price (Number 2 dp) = 0
    Library variable rows (List) = ""
class 2 Prices
    item 12 70 200 80 200 data rows
    item 0 20 10 20 60 data article in 1
    item 0 20 100 20 60 data price in 1
    item 16 0 10 15 60 in 1
        Article
)";

enum PriceItem : int { kGrid = 1, kArticle, kPrice };

class RegionColumns : public LayoutFixture {
protected:
    RegionColumns() : LayoutFixture(kPriceGrid, "Prices", WindowLayoutView::kOpenCode) {}

    int heading() {
        ItemList list = items();
        while (list.nextItem(false))
            if (list.isKind16()) return list.currentItem();
        return 0;
    }
};

TEST_F(RegionColumns, AColumnMovesSidewaysInsideItsGridWithItsHeading) {
    // The article's column stands at (210, 90)-(270, 110): dragged down and right, it moves across only.
    drag({{230, 95}, {245, 120}, {260, 130}});
    EXPECT_EQ(shown->selectedItems(), std::vector<int>{kArticle});
    EXPECT_EQ(placeOf(kArticle), "40 20 60 20");
    EXPECT_EQ(placeOf(heading()), "40 0 60 15") << "its heading goes with it";
    EXPECT_EQ(placeOf(kGrid), "200 70 200 80") << "the grid stays";
    // The price's column stops at the grid's right edge.
    drag({{320, 95}, {380, 95}, {420, 95}});
    EXPECT_EQ(placeOf(kPrice), "140 20 60 20");
    editEvent(kUiUndo);
    EXPECT_EQ(placeOf(kPrice), "100 20 60 20");
    EXPECT_EQ(placeOf(kArticle), "40 20 60 20");
}

TEST_F(RegionColumns, AColumnsRightEdgeSetsItsWidthAndItsHeadingsToo) {
    // The edge of the article's column, at x 270, below the line under the first row at y 102.
    shown->setCursorAt(shown->clientPoint({270, 95}));
    EXPECT_EQ(currentCursorShape(), static_cast<CursorShape>(18)) << "the cursor across";
    shown->setCursorAt(shown->clientPoint({270, 102}));
    EXPECT_EQ(currentCursorShape(), static_cast<CursorShape>(17)) << "the cursor up and down, on the row's line";
    drag({{270, 95}, {280, 95}, {290, 99}});
    EXPECT_EQ(placeOf(kArticle), "10 20 80 20");
    EXPECT_EQ(placeOf(heading()), "10 0 80 15");
    EXPECT_EQ(placeOf(kPrice), "100 20 60 20");
    // A column keeps a little width however far left its edge goes.
    drag({{290, 95}, {250, 95}, {100, 95}});
    EXPECT_EQ(placeOf(kArticle), "10 20 4 20");
    editEvent(kUiUndo);
    EXPECT_EQ(placeOf(kArticle), "10 20 80 20");
    // A press beside the edge inside the column moves it instead.
    drag({{260, 95}, {265, 95}, {270, 95}});
    EXPECT_EQ(placeOf(kArticle), "20 20 80 20");
}

TEST_F(RegionColumns, ArrowsMoveASelectedColumnSidewaysAndControlArrowsSetItsWidth) {
    click(230, 95);
    ASSERT_EQ(shown->selectedItems(), std::vector<int>{kArticle});
    tapKey(kVirtualRight);
    EXPECT_EQ(placeOf(kArticle), "11 20 60 20");
    EXPECT_EQ(placeOf(heading()), "11 0 60 15");
    tapKey(kVirtualDown);
    EXPECT_EQ(placeOf(kArticle), "11 20 60 20") << "a column keeps to its row";
    tapKey(kVirtualRight, kVirtualControl);
    EXPECT_EQ(placeOf(kArticle), "11 20 61 20");
    editEvent(kUiUndo);
    EXPECT_EQ(placeOf(kArticle), "11 20 60 20");
}

TEST_F(RegionColumns, ALockedColumnStaysWhereItIs) {
    constexpr int kLockCommand = 42;
    click(230, 95);
    ASSERT_EQ(shown->selectedItems(), std::vector<int>{kArticle});
    shown->runCommand(WindowLayoutView::kCommandBase + kLockCommand);
    tapKey(kVirtualRight);
    tapKey(kVirtualRight, kVirtualControl);
    drag({{230, 95}, {245, 95}, {260, 95}});
    EXPECT_EQ(placeOf(kArticle), "10 20 60 20");
    EXPECT_EQ(placeOf(heading()), "10 0 60 15");
}

/// The stockroom's window, with the classes before it in its text, which hold no method.
std::string stockroomWindow() {
    std::ifstream file(test::sourcePath("examples/stockroom/stockroom.txt"), std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();
    const size_t start = text.find("library variables\n");
    const size_t end = text.find("class 2 Receiving\n");
    return start == std::string::npos || end == std::string::npos ? std::string() : text.substr(start, end - start);
}

class StockroomGrid : public LayoutFixture {};

TEST_F(StockroomGrid, ShowsItsColumnsSideBySideBelowTheHeader) {
    const std::string text = stockroomWindow();
    ASSERT_FALSE(text.empty());
    open(text.c_str(), "Stock", WindowLayoutView::kOpenCode);
    ASSERT_NE(shown, nullptr);
    constexpr int kGridItem = 4, kCode = 5, kName = 6;
    // The columns keep their places from the grid's top left corner.
    ItemList list = items();
    const auto placed = [&](int item) {
        EXPECT_TRUE(list.selectItem(item)) << item;
        return list.itemRectangle();
    };
    const Rect16 grid = placed(kGridItem), code = placed(kCode), name = placed(kName);
    EXPECT_FALSE(code.intersects(name)) << "the code's column and the name's";
    for (const Rect16& column : {code, name}) {
        EXPECT_GE(column.top, 16) << "below the header, which is one line high";
        EXPECT_LE(column.right, grid.width());
    }
    // Where the code's column ends, the name's column shows its own frame, not the inside of a column over it.
    const ScreenPoint edge = onDesk(grid.left + code.right, grid.top + (code.top + code.bottom) / 2);
    EXPECT_NE(desk.grab().pixel(edge.x, edge.y) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace pardo
