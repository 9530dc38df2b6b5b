/*
 * Checks on a virtual X server that a drawn frame reaches the screen and that one window can be
 * placed inside another. The server's name must be in the environment before the display is
 * opened. The pixels are counted in a screenshot taken by a separate program, not read back from
 * the window. Window changes arrive as events, so each wait pumps them until the expected state
 * shows.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Display.h"
#include "platform/desktop/Input.h"
#include "platform/desktop/MainWindow.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"
#include "tests/support/VirtualDisplay.h"

namespace platform::desktop {
namespace {

constexpr Rgb kMarker = 0xC01020;

/// The pixels of the whole X screen, as another program sees them.
std::optional<Image> grabScreen(const std::string& display, const test::TempDir& folder) {
    const auto file = folder.path() / "screen.png";
    const test::Outcome grabbed = test::run({{"import", "-display", display, "-window", "root", file.string()}});
    if (grabbed.exitCode != 0) return std::nullopt;
    const std::string bytes = test::readFile(file);
    return Image::decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

TEST(XDisplay, ShowsTheFrameAndTakesAParent) {
    const test::VirtualDisplay server;
    ASSERT_FALSE(server.name().empty());
    ::setenv("DISPLAY", server.name().c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM");
    ASSERT_EQ(Display::defaultPlatform(), "xcb");
    ASSERT_TRUE(Display::open("x-tests"));
    EXPECT_FALSE(Display::isHeadless());
    EXPECT_EQ(Display::screenSize(), (Size{1024, 768}));

    MainWindow host;
    host.setGeometry({50, 50, 450, 350});
    host.setState(WindowState::Normal);
    MainWindow window;
    window.setGeometry({100, 100, 300, 250});
    window.setState(WindowState::Normal);
    // Geometry is given by edges, so 300 - 100 makes a frame 200 wide. Drawing waits until the
    // frame has that size.
    ASSERT_TRUE(test::eventually([&] {
        Pump::processPending();
        return window.frame().width() == 200;
    }));
    Image& frame = window.frame();
    frame.fill(kWhite);
    {
        Canvas canvas(frame);
        canvas.fillRect({20, 20, 120, 80}, Brush::solid(kMarker));
    }
    window.present(Region(frame.bounds()));
    window.flush();

    const test::TempDir folder;
    int marked = 0;
    ASSERT_TRUE(test::eventually([&] {
        Pump::processPending();
        const auto screen = grabScreen(server.name(), folder);
        // Reset on each attempt, or the counts of several grabs would add up.
        marked = 0;
        if (screen)
            for (int y = 0; y < screen->height(); ++y)
                for (int x = 0; x < screen->width(); ++x) marked += screen->pixel(x, y) == kMarker;
        // The rectangle from (20, 20) to (120, 80) covers 100 by 60, so 6000 pixels. The host lies
        // all around the window, so the exact count also shows that it hides none of them.
        return marked == 100 * 60;
    })) << marked;

    ASSERT_TRUE(window.embedInto(host.nativeId()));
    // Once embedded, the geometry counts from the host's corner: with the host at (50, 50) the
    // window is at (60, 60).
    window.setGeometry({10, 10, 210, 160});
    ASSERT_TRUE(test::eventually([&] {
        Pump::processPending();
        return window.toScreen({0, 0}) == Point{host.toScreen({0, 0}).x + 10, host.toScreen({0, 0}).y + 10};
    }));
}

}  // namespace
}  // namespace platform::desktop
