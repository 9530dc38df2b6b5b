/*
 * Draws a bitmap resource into an offscreen image and compares each pixel with the same resource's
 * PNG decoded on its own. The expected colours are worked out from the decoded picture, so no
 * stored reference image is needed.
 */
#include <gtest/gtest.h>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/OffscreenBitmap.h"
#include "runtime/desktop/pictures/ResourceImages.h"
#include "runtime/widgets/fieldpainting/FieldPictures.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

namespace pd = platform::desktop;

constexpr int32_t kAboutPicture = 21;

// The about window's picture, in a window of red on green: its black pixels take the red, its white ones the green,
// and every other pixel keeps its colour.
TEST(ResourceBitmap, BlackAndWhiteTakeTheWindowsColoursAndTheRestStays) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    const ResourceImage* resource = resourceImage(ResourceImageKind::Bitmap, kAboutPicture);
    // Stops here on a null result, since the next line reads the PNG through the pointer.
    ASSERT_NE(resource, nullptr);
    const std::optional<pd::Image> picture = pd::Image::decode(resource->png);
    ASSERT_TRUE(picture);
    const int width = picture->width(), height = picture->height();
    const pd::Rgb red = 0xC00000, green = 0x00A000;

    OffscreenBitmap target(width, height);
    target.bounds = Rect16::of(0, 0, width, height);
    NativeDrawing drawing;
    // Both colours are set before the offscreen drawing begins, and the resource drawing picks
    // them up from `drawing`, not from its arguments.
    drawing.setForeground(rgbColour(0xC0, 0, 0), 0);
    drawing.setBackground(rgbColour(0, 0xA0, 0), 0);
    drawing.beginOffscreen(&target, false);
    drawResourceBitmap(drawing, Rect16::of(0, 0, width, height), kAboutPicture, false);
    drawing.endOffscreen(&target);

    int recoloured = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const pd::Rgb was = picture->pixel(x, y);
            const pd::Rgb expected = was == pd::kBlack ? red : was == pd::kWhite ? green : was;
            recoloured += expected != was;
            ASSERT_EQ(target.colour().pixel(x, y), expected) << x << "," << y;
        }
    // Without a black or white pixel in the picture, the loop would also pass for a plain copy;
    // the count rules that out.
    EXPECT_GT(recoloured, 0);
}

}  // namespace
}  // namespace pardo
