/*
 * Paints style and entry previews into an offscreen window and checks single pixels of the result.
 * The test's preview window answers the painters' questions about scale, style code, scroll bar
 * and texts, and its drawing reaches the offscreen window through a surface. The painters' last
 * argument is false where they run on their own and true inside a paint pass that is already open.
 */
#include <gtest/gtest.h>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/WindowSurface.h"
#include "runtime/widgets/previews/Previews.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

// Masks off the top byte, so that pixels are compared by colour alone.
constexpr uint32_t kColourBits = 0xFFFFFF;

/// A built-in window of the test: its model is drawn at half its units.
class TestPreviewWindow : public PreviewWindow {
public:
    NativeDrawing& drawing() override { return m_drawing; }
    // Whole-number division drops the remainder: 240 units give 60, and 7 give 1.
    int scaleX(int units) const override { return units / 4; }
    int scaleY(int units) const override { return units / 4; }
    Rect16 firstPaneRect() const override { return Rect16::of(0, 0, 240, 160); }
    char styleCode() const override { return code; }
    bool hasVerticalScrollBar() const override { return vertical; }
    std::string title() const override { return "Orders"; }
    std::string fieldText(int32_t field) const override { return "Field " + std::to_string(field); }

    char code = '%';
    bool vertical = true;
    NativeDrawing m_drawing;
};

class Previews : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kit::openOffscreenDisplay());
        wm.reset(300, 200);
        // The id is needed to build the surface, and the surface to set up the drawing, so the
        // window comes first.
        windowId = wm.create(WindowStyle{}, ScreenRect{0, 0, 240, 160});
        wm.show(windowId, true);
        surface = std::make_unique<WindowSurface>(wm, windowId);
        window.m_drawing.setSurface(surface.get());
    }
    const Image& pixels() { return *wm.image(windowId); }

    kit::Desk desk;
    WindowManager& wm = windowManager();
    WindowId windowId = 0;
    // The drawing inside `window` is given a bare pointer to this surface. Being declared earlier,
    // the surface is destroyed after it.
    std::unique_ptr<WindowSurface> surface;
    TestPreviewWindow window;
    const Rect16 model = Rect16::of(10, 10, 230, 150);
};

TEST_F(Previews, AStyleWithACaptionShowsItAndItsRows) {
    paintStylePreview(window, model, false);
    EXPECT_EQ(window.drawing().drawState(), nullptr);  // its own pass is closed again
    const uint32_t caption = pixels().pixel(100, 12) & kColourBits;
    EXPECT_EQ(caption, pixelOf(systemColourValue(SystemColour::ActiveCaption)) & kColourBits);
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        pixels().savePng(std::string(folder) + "/style-preview.png");
}

TEST_F(Previews, CodeOneHasNoBody) {
    window.code = '1';
    window.vertical = false;
    paintStylePreview(window, model, false);
    // Row 80 is halfway down the model, which runs from 10 to 150. The columns go 12, 15 and so on
    // to 225, and a failure prints its column.
    for (int x = model.left + 2; x < model.right - 2; x += 3)
        EXPECT_EQ(pixels().pixel(x, 80) & kColourBits, kWhiteColour) << x;
}

TEST_F(Previews, FromAPaintNoPassOfItsOwnOpens) {
    {
        // The inner braces end this pass before the pixels are read. An unchanged state pointer
        // shows that the painter left the caller's pass in place.
        PaintPass pass(window.drawing(), Region(Rect16::of(0, 0, 240, 160)));
        const DrawState* paintState = window.drawing().drawState();
        paintEntryPreview(window, model, true);
        EXPECT_EQ(window.drawing().drawState(), paintState);
    }
    // One black pixel in the upper left part is enough, and the flag then stops both loops.
    bool text = false;
    for (int x = 16; x < 120 && !text; ++x)
        for (int y = 14; y < 40 && !text; ++y) text = (pixels().pixel(x, y) & kColourBits) == 0;
    EXPECT_TRUE(text);
}

}  // namespace
}  // namespace pardo
