/*
 * Runs drawing passes on an in-memory surface and reads the pixels back. A pass opens with
 * beginDraw, which gives the window a draw state with a context and a clip, and closes with
 * endDraw; a field on its owner's surface joins the pass already open there. Clips, offscreen
 * bitmaps, guards and ambient attributes change that state for a while, so the tests look both at
 * what was drawn and at what is back in place afterwards.
 */
#include <gtest/gtest.h>

#include "DrawingTesting.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/Selectors.h"

namespace pardo {
namespace {

using Pixel = platform::desktop::Rgb;
using test::TestSurface;
using test::TestWindow;

constexpr ColourValue kRed = rgbColour(255, 0, 0);
// Colours go in as a ColourValue and are read back as a Pixel, which has red in its top byte and
// blue in its lowest; hence two constants for each colour.
constexpr Pixel kRedPixel = 0xFF0000;
constexpr ColourValue kBlue = rgbColour(0, 0, 255);
constexpr Pixel kBluePixel = 0x0000FF;

void fill(NativeDrawing& window, const Rect16& rect, ColourValue colour) {
    // Foreground and background are the same, so the fill has one colour whichever of them it
    // takes.
    window.fillRect(rect, colour, colour, 0, 0);
}

class PassTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::openOffscreenDisplay(); }

    // The surface comes first: the window is built on its address and has to be destroyed before
    // it.
    TestSurface m_surface{60, 40};
    TestWindow m_window{&m_surface};
};

TEST_F(PassTest, FieldSharesItsWindowsPassWithAClipOfItsOwn) {
    TestWindow field(&m_surface, &m_window);
    m_window.beginDraw(Rect16::of(0, 0, 60, 40));
    field.beginDraw(Rect16::of(10, 10, 20, 20));
    EXPECT_EQ(field.drawState()->context(), m_window.drawState()->context());
    fill(field, Rect16::of(0, 0, 60, 40), kRed);
    // The two draw by turns on one context, so each call has to bring its own clip back before it
    // paints.
    fill(m_window, Rect16::of(30, 0, 60, 40), kBlue);  // the window's own clip again
    field.endDraw();
    m_window.endDraw();

    EXPECT_EQ(m_surface.image.pixel(15, 15), kRedPixel);
    EXPECT_EQ(m_surface.image.pixel(25, 15), platform::desktop::kWhite);
    EXPECT_EQ(m_surface.image.pixel(45, 35), kBluePixel);
    EXPECT_FALSE(m_surface.hasOpenContext());
    EXPECT_TRUE(m_surface.changed.meetsRect(Rect16::of(10, 10, 20, 20)));
}

TEST_F(PassTest, HiddenOwnerShowsNothingOfItsFields) {
    TestWindow field(&m_surface, &m_window);
    m_window.hidden = true;
    field.beginDraw(Rect16::of(0, 0, 60, 40));
    fill(field, Rect16::of(0, 0, 60, 40), kRed);
    field.setClip(Rect16::of(0, 0, 60, 40), true);  // cannot undo the hiding
    fill(field, Rect16::of(0, 0, 60, 40), kRed);
    field.endDraw();
    EXPECT_EQ(m_surface.image, platform::desktop::Image(60, 40));
}

TEST_F(PassTest, ClipsNarrowUntilReset) {
    TestWindow field(&m_surface, &m_window);
    EXPECT_EQ(field.getClip(), Rect16{});
    field.beginDraw(Rect16::of(0, 0, 60, 40));
    field.setClip(Rect16::of(0, 0, 30, 40), false);
    // Without the reset flag a clip is cut with the one in force: 0 to 30 and 20 to 60 leave 20 to
    // 30. With the flag, as further down, the old clip is dropped and 40 to 50 applies in full.
    field.setClip(Rect16::of(20, 0, 60, 40), false);
    EXPECT_EQ(field.getClip(), Rect16::of(20, 0, 30, 40));
    fill(field, Rect16::of(0, 0, 60, 40), kRed);
    field.setClip(Rect16::of(40, 0, 50, 40), true);
    EXPECT_EQ(field.getClip(), Rect16::of(40, 0, 50, 40));
    fill(field, Rect16::of(0, 0, 60, 40), kBlue);
    field.endDraw();
    EXPECT_EQ(m_surface.image.pixel(10, 5), platform::desktop::kWhite);
    EXPECT_EQ(m_surface.image.pixel(25, 5), kRedPixel);
    EXPECT_EQ(m_surface.image.pixel(35, 5), platform::desktop::kWhite);
    EXPECT_EQ(m_surface.image.pixel(45, 5), kBluePixel);
}

TEST_F(PassTest, PanesOfTheOwnerStayOutOfTheClip) {
    struct OnePane : PaneSource {
        // The iterator belongs to the caller and starts at 0. The first call hands out the one
        // pane, and the next returns false to end the walk.
        bool nextPaneRect(int& iterator, Rect16& rect) const override {
            if (iterator++ > 0) return false;
            rect = Rect16::of(0, 0, 30, 40);
            return true;
        }
    } panes;
    TestWindow field(&m_surface, &m_window);
    field.setOwnerObject(&panes);
    m_window.paneFlag = true;
    field.beginDraw(Rect16::of(0, 0, 60, 40));
    fill(field, Rect16::of(0, 0, 60, 40), kRed);
    field.endDraw();
    EXPECT_EQ(m_surface.image.pixel(10, 10), platform::desktop::kWhite);
    EXPECT_EQ(m_surface.image.pixel(40, 10), kRedPixel);

    // Scrolling under the pane keeps the pixels but still moves the damage.
    m_window.invalidateRect(Rect16::of(0, 0, 10, 10));
    field.beginDraw(Rect16::of(0, 0, 60, 40));
    field.scrollArea(0, 20, Rect16::of(0, 0, 60, 40), Rect16::of(0, 0, 60, 40));
    field.endDraw();
    EXPECT_EQ(m_surface.image.pixel(40, 5), kRedPixel);
    // The damage at 0 to 10 moved down by 20, to 20 to 30.
    EXPECT_TRUE(field.updateMeetsRect(Rect16::of(0, 20, 10, 30)));
}

TEST_F(PassTest, ScrollingMovesPixelsAndPendingDamage) {
    m_window.beginDraw(Rect16::of(0, 0, 60, 40));
    fill(m_window, Rect16::of(0, 0, 60, 10), kRed);
    m_window.endDraw();
    m_window.invalidateRect(Rect16::of(5, 0, 15, 5));
    // Moving down by 10 takes the red of row 5 to row 15 and the damage of rows 0 to 5 to rows 10
    // to 15. Rows 0 to 10 are uncovered and become damage as well.
    m_window.scrollArea(0, 10, Rect16::of(0, 0, 60, 40), Rect16::of(0, 0, 60, 40));

    EXPECT_EQ(m_surface.image.pixel(3, 15), kRedPixel);
    EXPECT_TRUE(m_window.updateMeetsRect(Rect16::of(5, 10, 15, 15)));  // the damage went with the content
    EXPECT_TRUE(m_window.updateMeetsRect(Rect16::of(30, 0, 40, 10)));  // what the move uncovered
    EXPECT_FALSE(m_window.updateMeetsRect(Rect16::of(30, 20, 40, 40)));
    m_window.validateRect(Rect16::of(0, 0, 60, 40));
    EXPECT_FALSE(m_window.updateMeetsRegion(Region(Rect16::of(0, 0, 60, 40))));
}

TEST_F(PassTest, OffscreenPassGivesBackTheWindowsContext) {
    OffscreenBitmap bitmap(10, 10);
    m_window.beginDraw(Rect16::of(0, 0, 60, 40));
    DeviceContext* own = m_window.drawState()->context();
    // From here the window draws into the bitmap. endOffscreen has to come before the blit, or the
    // window would not have its own context back to receive the copy.
    m_window.beginOffscreen(&bitmap, false);
    fill(m_window, Rect16::of(0, 0, 60, 40), kRed);  // clipped to the bitmap
    m_window.endOffscreen(&bitmap);
    EXPECT_EQ(m_window.drawState()->context(), own);
    // Just the corner counts in this rectangle; the size comes from the bitmap, so the copy covers
    // 20 to 30 and leaves 31 white.
    m_window.blitOffscreen(&bitmap, Rect16::of(20, 20, 0, 0), false, false, false);
    m_window.endDraw();
    EXPECT_EQ(m_surface.image.pixel(25, 25), kRedPixel);
    EXPECT_EQ(m_surface.image.pixel(31, 25), platform::desktop::kWhite);
    EXPECT_EQ(m_surface.image.pixel(5, 5), platform::desktop::kWhite);

    // Transparent: white in the mask shows the bitmap, black keeps the window.
    bitmap.mask().fill(platform::desktop::kBlack);
    bitmap.mask().setPixel(0, 0, platform::desktop::kWhite);
    bitmap.colour().fill(platform::desktop::kWhite);
    bitmap.colour().setPixel(0, 0, 0x0000FF);
    // The pass has already ended: a blit also works outside one.
    m_window.blitOffscreen(&bitmap, Rect16::of(0, 0, 0, 0), false, true, false);
    EXPECT_EQ(m_surface.image.pixel(0, 0), kBluePixel);
    EXPECT_EQ(m_surface.image.pixel(1, 0), platform::desktop::kWhite);

    // Release may be repeated; the second call finds nothing left to give up.
    bitmap.release();
    bitmap.release();
    EXPECT_TRUE(bitmap.isEmpty());
}

TEST_F(PassTest, GuardUndoesWhatWasChangedMeanwhile) {
    m_window.beginDraw(Rect16::of(0, 0, 60, 40));
    DrawState* outer = m_window.drawState();
    {
        FontStateGuard guard(m_window);
        EXPECT_NE(m_window.drawState(), outer);
        // The clip ends at 5, so the red found later at 30, 30 proves that it went away with the
        // guard.
        m_window.setClip(Rect16::of(0, 0, 5, 5), false);
        m_window.drawState()->context()->canvas().setTextColour(0x123456);
    }
    EXPECT_EQ(m_window.drawState(), outer);
    EXPECT_EQ(outer->context()->canvas().textColour(), platform::desktop::kBlack);
    fill(m_window, Rect16::of(0, 0, 60, 40), kRed);
    m_window.endDraw();
    EXPECT_EQ(m_surface.image.pixel(30, 30), kRedPixel);
}

TEST_F(PassTest, AmbientAttributesAndSelectorsPutBackWhatTheyReplaced) {
    m_window.beginDraw(Rect16::of(0, 0, 60, 40));
    platform::desktop::Canvas& canvas = m_window.drawState()->context()->canvas();
    AmbientAttributes attributes;
    setFontSpec(attributes.font, "Courier", 10, kFixedModern, 0, 0);
    attributes.background = kBlue;
    attributes.defaultForegroundBlack = true;
    setAmbientAttributes(m_window, attributes);
    EXPECT_EQ(canvas.textColour(), platform::desktop::kBlack);
    EXPECT_EQ(canvas.backColour(), kBluePixel);
    EXPECT_EQ(canvas.font().family(), "Liberation Mono");
    // The clear comes while the pass is still open, since the canvas that gets its old values back
    // belongs to that pass.
    clearAmbientAttributes();
    EXPECT_EQ(canvas.backColour(), platform::desktop::kWhite);
    EXPECT_TRUE(canvas.font().isNull());
    m_window.endDraw();

    {
        // With no context given, the guard opens one on the surface and closes it at the end of
        // the block.
        DcGuard use(nullptr, &m_surface, static_cast<int>(RasterOp::NotXorPen));
        ASSERT_NE(use.context(), nullptr);
        EXPECT_EQ(use.context()->canvas().rasterMode(), platform::desktop::RasterMode::NotXor);
        EXPECT_TRUE(m_surface.hasOpenContext());
    }
    EXPECT_FALSE(m_surface.hasOpenContext());

    // A guard over a given context changes its drawing mode and puts the one it found back.
    m_window.beginDraw(Rect16::of(0, 0, 60, 40));
    DeviceContext* given = m_window.drawState()->context();
    {
        DcGuard use(given, nullptr, static_cast<int>(RasterOp::NotXorPen));
        use.setDrawMode(static_cast<int>(RasterOp::MergePen));
        EXPECT_EQ(given->canvas().rasterMode(), platform::desktop::RasterMode::Merge);
    }
    // The mode is back at Copy, which was found on entry, and not at the NotXor that the guard
    // itself set first.
    EXPECT_EQ(given->canvas().rasterMode(), platform::desktop::RasterMode::Copy);
    m_window.endDraw();
}

TEST_F(PassTest, ConvertsFromAndToTheMainWindow) {
    m_surface.origin.set(100, 50);
    Point16 point{110, 60};
    // The origin is taken off on the way in, 110 - 100 and 60 - 50, and added to every edge on the
    // way out.
    m_window.fromMainClient(point);
    EXPECT_EQ(point, (Point16{10, 10}));
    Rect16 rect = Rect16::of(0, 0, 5, 5);
    m_window.rectToMainClient(rect);
    EXPECT_EQ(rect, Rect16::of(100, 50, 105, 55));
}

}  // namespace
}  // namespace pardo
