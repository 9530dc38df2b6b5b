#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/desktop/drawing/Geometry.h"

/// The geometry of the layout views as pure functions of rectangles, grid settings and report lines: snapping,
/// constraining, moving corners, band takes, alignment and the frame of the designed window. Rectangles are in view
/// pixels (left, top, right, bottom).
namespace pardo::layout {

/// The corners that resizing and snapping name; kWhole moves the whole rectangle by its top left corner.
enum class Corner : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3, Whole = 4 };

/// Where a report view's lines lie, for snapping down the page. Window views have none.
struct ReportLines {
    std::function<int(int line)> top;  ///< the pixel y of a line's top
    std::function<int(int y)> at;      ///< the line at a pixel y
};

/// The grid of a view. Window views step in pixels both ways; report views step across in thousandths of an inch and
/// down by report lines.
struct Grid {
    int x = 16;
    int y = 16;
    bool report = false;
    int pixelsPerInch = 96;
    ReportLines lines;
};

/// The desktop's logical resolution, the same across and down.
constexpr int kPixelsPerInch = 96;

/// The last report line that an item may start on, and the line table's length.
constexpr int kLastItemLine = 238;
constexpr int kLastLine = 239;

/// Rounds to the nearest multiple of the step; a remainder of exactly half rounds down.
int snapValue(int value, int step);
/// Snaps one corner to the grid (each coordinate taken one pixel in, snapped and put back; a right or bottom edge
/// of a rectangle one pixel further), or with Corner::Whole moves the rectangle so that its top left is snapped.
Rect16 snapToGrid(Rect16 rect, bool isLine, Corner corner, const Grid& grid);
/// A square on the larger side, or a line made horizontal, vertical or exactly diagonal, moving the given corner.
Rect16 constrainRect(Rect16 rect, bool isLine, Corner corner);
/// The corner's edges moved by the delta (Whole: all four).
Rect16 moveCorner(Rect16 rect, Corner corner, int dx, int dy);
/// The corner's edges moved, then constrained or snapped at that corner, as a resize does it.
Rect16 resizedRect(Rect16 rect, Corner corner, int dx, int dy, bool isLine, bool constrain, bool snap,
                   const Grid& grid);
/// Left above right, top above bottom.
Rect16 normalised(Rect16 rect);
/// Whether a band takes an item: a rectangle that lies wholly inside, a line whose two ends do.
bool bandTakes(const Rect16& band, const Rect16& item);

/// The thousandths of an inch at a pixel offset and back, rounded as the view shows and stores them.
int pixelsToThousandths(int pixels, int pixelsPerInch);
int thousandthsToPixels(int thousandths, int pixelsPerInch);
/// A pixel distance down a report as the tool palette shows it: through whole points to thousandths of an inch, at
/// most the page's 30000.
int pixelsDownToThousandths(int pixels, int pixelsPerInch);

/// A mark of a ruler: its offset in pixels from the layout's origin, its length across the ruler, and the number it
/// carries (0 for none): whole inches, or whole centimetres on a metric ruler.
struct RulerTick {
    int at = 0;
    int length = 0;
    int number = 0;
    bool operator==(const RulerTick&) const = default;
};
/// The marks of a ruler from pixel `first` to `last`: eighths of an inch with longer quarters, halves and inches, or
/// millimetres with longer halves of centimetres and centimetres.
std::vector<RulerTick> rulerTicks(int first, int last, bool metric, int pixelsPerInch);

/// Where a report's 240 lines lie from the top of the layout: entry n is the top of line n in pixels, entry 240
/// the bottom of the layout.
class LineTable {
public:
    static constexpr int kLines = 240;

    /// The tops that follow from each line's height.
    void build(const std::array<int, kLines>& heights);
    /// Line n's top; lines past either end are held to 0 and 240.
    int top(int line) const;
    /// The line that holds a pixel y: the first line whose next top lies below y; 239 below the last.
    int at(int y) const;
    /// The snapping grid's view of the table.
    ReportLines lines() const;

private:
    std::array<int, kLines + 1> m_tops{};
};

/// The height of a line that shows text of this size, as the view lays a report out.
int lineHeightForPoints(int points, int pixelsPerInch);

/// How the align dialog lines items up.
enum class Align : int { None, Start, Centre, End };
/// The offset along one axis that takes an item (from, to) to the bounds (from, to) of the selection.
int alignDelta(Align align, int itemFrom, int itemTo, int boundsFrom, int boundsTo);

/// How a window item follows the designed window's right and bottom edges (appearance attribute 10).
namespace float_flag {
constexpr uint8_t kStretchRight = 1;
constexpr uint8_t kMoveRight = 2;
constexpr uint8_t kStretchDown = 4;
constexpr uint8_t kMoveDown = 8;
}  // namespace float_flag
/// The item's rectangle after the window grew by (dx, dy): a stretching edge moves but never past the other one.
Rect16 floatedRect(Rect16 rect, uint8_t flags, int dx, int dy);

/// The designed window's frame and size box, from the class bounds' width and height.
struct ClassFrame {
    Rect16 frame;
    Rect16 sizeBox;
};
ClassFrame classFrameRects(int width, int height);

/// An item as renumbering reads it: its number and its top left corner.
struct PlacedItem {
    int item = 0;
    int left = 0;
    int top = 0;
};
/// The items in reading order. By rows, an item joins the row of the item above it in the walk when their tops lie
/// within 8 pixels, and rows read from the left; by columns, an item joins a column when the left edges lie within
/// 32 pixels, and columns read from the top.
std::vector<int> readingOrder(std::vector<PlacedItem> items, bool byRows);
/// The new order of fields 1 to count when the chosen ones, in their order, take the numbers from `start` on: the
/// others keep their order, the first start - 1 of them before the block and the rest after it.
std::vector<int> renumberedOrder(int count, const std::vector<int>& chosen, int start);

}  // namespace pardo::layout
