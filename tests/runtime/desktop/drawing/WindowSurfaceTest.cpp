/*
 * Checks the pixels and damage of one window to show how drawing is clipped to its client area,
 * shifted into its image and undone afterwards. Each test starts with a reset manager and one
 * shown window that has a caption and a border. Drawing calls count from the client area's corner,
 * while the window's image also holds the frame, so the pixel checks add the client's offset.
 */
#include <gtest/gtest.h>

#include "DrawingTesting.h"
#include "runtime/desktop/drawing/CaptionText.h"
#include "runtime/desktop/drawing/WindowSurface.h"

namespace pardo {
namespace {

constexpr ColourValue kFill = rgbColour(255, 0, 0);

class WindowSurfaceTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::openOffscreenDisplay(); }
    void SetUp() override {
        m_manager.reset(300, 200);
        WindowStyle style;
        style.caption = true;
        style.border = true;
        m_window = m_manager.create(style, ScreenRect{20, 10, 120, 90});
        m_manager.show(m_window, true);
    }

    WindowManager m_manager;
    WindowId m_window = 0;
};

TEST_F(WindowSurfaceTest, DrawsInsideTheClientAreaOfTheFrameImage) {
    WindowSurface surface(m_manager, m_window);
    NativeDrawing drawing;
    drawing.setSurface(&surface);
    const ScreenRect client = m_manager.find(m_window)->clientInImage();
    ASSERT_GT(client.top, 0);

    // The rectangle runs past the 100 by 80 window on all four sides, so only clipping can keep
    // the fill off the frame.
    drawing.beginDraw(Rect16::of(-50, -50, 500, 500));
    drawing.fillRect(Rect16::of(-50, -50, 500, 500), kFill, kFill, 0, 0);
    drawing.endDraw();
    const Image& image = *m_manager.image(m_window);
    EXPECT_EQ(image.pixel(client.left, client.top), 0xFF0000u);
    EXPECT_EQ(image.pixel(client.right - 1, client.bottom - 1), 0xFF0000u);
    EXPECT_NE(image.pixel(client.left, client.top - 1), 0xFF0000u);  // the frame is not the client's to draw on

    Point16 corner{0, 0};
    drawing.toMainClient(corner);
    EXPECT_EQ(corner.x, 20 + client.left);

    while (!m_manager.damage(m_window).isEmpty()) m_manager.validate(m_window, m_manager.damage(m_window).bounds());
    // The loop above has used up the earlier damage, so what the next checks find comes from this
    // call.
    drawing.invalidateRect(Rect16::of(5, 5, 15, 15));
    EXPECT_TRUE(drawing.updateMeetsRect(Rect16::of(10, 10, 12, 12)));
    EXPECT_TRUE(m_manager.damage(m_window).intersects(ScreenRect{5, 5, 15, 15}));
    drawing.validateRect(Rect16::of(0, 0, 50, 50));
    EXPECT_FALSE(drawing.updateMeetsRect(Rect16::of(10, 10, 12, 12)));
}

TEST_F(WindowSurfaceTest, PaintPassDrawsOnlyTheRegionAndPutsTheStateBack) {
    WindowSurface surface(m_manager, m_window);
    NativeDrawing drawing;
    drawing.setSurface(&surface);
    const ScreenRect client = m_manager.find(m_window)->clientInImage();
    // A copy, because the manager's own image is drawn on below.
    const Image before = *m_manager.image(m_window);
    {
        PaintPass paint(drawing, Region(Rect16::of(0, 0, 10, 10)));
        // The fill asks for 50 by 50 but the region ends at 10, so column 9 is the last one
        // painted and column 10 must keep its old pixel.
        drawing.fillRect(Rect16::of(0, 0, 50, 50), kFill, kFill, 0, 0);
    }
    EXPECT_EQ(drawing.drawState(), nullptr);
    EXPECT_FALSE(surface.hasOpenContext());
    const Image& image = *m_manager.image(m_window);
    EXPECT_EQ(image.pixel(client.left + 9, client.top + 9), 0xFF0000u);
    EXPECT_EQ(image.pixel(client.left + 10, client.top + 9), before.pixel(client.left + 10, client.top + 9));
}

TEST_F(WindowSurfaceTest, CaptionsShowTheirTitle) {
    m_manager.setTitle(m_window, "Orders");
    m_manager.updateScreen();
    const Image untitled = *m_manager.image(m_window);
    installCaptionText(m_manager);
    m_manager.setTitle(m_window, "Orders");
    m_manager.setCaptionActive(m_window, true);
    m_manager.setCaptionActive(m_window, false);
    m_manager.updateScreen();
    const ScreenRect client = m_manager.find(m_window)->clientInImage();
    int changed = 0;
    // Only the rows above the client area are compared, which leaves the window's contents out of
    // the count.
    for (int y = 0; y < client.top; ++y)
        for (int x = 0; x < m_manager.image(m_window)->width(); ++x)
            changed += m_manager.image(m_window)->pixel(x, y) != untitled.pixel(x, y);
    EXPECT_GT(changed, 10);
    m_manager.setCaptionTextPainter(nullptr);
}

}  // namespace
}  // namespace pardo
