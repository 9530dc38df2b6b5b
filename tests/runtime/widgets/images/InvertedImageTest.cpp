#include <gtest/gtest.h>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/pictures/Dib.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/widgets/images/InvertedImage.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

constexpr int kIcon = 15;

/// A picture of one colour over kIcon by kIcon pixels, whose colour table also holds `second`.
std::vector<uint8_t> flatPicture(Rgb colour, Rgb second) {
    DibHeader header{.width = kIcon, .height = kIcon, .bitsPerPixel = 8, .coloursUsed = 2};
    std::vector<uint8_t> rows(header.rowBytes() * kIcon, 0);
    const Dib dib(header, {dibColourOf(colour), dibColourOf(second)}, std::move(rows));
    return makePicture(PictureKind::Dib, dib.packed());
}

TEST(InvertedImage, CopiesTheNormalImageInvertedFromThePairsPosition) {
    OffscreenBitmap pair(40, 40);
    pair.bounds = Rect16::of(5, 7, 25, 27);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) pair.colour().setPixel(x, y, static_cast<Rgb>(x * 0x050000 + y * 0x000500 + 0x11));
    const Rgb beyond = pair.mask().pixel(kIcon, 0);
    NativeDrawing drawing;
    // Given right to left, the rectangle still copies its width.
    ASSERT_TRUE(
        renderInvertedImage(drawing, Rect16::of(kIcon, 0, 0, kIcon), pair, {}, kBlackColour, kWhiteColour, false));
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x)
            ASSERT_EQ(pair.mask().pixel(x, y), ~pair.colour().pixel(5 + x, 7 + y) & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(pair.mask().pixel(kIcon, 0), beyond);  // beyond the width nothing changes

    OffscreenBitmap none;
    EXPECT_FALSE(renderInvertedImage(drawing, Rect16::of(0, 0, kIcon, kIcon), none, {}, 0, 0, false));
}

TEST(InvertedImage, OnAFewColourDisplayDrawsThePictureAndInvertsItUnlessItNeedsNoInvertedCopy) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    const Rgb red = 0xC00000;
    struct Case {
        Rgb second;
        bool inverted;
    };
    const Case cases[] = {
        {0x00FF00, true},                               // drawn, then inverted in place
        {static_cast<Rgb>(kTransparentMarker), false},  // a picture with the marker colour stays as drawn
    };
    for (const auto& [second, inverted] : cases) {
        OffscreenBitmap pair(kIcon, kIcon);
        pair.bounds = Rect16::of(0, 0, kIcon, kIcon);
        NativeDrawing drawing;
        const std::vector<uint8_t> picture = flatPicture(red, second);
        ASSERT_TRUE(pictureTest(picture) == (second == static_cast<Rgb>(kTransparentMarker)));
        // The picture as drawn in the normal image, for comparison.
        drawing.beginOffscreen(&pair, false);
        drawing.drawPicture(Rect16::of(0, 0, kIcon, kIcon), picture, kBlackColour, kWhiteColour, false);
        drawing.endOffscreen(&pair);
        const Rgb drawn = pair.colour().pixel(7, 7);
        ASSERT_TRUE(renderInvertedImage(drawing, Rect16::of(0, 0, kIcon, kIcon), pair, picture, kBlackColour,
                                        kWhiteColour, false, 16));
        EXPECT_EQ(pair.mask().pixel(7, 7), inverted ? ~drawn & 0xFFFFFF : drawn) << std::hex << second;
    }
}

}  // namespace
}  // namespace pardo
