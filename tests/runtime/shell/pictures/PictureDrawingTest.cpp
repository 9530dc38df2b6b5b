/*
 * Checks picture drawing from the arithmetic up to the pixels. The alignment tests work on
 * rectangles alone, while the Drawing tests pack a picture into a block, draw it on an image of
 * one paper colour and read pixels on both sides of the expected edges. The metafile placement
 * test stops at the viewport and plays nothing. Rectangles are left, top, right, bottom, and the
 * right and bottom edges lie outside the picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/File.h"
#include "runtime/desktop/pictures/Dib.h"
#include "runtime/shell/pictures/PictureDrawing.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

using platform::desktop::Image;
using platform::desktop::Rect;
using Pixel = platform::desktop::Rgb;

// Image pixels keep red in the high byte, while a request's colours keep it in the low byte, so
// draw writes the same colours the other way round.
constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kBlue = 0x0000FF;
// Neither red nor blue, so a pixel that nothing painted can be told from both.
constexpr Pixel kPaper = 0x808080;

// For Centre at natural size, 80 - 50 = 30 rows are spare, so the destination starts 15 lower, at
// 35; the width is 100 - 60 = 40 too much, so the source loses 20 columns on each side.
TEST(PictureAlignment, NaturalSizeCutsThePictureOrShrinksTheRectangle) {
    struct Case {
        PictureAlignment alignment;
        bool natural;
        Rect destination;
        Rect source;
    };
    // A picture of 100 by 50 into a rectangle of 60 by 80 at (10, 20).
    const Case cases[] = {
        {PictureAlignment::Centre, true, {10, 35, 70, 85}, {20, 0, 80, 50}},
        {PictureAlignment::Start, true, {10, 20, 70, 70}, {0, 0, 60, 50}},
        {PictureAlignment::End, true, {10, 50, 70, 100}, {40, 0, 100, 50}},
        {PictureAlignment::Centre, false, {10, 20, 70, 100}, {0, 0, 100, 50}},  // stretched
    };
    for (const Case& entry : cases) {
        Rect destination{10, 20, 70, 100};
        Rect source{0, 0, 100, 50};
        alignPictureRect(destination, entry.alignment, source, entry.natural);
        EXPECT_EQ(destination, entry.destination) << static_cast<int>(entry.alignment) << entry.natural;
        EXPECT_EQ(source, entry.source) << static_cast<int>(entry.alignment) << entry.natural;
    }
}

TEST(PictureAlignment, APrinterShowsThePictureAtItsScreenSize) {
    // Against the screen's 96 pixels to the inch this is twice as many across and three times as
    // many down, so an exchange of the axes would show.
    const DeviceResolution printer{192, 288};
    EXPECT_EQ(screenToDevice({100, 50}, printer), (PictureSize{200, 150}));
    EXPECT_EQ(deviceToScreen({200, 150}, printer), (PictureSize{100, 50}));

    Rect destination{0, 0, 300, 300};
    Rect source{0, 0, 100, 50};
    // Here the source comes before the destination, the reverse of alignPictureRect; both are
    // Rects, so swapped arguments would still compile.
    fitPictureRect(source, destination, printer, PictureAlignment::Start, true);
    EXPECT_EQ(destination, (Rect{0, 0, 200, 150}));
    EXPECT_EQ(source, (Rect{0, 0, 100, 50}));

    destination = {0, 0, 100, 300};  // narrower than the picture on the printer: half of it shows
    source = {0, 0, 100, 50};
    // The 100 printer pixels across hold 100 / 2 = 50 picture columns, while the full height of
    // 150 fits in 300.
    fitPictureRect(source, destination, printer, PictureAlignment::Start, true);
    EXPECT_EQ(destination, (Rect{0, 0, 100, 150}));
    EXPECT_EQ(source, (Rect{0, 0, 50, 50}));
}

/// A 24-bit DIB whose left column is red and the rest blue, bottom row first.
std::vector<uint8_t> trueColourDib(int width, int height, uint32_t coloursUsed = 0) {
    DibHeader header;
    header.width = width;
    header.height = height;
    header.bitsPerPixel = 24;
    header.coloursUsed = coloursUsed;
    // Rows lie rowBytes apart, not three times the width, because a DIB pads a row to a multiple
    // of four bytes: two pixels take 6 bytes and fill 8.
    std::vector<uint8_t> rows(header.rowBytes() * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel colour = x == 0 ? kRed : kBlue;
            uint8_t* bgr = rows.data() + y * header.rowBytes() + x * 3;
            bgr[0] = colour & 0xFF;
            bgr[1] = (colour >> 8) & 0xFF;
            bgr[2] = (colour >> 16) & 0xFF;
        }
    // The table holds a colour that no pixel has, so a reader that took its entries for pixels
    // would show it.
    std::vector<DibColour> colours(coloursUsed, DibColour{0, 255, 0, 0});
    const std::vector<uint8_t> packed = Dib(header, colours, rows).packed();
    return makePicture(PictureKind::Dib, packed);
}

/// Kind 0: a row of two bytes, the first all set; top 0, left 0, bottom `bottom`, right `right`.
std::vector<uint8_t> monochrome(int rows, int16_t bottom, int16_t right) {
    // Numbers have their high byte first: 0, 2 is the length of a row, and a right edge of 12 is
    // pushed as 0, 12.
    std::vector<uint8_t> data = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0};
    data.push_back(static_cast<uint8_t>(bottom >> 8));
    data.push_back(static_cast<uint8_t>(bottom));
    data.push_back(static_cast<uint8_t>(right >> 8));
    data.push_back(static_cast<uint8_t>(right));
    // The count is separate from bottom so that a test can store fewer rows than the bounds call
    // for.
    for (int row = 0; row < rows; ++row) {
        data.push_back(0xFF);
        data.push_back(0x00);
    }
    return makePicture(PictureKind::DeviceDependent, data);
}

class Drawing : public ::testing::Test {
protected:
    bool draw(const std::vector<uint8_t>& block, Rect rect, PictureAlignment alignment = PictureAlignment::Start,
              bool natural = false) {
        PictureRequest request;
        request.rect = rect;
        request.block = block;
        request.foreground = 0x0000FF;  // red, with red in the low byte
        request.background = 0xFF0000;  // blue
        request.alignment = alignment;
        request.naturalSize = natural;
        return drawPicture(context, request);
    }

    kit::Desk desk;
    Image image{200, 200, kPaper};
    DeviceContext context{image, DeviceContext::Kind::Memory};
};

TEST_F(Drawing, AStretchedPictureFillsItsRectangleExactly) {
    // Two by two pixels into 60 by 80 is a scale of 30 across and 40 down; (69, 99) is the last
    // pixel inside.
    ASSERT_TRUE(draw(trueColourDib(2, 2), {10, 20, 70, 100}));
    EXPECT_EQ(image.pixel(10, 20), kRed);
    EXPECT_EQ(image.pixel(69, 99), kBlue);
    EXPECT_EQ(image.pixel(9, 20), kPaper);
    EXPECT_EQ(image.pixel(70, 99), kPaper);
    EXPECT_EQ(image.pixel(69, 100), kPaper);
}

TEST_F(Drawing, ANaturalSizePictureShowsItsMiddleCentred) {
    ASSERT_TRUE(draw(trueColourDib(100, 50), {10, 20, 70, 100}, PictureAlignment::Centre, true));
    EXPECT_EQ(image.pixel(10, 34), kPaper);  // vertically centred: rows 35 to 84
    EXPECT_EQ(image.pixel(10, 35), kBlue);   // the red column is cut away
    EXPECT_EQ(image.pixel(69, 84), kBlue);
    EXPECT_EQ(image.pixel(40, 85), kPaper);
}

TEST_F(Drawing, ATrueColourDibWithColourCountsDrawsItsOwnPixels) {
    ASSERT_TRUE(draw(trueColourDib(2, 1, 2), {0, 0, 2, 1}));
    EXPECT_EQ(image.pixel(0, 0), kRed);
    EXPECT_EQ(image.pixel(1, 0), kBlue);
}

TEST_F(Drawing, AMonochromeBitmapTakesTheRequestColoursAndItsOwnSize) {
    ASSERT_TRUE(draw(monochrome(3, 2, 12), {0, 0, 100, 100}, PictureAlignment::Start, true));
    EXPECT_EQ(image.pixel(0, 0), kRed);     // a set bit: the foreground
    EXPECT_EQ(image.pixel(9, 1), kBlue);    // a clear one: the background
    EXPECT_EQ(image.pixel(12, 0), kPaper);  // 12 columns wide
    EXPECT_EQ(image.pixel(0, 2), kPaper);   // bottom less top rows
}

TEST_F(Drawing, APictureThatItsBlockCannotHoldDrawsNothing) {
    std::vector<uint8_t> shortDib = trueColourDib(4, 4);
    shortDib.resize(shortDib.size() - 1);
    std::vector<uint8_t> missingTable = trueColourDib(2, 2, 200);
    // This leaves room for the two rows of 8 bytes but not for the 200 table entries that the
    // header announces; a size check that forgot the table would let it through.
    missingTable.resize(kPictureHeaderSize + DibHeader::kSize + 16);
    std::vector<uint8_t> twoPlanes(kPictureHeaderSize + 24 + 4);
    twoPlanes[1] = static_cast<uint8_t>(PictureKind::Bitmap);
    // Copies the first bytes of the value, which are its low ones on a little-endian machine, so a
    // two-byte field gets the right number.
    const auto store = [&](size_t offset, uint32_t value, size_t bytes) {
        std::memcpy(twoPlanes.data() + kPictureHeaderSize + offset, &value, bytes);
    };
    store(4, 1, 4);   // width
    store(8, 1, 4);   // height
    store(12, 4, 4);  // bytes a row: the block holds one plane only
    store(16, 2, 2);  // planes
    // At 32 bits per pixel the single pixel fills its row of 4 bytes, so two planes need 8 where
    // the block has 4.
    store(18, 32, 2);
    const std::vector<std::vector<uint8_t>> blocks = {
        shortDib,
        missingTable,
        twoPlanes,
        monochrome(2, 2, 12),                             // rows 0 to 2 need three rows
        std::vector<uint8_t>(kPictureHeaderSize - 1, 0),  // shorter than a header
        makePicture(PictureKind::Metafile, std::vector<uint8_t>(4, 0)),
        makePicture(static_cast<PictureKind>(40), std::vector<uint8_t>(4, 0)),  // a kind no plug-in registered
    };
    for (size_t index = 0; index < blocks.size(); ++index) EXPECT_FALSE(draw(blocks[index], {0, 0, 50, 50})) << index;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(image.pixel(x, y), kPaper);
}

// Four values of 2 bytes each when narrow, 4 otherwise, go before the metafile's own bytes, which
// so start 8 or 16 bytes into the data.
std::vector<uint8_t> metafilePicture(PictureKind kind, bool narrow, int32_t mode, int32_t width, int32_t height) {
    std::vector<uint8_t> data;
    const auto put = [&](int32_t value) {
        const size_t size = narrow ? 2 : 4;
        // Low byte first; the shift keeps the sign, so -4 becomes FC FF FF FF in the wide form.
        for (size_t byte = 0; byte < size; ++byte) data.push_back(static_cast<uint8_t>(value >> (8 * byte)));
    };
    put(mode);
    put(width);
    put(height);
    put(0);
    const std::vector<uint8_t> header = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0};  // a memory metafile of version 3
    data.insert(data.end(), header.begin(), header.end());
    return makePicture(kind, data);
}

TEST_F(Drawing, AMetafileAtItsNaturalSizeShowsThePartThatItsRectangleCutsOut) {
    const std::string file =
        platform::readFile(test::sourcePath("tests/runtime/desktop/metafiles/fixtures/drawing.wmf"));
    // The qualifier is needed: the plain name would find the helper above, which takes five
    // parameters.
    const std::optional<std::vector<uint8_t>> picture = pardo::metafilePicture(asBytes(file));
    ASSERT_TRUE(picture);
    // 302 by 189 pixels, centred in 100 by 100 at (20, 20): its filled rectangle (19 to 113 across, 19 to 75 down)
    // lies at -62 to 32 and -5 to 51, and only its part inside the rectangle is drawn.
    ASSERT_TRUE(draw(*picture, {20, 20, 120, 120}, PictureAlignment::Centre, true));
    constexpr Pixel kFill = 0xFF4040;
    EXPECT_EQ(image.pixel(25, 30), kFill);
    EXPECT_EQ(image.pixel(30, 45), kFill);
    // This point and the next lie within the filled rectangle as placed, so only the cut at the
    // destination's edge keeps them paper.
    EXPECT_EQ(image.pixel(15, 30), kPaper);
    EXPECT_EQ(image.pixel(25, 15), kPaper);
}

TEST(MetafilePlacementTest, MetafilesPlayIntoAViewportFromTheirPlacement) {
    const auto viewportOf = [](const std::vector<uint8_t>& block, const Rect& rect, PictureAlignment alignment,
                               bool naturalSize) {
        const std::optional<MetafilePlacement> placement = metafilePlacement(block);
        EXPECT_TRUE(placement.has_value());
        return metafileViewport(*placement, rect, alignment, naturalSize, DeviceResolution{});
    };
    // 2540 hundredths of a millimetre are an inch: 96 pixels, centred in 200 by 100.
    const std::vector<uint8_t> narrow = metafilePicture(PictureKind::Metafile, true, 8, 2540, 1270);
    EXPECT_EQ(narrow.size() - metafilePlacement(narrow)->dataOffset, 10u);  // the older placement of 16-bit values
    MetafileViewport viewport = viewportOf(narrow, {0, 0, 200, 100}, PictureAlignment::Centre, true);
    EXPECT_EQ(viewport.mapMode, 8);
    EXPECT_EQ(viewport.extent, (PictureSize{96, 48}));
    EXPECT_EQ(viewport.origin, (platform::desktop::Point{52, 26}));

    // Negative sizes give only a ratio, here 4 to 1. The scale could be 200 / 4 = 50 across or 100
    // / 1 = 100 down, and the smaller keeps the picture inside.
    viewport = viewportOf(metafilePicture(PictureKind::EnhancedMetafile, false, 7, -4, -1), {0, 0, 200, 100},
                          PictureAlignment::Start, true);
    EXPECT_EQ(viewport.extent, (PictureSize{200, 50}));  // the scale that fits across

    // The sizes of 0 play no part in stretching; the extent is the rectangle's own, 60 - 5 by 40 -
    // 5.
    viewport = viewportOf(metafilePicture(PictureKind::Metafile, false, 1, 0, 0), {5, 5, 60, 40},
                          PictureAlignment::Start, false);
    EXPECT_EQ(viewport.mapMode, 7);  // stretched: isotropic over the rectangle
    EXPECT_EQ(viewport.extent, (PictureSize{55, 35}));
}

}  // namespace
}  // namespace pardo
