/*
 * Checks the layout geometry functions by value, with no window, desk or library opened: each
 * result follows from the arguments written in the test. Most tests walk a table of cases or
 * compare a few calls, and rectangles are compared through their text, so a failure prints the
 * coordinates. The rules run from snapping and constraining a dragged rectangle, through aligning,
 * banding and floating items, to the line table, unit conversions, rulers and renumbering.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/design/layout/LayoutGeometry.h"

namespace pardo::layout {
namespace {

// Takes the four edges, not a size. The edges may be given reversed, which several cases use for
// lines and bands drawn backwards.
Rect16 r(int left, int top, int right, int bottom) {
    return Rect16::of(left, top, right, bottom);
}

std::string text(const Rect16& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

TEST(LayoutSnapping, CornersSnapOnePixelInsideTheGridAndRightEdgesOneFurther) {
    // The corner names which edges may change. In the last case the right edge 27 less 1 is 26,
    // which leaves 6, rounds up to 30 and stands at 32; the top 5 less 1 is 4, which rounds down
    // to 0 and stands at 1. Left and bottom stay. A whole move keeps the size: 16 goes to 11, so
    // 40 goes to 35.
    const Grid grid{.x = 10, .y = 10};
    struct Case {
        Rect16 rect;
        bool line;
        Corner corner;
        Rect16 snapped;
    };
    const Case cases[] = {
        {r(16, 16, 40, 40), false, Corner::TopLeft, r(11, 11, 40, 40)},  // 15 leaves 5: not above half
        {r(17, 17, 40, 40), false, Corner::TopLeft, r(21, 21, 40, 40)},  // 16 leaves 6: up
        {r(0, 0, 17, 17), false, Corner::BottomRight, r(0, 0, 22, 22)},  // a rectangle's edge one further
        {r(0, 0, 17, 17), true, Corner::BottomRight, r(0, 0, 21, 21)},   // a line's end is a point
        {r(16, 16, 40, 40), false, Corner::Whole, r(11, 11, 35, 35)},    // moved whole by its top left
        {r(5, 5, 27, 33), false, Corner::TopRight, r(5, 1, 32, 33)},
    };
    for (const auto& [rect, line, corner, snapped] : cases)
        EXPECT_EQ(text(snapToGrid(rect, line, corner, grid)), text(snapped)) << text(rect);
}

TEST(LayoutSnapping, ReportsSnapAcrossInThousandthsAndDownToTheNearestLine) {
    // Lines of 15 pixels; a grid of 250 thousandths is 24 pixels at 96 per inch.
    const Grid grid{
        .x = 250, .report = true, .lines = {[](int line) { return line * 15; }, [](int y) { return y / 15; }}};
    // Across, 29 is nearer to 24 than to 48, so the left edge stands at 25. Down, top 20 is
    // nearest the line at 15 and stands at 16, while 28 below is nearest the line at 30 and stands
    // at 31.
    EXPECT_EQ(text(snapToGrid(r(30, 20, 60, 40), false, Corner::TopLeft, grid)), text(r(25, 16, 60, 40)));
    EXPECT_EQ(text(snapToGrid(r(30, 28, 60, 40), false, Corner::TopLeft, grid)), text(r(25, 31, 60, 40)));
}

TEST(LayoutConstraining, RectanglesBecomeSquaresAndLinesRunAlongAnAxisOrTheDiagonal) {
    struct Case {
        Rect16 rect;
        bool line;
        Rect16 constrained;
    };
    // The longer side decides. A line whose shorter side is under half the longer one is laid flat
    // on the axis, otherwise both sides become equal: 20 is not under half of 30, so the line ends
    // at 30, 30.
    const Case cases[] = {
        {r(0, 0, 30, 10), false, r(0, 0, 30, 30)},
        {r(0, 0, 30, 10), true, r(0, 0, 30, 0)},       // 10 is less than half of 30
        {r(0, 0, 30, 20), true, r(0, 0, 30, 30)},      // diagonal
        {r(0, 0, 5, 40), true, r(0, 0, 0, 40)},        // vertical
        {r(50, 50, 20, 60), true, r(50, 50, 20, 50)},  // right to left keeps its direction
    };
    for (const auto& [rect, line, constrained] : cases)
        EXPECT_EQ(text(constrainRect(rect, line, Corner::BottomRight)), text(constrained)) << text(rect);
    // With the top left corner dragged, the bottom right one stays fixed, so the square of 30
    // grows upwards: 10 - 30 gives the top -20.
    EXPECT_EQ(text(constrainRect(r(0, 0, 30, 10), false, Corner::TopLeft)), text(r(0, -20, 30, 10)));
}

TEST(LayoutAlignment, ItemsLineUpWithTheSelectionsEdgesOrCentre) {
    // The arguments are the item's start and end, then the selection's, and the result is the
    // distance to move: 10 - 30 is -20, and for the ends 100 - 50 is 50.
    EXPECT_EQ(alignDelta(Align::Start, 30, 50, 10, 100), -20);
    EXPECT_EQ(alignDelta(Align::End, 30, 50, 10, 100), 50);
    EXPECT_EQ(alignDelta(Align::Centre, 30, 50, 10, 100), 15);  // centre 55, the item's 40
    EXPECT_EQ(alignDelta(Align::Centre, 10, 100, 10, 100), 0);  // a single item stays
    EXPECT_EQ(alignDelta(Align::None, 30, 50, 10, 100), 0);
}

TEST(LayoutBands, TakeWhatLiesWhollyInsideAndLinesByBothEnds) {
    // The band's own edges count as inside, so an item exactly as large as the band is taken.
    const Rect16 band = r(10, 10, 100, 100);
    EXPECT_TRUE(bandTakes(band, r(10, 10, 100, 100)));
    EXPECT_FALSE(bandTakes(band, r(5, 20, 50, 50)));                 // only touches
    EXPECT_TRUE(bandTakes(r(100, 100, 10, 10), r(20, 20, 30, 30)));  // drawn backwards
    EXPECT_TRUE(bandTakes(band, r(90, 20, 20, 90)));                 // a line from right to left
    EXPECT_FALSE(bandTakes(band, r(20, 20, 120, 30)));
}

TEST(LayoutFloating, ItemsFollowTheWindowsEdgesAsTheirFlagsSay) {
    using namespace float_flag;
    struct Case {
        uint8_t flags;
        int dx, dy;
        Rect16 floated;
    };
    // The item is 40 wide and 10 high. Stretching shifts the far edge alone, moving shifts both
    // edges, and the two axes are handled apart, so one flag for each can be combined. Narrowing
    // by 60 stops where right meets left, at 10.
    const Rect16 item = r(10, 10, 50, 20);
    const Case cases[] = {
        {kStretchRight, 15, 0, r(10, 10, 65, 20)},
        {kStretchRight, -60, 0, r(10, 10, 10, 20)},  // never below zero width
        {kMoveRight, 10, 0, r(20, 10, 60, 20)},
        {kStretchDown, 0, 5, r(10, 10, 50, 25)},
        {kMoveDown, 0, 5, r(10, 15, 50, 25)},
        {kStretchRight | kMoveDown, 5, 5, r(10, 15, 55, 25)},
        {0, 5, 5, item},
    };
    for (const auto& [flags, dx, dy, floated] : cases)
        EXPECT_EQ(text(floatedRect(item, flags, dx, dy)), text(floated)) << int(flags) << " " << dx << " " << dy;
    // A line drawn from right to left stretches at its start.
    EXPECT_EQ(text(floatedRect(r(50, 10, 10, 10), kStretchRight, 5, 0)), text(r(55, 10, 10, 10)));
}

TEST(LayoutLineTable, LinesStackByTheirHeightsAndAPixelFindsItsLine) {
    std::array<int, LineTable::kLines> heights{};
    heights.fill(16);
    heights[2] = 14;  // a section line
    heights[3] = 0;   // a thin one
    LineTable table;
    table.build(heights);
    EXPECT_EQ(table.top(0), 0);
    EXPECT_EQ(table.top(3), 46);
    EXPECT_EQ(table.top(4), 46);
    // One past the last line gives the bottom of the table. Line numbers and pixels out of range
    // are held to the nearest end.
    EXPECT_EQ(table.top(240), 16 * 238 + 14);
    EXPECT_EQ(table.top(-5), 0);
    EXPECT_EQ(table.top(300), table.top(240));
    struct Case {
        int y, line;
    };
    for (const auto& [y, line] :
         {Case{0, 0}, Case{15, 0}, Case{16, 1}, Case{45, 2}, Case{46, 4}, Case{-3, 0}, Case{100000, 239}})
        EXPECT_EQ(table.at(y), line) << y;
    // A point is a 72nd of an inch: 12 * 96 / 72 is 16, and 10 * 96 / 72 is 13.3, rounded to 13.
    EXPECT_EQ(lineHeightForPoints(12, 96), 16);
    EXPECT_EQ(lineHeightForPoints(10, 96), 13);
}

TEST(LayoutUnits, ThousandthsAndPixelsRoundAlike) {
    EXPECT_EQ(pixelsToThousandths(96, 96), 1000);
    EXPECT_EQ(pixelsToThousandths(1, 96), 10);
    EXPECT_EQ(thousandthsToPixels(250, 96), 24);
    EXPECT_EQ(thousandthsToPixels(30000, 96), 2880);
    // Down a report a distance goes through whole points: 16 pixels are 12 points, 1 pixel rounds to 1 point.
    EXPECT_EQ(pixelsDownToThousandths(16, 96), 167);
    EXPECT_EQ(pixelsDownToThousandths(1, 96), 14);
    // 5000 pixels are 3750 points, about 52083 thousandths, so the result is held at 30000.
    EXPECT_EQ(pixelsDownToThousandths(5000, 96), 30000);
    // The frame lies one pixel outside the 200 by 100 window, and the size box is 4 pixels square
    // from its bottom right corner.
    const ClassFrame frame = classFrameRects(200, 100);
    EXPECT_EQ(text(frame.frame), text(r(-1, -1, 201, 101)));
    EXPECT_EQ(text(frame.sizeBox), text(r(200, 100, 204, 104)));
}

TEST(LayoutRulers, MarkEighthsOfAnInchOrMillimetresWithLongerUnits) {
    const std::vector<RulerTick> inches = rulerTicks(0, 96, false, 96);
    // Both ends of the range are included: eighths stand 12 pixels apart, so 0 to 96 holds nine
    // marks. A mark has its place, its length and the number of whole units, which is 1 at the
    // full inch.
    ASSERT_EQ(inches.size(), 9u);
    EXPECT_EQ(inches[0], (RulerTick{0, 10, 0}));
    EXPECT_EQ(inches[1], (RulerTick{12, 3, 0}));
    EXPECT_EQ(inches[2], (RulerTick{24, 5, 0})) << "a quarter";
    EXPECT_EQ(inches[4], (RulerTick{48, 7, 0})) << "a half";
    EXPECT_EQ(inches[8], (RulerTick{96, 10, 1}));
    // A scrolled ruler starts at the first mark in view; a centimetre is 38 pixels, rounded from 37.8.
    const std::vector<RulerTick> metric = rulerTicks(30, 40, true, 96);
    ASSERT_FALSE(metric.empty());
    // Eight millimetres are 30.2 pixels, so the mark at the very start of the range is kept.
    EXPECT_EQ(metric.front().at, 30);
    EXPECT_EQ(metric.back(), (RulerTick{38, 10, 1}));
    EXPECT_EQ(rulerTicks(0, 20, true, 96)[5], (RulerTick{19, 7, 0})) << "half a centimetre";
}

TEST(Renumbering, ReadsRowsWithin8PixelsAndColumnsWithin32) {
    // Tops 6 apart share a row, 10 apart do not; the row then reads from the left.
    const std::vector<PlacedItem> rows = {{1, 200, 16}, {2, 10, 10}, {3, 100, 30}};
    // Item 3 lies left of item 1 but 14 pixels below it, so it starts another row.
    EXPECT_EQ(readingOrder(rows, true), (std::vector<int>{2, 1, 3}));
    const std::vector<PlacedItem> apart = {{1, 200, 20}, {2, 10, 10}};
    EXPECT_EQ(readingOrder(apart, true), (std::vector<int>{2, 1}));
    const std::vector<PlacedItem> columns = {{1, 40, 50}, {2, 10, 90}, {3, 80, 5}};
    // Lefts 40 and 10 are 30 apart and share a column, read from the top: 50 comes before 90. Item
    // 3 at 80 starts the next column although it is the highest.
    EXPECT_EQ(readingOrder(columns, false), (std::vector<int>{1, 2, 3}));
}

TEST(Renumbering, TheChosenTakeTheNumbersFromTheStartAndTheOthersKeepTheirOrder) {
    // The result lists old numbers in their new order, so its first entry becomes number 1.
    EXPECT_EQ(renumberedOrder(10, {4, 7}, 1), (std::vector<int>{4, 7, 1, 2, 3, 5, 6, 8, 9, 10}));
    EXPECT_EQ(renumberedOrder(10, {4, 7}, 9), (std::vector<int>{1, 2, 3, 5, 6, 8, 9, 10, 4, 7}));
    // The chosen keep the order they are given in, 5 before 1. One unchosen item, 2, fills the
    // place before the start.
    EXPECT_EQ(renumberedOrder(5, {5, 1}, 2), (std::vector<int>{2, 5, 1, 3, 4}));
}

}  // namespace
}  // namespace pardo::layout
