#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "RunningWindowFixture.h"
#include "platform/desktop/Image.h"

namespace pardo {
namespace {

using namespace layout_test;

/// Labels and a field whose font is the library's first window font at 20 points, far from the runtime's own font;
/// three labels aligned left, right and centred; a label whose height is two text lines; a field of the default font
/// to find the running window's place by.
constexpr const char* kLabels = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Labels
    bounds 40 40 400 400
    item 0 10 10 20 100 data customer
    item 0 150 10 40 200 data customer look 5=0 6=20
    item 16 100 10 40 200 look 5=0 6=20
        Lund
    item 16 200 10 20 200 look 9=0
        Code
    item 16 230 10 20 200 look 9=1
        Code
    item 16 260 10 20 200 look 9=2
        Code
    item 16 300 10 -2 200
        Code
)";

constexpr int kPlaceField = 1;
constexpr int kLargeField = 2;
const Rect16 kLargeLabel = Rect16::of(10, 100, 210, 140);
/// The field's text stands inside its frame; its ink is looked for there.
constexpr int kFrame = 3;

/// Where the dark pixels of a text lie in an area, from the area's top left corner.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Ink&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ink& ink) {
    return out << "(" << ink.left << ", " << ink.top << ")-(" << ink.right << ", " << ink.bottom << ")";
}

/// A pixel of text: darker than mid grey, so that the light grey frames of design are not taken for it.
bool isDark(uint32_t pixel) {
    constexpr int kMidGrey = 3 * 0x80;
    return static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) < kMidGrey;
}

Ink inkIn(const Image& shown, ScreenPoint topLeft, int width, int height) {
    Ink ink{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!isDark(shown.pixel(topLeft.x + x, topLeft.y + y))) continue;
            ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                   std::max(ink.bottom, y + 1)};
        }
    return ink.right == 0 ? Ink{} : ink;
}

/// The class in its layout view and in a running window, each read from what the desk shows.
class LabelFonts : public RunningWindowFixture {
protected:
    LabelFonts() : RunningWindowFixture(kLabels, "Labels") {}
    /// The ink of an area of the layout view.
    Ink inDesign(const Rect16& area) {
        return inkIn(desk.grab(), onDesk(area.left, area.top), area.width(), area.height());
    }
    /// The ink of an area of the running window, placed as its class places it.
    Ink running(WindowInstance& window, const Rect16& area) {
        return inkIn(desk.grab(), runningPlace(window, area, kPlaceField), area.width(), area.height());
    }
};

TEST_F(LabelFonts, ALabelShowsInItsOwnFontRunningAsInDesignAndAFieldInTheSameFont) {
    const Ink designed = inDesign(kLargeLabel);
    ASSERT_FALSE(designed.empty());
    WindowInstance& window = run();
    EXPECT_EQ(running(window, kLargeLabel), designed) << "the label's text, at the same size in the same place";

    // The field's value is the label's text, so in the same font its ink is as wide and as high.
    const ScreenRect frame = window.findField(kLargeField)->visibleRect();
    const ScreenPoint inside = window.nativeWindow()->toMainClient({frame.left + kFrame, frame.top + kFrame});
    const Ink field = inkIn(desk.grab(), inside, frame.width() - 2 * kFrame, frame.height() - 2 * kFrame);
    EXPECT_EQ(field.width(), designed.width());
    EXPECT_EQ(field.height(), designed.height());
}

TEST_F(LabelFonts, ALabelsTextStandsWhereItsAlignmentPutsItRunningAsInDesign) {
    struct Case {
        const char* alignment;
        Rect16 label;
    };
    const Case cases[] = {
        {"left", Rect16::of(10, 200, 210, 220)},
        {"right", Rect16::of(10, 230, 210, 250)},
        {"centred", Rect16::of(10, 260, 210, 280)},
    };
    std::vector<Ink> designed;
    for (const Case& c : cases) designed.push_back(inDesign(c.label));
    // The same word in each: ink as wide, standing at the left, at the right and in the middle.
    constexpr int kLeeway = 2;
    const int width = cases[0].label.width();
    ASSERT_FALSE(designed[0].empty());
    for (const Ink& ink : designed) EXPECT_EQ(ink.width(), designed[0].width());
    EXPECT_LE(designed[0].left, kLeeway) << "left";
    EXPECT_LE(width - designed[1].right, kLeeway) << "right";
    EXPECT_LE(std::abs(designed[2].left - (width - designed[2].right)), kLeeway) << "centred";

    WindowInstance& window = run();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(running(window, cases[i].label), designed[i]) << cases[i].alignment;
}

TEST_F(LabelFonts, ALabelWhoseHeightCountsTextLinesShowsRunningAsInDesign) {
    const Rect16 twoLines = Rect16::of(10, 300, 210, 330);
    const Ink designed = inDesign(twoLines);
    ASSERT_FALSE(designed.empty());
    WindowInstance& window = run();
    EXPECT_EQ(running(window, twoLines), designed);
}

}  // namespace
}  // namespace pardo
