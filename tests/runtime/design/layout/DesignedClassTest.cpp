#include <gtest/gtest.h>

#include <string>

#include "DesignedClass.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/design/layout/DesignDialogs.h"
#include "runtime/design/layout/DesignPropertiesWindow.h"
#include "runtime/design/layout/RenumberFieldsWindow.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/design/layout/WindowClassPropertiesWindow.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/design/layout/WindowPropertiesWindow.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

using namespace layout_test;
using layout::Align;

TEST_F(DesignedClassMatchesText, AWindowDesignedStepByStepIsStoredAsTheTextSays) {
    // A window class of two fields, designed with the tools, the grid, drags and keys. Its bounds are the place that a
    // class without bounds opens at, which the view stores as the class's before its class properties open.
    WindowLayoutView* view = design<WindowLayoutView>(
        "class 2 Designed\n"
        "    variables\n"
        "        Class variable count (Long integer)\n"
        "        Class variable total (Long integer)\n"
        "    item 0 21 311 20 50 data count\n"
        "    item 0 21 371 20 30 data total\n"
        "    bounds 30 40 190 485\n",
        "Designed");
    ASSERT_NE(view, nullptr);
    const auto drawWith = [&](DesignTool tool, std::initializer_list<ScreenPoint> points, int heldKey = 0) {
        view->setTool(tool);
        drag(points, heldKey);
    };
    // A box, an ellipse and a flat line, drawn while no grid is on.
    undoable("the box", [&] { drawWith(DesignTool::Box, {{20, 20}, {80, 60}}); });
    undoable("the ellipse", [&] { drawWith(DesignTool::Ellipse, {{100, 20}, {160, 60}}); });
    undoable("the line", [&] { drawWith(DesignTool::Line, {{20, 100}, {160, 106}}, kVirtualControl); });

    // With grid 10 and snapping, a drag by (23, 17) puts the box's corner one pixel inside the grid at (41, 41); the
    // ellipse dragged with Shift moves across only, to (141, 21).
    view->setGrid({.snapPositions = true, .gridX = 10, .gridY = 10});
    undoable("the snapped drag", [&] {
        click(50, 40);
        drag({{50, 40}, {73, 57}});
    });
    undoable("the drag with Shift", [&] {
        click(130, 40);
        drag({{130, 40}, {170, 45}}, kVirtualShift);
    });

    // Arrows step the box a grid step on; with Control they grow it a pixel, as sizes do not snap.
    for (const auto& [key, held] :
         {std::pair{kVirtualRight, 0}, std::pair{kVirtualDown, 0}, std::pair{kVirtualRight, kVirtualControl},
          std::pair{kVirtualDown, kVirtualControl}})
        undoable("an arrow", [&] {
            click(60, 60);
            tapKey(key, held);
        });

    // The ellipse's bottom right handle dragged with Control makes it a square of the longer side.
    undoable("the square", [&] {
        click(170, 40);
        drag({{201, 61}, {211, 71}}, kVirtualControl);
    });

    // All three lined up on the left, then on their common centre down.
    const auto alignAll = [&](Align across, Align down) {
        drag({{5, 5}, {230, 120}});
        ASSERT_EQ(view->selectedItems().size(), 3u);
        view->alignSelection(across, down);
    };
    undoable("the alignment on the left", [&] { alignAll(Align::Start, Align::None); });
    undoable("the alignment on the centre", [&] { alignAll(Align::None, Align::Centre); });

    // With the palette's setting a calculated entry field, the field tool makes one, and then a push button; their
    // bands start on the grid.
    constexpr int kCalculatedRow = 2, kPushButtonRow = 5;
    undoable("the entry field", [&] {
        chooseFieldType(kCalculatedRow);
        drawWith(DesignTool::Field, {{180, 110}, {281, 131}});
    });
    // The properties window that the field brought up is moved below the view, where it covers none of it.
    movePropertiesBelowView();
    undoable("the button", [&] {
        chooseFieldType(kPushButtonRow);
        drawWith(DesignTool::Field, {{300, 110}, {381, 131}});
    });

    // A label typed in place is one line of its font high and as wide as its text needs: in the 12 points of the
    // library's window fonts, 16 pixels at 96 an inch, "Sky" takes 11 + 8 + 7 pixels, with 2 on each side for the
    // editor, and a line 14 + 3 (the face's ascent and descent, 1854 and 434 of 2048, rounded). Its top is half a line
    // less 4 above the click, at 76.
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
    // view's font high, 17 + 1 pixels, and heads each with a label of its name as wide as the column.
    undoable("the grid", [&] {
        chooseFieldType(kGridRow);
        drawWith(DesignTool::Field, {{300, 10}, {421, 51}});
    });

    // Each dialog, cancelled after a change, changes nothing.
    const auto cancelled = [&](int32_t command, int32_t windowId, const std::function<void(BuiltInWindow&)>& change) {
        const std::string before = dumped();
        const LayoutView::GridOptions grid = view->grid();
        view->runCommand(WindowLayoutView::kCommandBase + command);
        desk.run();
        BuiltInWindow* window = BuiltInWindow::find<BuiltInWindow>(windowId);
        ASSERT_NE(window, nullptr) << windowId;
        change(*window);
        hand.cancel();
        EXPECT_EQ(BuiltInWindow::find<BuiltInWindow>(windowId), nullptr) << windowId;
        EXPECT_EQ(dumped(), before) << windowId;
        EXPECT_EQ(view->grid().gridX, grid.gridX) << windowId;
    };
    constexpr int32_t kAlignCommand = 20, kGridCommand = 21, kClassCommand = 8, kRenumberCommand = 9;
    constexpr int32_t kMenuBarBox = 68, kStatusLineBox = 69;

    // The button and the grid, lined up on the right through the align window: the button moves 40 across.
    cancelled(kAlignCommand, AlignWindow::kWindowId,
              [&](BuiltInWindow& window) { clickControl(window, AlignWindow::kRight); });
    undoable("the alignment", [&] {
        drag({{295, 5}, {430, 140}});
        ASSERT_EQ(view->selectedItems().size(), 2u);
        view->runCommand(WindowLayoutView::kCommandBase + kAlignCommand);
        auto* window = BuiltInWindow::find<AlignWindow>(AlignWindow::kWindowId);
        ASSERT_NE(window, nullptr);
        clickControl(*window, AlignWindow::kRight);
        hand.accept();
    });

    // Grid 5 through the grid window: the label dragged by (13, 6) to (213, 82) snaps to (211, 81), where (210, 80)
    // is the grid point nearest to (212, 81), one pixel in, a remainder of half a step or less rounding down.
    cancelled(kGridCommand, GridSettingsWindow::kWindowGridId,
              [&](BuiltInWindow& window) { hand.typeOver(window, GridSettingsWindow::kAcross, "50"); });
    view->runCommand(WindowLayoutView::kCommandBase + kGridCommand);
    auto* gridWindow = BuiltInWindow::find<GridSettingsWindow>(GridSettingsWindow::kWindowGridId);
    ASSERT_NE(gridWindow, nullptr);
    hand.typeOver(*gridWindow, GridSettingsWindow::kAcross, "5");
    hand.typeOver(*gridWindow, GridSettingsWindow::kDown, "5");
    hand.accept();
    ASSERT_EQ(view->grid().gridX, 5);
    undoable("the snapped move", [&] {
        click(210, 85);
        drag({{210, 85}, {223, 91}});
    });

    // The entry field and the button renumbered from 1, in the order of their row.
    drag({{175, 105}, {430, 140}});
    cancelled(kRenumberCommand, RenumberFieldsWindow::kWindowId,
              [&](BuiltInWindow& window) { hand.typeOver(window, RenumberFieldsWindow::kStart, "1"); });
    undoable("the renumbering", [&] {
        drag({{175, 105}, {430, 140}});
        ASSERT_EQ(view->selectedItems().size(), 2u);
        view->runCommand(WindowLayoutView::kCommandBase + kRenumberCommand);
        desk.run();
        auto* window = BuiltInWindow::find<RenumberFieldsWindow>(RenumberFieldsWindow::kWindowId);
        ASSERT_NE(window, nullptr);
        hand.typeOver(*window, RenumberFieldsWindow::kStart, "1");
        hand.accept();
    });

    // In the properties window of the item that a double click makes current: the push button becomes a check box,
    // which in mode 1 shows icon 200; the calculated field becomes a plain one (option 18 off), takes entry style 3
    // (option 38, which also checks 51), a format, and stretches to the right as its window grows (float flag 1).
    constexpr int kEntryRow = 1, kCheckBoxRow = 3, kFloatsLine = 4, kButtonLine = 3;
    constexpr int32_t kStyle38 = 38, kStretchRight = 69, kModeOne = 88;
    const auto propertiesOf = [&](int x, int y) {
        view->nativeWindow()->bringToFront(true);
        desk.run();
        click(x, y);
        const Point16 at{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        view->trackMouse(MouseStep::Pressed, at, KeyCode{}, true);  // the second press of a double click
        view->trackMouse(MouseStep::ReleasedInside, at, KeyCode{}, true);
        desk.run();
        return dynamic_cast<WindowPropertiesWindow*>(view->propertiesWindow());
    };
    const auto choose = [&](BuiltInWindow& window, int32_t id, int line) { hand.choose(window, id, line); };
    const auto press = [&](BuiltInWindow& window, int32_t id) { clickControl(window, id); };
    undoable("the type change", [&] {
        WindowPropertiesWindow* window = propertiesOf(380, 121);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(view->currentItem(), 2);
        choose(*window, WindowPropertiesWindow::kTypeList, kCheckBoxRow);
    });
    undoable("the calculated field made a plain one", [&] {
        WindowPropertiesWindow* window = propertiesOf(230, 121);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(view->currentItem(), 1);
        choose(*window, WindowPropertiesWindow::kTypeList, kEntryRow);
    });
    undoable("the entry style", [&] {
        WindowPropertiesWindow* window = propertiesOf(230, 121);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->findChild(kStyle38, true), nullptr);
        press(*window, kStyle38);
    });
    // A format that the number formats' table holds is kept as its entry, "0" and 4; a new one as typed, "1" first.
    constexpr int kFormatLine = 2;
    const auto typeFormat = [&](std::string_view text) {
        WindowPropertiesWindow* window = propertiesOf(230, 121);
        ASSERT_NE(window, nullptr);
        choose(*window, DesignPropertiesWindow::kKindList, kFormatLine);
        hand.enter(*window, DesignPropertiesWindow::kFormatText, text);
    };
    undoable("the table's format", [&] { typeFormat("#,##0"); });
    undoable("a typed format", [&] { typeFormat("0.000"); });
    undoable("the floats", [&] {
        WindowPropertiesWindow* window = propertiesOf(230, 121);
        ASSERT_NE(window, nullptr);
        choose(*window, DesignPropertiesWindow::kKindList, kFloatsLine);
        press(*window, kStretchRight);
    });
    undoable("the icon mode", [&] {
        WindowPropertiesWindow* window = propertiesOf(380, 121);
        ASSERT_NE(window, nullptr);
        choose(*window, DesignPropertiesWindow::kKindList, kButtonLine);
        press(*window, kModeOne);
    });

    // In the class properties the window gets a menu bar and a status line.
    cancelled(kClassCommand, WindowClassPropertiesWindow::kWindowId,
              [&](BuiltInWindow& window) { check(window, kMenuBarBox); });
    undoable("the class properties", [&] {
        view->runCommand(WindowLayoutView::kCommandBase + kClassCommand);
        desk.run();
        auto* window = BuiltInWindow::find<WindowClassPropertiesWindow>(WindowClassPropertiesWindow::kWindowId);
        ASSERT_NE(window, nullptr);
        check(*window, kMenuBarBox);
        check(*window, kStatusLineBox);
        hand.accept();
    });

    view->runCommand(WindowLayoutView::kCommandBase + 2);
    EXPECT_TRUE(alerts.texts.empty());
    EXPECT_EQ(library_text::dump(library), expected("window.txt"));

    // A change after the saving, reverted, gives the class as it was saved.
    constexpr int32_t kRevertCommand = 3;
    click(220, 88);
    tapKey(kVirtualRight);
    ASSERT_NE(dumped(), expected("window.txt"));
    view->runCommand(WindowLayoutView::kCommandBase + kRevertCommand);
    desk.run();
    EXPECT_EQ(alerts.texts.size(), 1u) << "the question before reverting";
    EXPECT_EQ(dumped(), expected("window.txt"));
}

}  // namespace
}  // namespace pardo
