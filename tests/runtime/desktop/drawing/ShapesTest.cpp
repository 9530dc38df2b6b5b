/*
 * Draws shapes, text and pictures onto a surface whose pixels all start out different, then
 * compares single pixels or the whole image with a copy taken before. SetUp opens a pass and
 * TearDown closes it, so the tests can draw straight away. Pixels just outside a shape show
 * whether it painted too much, and an image equal to the copy shows that nothing was drawn or that
 * it was undone. The look and the text capture outlast a test: SetUp sets the look anew, and the
 * capture test takes its recorder out itself.
 */
#include <gtest/gtest.h>

#include "DrawingTesting.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/desktop/drawing/Selectors.h"
#include "runtime/desktop/pictures/ImageConversion.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {
namespace {

using platform::desktop::Image;
using platform::desktop::kBlack;
using platform::desktop::kWhite;
using Pixel = platform::desktop::Rgb;
using test::TestSurface;
using test::TestWindow;

constexpr ColourValue kGreen = rgbColour(0, 128, 0);
constexpr Pixel kGreenPixel = 0x008000;
constexpr int kNotXor = static_cast<int>(RasterOp::NotXorPen);

class ShapesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::openOffscreenDisplay(); }
    void SetUp() override {
        setNewLook(true);
        // The largest value is 79 x 41 + 39 x 3001 = 120278, which the mask does not touch, and no
        // two pixels come out equal, so even a shifted copy of the image would show.
        for (int y = 0; y < m_surface.image.height(); ++y)
            for (int x = 0; x < m_surface.image.width(); ++x)
                m_surface.image.setPixel(x, y, static_cast<Pixel>((x * 41 + y * 3001) & 0xFFFFFF));
        m_original = m_surface.image;
        m_window.beginDraw(Rect16::of(0, 0, 80, 40));
    }
    void TearDown() override { m_window.endDraw(); }

    [[nodiscard]] Pixel at(int x, int y) const { return m_surface.image.pixel(x, y); }

    TestSurface m_surface{80, 40};
    TestWindow m_window{&m_surface};
    Image m_original;
};

TEST_F(ShapesTest, NotXorAndInvertTwiceRestoreTheImage) {
    m_window.fillRect(Rect16::of(5, 5, 60, 30), kGreen, kGreen, 0, kNotXor);
    // The pixel starts as 410 + 30010 = 0x0076D4. Its exclusive or with green is 0x00F6D4, and the
    // inverse of that 0xFF092B; the same step once more leads back to 0x0076D4.
    EXPECT_EQ(at(10, 10), ~(kGreenPixel ^ m_original.pixel(10, 10)) & 0xFFFFFF);
    m_window.fillRect(Rect16::of(5, 5, 60, 30), kGreen, kGreen, 0, kNotXor);
    EXPECT_EQ(m_surface.image, m_original);

    PenSpec pen;
    pen.setWidth(1);
    m_window.drawLine(0, 20, 80, 20, kGreen, pen, kNotXor);
    m_window.drawLine(0, 20, 80, 20, kGreen, pen, kNotXor);
    m_window.invertRegion(Region::ellipse(Rect16::of(0, 0, 50, 30)));
    m_window.invertRegion(Region::ellipse(Rect16::of(0, 0, 50, 30)));
    EXPECT_EQ(m_surface.image, m_original);
}

TEST_F(ShapesTest, FillsResolveTheirColours) {
    m_window.fillRect(Rect16::of(0, 0, 80, 40), kGreen, kGreen, static_cast<int>(BrushPattern::None), 0);
    EXPECT_EQ(m_surface.image, m_original);

    m_window.fillRect(Rect16::of(0, 0, 8, 8), kDefaultColour, kGreen, 0, 0);
    EXPECT_EQ(at(3, 3), kGreenPixel);  // the background colour

    // Pattern 3 is the cross hatch: white lines on the green background.
    m_window.fillRect(Rect16::of(8, 0, 16, 8), kDefaultColour, kGreen, 3, 0);
    EXPECT_EQ(at(8, 0), kWhite);
    EXPECT_EQ(at(8, 5), kWhite);
    EXPECT_EQ(at(12, 5), kGreenPixel);

    m_window.setBackground(systemColourValue(SystemColour::Highlight), 0);
    m_window.plainBackground = true;
    m_window.fillBackground(Rect16::of(20, 0, 30, 10));
    EXPECT_EQ(at(25, 5), 0x000080u);
}

TEST_F(ShapesTest, PatternPensDrawDifferentDottedLines) {
    PenSpec first;
    first.setWidth(1);
    first.kind = static_cast<int16_t>(PenKind::PatternLine);
    m_window.drawLine(5, 5, 5, 20, kBlackColour, first, 0);
    const platform::desktop::Pattern& grey = patternBitmap(static_cast<int>(PatternBitmap::Grey));
    for (int y = 5; y < 20; ++y) {
        // The tile has eight rows of one byte, with the leftmost pixel in the top bit, and is
        // aligned to the surface rather than to the start of the line. At x = 5 the bit is 0x80 >>
        // 5 = 0x04, and y = 13 takes row 13 & 7 = 5. Clear bits are painted white, not left out.
        const bool dark = (grey[static_cast<std::size_t>(y & 7)] & (0x80 >> 5)) != 0;
        EXPECT_EQ(at(5, y), dark ? kBlack : kWhite) << y;
    }
    // The end point itself is not drawn, which is why the loop stops at 19.
    EXPECT_EQ(at(5, 20), m_original.pixel(5, 20));
    EXPECT_EQ(at(6, 10), m_original.pixel(6, 10));

    PenSpec second = first;
    second.kind = static_cast<int16_t>(PenKind::PatternLineToo);
    m_window.drawLine(10, 5, 10, 20, kBlackColour, second, 0);
    int differences = 0;
    for (int y = 5; y < 20; ++y) differences += at(5, y) != at(10, y);
    EXPECT_GT(differences, 0);

    m_window.drawRectangle(Rect16::of(20, 5, 40, 25), kBlackColour, first, 0);
    EXPECT_EQ(at(30, 15), m_original.pixel(30, 15));  // only the frame
    // The frame is dotted too, so one of two neighbours on it may be light.
    EXPECT_TRUE(at(20, 6) == kBlack || at(20, 7) == kBlack);
}

TEST_F(ShapesTest, AHairlineIsOnePixelOnScreenAndKeepsItsWidthOnAPrinter) {
    PenSpec hairline;
    hairline.setWidth(4);
    hairline.kind = static_cast<int16_t>(PenKind::Hairline);
    const auto thickness = [&](DeviceContext::Kind kind, int pixelsPerInch) {
        Image page(40, 40, kWhite);
        DeviceContext context(page, kind, pixelsPerInch);
        {
            // The pen is selected for as long as the guard lives, so the line has to be drawn
            // inside this block.
            const PenGuard pen(context, kBlackColour, hairline, 0);
            context.canvas().moveTo({5, 20});
            context.canvas().lineTo({35, 20});
        }
        int dark = 0;
        // Counting the dark pixels down column 20, well between the two ends, gives the thickness
        // of the line.
        for (int y = 0; y < page.height(); ++y) dark += page.pixel(20, y) == kBlack;
        return dark;
    };
    EXPECT_EQ(thickness(DeviceContext::Kind::Display, 96), 1);
    EXPECT_EQ(thickness(DeviceContext::Kind::Printer, 600), 3);  // five thousandths of an inch
    // 0.005 x 96 = 0.48 would round away to nothing, so the width is held at one pixel at least.
    EXPECT_EQ(thickness(DeviceContext::Kind::Printer, 96), 1);
}

TEST_F(ShapesTest, OutlinesStayInsideAndCheckMarksRise) {
    PenSpec thick;
    thick.setWidth(3);
    m_window.drawInsetRectangle(Rect16::of(10, 10, 30, 30), kGreen, thick, 0);
    // The pen's three pixels lie inward from the edge at 10, so column 9 keeps its value.
    EXPECT_EQ(at(10, 20), kGreenPixel);
    EXPECT_EQ(at(9, 20), m_original.pixel(9, 20));
    EXPECT_EQ(at(20, 20), m_original.pixel(20, 20));

    m_window.drawCheckMark(Point16{50, 10}, Point16{60, 20});
    EXPECT_EQ(at(50, 18), kBlack);
    EXPECT_EQ(at(61, 11), kBlack);

    m_window.setPointColour(kGreen);
    m_window.setPixel(70, 35);
    EXPECT_EQ(at(70, 35), kGreenPixel);
}

TEST_F(ShapesTest, FocusRectangleAndHighlightColoursComeBack) {
    m_window.drawFocusRect(Rect16::of(5, 5, 40, 30), kDefaultColour);
    EXPECT_NE(m_surface.image, m_original);
    // Drawing the same focus rectangle a second time takes it away, so callers must pass the same
    // rectangle and colour to remove it.
    m_window.drawFocusRect(Rect16::of(5, 5, 40, 30), kDefaultColour);
    EXPECT_EQ(m_surface.image, m_original);

    m_window.setForeground(kGreen, 0);
    const auto saved = m_window.useHighlightColours();
    EXPECT_EQ(m_window.background(), systemColourValue(SystemColour::Highlight));
    EXPECT_EQ(m_window.textColour(), systemColourValue(SystemColour::HighlightText));
    EXPECT_EQ(m_window.foreground(), systemColourValue(SystemColour::Highlight));
    // useHighlightColours returns the colours it replaced; unless they are handed back here, the
    // green foreground is lost.
    m_window.restoreColours(saved);
    EXPECT_EQ(m_window.foreground(), kGreen);
}

TEST_F(ShapesTest, CaptureTakesTextAndStopsShapes) {
    struct Recorder : ScreenTextCapture {
        void captureDrawnText(int x, int y, std::string_view text, const FontSpec&, uint8_t) override {
            seen.push_back({x, y, std::string(text)});
        }
        struct Seen {
            int x, y;
            std::string text;
            bool operator==(const Seen&) const = default;
        };
        std::vector<Seen> seen;
    } recorder;
    setScreenTextCapture(&recorder);
    m_window.fillRect(Rect16::of(0, 0, 80, 40), kGreen, kGreen, 0, 0);
    m_window.invertRect(Rect16::of(0, 0, 80, 40));
    m_window.drawText(3, 4, "Total", defaultFont(2), 0, kGreen);
    m_window.drawMnemonicText(5, 6, "File", defaultFont(2), 0, kGreen, 1);
    // The capture is a plain pointer to a local object, so it has to be cleared before the
    // recorder goes out of scope, and before later tests draw.
    setScreenTextCapture(nullptr);
    EXPECT_EQ(m_surface.image, m_original);
    EXPECT_EQ(recorder.seen, (std::vector<Recorder::Seen>{{3, 4, "Total"}, {5, 6, "File"}}));
}

TEST_F(ShapesTest, TextInOneColourAndItsMnemonic) {
    m_window.fillRect(Rect16::of(0, 0, 80, 40), kWhiteColour, kWhiteColour, 0, 0);
    const Image blank = m_surface.image;
    // The last argument is the marked character, counted from 1. Both 0 and, in a text of four
    // characters, 5 mark nothing, so they give the same image.
    m_window.drawMnemonicText(2, 2, "File", defaultFont(2), 0, kBlackColour, 0);
    const Image plain = m_surface.image;
    EXPECT_NE(plain, blank);
    m_window.fillRect(Rect16::of(0, 0, 80, 40), kWhiteColour, kWhiteColour, 0, 0);
    m_window.drawMnemonicText(2, 2, "File", defaultFont(2), 0, kBlackColour, 5);  // beyond the text
    EXPECT_EQ(m_surface.image, plain);
    m_window.fillRect(Rect16::of(0, 0, 80, 40), kWhiteColour, kWhiteColour, 0, 0);
    m_window.drawMnemonicText(2, 2, "File", defaultFont(2), 0, kBlackColour, 1);
    EXPECT_NE(m_surface.image, plain);
    // Just two colours may occur, which rules out smoothed edges.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_TRUE(at(x, y) == kWhite || at(x, y) == kBlack) << x << "," << y;

    // The old look's disabled text is dithered: no two dark pixels side by side.
    setNewLook(false);
    m_window.fillRect(Rect16::of(0, 0, 80, 40), kWhiteColour, kWhiteColour, 0, 0);
    m_window.drawEmbossedText(2, 2, "Hamburg", defaultFont(2), kBold, kBlackColour);
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x + 1 < 80; ++x) {
            dark += at(x, y) == kBlack;
            EXPECT_FALSE(at(x, y) == kBlack && at(x + 1, y) == kBlack) << x << "," << y;
        }
    // The neighbour check would also pass on a blank surface; this count makes sure that text was
    // drawn.
    EXPECT_GT(dark, 10);
}

TEST_F(ShapesTest, PicturesAreScaledIntoTheirRectangle) {
    Image two(2, 1);
    two.setPixel(0, 0, 0xFF0000);
    two.setPixel(1, 0, 0x0000FF);
    const std::vector<uint8_t> dib = makePicture(PictureKind::Dib, dibOfImage(two)->packed());
    // Two pixels stretched over four columns take two each: 10 and 11 are red, 12 and 13 blue, and
    // 14 is already outside.
    m_window.drawPicture(Rect16::of(10, 10, 14, 12), dib, kBlackColour, kWhiteColour, false);
    EXPECT_EQ(at(11, 11), 0xFF0000u);
    EXPECT_EQ(at(12, 10), 0x0000FFu);
    EXPECT_EQ(at(14, 10), m_original.pixel(14, 10));

    // A one-bit bitmap of eight pixels a row, one row: the set bits in the foreground.
    std::vector<uint8_t> bitmap(24 + 2, 0);
    bitmap[4] = 8;   // width
    bitmap[8] = 1;   // height
    bitmap[12] = 2;  // bytes a row
    bitmap[16] = 1;  // planes
    bitmap[18] = 1;  // bits a pixel
    // 0xF0 sets the first four of the eight pixels, so 20 to 23 take the foreground and 24 to 27
    // count as background.
    bitmap[24] = 0xF0;
    const std::vector<uint8_t> picture = makePicture(PictureKind::Bitmap, bitmap);
    m_window.drawPicture(Rect16::of(20, 20, 28, 21), picture, kGreen, kWhiteColour, true);
    EXPECT_EQ(at(20, 20), kGreenPixel);
    EXPECT_EQ(at(24, 20), m_original.pixel(24, 20));  // the background of a transparent picture
    m_window.drawPicture(Rect16::of(20, 20, 28, 21), picture, kGreen, kWhiteColour, false);
    EXPECT_EQ(at(24, 20), kWhite);

    const Image before = m_surface.image;
    // 100 one-bit pixels need 13 bytes, but a row has 2. Like the 15-byte block and the zeroed
    // metafile below, such a picture is passed over and nothing is drawn.
    bitmap[4] = 100;  // wider than its bits
    m_window.drawPicture(Rect16::of(0, 0, 80, 40), makePicture(PictureKind::Bitmap, bitmap), kGreen, kGreen, false);
    m_window.drawPicture(Rect16::of(0, 0, 80, 40), std::vector<uint8_t>(15, 0), kGreen, kGreen, false);
    m_window.drawPicture(Rect16::of(0, 0, 80, 40), makePicture(PictureKind::Metafile, std::vector<uint8_t>(40, 0)),
                         kGreen, kGreen, false);
    EXPECT_EQ(m_surface.image, before);
}

TEST_F(ShapesTest, MeasuresAndFitsText) {
    const FontSpec& font = defaultFont(2);
    const int whole = m_window.textWidth("Hamburg", font, 0);
    EXPECT_GT(whole, 0);
    EXPECT_GE(m_window.charWidth('\x01', font, 0), 1);
    EXPECT_GT(m_window.fontHeight(font), m_window.fontCapHeight(font));
    FontSpec spaced = font;
    setExtraLeading(spaced, 3);
    // 3 x 96 / 72 = 4: the extra leading grows to screen pixels in the same proportion as font
    // sizes do.
    EXPECT_EQ(m_window.fontHeight(spaced), m_window.fontHeight(font) + 4);

    // length goes in as the number of characters on offer and comes out as the number that fit, so
    // it is set again before each call.
    int length = 7;
    EXPECT_EQ(m_window.fitText(whole, "Hamburg", length, font, 0), whole);
    EXPECT_EQ(length, 7);
    length = 7;
    const int firstWidth = m_window.textWidth("H", font, 0);
    // One pixel holds no character, so length becomes 0, yet the result is the width of the first
    // character and not 0.
    EXPECT_EQ(m_window.fitText(1, "Hamburg", length, font, 0), firstWidth);
    EXPECT_EQ(length, 0);
    length = 7;
    const int shorter = m_window.fitText(whole - 1, "Hamburg", length, font, 0);
    EXPECT_LT(length, 7);
    EXPECT_LE(shorter, whole - 1);

    DeviceContext& context = *m_window.drawState()->context();
    // fitCountedText is handed no font, so it measures with the one selected in the context here.
    context.canvas().setFont(FontCache::instance().fontFor(font, 0, context));
    int counted = 0;
    EXPECT_EQ(fitCountedText(context, CountedString("Hamburg"), counted, 1, 0), 0);
    EXPECT_EQ(counted, 0);
    // The same text and width as before, but the result follows the last argument: 0 then, 5 now.
    EXPECT_EQ(fitCountedText(context, CountedString("Hamburg"), counted, 1, 5), 5);

    CountedString lines("one//two//three");
    // Each // is replaced in the text itself by a carriage return and a line feed; two of them
    // make three lines.
    EXPECT_EQ(splitLines(lines), 3);
    EXPECT_EQ(lines.view(), "one\r\ntwo\r\nthree");
}

}  // namespace
}  // namespace pardo
