#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ScriptedInput.h"
#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/widgets/dragging/ScreenOverlay.h"
#include "runtime/widgets/dragging/ToolbarDrag.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using widgets::ScriptedInput;

/// A toolbar of the top dock.
class Toolbar : public DraggedToolbar {
public:
    Toolbar(ToolbarDock& dock, const ScreenRect& rect) : m_dock(&dock), m_rect(rect) {}
    ScreenRect rect() const override { return m_rect; }
    bool isFloating() const override { return false; }
    NativeWindow* floatingWindow() const override { return nullptr; }
    ToolbarDock* dock() const override { return m_dock; }
    void moveInDock(const ScreenRect& rect) override {
        m_rect = rect.translated(m_dock->rect.left, m_dock->rect.top);
        moves.push_back(rect);
    }
    std::vector<ScreenRect> moves;

private:
    ToolbarDock* m_dock;
    ScreenRect m_rect;
};

/// Docks along the top and the left of a 640 by 480 main window; the toolbar follows the mouse by its offset from
/// the start. It records what the drag asks of it.
class Docking : public ToolbarDocking {
public:
    ScreenRect candidateRect(DraggedToolbar& toolbar, ScreenPoint point, ScreenPoint start, int& width) override {
        width = point.y > top.rect.bottom ? 3 : 1;  // a thicker frame where it would float
        return toolbar.rect().translated(point.x - start.x, point.y - start.y);
    }
    ToolbarDock* dockAt(ScreenPoint point) override {
        for (ToolbarDock* dock : {&top, &left})
            if (dock->rect.contains(point)) return dock;
        return nullptr;
    }
    void insertIntoDock(DraggedToolbar& /*toolbar*/, ToolbarDock& dock, ScreenPoint at) override {
        log.push_back(std::string(dock.isVertical() ? "left" : "top") + " at " + std::to_string(at.x) + "," +
                      std::to_string(at.y));
    }
    bool makeFloatingWindow(DraggedToolbar& /*toolbar*/, ScreenPoint at) override {
        log.push_back("floats at " + std::to_string(at.x) + "," + std::to_string(at.y));
        return true;
    }
    NativeWindow* hoverDockWindow() override { return hover; }
    void checkHover() override { log.push_back("hover"); }

    ToolbarDock top{.kind = 1, .rect = {0, 0, 640, 30}};
    ToolbarDock left{.kind = ToolbarDock::kLeftDock, .rect = {0, 30, 40, 480}};
    NativeWindow* hover = nullptr;
    std::vector<std::string> log;
};

/// The main window, covered by a pane in which the presses land, as they land in a toolbar's window.
struct ToolbarDesk {
    ToolbarDesk() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        desk.open(std::make_unique<kit::KitWindow>("area", 0xFFFFFF, desk.log), {0, 0, 640, 480},
                  static_cast<uint16_t>(WindowKind::PlainPane));
    }
    void drag(ScreenPoint from, std::initializer_list<ScreenPoint> via) {
        script.drag(from, via);
        trackToolbarDrag(docking, toolbar);
        desk.run();                // the release goes back to its window
        desk.clock.advance(1000);  // and the next press is no double-click
    }
    kit::Desk desk;
    ScriptedInput script;
    Docking docking;
    Toolbar toolbar{docking.top, {100, 2, 300, 28}};
};

TEST(ToolbarDrag, DocksMovesOrFloatsTheToolbarWhereItIsLetGo) {
    ToolbarDesk t;
    // Let go where it started: the docked toolbar stays, moved by nothing.
    t.drag({110, 10}, {});
    ASSERT_EQ(t.toolbar.moves.size(), 1U);
    EXPECT_EQ(t.toolbar.moves.back(), (ScreenRect{100, 2, 300, 28}));
    // Along its own dock it keeps its row and takes the new column.
    t.drag({110, 10}, {{150, 12}, {160, 14}});
    EXPECT_EQ(t.toolbar.moves.back(), (ScreenRect{150, 2, 350, 28}));
    // Into the other dock, and out of both.
    t.drag({160, 10}, {{20, 200}});
    t.drag({160, 10}, {{400, 300}});
    EXPECT_EQ(t.docking.log, (std::vector<std::string>{"left at 10,192", "floats at 390,292"}));
    // The frame has gone from the screen.
    EXPECT_TRUE(screenOverlay().frames().empty());
}

TEST(ToolbarDrag, TheFrameDrawnTwiceLeavesTheScreenAsItWas) {
    ToolbarDesk t;
    windowManager().updateScreen();
    const Image before = windowManager().mainImage();
    drawDragFrame({50, 60, 250, 90}, 3);
    EXPECT_NE(t.script.shown, before);
    EXPECT_EQ(t.script.shown.pixel(50, 70),
              (ScreenOverlay::kFrameColour ^ before.pixel(50, 70)) ^ 0xFFFFFF);  // not-xor
    drawDragFrame({50, 60, 250, 90}, 3);
    EXPECT_EQ(t.script.shown, before);
    // Composing the screen meanwhile keeps the frame over it.
    drawDragFrame({50, 60, 250, 90}, 1);
    windowManager().invalidateAll(kMainWindow);
    windowManager().updateScreen();
    EXPECT_NE(t.script.shown, before);
    drawDragFrame({50, 60, 250, 90}, 1);
    EXPECT_EQ(t.script.shown, before);
}

/// The frame's rectangle is in the windows' area, which begins inside the main window's client edge.
TEST(ToolbarDrag, TheFrameShowsWhereItsRectangleLiesAmongTheWindows) {
    ToolbarDesk t;
    struct ClientEdge {
        ClientEdge() { windowManager().setClientEdge(true); }
        ~ClientEdge() { windowManager().setClientEdge(false); }
    } edge;
    windowManager().updateScreen();
    const ScreenRect frame{50, 60, 250, 90};
    const ScreenPoint origin = windowManager().mainClientOrigin();
    ASSERT_NE(origin, (ScreenPoint{0, 0}));
    const Image before = windowManager().mainImage();
    drawDragFrame(frame, 1);
    const auto changed = [&](int x, int y) { return t.script.shown.pixel(x, y) != before.pixel(x, y); };
    EXPECT_TRUE(changed(origin.x + frame.left, origin.y + frame.top + 10));
    EXPECT_TRUE(changed(origin.x + frame.left + 10, origin.y + frame.bottom - 1));
    EXPECT_FALSE(changed(frame.left, frame.top + 10));
    drawDragFrame(frame, 1);
    EXPECT_EQ(t.script.shown, before);
}

TEST(ToolbarDrag, TheHoverTimerIsTheHoverDocksAndOnlyOne) {
    ToolbarDesk t;
    EXPECT_FALSE(routeHoverTimer(nullptr, 1));
    startHoverTimer(t.docking);  // no hover dock: no timer
    EXPECT_FALSE(routeHoverTimer(&t.docking, 1));
    auto window = std::make_unique<kit::KitWindow>("dock", 0xFFFFFF, t.desk.log);
    NativeWindow& native = t.desk.open(std::move(window), {0, 0, 200, 40}, 0);
    t.docking.hover = &native;
    startHoverTimer(t.docking);
    EXPECT_TRUE(routeHoverTimer(&t.docking, native.handle()));
    EXPECT_FALSE(routeHoverTimer(&t.docking, native.handle() + 1));
    EXPECT_EQ(t.docking.log, (std::vector<std::string>{"hover"}));
    stopHoverTimer();
    EXPECT_EQ(addCaptionHeight({0, 0, 10, 10}).bottom, 10 + screenMetrics().smallCaptionHeight);
}

}  // namespace
}  // namespace pardo
