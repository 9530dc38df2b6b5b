#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/Display.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/NativeDrawing.h"

namespace test {

/// A window's client area as the window manager would give it to drawing, recording what it is told.
class TestSurface : public pardo::DrawingSurface {
public:
    TestSurface(int width, int height, platform::desktop::Rgb fill = platform::desktop::kWhite)
        : image(width, height, fill) {}

    platform::desktop::Image& pixels() override { return image; }
    pardo::Point16 originInMain() const override { return origin; }
    void pixelsChanged(const pardo::Region& changed) override { this->changed.unite(changed); }

    platform::desktop::Image image;
    pardo::Point16 origin{};
    pardo::Region changed;
};

/// A drawing record on a surface, as a window's native window is.
class TestWindow : public pardo::NativeDrawing {
public:
    explicit TestWindow(pardo::DrawingSurface* surface, NativeDrawing* owner = nullptr) {
        setSurface(surface);
        setOwnerView(owner);
    }
};

inline void openOffscreenDisplay() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(platform::desktop::Display::open("drawing-tests", "offscreen"));
}

}  // namespace test
