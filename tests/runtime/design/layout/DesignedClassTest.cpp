#include <gtest/gtest.h>

#include <string>

#include "DesignedClass.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

using namespace layout_test;
using layout::Align;

TEST_F(DesignedClassMatchesText, GraphicsDrawnMovedResizedAndAlignedAreStoredAsTheTextSays) {
    // An empty window class, designed with the tools, the grid, drags and keys.
    WindowLayoutView* view = design<WindowLayoutView>("class 2 Designed\n", "Designed");
    ASSERT_NE(view, nullptr);
    const auto drawWith = [&](DesignTool tool, std::initializer_list<ScreenPoint> points, int heldKey = 0) {
        view->setTool(tool);
        drag(points, heldKey);
    };
    // A box, an ellipse and a flat line, drawn while no grid is on.
    drawWith(DesignTool::Box, {{20, 20}, {80, 60}});
    drawWith(DesignTool::Ellipse, {{100, 20}, {160, 60}});
    drawWith(DesignTool::Line, {{20, 100}, {160, 106}}, kVirtualControl);

    // With grid 10 and snapping, a drag by (23, 17) puts the box's corner one pixel inside the grid at (41, 41); the
    // ellipse dragged with Shift moves across only, to (141, 21).
    view->setGrid({.snapPositions = true, .gridX = 10, .gridY = 10});
    click(50, 40);
    drag({{50, 40}, {73, 57}});
    click(130, 40);
    drag({{130, 40}, {170, 45}}, kVirtualShift);

    // Arrows step the box a grid step on; with Control they grow it a pixel, as sizes do not snap.
    click(60, 60);
    tapKey(kVirtualRight);
    tapKey(kVirtualDown);
    tapKey(kVirtualRight, kVirtualControl);
    tapKey(kVirtualDown, kVirtualControl);

    // The ellipse's bottom right handle dragged with Control makes it a square of the longer side; undo gives the
    // class as it was before the drag.
    click(170, 40);
    const std::string beforeResize = library_text::dump(library);
    drag({{201, 61}, {211, 71}}, kVirtualControl);
    EXPECT_NE(library_text::dump(library), beforeResize);
    editEvent(kUiUndo);
    EXPECT_EQ(library_text::dump(library), beforeResize);
    click(170, 40);
    drag({{201, 61}, {211, 71}}, kVirtualControl);

    // All three lined up on the left, then on their common centre down.
    drag({{5, 5}, {230, 120}});
    ASSERT_EQ(view->selectedItems().size(), 3u);
    view->alignSelection(Align::Start, Align::None);
    view->alignSelection(Align::None, Align::Centre);

    view->runCommand(WindowLayoutView::kCommandBase + 2);
    EXPECT_TRUE(alerts.texts.empty());
    EXPECT_EQ(library_text::dump(library), expected("window.txt"));
}

}  // namespace
}  // namespace pardo
