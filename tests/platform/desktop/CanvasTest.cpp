/*
 * Draws into small images and reads the pixels back, so that raster modes, patterns, clipping,
 * lines, text and scrolling can be checked exactly. A Canvas paints straight into the Image it was
 * made on, whose pixels can be read while the canvas still exists. A copy taken beforehand, or a
 * second gradient, serves as the reference. Rectangles are given as left, top, right and bottom,
 * and the right and bottom edges lie outside.
 */
#include <gtest/gtest.h>

#include <array>

#include "DesktopTesting.h"
#include "platform/desktop/Canvas.h"

namespace platform::desktop {
namespace {

class CanvasTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::openOffscreenDisplay(); }

    /// An image with a different colour in every pixel, so that no operation can restore it by chance.
    static Image gradient(int width, int height) {
        Image image(width, height);
        // One step right adds 37 and one step down 4099, so at these sizes no colour repeats.
        // Pixel (3, 4) gets 111 + 16396 = 16507.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.setPixel(x, y, static_cast<Rgb>((x * 37 + y * 4099) & 0xFFFFFF));
        return image;
    }
};

TEST_F(CanvasTest, RasterModesAreExactAndUndoThemselves) {
    const Image original = gradient(40, 30);
    Image image = original;
    {
        Canvas canvas(image);
        canvas.setRasterMode(RasterMode::NotXor);
        const Brush brush = Brush::solid(0x123456);
        canvas.fillRect({5, 5, 30, 20}, brush);
        // NotXor stores the inverse of brush xor pixel. The mask drops the top byte that the
        // inversion sets, as a colour has 24 bits. Here 0x123456 over 0x0060F0 gives 0xEDAB59.
        EXPECT_EQ(image.pixel(6, 6), (~(0x123456 ^ original.pixel(6, 6))) & 0xFFFFFF);
        EXPECT_EQ(image.pixel(2, 2), original.pixel(2, 2));
        // The same brush a second time cancels both the xor and the inversion, which brings back
        // the old pixel.
        canvas.fillRect({5, 5, 30, 20}, brush);
        EXPECT_EQ(image, original);

        // This is a plain inversion, although the raster mode is still NotXor.
        canvas.invertRect({0, 0, 40, 30});
        EXPECT_EQ(image.pixel(3, 4), ~original.pixel(3, 4) & 0xFFFFFF);
        canvas.invertRect({0, 0, 40, 30});
        EXPECT_EQ(image, original);

        canvas.setRasterMode(RasterMode::Merge);
        canvas.fillRect({0, 0, 1, 1}, Brush::solid(0x0F0F00));
        // Merge is a bitwise or. The gradient is black at (0, 0), so the brush colour itself is
        // the result.
        EXPECT_EQ(image.pixel(0, 0), original.pixel(0, 0) | 0x0F0F00);
    }
}

TEST_F(CanvasTest, PatternsRepeatFromTheImageOrigin) {
    Image image(16, 8, 0x00FF00);
    Canvas canvas(image);
    // Each byte is a row of eight pixels with the highest bit on the left. 0xF0 gives columns 0 to
    // 3 the first colour and columns 4 to 7 the second.
    const Pattern stripes = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
    // The rectangle starts at column 2, but the pattern counts from column 0 of the image. Counted
    // from the rectangle, column 4 would be the third set bit and come out black instead of white.
    canvas.fillRect({2, 0, 16, 8}, Brush::patterned(stripes, kBlack, kWhite));
    EXPECT_EQ(image.pixel(1, 0), 0x00FF00u);  // outside the rectangle
    EXPECT_EQ(image.pixel(2, 0), kBlack);
    EXPECT_EQ(image.pixel(4, 3), kWhite);
    EXPECT_EQ(image.pixel(8, 3), kBlack);  // the second repeat

    canvas.fillRect({0, 0, 16, 8}, Brush::patterned(stripes, 0xFF0000, kWhite, false));
    EXPECT_EQ(image.pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(image.pixel(4, 0), kWhite);  // the clear bits kept what was there
}

TEST_F(CanvasTest, ClipSaveAndRestore) {
    // An image made without a colour starts out white, on which the checks of untouched pixels
    // rely here and below.
    Image image(20, 20);
    Canvas canvas(image);
    // The returned depth names the state that restore goes back to, here the one before any clip
    // was set.
    const int depth = canvas.save();
    canvas.setClip(Region(Rect{0, 0, 10, 10}));
    // What remains is the square of 10 without its upper left 5 by 5 corner, so (7, 7) is painted
    // while (2, 2) and (12, 12) are not.
    canvas.excludeClip({0, 0, 5, 5});
    canvas.fillRect({0, 0, 20, 20}, Brush::solid(kBlack));
    EXPECT_EQ(image.pixel(2, 2), kWhite);
    EXPECT_EQ(image.pixel(7, 7), kBlack);
    EXPECT_EQ(image.pixel(12, 12), kWhite);
    canvas.restore(depth);
    canvas.fillRect({0, 0, 20, 20}, Brush::solid(0x0000FF));
    // This pixel lay outside the clip, so its new colour shows that the clip is gone.
    EXPECT_EQ(image.pixel(12, 12), 0x0000FFu);
}

TEST_F(CanvasTest, LinesLeaveOutTheirLastPointAndOutlinesLieInside) {
    Image image(20, 20);
    Canvas canvas(image);
    canvas.moveTo({2, 2});
    // Columns 2 to 9 are painted. A line that goes on from here would paint column 10 as its own
    // first point.
    canvas.lineTo({10, 2});
    EXPECT_EQ(image.pixel(2, 2), kBlack);
    EXPECT_EQ(image.pixel(9, 2), kBlack);
    EXPECT_EQ(image.pixel(10, 2), kWhite);

    // Without a fill, only the outline is painted. It runs along rows and columns 4 and 11, since
    // 12 is already outside.
    canvas.setBrush(Brush::hollow());
    canvas.rectangle({4, 4, 12, 12});
    EXPECT_EQ(image.pixel(4, 4), kBlack);
    EXPECT_EQ(image.pixel(11, 11), kBlack);
    EXPECT_EQ(image.pixel(12, 12), kWhite);
    EXPECT_EQ(image.pixel(6, 6), kWhite);
}

TEST_F(CanvasTest, FocusRectangleTwiceLeavesNoTrace) {
    const Image original = gradient(20, 20);
    Image image = original;
    Canvas canvas(image);
    canvas.focusRect({2, 2, 18, 18});
    // Without this check the test would also pass if nothing were drawn at all.
    EXPECT_NE(image, original);
    canvas.focusRect({2, 2, 18, 18});
    EXPECT_EQ(image, original);
}

TEST_F(CanvasTest, TextIsDrawnInOneColourWithoutSmoothing) {
    Image image(80, 20);
    Canvas canvas(image);
    canvas.setFont(Font(FontRequest{"Helv", 13}));
    canvas.setTextColour(0xFF0000);
    canvas.text({2, 2}, u"Hamburg");
    int red = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) {
            const Rgb pixel = image.pixel(x, y);
            // Smoothed edges would show up as shades between red and white.
            EXPECT_TRUE(pixel == kWhite || pixel == 0xFF0000u) << x << "," << y;
            red += pixel == 0xFF0000u;
        }
    // The colour check alone would accept an image without text, so a minimum of red is needed as
    // well.
    EXPECT_GT(red, 20);
}

TEST_F(CanvasTest, FontsAreSubstitutedAndMeasured) {
    const Font sans(FontRequest{"Helv", 13});
    const Font mono(FontRequest{"Courier", 13, false, false, false, true});
    // The family is that of the font really used, not the face that was asked for.
    EXPECT_EQ(sans.family(), "Liberation Sans");
    EXPECT_EQ(mono.family(), "Liberation Mono");
    // Narrow and wide letters of equal width show a fixed pitch, and the next line shows that the
    // other font has none.
    EXPECT_EQ(mono.textWidth(u"iiii"), mono.textWidth(u"WWWW"));
    EXPECT_LT(sans.textWidth(u"iiii"), sans.textWidth(u"WWWW"));
    EXPECT_EQ(sans.metrics().height, sans.metrics().ascent + sans.metrics().descent);
    EXPECT_GE(sans.metrics().height, 13);
}

/// The number of separate runs of ink from left to right, and the columns where the ink begins and ends.
struct InkColumns {
    int runs = 0;
    // In both fields -1 means that no ink has been found, which is also the result for an image
    // that is white throughout.
    int first = -1;
    int last = -1;
};

InkColumns inkColumns(const Image& image) {
    InkColumns found;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y) ink = image.pixel(x, y) != kWhite;
        if (!ink) continue;
        // A run starts where the column before has no ink. The second condition is for ink in
        // column 0, where last and x - 1 are both -1 and the first condition fails. Ink in columns
        // 0, 1 and 3 gives two runs.
        if (found.last != x - 1 || found.first < 0) ++found.runs;
        if (found.first < 0) found.first = x;
        found.last = x;
    }
    return found;
}

/// Repeats of one character at the small sizes that fields use, from 7 points (9 pixels) to 12, leave a clear column
/// between neighbours, and the ink keeps within the measured width.
TEST_F(CanvasTest, RepeatedCharactersNeverTouch) {
    constexpr int kRepeats = 6;
    constexpr int kInset = 2;
    constexpr int kSmallest = 9;
    constexpr int kLargest = 16;
    const std::array faces{FontRequest{.face = "Helv"}, FontRequest{.face = "Courier", .fixedPitch = true}};
    // Each request is a copy, so the inner loop can change its height without touching the list.
    for (FontRequest request : faces)
        for (request.pixelHeight = kSmallest; request.pixelHeight <= kLargest; ++request.pixelHeight)
            for (const char16_t character : {u'0', u'o', u'5'}) {
                const std::u16string text(kRepeats, character);
                const Font font(request);
                const int width = font.textWidth(text);
                // The margin on each side gives ink that strays outside the measured width a place
                // to show, instead of being cut off at the edge of the image.
                Image image(width + 2 * kInset, font.metrics().height + 2 * kInset);
                Canvas canvas(image);
                canvas.setFont(font);
                canvas.text({kInset, kInset}, text);
                const InkColumns ink = inkColumns(image);
                const auto label = testing::Message()
                                   << request.face << " " << request.pixelHeight << "px '" << char(character) << "'";
                // Each of these characters is one unbroken run, so six repeats give six runs. Two
                // that touch would merge and lower the count.
                EXPECT_EQ(ink.runs, kRepeats) << label;
                EXPECT_GE(ink.first, kInset) << label;
                EXPECT_LT(ink.last, kInset + width) << label;
            }
}

TEST_F(CanvasTest, ImagesSurviveEncodingAndScroll) {
    const Image original = gradient(12, 9);
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp}) {
        // The decoder gets only the bytes and must tell the format from them.
        const auto decoded = Image::decode(original.encode(format));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, original);
    }
    const uint8_t junk[] = {1, 2, 3};
    // Bytes that are no image give an empty result and not an exception.
    EXPECT_FALSE(Image::decode(junk).has_value());

    Image scrolled = original;
    // The area moves 2 to the right and 1 down within the last rectangle, so pixel (3, 4) lands on
    // (5, 5).
    scrolled.scroll({0, 0, 12, 9}, 2, 1, {0, 0, 12, 9});
    EXPECT_EQ(scrolled.pixel(5, 5), original.pixel(3, 4));
    EXPECT_EQ(scrolled.pixel(0, 0), original.pixel(0, 0));  // uncovered pixels stay
    Image clipped = original;
    // The clip ends before column 6: column 2 moves down by three rows, while column 8 stays as it
    // was.
    clipped.scroll({0, 0, 12, 9}, 0, 3, {0, 0, 6, 9});
    EXPECT_EQ(clipped.pixel(2, 5), original.pixel(2, 2));
    EXPECT_EQ(clipped.pixel(8, 5), original.pixel(8, 5));
}

TEST_F(CanvasTest, AnAreaFillStaysInsideTheImageAndLeavesCopiesAlone) {
    const Image original = gradient(12, 9);
    Image filled = original;
    // The rectangle sticks out on the left and at the bottom, so only columns 0 to 3 of rows 7 and
    // 8 are filled.
    filled.fillRect({-3, 7, 4, 20}, kBlack);
    filled.fillRect({5, 2, 5, 8}, kBlack);  // empty: nothing changes
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(filled.pixel(x, y), x < 4 && y >= 7 ? kBlack : original.pixel(x, y)) << x << "," << y;
    // Comparing with a newly made gradient shows that filling the copy did not reach back into the
    // image it came from.
    EXPECT_EQ(original, gradient(12, 9));
}

TEST_F(CanvasTest, RecolouringChangesEachPixelOnceByItsOwnColourAndLeavesCopiesAlone) {
    // Black and white among the gradient's colours, and their near neighbours, which keep their colour.
    Image original = gradient(13, 7);
    const Rgb placed[] = {kBlack, kWhite, 0x000001, 0xFFFFFE, kBlack, 0x808080, kWhite};
    // The seven colours go into row 3 at columns 0, 2 and so on up to 12, with gradient pixels
    // between them.
    for (int x = 0; x < 7; ++x) original.setPixel(x * 2, 3, placed[x]);
    // Black and white swap places, as a picture does in a window of white on black.
    const ColourChange swap[] = {{kBlack, kWhite}, {kWhite, kBlack}, {0x808080, 0x808080}};
    Image recoloured = original;
    // Changes made one after the other would turn black into white and then back into black. Each
    // pixel must therefore be matched once, by the colour it had at the start.
    recoloured.recolour(swap);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            const Rgb was = original.pixel(x, y);
            const Rgb expected = was == kBlack ? kWhite : was == kWhite ? kBlack : was;
            EXPECT_EQ(recoloured.pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(original.pixel(0, 3), kBlack);
}

}  // namespace
}  // namespace platform::desktop
