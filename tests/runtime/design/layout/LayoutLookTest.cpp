#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "platform/desktop/Image.h"
#include "runtime/design/layout/WindowLayoutView.h"

namespace pardo {
namespace {

using namespace layout_test;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kLightGrey = 0xC0C0C0;

/// What the window layout view draws, read from the desk's raster.
class LayoutLook : public LayoutFixture {
protected:
    void openClass(const char* text, std::string_view name, bool systemTables = false) {
        open(text, name, WindowLayoutView::kOpenCode, systemTables);
        ASSERT_NE(shown, nullptr);
        // The palette goes out of the way, to the right of the desk.
        NativeWindow* palette = shown->toolPalette()->nativeWindow();
        const ScreenRect stood = palette->getRect();
        constexpr int kAway = 400;
        palette->move({kAway, stood.top, kAway + stood.width(), stood.bottom});
        desk.run();
        look();
    }
    /// Takes what the desk shows now, which `pixel` reads.
    void look() { m_seen = desk.grab(); }
    uint32_t pixel(int x, int y) {
        const ScreenPoint at = onDesk(x, y);
        return m_seen.pixel(at.x, at.y) & 0xFFFFFF;
    }

private:
    Image m_seen;
};

TEST_F(LayoutLook, TheDesignedWindowsBoundsAreDrawnWithTheLightGreyPen) {
    // The designed window is 80 by 40; its bounds show once real-frame mode is off, one pixel outside it.
    openClass("class 2 Boxed\n    bounds 30 40 70 120\n", "Boxed");
    constexpr int32_t kRealFrameMode = 15;
    shown->runCommand(WindowLayoutView::kCommandBase + kRealFrameMode);
    desk.run();
    look();
    EXPECT_EQ(pixel(80, 20), kLightGrey) << "the right edge";
    EXPECT_EQ(pixel(40, 40), kLightGrey) << "the bottom edge";
    EXPECT_EQ(pixel(82, 42), kBlack) << "the size box";
}

TEST_F(LayoutLook, TheSurfaceTakesTheWindowsColoursInItsPattern) {
    // The library's palette comes with its system tables.
    openClass("class 2 Hatched\n    bounds 30 40 230 440\n", "Hatched", true);
    // Two colours of the palette, by their slots.
    constexpr int32_t kForeSlot = 1, kBackSlot = 10;
    constexpr int16_t kHatch = 2;
    ItemList list = items();
    list.setClassColour(kForeSlot, false, false);
    list.setClassColour(kBackSlot, false, true);
    list.setClassWord13(kHatch);
    // A colour value keeps red in its low byte; the raster, in its high one.
    const auto onScreen = [](uint32_t colour) {
        return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    };
    const uint32_t fore = onScreen(list.getClassColour(false)), back = onScreen(list.getClassColour(true));
    ASSERT_NE(fore, back);
    shown->invalidate();
    desk.run();
    look();
    // Across an empty stretch of the surface, both colours of the hatch show, and nothing else.
    int inFore = 0, inBack = 0;
    constexpr int kSide = 16;
    for (int y = 100; y < 100 + kSide; ++y)
        for (int x = 100; x < 100 + kSide; ++x) {
            const uint32_t at = pixel(x, y);
            inFore += at == fore ? 1 : 0;
            inBack += at == back ? 1 : 0;
        }
    EXPECT_GT(inFore, 0);
    EXPECT_GT(inBack, 0);
    EXPECT_EQ(inFore + inBack, kSide * kSide);
    // Without a pattern the surface is its background alone.
    list.setClassWord13(0);
    shown->invalidate();
    desk.run();
    look();
    for (const int at : {100, 107}) EXPECT_EQ(pixel(at, at), back);
}

TEST_F(LayoutLook, ALabelsWrappedTextStaysInsideItsRectangle) {
    // A label 40 wide and 20 high, at (10, 10): its words take several lines, of which the second starts inside the
    // rectangle and would end below it.
    openClass("class 2 Note\n    item 16 10 10 20 40\n        Words that wrap over many lines\n", "Note");
    bool inked = false;
    for (int y = 10; y < 30; ++y)
        for (int x = 12; x < 48; ++x) inked = inked || pixel(x, y) != kWhite;
    EXPECT_TRUE(inked) << "the text shows";
    for (int y = 30; y < 50; ++y)
        for (int x = 10; x < 50; ++x) ASSERT_EQ(pixel(x, y), kWhite) << x << ", " << y;
}

/// A grid at (200, 70), 200 wide and 80 high, with two columns, and after them a button lying over the grid beside
/// the top left corner of the first column, which stands at (210, 90)-(270, 110).
constexpr const char* kGridUnderButton = R"(library variables
    Library variable article (Character 30) = ""
    Library variable price (Number 2 dp) = 0
    Library variable rows (List) = ""
class 2 Prices
    item 12 70 200 80 200 data rows
    item 0 20 10 20 60 data article in 1
    item 0 20 100 20 60 data price in 1
    item 1 82 202 12 12
)";

TEST_F(LayoutLook, ASelectedColumnShowsItsMarksAsItsGridDrawsIt) {
    openClass(kGridUnderButton, "Prices");
    // The marks at the column's corners, 4 pixels square on its rectangle grown by 2.
    const struct {
        int x, y;
        const char* corner;
    } marks[] = {{268, 89, "top right"}, {209, 109, "bottom left"}, {269, 110, "bottom right"}};
    for (const auto& mark : marks) EXPECT_NE(pixel(mark.x, mark.y), kBlack) << mark.corner << ", not selected";
    click(230, 95);
    look();
    ASSERT_EQ(shown->selectedItems(), std::vector<int>{2});
    for (const auto& mark : marks) EXPECT_EQ(pixel(mark.x, mark.y), kBlack) << mark.corner;
    // The button comes after the grid and lies over the top left mark.
    EXPECT_NE(pixel(209, 89), kBlack) << "the button over the top left mark";
    click(50, 50);
    look();
    ASSERT_TRUE(shown->selectedItems().empty());
    for (const auto& mark : marks) EXPECT_NE(pixel(mark.x, mark.y), kBlack) << mark.corner << ", deselected";
}

}  // namespace
}  // namespace pardo
