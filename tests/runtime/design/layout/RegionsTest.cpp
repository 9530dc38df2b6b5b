#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo {
namespace {

using namespace layout_test;

/// Three fields, two side by side and one under the first, and a grid that already holds a column; all within the
/// window that a class without bounds is given.
constexpr const char* kGridSheet = R"(library variables
    Library variable customer (Character 30) = ""
    Library variable city (Character 30) = ""
    Library variable people (List) = ""
class 2 Sheet
    item 0 10 20 20 80 data customer
    item 0 10 120 20 80 data city
    item 0 40 20 20 80
    item 12 70 200 80 200 data people
    item 0 20 10 20 60 data customer in 4
)";

/// The items of the sheet.
enum SheetItem : int { kFirstField = 1, kSecondField, kUnderField, kSheetGrid, kGridColumn };
/// The row of the palette's field types that makes a grid.
constexpr int kGridTypeRow = 13;

class Regions : public LayoutFixture {
protected:
    Regions() : LayoutFixture(kGridSheet, "Sheet", WindowLayoutView::kOpenCode) {}

    /// The item's container, left, top, width and height as the class stores them.
    std::string storedOf(int item) {
        ItemList list = items();
        if (!list.selectItem(item)) return "none";
        using namespace item_column;
        return std::to_string(list.itemOrder()) + ": " + std::to_string(list.getItemColumn(kLeft)) + " " +
               std::to_string(list.getItemColumn(kTop)) + " " + std::to_string(list.getItemColumn(kWidth)) + " " +
               std::to_string(list.getItemColumn(kHeight));
    }
    /// Stores bytes as the grid's data, behind an empty text.
    void storeGridData(const std::vector<uint8_t>& bytes) {
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(kSheetGrid));
        const ItemList::ItemData old = list.getItemData();
        list.setItemData(old.kind, Bytes(bytes.data(), bytes.size()));
        shown->rebuildRegions();
    }
};

TEST_F(Regions, AGridsColumnShowsInsideItAndIsPickedThere) {
    const RegionEditor* region = shown->regionOf(kSheetGrid);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->rect, Rect16::of(200, 70, 400, 150));
    ASSERT_EQ(region->columns.size(), 1u);
    EXPECT_EQ(region->columns.front().item, kGridColumn);
    EXPECT_EQ(shown->regionOf(kFirstField), nullptr);
    // The column lies where the grid puts it, and a click there takes it rather than the grid.
    ItemList list(*shown);
    ASSERT_TRUE(list.selectItem(kGridColumn));
    EXPECT_EQ(list.itemRectangle(), Rect16::of(210, 90, 270, 110));
    EXPECT_EQ(shown->itemAt({220, 95}), kGridColumn);
    EXPECT_EQ(shown->itemAt({350, 140}), kSheetGrid);
    click(220, 95);
    EXPECT_EQ(shown->selectedItems(), std::vector<int>{kGridColumn});
    // Moving the grid takes its column along; the column keeps its place in the grid.
    drag({{350, 140}, {340, 135}, {330, 130}});
    EXPECT_EQ(storedOf(kSheetGrid), "0: 180 60 200 80");
    EXPECT_EQ(storedOf(kGridColumn), "4: 10 20 60 20");
    ASSERT_TRUE(list.selectItem(kGridColumn));
    EXPECT_EQ(list.itemRectangle(), Rect16::of(190, 80, 250, 100));
}

TEST_F(Regions, AFieldDraggedWhollyIntoAGridBecomesItsColumn) {
    drag({{30, 45}, {130, 70}, {230, 95}});  // by (200, 50): (220, 90)-(300, 110), inside the grid
    EXPECT_EQ(storedOf(kUnderField), "4: 20 20 80 20");
    EXPECT_TRUE(shown->regionOf(kSheetGrid)->holds(kUnderField));
    // One that only reaches into the grid stays on the layout.
    drag({{130, 15}, {160, 40}, {190, 65}});
    EXPECT_EQ(storedOf(kSecondField), "0: 180 60 80 20");
}

TEST_F(Regions, AGridLayoutThatItsDataDoesNotHoldGivesTheDefaultHeights) {
    const std::array<int16_t, 3> defaults = startingHeights(15, 0);
    EXPECT_EQ(shown->regionOf(kSheetGrid)->heights, defaults);
    // A record with heights 18, 40 and 70 behind an empty text.
    std::vector<uint8_t> good(4 + 40, 0);
    storeBig<uint16_t>(MutableBytes(good), 4 + 30, 18);
    storeBig<uint16_t>(MutableBytes(good), 4 + 32, 40);
    storeBig<uint16_t>(MutableBytes(good), 4 + 34, 70);
    storeGridData(good);
    EXPECT_EQ(shown->regionOf(kSheetGrid)->heights, (std::array<int16_t, 3>{18, 40, 70}));
    const std::vector<std::vector<uint8_t>> damaged = {
        {0, 0, 0, 0, 1, 2, 3},            // a record that stops before its heights
        {0, 0, 0x7F, 0xFF, 0, 0, 0, 0},   // a text longer than the data
        {0, 0, 0},                        // shorter than the text's length
        std::vector<uint8_t>(4 + 36, 0),  // heights, but no room for the tables that follow them
    };
    for (const std::vector<uint8_t>& bytes : damaged) {
        storeGridData(bytes);
        EXPECT_EQ(shown->regionOf(kSheetGrid)->heights, defaults) << bytes.size();
    }
}

TEST_F(Regions, TheLinesUnderTheHeaderAndTheFirstRowAreDraggedToTheirHeights) {
    // The grid at (200, 70) starts with its header 16 pixels high and its row below it to 32.
    ASSERT_EQ(shown->regionOf(kSheetGrid)->heights[0], 16);
    drag({{300, 86}, {300, 92}, {300, 96}});
    EXPECT_EQ(shown->regionOf(kSheetGrid)->heights[0], 26);
    EXPECT_EQ(shown->regionOf(kSheetGrid)->heights[1], 32);
    EXPECT_TRUE(shown->selectedItems().empty()) << "the grid is not dragged with its line";
    // The header stays above the row, and the row inside the grid.
    drag({{300, 96}, {300, 120}, {300, 140}});
    EXPECT_EQ(shown->regionOf(kSheetGrid)->heights[0], 31);
    drag({{300, 102}, {300, 140}, {300, 190}});
    EXPECT_EQ(shown->regionOf(kSheetGrid)->heights[1], 79);
    // The heights are the grid's stored layout: a new view reads them, and undo gives the last one back.
    ItemList grid = items();
    ASSERT_TRUE(grid.selectItem(kSheetGrid));
    EXPECT_EQ(regionHeights(grid, 15)[1], 79);
    editEvent(kUiUndo);
    EXPECT_EQ(shown->regionOf(kSheetGrid)->heights[1], 32);
    EXPECT_EQ(shown->regionOf(kSheetGrid)->heights[0], 31);
}

TEST_F(Regions, AnAreaMadeAGridTakesTheFieldsInsideItAndHeadsTheColumnsSideBySide) {
    chooseFieldType(kGridTypeRow);
    drag({{10, 5}, {100, 40}, {210, 68}});
    ItemList list = items();
    const int grid = shown->selectedItemNumber();
    ASSERT_TRUE(list.selectItem(grid));
    EXPECT_EQ(list.itemKind(), item_kind::kGrid);
    EXPECT_EQ(list.itemOrder(), 0);
    // A new grid starts with the options of grids, as one made by changing a field's type does.
    ItemDescriptor made;
    list.describeItem(made, false);
    for (const int option : {46, 47, 50}) EXPECT_TRUE(made.options.contains(option)) << option;
    EXPECT_EQ(list.getItemOptions()[1] & 0x23u, 0x03u);
    // The three fields stand below a header one line of the view's font high (17 pixels in the 12 points of the
    // library's window fonts, and 1), left edges from the leftmost column.
    EXPECT_EQ(storedOf(kFirstField), std::to_string(grid) + ": 0 18 80 20");
    EXPECT_EQ(storedOf(kSecondField), std::to_string(grid) + ": 100 18 80 20");
    EXPECT_EQ(storedOf(kUnderField), std::to_string(grid) + ": 0 48 80 20");
    EXPECT_TRUE(shown->regionOf(grid)->holds(kUnderField));
    // Two headings, one over each column that stands beside the one before; the column under the first has none.
    std::vector<std::string> headings;
    for (ItemList all = items(); all.nextItem(false);)
        if (all.isKind16() && all.itemOrder() == grid) {
            using namespace item_column;
            headings.push_back(std::string(all.itemDisplayText(ItemList::DisplayMode::Parameter).view()) + " at " +
                               std::to_string(all.getItemColumn(kLeft)) + "," +
                               std::to_string(all.getItemColumn(kTop)));
        }
    EXPECT_EQ(headings, (std::vector<std::string>{"customer at 0,0", "city at 100,0"}));
    EXPECT_EQ(shown->regionOf(grid)->heights, (std::array<int16_t, 3>{18, 36, 68}));
    desk.run();
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/window-grid.png");
    // The grid already there keeps its own column.
    EXPECT_EQ(storedOf(kGridColumn), "4: 10 20 60 20");
}

TEST_F(Regions, AGridMadeWhileTheViewHasALargeFontHasAHeaderALineOfItHigh) {
    constexpr int kSizeCommands = 4430, kPoints = 24;
    shown->runCommand(kSizeCommands + kPoints);
    chooseFieldType(kGridTypeRow);
    drag({{10, 5}, {100, 40}, {210, 68}});
    const int grid = shown->selectedItemNumber();
    ASSERT_NE(shown->regionOf(grid), nullptr);
    const int lineHeight = shown->viewLineHeight();
    EXPECT_GT(lineHeight, 30);
    EXPECT_EQ(shown->regionOf(grid)->heights[0], lineHeight + 1);
    EXPECT_EQ(storedOf(kFirstField), std::to_string(grid) + ": 0 " + std::to_string(lineHeight + 1) + " 80 20");
}

TEST_F(Regions, ACopiedGridTakesItsColumnsAlongAndThePasteHoldsThemInTheNewGrid) {
    click(350, 140);
    editEvent(kUiCopy);
    click(300, 20);  // the paste goes here
    editEvent(kUiPaste);
    ItemList list = items();
    ASSERT_EQ(list.foregroundCount(), 7);
    constexpr int kPastedGrid = 6, kPastedColumn = 7;
    EXPECT_EQ(storedOf(kPastedGrid), "0: 300 20 200 80");
    EXPECT_EQ(storedOf(kPastedColumn), "6: 10 20 60 20");
    EXPECT_TRUE(shown->regionOf(kPastedGrid)->holds(kPastedColumn));
    EXPECT_EQ(shown->selectedItems(), std::vector<int>{kPastedGrid});
    EXPECT_EQ(storedOf(kGridColumn), "4: 10 20 60 20") << "the first grid keeps its own";

    // A Control drag copies the grid with its column in the same way.
    click(350, 140);
    drag({{350, 140}, {330, 140}, {300, 140}}, kVirtualControl);
    EXPECT_EQ(items().foregroundCount(), 9);
    EXPECT_EQ(storedOf(8), "0: 150 70 200 80");
    EXPECT_EQ(storedOf(9), "8: 10 20 60 20");
}

TEST_F(Regions, AColumnCopiedWithoutItsGridIsPastedOnTheLayout) {
    click(220, 95);
    editEvent(kUiCopy);
    click(300, 20);
    editEvent(kUiPaste);
    EXPECT_EQ(storedOf(6), "0: 300 20 60 20");
}

}  // namespace
}  // namespace pardo
