/*
 * Paints buttons, check boxes, radio buttons, text boxes and popup boxes into an off-screen window
 * and checks single pixels or counts of pixels in the result. The tests share a fixture that
 * whitens the window, runs one painter inside a paint pass and hands back a copy of the window's
 * image, so that two states of a control can be compared. Positions in the checks follow from
 * half-open rectangles: one from 10 to 90 has its last column at 89. The tests at the end need no
 * window; they check the sizes of mark boxes, the button kinds and the splitting of mnemonics.
 */
#include <gtest/gtest.h>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/WindowSurface.h"
#include "runtime/widgets/faces/ButtonFaces.h"
#include "runtime/widgets/fieldpainting/FieldPictures.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

// Masks a pixel to its low 24 bits, so that comparisons ignore whatever the top byte holds.
constexpr uint32_t kColourBits = 0xFFFFFF;

/// A window of the window manager to paint on, and its client pixels.
class Painting : public ::testing::Test {
protected:
    // A fatal assertion here ends the set-up, and the test framework then skips the test's body,
    // so no test paints on a missing surface. The surface is built on the window's id and the
    // drawing is given the surface, hence the order of the steps.
    void SetUp() override {
        ASSERT_TRUE(kit::openOffscreenDisplay());
        wm.reset(300, 200);
        window = wm.create(WindowStyle{}, ScreenRect{0, 0, 200, 120});
        wm.show(window, true);
        surface = std::make_unique<WindowSurface>(wm, window);
        drawing.setSurface(surface.get());
        setFontSpec(font, "MS Sans Serif", 8, kVariableSwiss, 0, 0);
    }
    // The image is returned by value, so a picture taken earlier stays as it was when the next
    // call paints the same window. Without the white fill first, marks of the earlier picture
    // could pass for marks of the new one.
    template <class Paint>
    Image paint(Paint&& painter) {
        fillWhite();
        {
            // The inner block ends this pass before the image is copied.
            PaintPass pass(drawing, Region(Rect16::of(0, 0, 200, 120)));
            painter();
        }
        return *wm.image(window);
    }
    void fillWhite() {
        PaintPass pass(drawing, Region(Rect16::of(0, 0, 200, 120)));
        drawing.fillRect(Rect16::of(0, 0, 200, 120), kWhiteColour, kWhiteColour, 0, 0);
    }
    /// The first row, from the top, with a dark pixel inside the rectangle; -1 for none.
    static int firstDarkRow(const Image& image, const Rect16& r) {
        // Only pure black counts as dark: a grey pixel is passed over. Rows run from the top, so
        // the first hit is the topmost; the right and bottom edges lie outside the search.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((image.pixel(x, y) & kColourBits) == 0) return y;
        return -1;
    }
    // Scans columns from the right edge inwards, so the first hit is the rightmost black pixel; -1
    // for none.
    static int lastDarkColumn(const Image& image, const Rect16& r) {
        for (int x = r.right - 1; x >= r.left; --x)
            for (int y = r.top; y < r.bottom; ++y)
                if ((image.pixel(x, y) & kColourBits) == 0) return x;
        return -1;
    }

    kit::Desk desk;
    WindowManager& wm = windowManager();
    WindowId window = 0;
    std::unique_ptr<WindowSurface> surface;
    // Declared after the surface it points to, so it is destroyed before that surface.
    NativeDrawing drawing;
    FontSpec font;
};

// The rectangle's last column is 89. The released face covers it, while the pressed face ends one
// pixel earlier and leaves the white ground showing. Row 25 is halfway down, clear of the corners.
TEST_F(Painting, APressedButtonIsOnePixelSmaller) {
    ButtonFaceRequest request{.rect = Rect16::of(10, 10, 90, 40), .caption = "&Save", .font = font};
    const Image released = paint([&] { paintButtonFace(drawing, request); });
    request.pressed = true;
    const Image pressed = paint([&] { paintButtonFace(drawing, request); });
    EXPECT_NE(released.pixel(89, 25) & kColourBits, kWhiteColour);
    EXPECT_EQ(pressed.pixel(89, 25) & kColourBits, kWhiteColour);
}

TEST_F(Painting, ADefaultButtonsCaptionSitsTwoPixelsLower) {
    ButtonFaceRequest request{.rect = Rect16::of(10, 10, 90, 40), .caption = "OK", .font = font};
    // Three pixels in from each side, from 10 to 13 and from 90 to 87, so that the dark lines of
    // the frame are not taken for the caption.
    const Rect16 inside = Rect16::of(13, 13, 87, 37);
    const int plain = firstDarkRow(paint([&] { paintButtonFace(drawing, request); }), inside);
    request.focusMode = ButtonFaceRequest::kDefaultMode;
    const int lowered = firstDarkRow(paint([&] { paintButtonFace(drawing, request); }), inside);
    // Rules out -1, which would mean that the caption left no black pixel to measure from.
    ASSERT_GT(plain, 0);
    EXPECT_EQ(lowered, plain + 2);
}

// The picture names no colours, so the painter has to choose the face itself. The pixel at 15, 30
// lies in the lower left of the button, away from the short caption.
TEST_F(Painting, DefaultColouredButtonsTakeTheButtonFace) {
    FieldPicture picture{.rect = Rect16::of(10, 10, 90, 40), .font = font, .caption = "Go"};
    const Image image = paint([&] { paintButtonLike(drawing, ButtonLikeKind::PushButton, picture); });
    EXPECT_EQ(image.pixel(15, 30) & kColourBits, pixelOf(tokens::kButtonFace) & kColourBits);
}

TEST_F(Painting, ADisabledButtonsCaptionIsEmbossedOnItsFace) {
    // A disabled caption in the face's own grey would vanish: it is drawn with the disabled look instead.
    FieldPicture picture{.rect = Rect16::of(10, 10, 90, 40), .font = font, .text = kLightGreyColour, .caption = "Go"};
    picture.disabled = true;
    const Image image = paint([&] { paintButtonLike(drawing, ButtonLikeKind::PushButton, picture); });
    const uint32_t face = pixelOf(tokens::kButtonFace) & kColourBits;
    int shaded = 0, lit = 0;
    // Starts four pixels inside the rectangle on each side, so that the light and shaded edges of
    // the button do not count as caption.
    for (int y = 14; y < 36; ++y) {
        for (int x = 14; x < 86; ++x) {
            const uint32_t pixel = image.pixel(x, y) & kColourBits;
            shaded += pixel == (halveColour(kLightGreyColour) & kColourBits);
            // White tells of the embossing only where the face is another colour. With a white
            // face nothing is counted and the check below fails instead of passing by chance.
            lit += pixel == (kWhiteColour & kColourBits) && face != (kWhiteColour & kColourBits);
        }
    }
    EXPECT_GT(shaded, 0);
    EXPECT_GT(lit, 0);
}

TEST_F(Painting, AFocusedRadioButtonOrCheckBoxMarksItsCaption) {
    for (const ButtonLikeKind kind : {ButtonLikeKind::Radio, ButtonLikeKind::CheckBox}) {
        FieldPicture picture{.rect = Rect16::of(10, 10, 120, 30), .font = font, .caption = "Normal"};
        const Image plain = paint([&] { paintButtonLike(drawing, kind, picture); });
        picture.focused = true;
        const Image focused = paint([&] { paintButtonLike(drawing, kind, picture); });
        // The mark box is alike in both; only the caption's surroundings change.
        int changed = 0, inBox = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 120; ++x) {
                const bool differs = (plain.pixel(x, y) & kColourBits) != (focused.pixel(x, y) & kColourBits);
                changed += differs;
                // The first 20 columns take in the mark box: a rectangle 20 pixels high gets a box
                // 16 wide, as the mark box test below shows.
                inBox += differs && x < 10 + 20;
            }
        // The threshold asks for a real focus mark around the caption, not a few stray pixels.
        EXPECT_GT(changed, 20) << static_cast<int>(kind);
        EXPECT_EQ(inBox, 0) << static_cast<int>(kind);
    }
}

TEST_F(Painting, RightAlignedTextEndsFourPixelsInsideTheFrame) {
    FieldPicture picture{.rect = Rect16::of(10, 10, 150, 30), .font = font, .alignment = 1, .caption = "Total"};
    const Image image = paint([&] { paintTextBox(drawing, picture); });
    // The frame's right line is at 149; the text area ends 4 pixels inside it.
    const int last = lastDarkColumn(image, Rect16::of(11, 12, 148, 28));
    // Allows the last black column to be 143, 144 or 145. The text area ends at 145, and the slack
    // of two is for a last letter that does not fill its cell. The search stops at 147, short of
    // the frame's line.
    EXPECT_GE(last, 149 - 4 - 2);
    EXPECT_LT(last, 149 - 4 + 1);
}

TEST_F(Painting, APopupBoxShowsItsArrow) {
    FieldPicture picture{.rect = Rect16::of(10, 10, 150, 30), .font = font, .caption = "Red"};
    const Image image = paint([&] { paintPopupBox(drawing, picture); });
    // The button's width is five eighths of the height: 20 * 5 / 8 is 12 in whole numbers, so it
    // starts at column 138.
    const int buttonLeft = 150 - 20 * 5 / 8;
    // The search starts at row 14, so any black pixel found satisfies this; only -1, for no arrow,
    // fails.
    EXPECT_GE(firstDarkRow(image, Rect16::of(buttonLeft + 3, 14, 148, 26)), 14);
}

TEST_F(Painting, EveryPictureTogether) {
    const auto picture = [&](int top, std::string text) {
        return FieldPicture{.rect = Rect16::of(10, top, 150, top + 20), .font = font, .caption = std::move(text)};
    };
    FieldPicture scrolled = picture(60, "Scrolled");
    scrolled.verticalScroll = true;
    // Makes this box 50 pixels high instead of 20, still inside the client area of 120.
    scrolled.rect.bottom = 110;
    const Image image = paint([&] {
        paintButtonLike(drawing, ButtonLikeKind::DefaultButton, picture(4, "&Default"));
        paintButtonLike(drawing, ButtonLikeKind::CheckBox, picture(26, "&Check box"));
        paintPopupBox(drawing, picture(48 - 8, "Pop-up"));
        paintTextBox(drawing, scrolled);
        paintButtonLike(drawing, ButtonLikeKind::Radio,
                        FieldPicture{.rect = Rect16::of(155, 4, 198, 20), .font = font, .caption = "R&adio"});
    });
    // The check box's mark box is outlined in the frame colour.
    EXPECT_EQ(image.pixel(10, 36) & kColourBits, 0u);
    // Saves the picture for viewing only when the variable is set; the checks do not depend on it.
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        image.savePng(std::string(folder) + "/field-pictures.png");
}

// A height of 20 gives a box of 16 with two rows free above and below; a height of 12 is filled
// completely. A glyph of 12 in a box of 16 is likewise moved in by two, and a glyph size of 0
// stands for the whole box.
TEST(MarkBoxes, AreRoundedToFoursAndCentred) {
    EXPECT_EQ(markBoxOf(Rect16::of(0, 0, 100, 20)), Rect16::of(0, 2, 16, 18));
    EXPECT_EQ(markBoxOf(Rect16::of(0, 0, 100, 12)), Rect16::of(0, 0, 12, 12));
    EXPECT_EQ(centreGlyphBox(Rect16::of(0, 0, 16, 16), 12), Rect16::of(2, 2, 14, 14));
    EXPECT_EQ(centreGlyphBox(Rect16::of(0, 0, 16, 16), 0), Rect16::of(0, 0, 16, 16));
}

TEST(ButtonKinds, TheNewLooksKindsCountOnlyInIt) {
    EXPECT_TRUE(isButtonKind(200));
    EXPECT_FALSE(isButtonKind(204));
    EXPECT_TRUE(isButtonKind(207));
    // The look is a static setting that later tests would inherit, so it is switched back below.
    // The checks between are non-fatal, so a failure still reaches that line.
    NativeWindow::setNewLook(false);
    EXPECT_FALSE(isButtonKind(207));
    EXPECT_TRUE(isButtonKind(203));
    NativeWindow::setNewLook(true);
    EXPECT_EQ(stripMnemonic("&Save"), std::pair(std::string("Save"), 1));
    // An ampersand with no character after it marks nothing: it stays in the text, and the
    // position is 0.
    EXPECT_EQ(stripMnemonic("Save&"), std::pair(std::string("Save&"), 0));
}

}  // namespace
}  // namespace pardo
