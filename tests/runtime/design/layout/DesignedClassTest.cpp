#include <gtest/gtest.h>

#include <string>

#include "DesignedClass.h"
#include "runtime/design/layout/DesignPropertiesWindow.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

using namespace layout_test;
using layout::Align;

TEST_F(DesignedClassMatchesText, GraphicsDrawnMovedResizedAndAlignedAreStoredAsTheTextSays) {
    // A window class of two fields, designed with the tools, the grid, drags and keys.
    WindowLayoutView* view = design<WindowLayoutView>(
        "class 2 Designed\n"
        "    variables\n"
        "        Class variable count (Long integer)\n"
        "        Class variable total (Long integer)\n"
        "    item 0 21 311 20 30 data count\n"
        "    item 0 21 371 20 30 data total\n",
        "Designed");
    ASSERT_NE(view, nullptr);
    const auto drawWith = [&](DesignTool tool, std::initializer_list<ScreenPoint> points, int heldKey = 0) {
        view->setTool(tool);
        drag(points, heldKey);
    };
    // The field tool makes fields of the palette's current row.
    const auto chooseFieldType = [&](int row) {
        ToolPalette* palette = view->toolPalette();
        ASSERT_NE(palette, nullptr);
        auto* types = dynamic_cast<ComboField*>(palette->findChild(ToolPalette::kFieldType, true));
        ASSERT_NE(types, nullptr);
        ASSERT_TRUE(types->selectChoice(row));
        tell(*palette, builtin_test::clickOn(ToolPalette::kFieldType));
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

    // With the palette's setting a calculated entry field, the field tool makes one, and then a push button; their
    // bands start on the grid.
    constexpr int kCalculatedRow = 2, kPushButtonRow = 5;
    undoable("the entry field", [&] {
        chooseFieldType(kCalculatedRow);
        drawWith(DesignTool::Field, {{180, 110}, {281, 131}});
    });
    // The properties window that the field brought up is moved below the view, where it covers none of it.
    ASSERT_NE(view->propertiesWindow(), nullptr);
    NativeWindow& properties = *view->propertiesWindow()->nativeWindow();
    const ScreenRect frame = properties.getFrameRect();
    const int below = view->nativeWindow()->getFrameRect().bottom + 4;
    properties.move(ScreenRect::ofSize(frame.left, below, frame.width(), frame.height()));
    undoable("the button", [&] {
        chooseFieldType(kPushButtonRow);
        drawWith(DesignTool::Field, {{300, 110}, {381, 131}});
    });

    // A label typed in place is one line of its font high and as wide as its text needs: in the window's 10-point
    // font at 96 pixels an inch, "Sky" takes 9 + 7 + 7 pixels, with 2 on each side for the editor, and a line 15.
    undoable("the label", [&] {
        view->setTool(DesignTool::Label);
        click(200, 80);
        desk.type("Sky");
        desk.run();
        click(420, 20);
    });

    // The box and the ellipse become a group; the line is locked.
    undoable("the group", [&] {
        drag({{5, 5}, {100, 100}});
        view->runCommand(WindowLayoutView::kCommandBase + 40);
    });
    undoable("the lock", [&] {
        click(120, 60);
        view->runCommand(WindowLayoutView::kCommandBase + 42);
    });

    // A click selects the whole group, which a Control drag copies 200 pixels across; the copies are a group of
    // their own, each snapped to the grid.
    undoable("the drag-copy", [&] {
        click(30, 50);
        drag({{30, 50}, {230, 50}}, kVirtualControl);
    });

    constexpr int kGridRow = 13;
    // A grid drawn around the two fields that the class had takes them as its columns below a header a line of the
    // view's font high, 15 + 1 pixels, and heads each with a label of its name as wide as the column.
    undoable("the grid", [&] {
        chooseFieldType(kGridRow);
        drawWith(DesignTool::Field, {{300, 10}, {421, 51}});
    });

    view->runCommand(WindowLayoutView::kCommandBase + 2);
    EXPECT_TRUE(alerts.texts.empty());
    EXPECT_EQ(library_text::dump(library), expected("window.txt"));
}

}  // namespace
}  // namespace pardo
