#include <gtest/gtest.h>

#include "DrawingTesting.h"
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
    drawing.invalidateRect(Rect16::of(5, 5, 15, 15));
    EXPECT_TRUE(drawing.updateMeetsRect(Rect16::of(10, 10, 12, 12)));
    EXPECT_TRUE(m_manager.damage(m_window).intersects(ScreenRect{5, 5, 15, 15}));
    drawing.validateRect(Rect16::of(0, 0, 50, 50));
    EXPECT_FALSE(drawing.updateMeetsRect(Rect16::of(10, 10, 12, 12)));
}

}  // namespace
}  // namespace pardo
