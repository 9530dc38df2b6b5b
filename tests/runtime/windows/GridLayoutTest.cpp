#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/widgets/attributes/GridRecord.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// A grid (field 1) whose two columns stand in its rows pane with a gap between them, and a heading label in its
// header above the second column.
const std::string kSheet = R"(library variables
    Library variable stock (List) = ""
    Library variable code (Character 10) = ""
    Library variable qty (Long integer) = 0
class 2 Sheet
    item 12 20 20 100 240 data stock
    item 0 20 10 20 60 data code in 1
    item 0 20 120 20 60 data qty in 1
    item 16 2 120 14 60 in 1
        Qty
class 5 Start
    method 1 1
        Open window {Sheet}
)";

class GridLayouts : public WindowTestbed {
protected:
    GridLayouts() {
        openLibrary(kSheet);
        storePanes();
        fillStock();
        runMethod("Start", 1);
        desk.run();
    }

    /// The grid's header and its rows are kHeader and kRow high, with a split line down it at kSplit.
    void storePanes() {
        const auto sheet = library->findClass("Sheet", {});
        ASSERT_TRUE(sheet);
        ItemList items(*library, sheet->number, false);
        ASSERT_TRUE(items.selectItem(kGrid));
        std::vector<uint8_t> record(kRecordSize, 0);
        const uint16_t boundaries[] = {kHeader, kHeader + kRow, kHeader + kRow};
        for (size_t i = 0; i < std::size(boundaries); ++i)
            storeBig<uint16_t>(MutableBytes(record), kFirstBoundary + 2 * i, boundaries[i]);
        GridLayout layout(record);
        ASSERT_TRUE(layout.addLine(kVerticalLines, kSplit, false));
        writeGridLayout(items, layout);
    }
    void fillStock() {
        const auto start = library->findClass("Start", {.includeOrdinary = true, .includeAll = true});
        ASSERT_TRUE(start);
        const ItemScope scope = MethodScope(library, start->number, 0).itemScope();
        const auto stock = itemNames().findItemByName(scope, "stock", {});
        const auto code = itemNames().findItemByName(scope, "code", {});
        const auto qty = itemNames().findItemByName(scope, "qty", {});
        ASSERT_TRUE(stock && code && qty);
        ListValue& list = itemValuePointer(*stock, true)->getList();
        list.defineColumn(1, *code, {DataType::Character, 0, 10});
        list.defineColumn(2, *qty, {DataType::Integer, 0, 0});
        const std::pair<const char*, int> rows[] = {{"A1", 7}, {"B2", 8}, {"C3", 9}};
        int32_t row = 0;
        for (const auto& [text, count] : rows) {
            ++row;
            ASSERT_EQ(list.setCellGrowing(row, 1, Value::ofText(text)), ErrorCode::None);
            ASSERT_EQ(list.setCellGrowing(row, 2, Value::ofInt(count)), ErrorCode::None);
        }
    }
    GridField& grid() {
        auto* field = dynamic_cast<GridField*>(top().findField(kGrid));
        EXPECT_TRUE(field);
        return *field;
    }
    /// Where the window shows the grid's top left corner on the desk's image.
    ScreenPoint gridOrigin() {
        const ScreenRect client = windowManager().clientRect(top().nativeWindow()->handle());
        const ScreenPoint origin = windowManager().mainClientOrigin();
        const ScreenRect r = grid().visibleRect();
        return {origin.x + client.left + r.left, origin.y + client.top + r.top};
    }
    /// The colour that the window shows at a point from the grid's top left corner.
    Rgb shownAt(int x, int y) {
        const ScreenPoint at = gridOrigin();
        return desk.grab().pixel(at.x + x, at.y + y) & kRgbMask;
    }
    /// The pixels of text ink that the window shows between the grid's points `from` and `to`.
    int inkWithin(ScreenPoint from, ScreenPoint to) {
        const ScreenPoint at = gridOrigin();
        const auto& image = desk.grab();
        const auto dark = [](Rgb rgb) {
            return (rgb & 0xFF) < kInkLimit && ((rgb >> 8) & 0xFF) < kInkLimit && ((rgb >> 16) & 0xFF) < kInkLimit;
        };
        int ink = 0;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x) ink += dark(image.pixel(at.x + x, at.y + y) & kRgbMask) ? 1 : 0;
        return ink;
    }
    /// Row n's band of the rows pane, between its top and bottom pixels.
    static int rowTop(int32_t row) { return kHeader + (row - 1) * kRow + 1; }
    static int rowBottom(int32_t row) { return kHeader + row * kRow - 1; }
    void clickAt(int x, int y) {
        const ScreenRect client = windowManager().clientRect(top().nativeWindow()->handle());
        const ScreenRect r = grid().visibleRect();
        desk.click({client.left + r.left + x, client.top + r.top + y});
        desk.run();
    }
    int32_t currentLine() { return grid().list() ? grid().list()->currentLine() : 0; }

    static constexpr int32_t kGrid = 1;
    static constexpr uint16_t kHeader = 20, kRow = 20;
    static constexpr int16_t kSplit = 100;
    static constexpr int kVerticalLines = 1;
    static constexpr size_t kRecordSize = 40, kFirstBoundary = 30;
    static constexpr Rgb kRgbMask = 0xFFFFFF, kWhite = 0xFFFFFF;
    /// Text is drawn in black: a pixel darker than this in every channel is ink.
    static constexpr Rgb kInkLimit = 0x60;
    // Where the columns' cells lie from the grid's left: the code's, the gap after it, the quantity's.
    static constexpr int kCodeLeft = 10, kCodeRight = 70, kQtyLeft = 120, kQtyRight = 180;
};

TEST_F(GridLayouts, TheHeaderShowsItsHeadingAndEachRowItsCellsAtTheColumnsLefts) {
    // The heading stands in the header above its column, and the window does not draw it at its own place.
    EXPECT_GT(inkWithin({kQtyLeft, 2}, {kQtyRight, kHeader - 2}), 0);
    EXPECT_EQ(inkWithin({kCodeLeft, 1}, {kCodeRight, kHeader - 2}), 0) << "a row drawn from the grid's top";
    EXPECT_EQ(inkWithin({kQtyLeft - 20, 2 - 20}, {kQtyRight - 20, 16 - 20}), 0) << "the heading at its item's place";
    for (int32_t row = 1; row <= 3; ++row) {
        EXPECT_GT(inkWithin({kCodeLeft, rowTop(row)}, {kCodeRight, rowBottom(row)}), 0) << row;
        EXPECT_GT(inkWithin({kQtyLeft, rowTop(row)}, {kQtyRight, rowBottom(row)}), 0) << row;
        // Nothing in the gap, where columns laid side by side would put the quantity.
        EXPECT_EQ(inkWithin({kCodeRight, rowTop(row)}, {kSplit - 1, rowBottom(row)}), 0) << row;
        EXPECT_NE(shownAt(kSplit, rowTop(row) + 5), kWhite) << "the split line in row " << row;
        EXPECT_EQ(shownAt(kSplit + 2, rowTop(row) + 5), kWhite) << row;
    }
    saveShot("grid-header-and-columns");
}

TEST_F(GridLayouts, AGridMadeAgainKeepsItsColumnsAndHeadings) {
    ASSERT_TRUE(top().recreateField(kGrid));
    desk.run();
    EXPECT_EQ(grid().columnCount(), 2u);
    EXPECT_GT(inkWithin({kQtyLeft, 2}, {kQtyRight, kHeader - 2}), 0);
    EXPECT_GT(inkWithin({kQtyLeft, rowTop(1)}, {kQtyRight, rowBottom(1)}), 0);
}

TEST_F(GridLayouts, AClickOnACellChoosesItsRowAndColumn) {
    const int middle = kRow / 2;
    clickAt(kQtyLeft + 10, kHeader + kRow + middle);
    EXPECT_EQ(currentLine(), 2);
    EXPECT_EQ(grid().editedColumn(), 1u);
    clickAt(kCodeLeft + 10, kHeader + 2 * kRow + middle);
    EXPECT_EQ(currentLine(), 3);
    EXPECT_EQ(grid().editedColumn(), 0u);
    // A click in the gap chooses the row and keeps the column; one on the header chooses no row.
    clickAt(kQtyLeft + 10, kHeader + middle);
    clickAt(kCodeRight + 10, kHeader + 2 * kRow + middle);
    EXPECT_EQ(currentLine(), 3);
    EXPECT_EQ(grid().editedColumn(), 1u);
    clickAt(kQtyLeft + 10, middle);
    EXPECT_EQ(currentLine(), 3);
    // What is typed goes into the chosen cell.
    typeText("12");
    tab();
    Value qty;
    grid().list()->getCellValue(3, 2, DataType::Character, kNoSubtype, qty);
    EXPECT_EQ(qty.toText().view(), "12");
}

}  // namespace
}  // namespace pardo
