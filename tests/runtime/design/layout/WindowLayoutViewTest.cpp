/*
 * Works the layout view of a window class with simulated mouse, keys, commands and notices, and
 * checks the stored items, the state of the view and the pixels on the desk. Most tests share one
 * small class and a fixture that opens it; others open a class text of their own. Items are read
 * back through ItemList, and places compare as text in the order left, top, width, height. A
 * command is given by its full number or by its offset from the view's base, so 2431 and base + 31
 * both show the grid. Work that the view puts off is done by desk.run(), which therefore comes
 * before many of the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Image.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/catalog/CatalogWindow.h"
#include "runtime/design/layout/DesignDialogs.h"
#include "runtime/design/layout/DesignPropertiesWindow.h"
#include "runtime/design/layout/ItemBlock.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/design/layout/WindowClassPropertiesWindow.h"
#include "runtime/design/layout/WindowDesignLinks.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/programs/pardolib/LibraryTextItems.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowBands.h"
#include "runtime/shell/painting/PaneScrollBars.h"
#include "runtime/systemtables/SystemTables.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/windows/WindowInstance.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

using layout::Align;

/// Two fields, a label and a line.
constexpr const char* kForm = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Form
    item 0 10 10 20 100 data customer
    item 0 40 10 20 100
    item 16 80 10 15 60
        Hello
    item 22 120 10 120 110
    method 1 1 First
        Calculate customer as "Visby"
)";

using namespace layout_test;

/// The window class opened in its layout view.
class WindowLayout : public LayoutFixture {
protected:
    // The base fixture has opened the class by the time the body runs, so the view can be looked
    // up by library and class number. The lookup gives null when no view is open.
    WindowLayout() : LayoutFixture(kForm, "Form", WindowLayoutView::kOpenCode) {
        form = designed;
        view = WindowLayoutView::findFor(library, form);
    }

    // Gives -1 for an item that cannot be selected, which keeps a missing item apart from 0, the
    // link of an item in no group. Members of one group share a number other than 0.
    int32_t linkOf(int item) {
        ItemList list = items();
        return list.selectItem(item) ? list.getItemColumn(item_column::kLink) : -1;
    }

    ClassNumber form = 0;
    // Belongs to the open window. A test that closes the view has to look it up again, and set
    // `shown` as well, before it uses either pointer.
    WindowLayoutView* view = nullptr;
};

TEST_F(WindowLayout, OpenCodeFourHundredShowsTheClassOnceWithNothingSelected) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nativeWindow()->getTitle(), "Window design: Form");
    EXPECT_EQ(view->tool(), DesignTool::Pointer);
    EXPECT_EQ(view->dragMode(), DragMode::None);
    EXPECT_EQ(view->selectedItemNumber(), -1);
    EXPECT_TRUE(designHooks().mayOpenDesignEditors());

    // Opening the class a second time with position 2 must find the view that is there and select
    // item 2 in it. The opening in the fixture left nothing selected, which reads as -1.
    EXPECT_TRUE(openClassByCode({&library, form}, WindowLayoutView::kOpenCode, 2));
    desk.run();
    EXPECT_EQ(WindowLayoutView::findFor(library, form), view) << "the same view";
    EXPECT_EQ(view->selectedItemNumber(), 2);
}

TEST_F(WindowLayout, AStoredRectangleKeepsItsEdgesInOrder) {
    // A width typed below 0 gives the item the extent from its right edge; a height in text lines stays one, and a
    // line keeps the two ends that its columns hold.
    const struct {
        int item;
        int16_t left, top, height, width;
        int32_t storedLeft, storedWidth, storedHeight;
    } cases[] = {
        {1, 50, 40, 20, -30, 20, 30, 20},
        {1, 50, 40, -2, 80, 50, 80, -2},
        // A line's columns hold its ends: one up to the left of its start is stored so.
        {ItemList::kBackgroundBase + 2, 100, 120, 30, -50, 100, 50, 150},
    };
    // In the first case left 50 and width -30 give the edges 20 and 50, stored as left 20 and
    // width 30. In the line's case the columns take the end point: 100 - 50 = 50 across and 120 +
    // 30 = 150 down.
    for (const auto& c : cases) {
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(c.item));
        ItemDescriptor d;
        // Fills the descriptor from the item first, so that storing it changes the place and size
        // and leaves the other values as they were.
        list.describeItem(d, true);
        d.left = c.left;
        d.top = c.top;
        d.height = c.height;
        d.width = c.width;
        (void)list.storeItemDescriptor(d, false);
        using namespace item_column;
        EXPECT_EQ(list.getItemColumn(kLeft), c.storedLeft) << c.item << " " << c.width;
        EXPECT_EQ(list.getItemColumn(kWidth), c.storedWidth) << c.item << " " << c.width;
        EXPECT_EQ(list.getItemColumn(kHeight), c.storedHeight) << c.item << " " << c.width;
    }
}

// A null result means that the view does not claim the key, which leaves Control+A and Control+Z
// to the menus. The arrows, with or without Control, and plain letters come back as the view's
// own.
TEST_F(WindowLayout, ShortcutsWithControlAreTheMenusAndTheOtherKeysTheViews) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->findAccelerator(makeCharKeyCode('A', {.control = true})), nullptr);
    EXPECT_EQ(view->findAccelerator(makeCharKeyCode('Z', {.control = true})), nullptr);
    EXPECT_EQ(view->findAccelerator(makeVirtualKeyCode(KeyNumber::Up, {.control = true})), view);
    EXPECT_EQ(view->findAccelerator(makeVirtualKeyCode(KeyNumber::Left)), view);
    EXPECT_EQ(view->findAccelerator(makeCharKeyCode('a')), view);
}

TEST_F(WindowLayout, ClicksSelectAndShiftClicksAddOrTakeAway) {
    click(20, 15);
    EXPECT_EQ(view->selectedItems(), std::vector<int>{1});
    click(20, 45);
    EXPECT_EQ(view->selectedItems(), std::vector<int>{2});
    desk.key(kVirtualShift, 0, true);
    click(20, 15);
    // The selection is listed in the order of the items and not of the clicks: field 2 was
    // selected first, yet 1 stands before it.
    EXPECT_EQ(view->selectedItems(), (std::vector<int>{1, 2}));
    click(20, 15);  // released where it was pressed: taken away again
    desk.key(kVirtualShift, 0, false);
    EXPECT_EQ(view->selectedItems(), std::vector<int>{2});
    click(300, 100);
    EXPECT_TRUE(view->selectedItems().empty());
}

TEST_F(WindowLayout, AnOlderItemTakesTheCurrentColoursOnceWhenFirstSelected) {
    using Kind = AttrValue::Kind;
    constexpr uint32_t kConverted = 0x10, kOldBit = 0x02;
    constexpr uint32_t kRed = 5, kBlue = 7, kOldNone = 15;
    // The expected black and white are looked up in the colour map of the library under test,
    // because the attributes hold indexes into that map and not colours.
    const auto black = static_cast<uint32_t>(colourToPaletteIndex(libraryColourMap(library), 2000));
    const auto white = static_cast<uint32_t>(colourToPaletteIndex(libraryColourMap(library), 2015));
    ItemList list = items();
    // An item as an older library keeps it: not converted, its old option bit on, its colours in 1 and 2.
    const auto makeOlder = [&](int item, uint32_t fore, uint32_t back) {
        // Leaves the list on the item it has changed. Later steps rely on this when they set one
        // more attribute without selecting again.
        ASSERT_TRUE(list.selectItem(item));
        std::array<uint32_t, 2> options = list.getItemOptions();
        list.setItemOptions({options[0] | kOldBit, options[1] & ~kConverted});
        list.setStyleAttribute(AttrValue(Kind::ForeColour, fore));
        list.setStyleAttribute(AttrValue(Kind::BackColour, back));
    };
    // An empty result means that the item's kind lacks the attribute, or that the item is not
    // there. The checks with value_or then compare the expected value with itself and pass, so the
    // test holds for kinds with and without attributes 12 and 13.
    const auto attribute = [&](int item, Kind kind) -> std::optional<uint32_t> {
        if (!list.selectItem(item) || !list.hasStyleAttribute(static_cast<int>(kind))) return std::nullopt;
        return list.getStyleAttribute(static_cast<int>(kind)).payload();
    };
    makeOlder(1, kRed, kBlue);
    ASSERT_TRUE(list.selectItem(1));
    int line = 0;
    // The walk uses a list of its own, so that `list` stays on the item it was on.
    for (ItemList walk = items(); walk.nextItem(false);)
        if (walk.isKind22()) line = walk.currentItem();
    makeOlder(line, 0, kOldNone);
    const int box = view->createItem(DesignTool::Box, Rect16::of(200, 100, 240, 130));
    makeOlder(box, 0, kOldNone);
    // Still goes to the box, on which makeOlder left the list: it is to have no pattern besides
    // its old "none" background.
    list.setStyleAttribute(AttrValue(Kind::Number3, 0));
    view->setAllSelected(false);  // the box's change, its first, converts it

    editEvent(kUiSelectAll);
    // The field: its old background is its colour now; the text colour is its old colour.
    EXPECT_EQ(attribute(1, Kind::ForeColour), kBlue);
    EXPECT_EQ(attribute(1, Kind::BackColour), kBlue);
    // Attributes 12 and 13 are compared where the kind has them.
    EXPECT_EQ(attribute(1, Kind::Colour13).value_or(kRed), kRed);
    // The box: no colour was black, its old "none" background white without a pattern; a line has no background.
    EXPECT_EQ(attribute(box, Kind::Colour13).value_or(black), black);
    EXPECT_EQ(attribute(box, Kind::Colour12).value_or(black), black);
    EXPECT_EQ(attribute(box, Kind::ForeColour), white);
    EXPECT_EQ(attribute(box, Kind::BackColour), white);
    // The condition asks whether the line has a background attribute at all, not whether its value
    // is other than 0, because `attribute` returns an optional.
    EXPECT_EQ(attribute(line, Kind::ForeColour), attribute(line, Kind::BackColour) ? white : black);
    for (const int item : {1, line, box}) {
        ASSERT_TRUE(list.selectItem(item));
        EXPECT_NE(list.getItemOptions()[1] & kConverted, 0u) << item;
    }
    ASSERT_TRUE(list.selectItem(1));
    EXPECT_NE(list.getItemOptions()[0] & kOldBit, 0u) << "an entry field keeps the bit";
    ASSERT_TRUE(list.selectItem(line));
    EXPECT_EQ(list.getItemOptions()[0] & kOldBit, 0u);

    // Converted once: selecting again changes nothing.
    list.setStyleAttribute(AttrValue(Kind::ForeColour, kRed));
    // Deselects and selects again, since selecting is what sets off the conversion. The red just
    // given to the line would be replaced if the conversion ran a second time.
    click(300, 100);
    editEvent(kUiSelectAll);
    EXPECT_EQ(attribute(line, Kind::ForeColour), kRed);
}

TEST_F(WindowLayout, UndoAfterEachChangeGivesTheClassAsItWasBeforeIt) {
    // The class data as it is stored, taken while nothing is selected, and the items' lines as a dump shows them.
    const auto stored = [&] {
        // Packs a copy of the stored row, so that the row in use is not touched, and returns the
        // bytes in a vector of their own that can be compared after later changes.
        const ClassDataUse data(library, form);
        RowValue copy(data.row());
        copy.saveRow();
        const Bytes bytes = copy.packedData();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    const auto dump = [&] {
        std::string out;
        library_text::dumpItems(out, library, form, LibraryClassKind::Window, 0);
        return out;
    };
    // Makes a function from a command's offset, so that table entries can name commands by number.
    // The offset is captured by value because the function runs long after this call has returned.
    const auto command = [&](int32_t c) { return [this, c] { view->runCommand(WindowLayoutView::kCommandBase + c); }; };
    const auto withBothFields = [&](const std::function<void()>& change) {
        return [this, change] {
            // The band holds both fields, which reach from (10, 10) to (110, 60), and stops above
            // the label at y 80.
            drag({{5, 5}, {115, 65}});
            change();
        };
    };
    struct Change {
        const char* name;
        std::function<void()> run;
    };
    const Change changes[] = {
        {"move",
         [&] {
             click(20, 15), drag({{20, 15}, {60, 35}});
         }},
        {"resize",
         [&] {
             click(20, 15), drag({{110, 31}, {150, 51}});
         }},
        {"nudge", [&] { click(20, 15), tapKey(kVirtualRight); }},
        {"size by key", [&] { click(20, 15), tapKey(kVirtualDown, kVirtualControl); }},
        {"drag-copy",
         [&] {
             click(20, 15), drag({{20, 15}, {220, 15}}, kVirtualControl);
         }},
        {"align",
         [&] {
             drag({{5, 5}, {300, 150}});
             view->alignSelection(Align::Centre, Align::None);
         }},
        {"group", withBothFields(command(40))},
        {"lock", withBothFields(command(42))},
        {"larger size", withBothFields(command(54))},
        {"float", withBothFields(command(34))},
        {"bold", withBothFields(command(82))},
        {"to the end", [&] { click(20, 15), command(23)(); }},
        {"snap", withBothFields(command(22))},
        {"clear", withBothFields([&] { editEvent(kUiClear); })},
        {"paste", [&] { click(20, 15), editEvent(kUiCopy), click(300, 100), editEvent(kUiPaste); }},
        {"box",
         [&] {
             view->setTool(DesignTool::Box), drag({{200, 80}, {240, 110}});
         }},
    };
    // The changes run in turn on one class, so each starts from what the undo before it gave back.
    // A step that undo restored badly would also disturb the entries after it.
    for (const Change& change : changes) {
        click(300, 100);
        const std::vector<uint8_t> before = stored();
        const std::string lines = dump();
        change.run();
        click(300, 100);
        // Without this check a change that does nothing would pass, since undo would then have
        // nothing to restore.
        EXPECT_NE(stored(), before) << change.name << " changed nothing";
        editEvent(kUiUndo);
        // The dump is compared before the bytes because a difference in it can be read in the
        // failure message; the bytes then catch what the dump does not show.
        EXPECT_EQ(dump(), lines) << change.name;
        EXPECT_TRUE(stored() == before) << change.name;
    }
    platform::desktop::Clipboard::clear();
}

TEST_F(WindowLayout, ABandSelectsWhatLiesWhollyInsideIt) {
    drag({{5, 5}, {60, 40}, {115, 65}});
    EXPECT_EQ(view->selectedItems(), (std::vector<int>{1, 2}));
    drag({{5, 5}, {115, 45}});  // the second field only touches it
    EXPECT_EQ(view->selectedItems(), std::vector<int>{1});
}

// Places are traced from the first field at (10, 10), 100 by 20. The drag from (20, 15) to (50,
// 35) adds 30 and 20, which gives (40, 30); the point between them does not count toward the
// result.
TEST_F(WindowLayout, ADragMovesTheSelectionWithSnappingAndUndoGivesTheFormerPlace) {
    click(20, 15);
    drag({{20, 15}, {40, 25}, {50, 35}});
    EXPECT_EQ(placeOf(1), "40 30 100 20");
    EXPECT_TRUE(view->hasSnapshot());

    desk.run();
    view->undoChange();
    EXPECT_EQ(placeOf(1), "10 10 100 20");

    // With grid 10 and snapping the top left lands one pixel inside the grid.
    view->setGrid({.snapPositions = true, .gridX = 10, .gridY = 10});
    click(20, 15);
    // Adds 23 and 22, which would put the field at (33, 32). Snapping brings it back to the grid
    // point (30, 30) and one pixel further in, to (31, 31).
    drag({{20, 15}, {43, 37}});
    EXPECT_EQ(placeOf(1), "31 31 100 20");

    // Shift keeps the drag to one axis.
    drag({{40, 40}, {80, 45}}, kVirtualShift);
    EXPECT_EQ(placeOf(1), "71 31 100 20");

    // Undo takes back the move, not the grid that the view was given since the class was stored.
    editEvent(kUiUndo);
    EXPECT_EQ(placeOf(1), "31 31 100 20");
    EXPECT_TRUE(view->grid().snapPositions);
    EXPECT_EQ(view->grid().gridX, 10);
}

TEST_F(WindowLayout, AHandleResizesAndControlMakesASquare) {
    click(20, 15);
    // The bottom right handle lies 2 pixels outside the corner (110, 30).
    drag({{110, 30}, {130, 40}});
    EXPECT_EQ(placeOf(1), "10 10 120 30");
    // The corner goes 20 right and 10 down, which by itself would give 140 by 40. Control makes
    // both sides as long as the longer one, 140.
    drag({{130, 40}, {150, 50}}, kVirtualControl);
    EXPECT_EQ(placeOf(1), "10 10 140 140");
}

int labelWithText(ItemList list, std::string_view text);

TEST_F(WindowLayout, AHandleDraggedPastTheOppositeCornerTurnsTheItemOver) {
    // The label "Hello", (10, 80) to (70, 95), by its bottom right handle to (30, 60): above and left of its top
    // left corner. It lies between the two corners, with a height in pixels, not in text lines.
    const int label = labelWithText(items(), "Hello");
    click(40, 87);
    // The corner opposite the handle, (10, 80), stays where it is. With the handle at (30, 60) the
    // label spans x 10 to 30 and y 60 to 80, which is 20 by 20 at (10, 60).
    drag({{70, 95}, {50, 80}, {30, 60}});
    EXPECT_EQ(placeOf(label), "10 60 20 20");
    click(20, 15);
    // The same rule with both directions turned over: the fixed corner (10, 10) becomes the bottom
    // right one, and the handle at (0, 0) gives the new top left.
    drag({{110, 30}, {0, 0}});
    EXPECT_EQ(placeOf(1), "0 0 10 10") << "a field the same way";
}

TEST_F(WindowLayout, ArrowsMoveAndControlArrowsResizeByPixelsOrGridSteps) {
    click(20, 15);
    tapKey(kVirtualRight);
    tapKey(kVirtualDown);
    EXPECT_EQ(placeOf(1), "11 11 100 20");
    tapKey(kVirtualRight, kVirtualControl);
    EXPECT_EQ(placeOf(1), "11 11 101 20");
    // With snapping on, one press of an arrow is a whole grid step: 11 + 10 = 21. The field
    // already lies one pixel inside the grid at 11, so no further correction shows in the result.
    view->setGrid({.snapPositions = true, .gridX = 10, .gridY = 10});
    tapKey(kVirtualRight);
    EXPECT_EQ(placeOf(1), "21 11 101 20");
}

TEST_F(WindowLayout, LockedItemsStayAndGroupsSelectAndCopyTogether) {
    drag({{5, 5}, {115, 65}});
    view->runCommand(WindowLayoutView::kCommandBase + 40);  // group
    EXPECT_NE(linkOf(1), 0);
    EXPECT_EQ(linkOf(1), linkOf(2));
    click(300, 100);
    click(20, 45);
    EXPECT_EQ(view->selectedItems(), (std::vector<int>{1, 2})) << "a member selects its group";

    // A Control drag copies the group: the copies form a group of their own.
    drag({{20, 45}, {220, 45}}, kVirtualControl);
    ItemList list = items();
    EXPECT_EQ(list.foregroundCount(), 4);
    EXPECT_EQ(placeOf(3), "210 10 100 20");
    EXPECT_EQ(placeOf(4), "210 40 100 20");
    EXPECT_NE(linkOf(3), 0);
    EXPECT_EQ(linkOf(3), linkOf(4));
    // Had the copies kept the link number of the originals, a click on one field would select all
    // four.
    EXPECT_NE(linkOf(3), linkOf(1));
    EXPECT_EQ(view->selectedItems(), (std::vector<int>{3, 4}));

    // Acts on the copies, which the drag left selected. The drag that follows is 40 across and
    // must have no effect.
    view->runCommand(WindowLayoutView::kCommandBase + 42);  // lock
    drag({{220, 15}, {260, 15}});
    EXPECT_EQ(placeOf(3), "210 10 100 20");
}

TEST_F(WindowLayout, ToolsMakeItemsFromTheirBandAndFallBackToThePointer) {
    view->setTool(DesignTool::Box);
    drag({{200, 100}, {260, 140}});
    ItemList list = items();
    // The class begins with two background items, the label and the line, so the box is the third.
    EXPECT_EQ(list.backgroundCount(), 3);
    EXPECT_EQ(view->tool(), DesignTool::Pointer);
    // Drawing leaves the new item as the whole selection, which is how this test finds the item
    // that each tool has made.
    ASSERT_EQ(view->selectedItems().size(), 1u);
    ASSERT_TRUE(list.selectItem(view->selectedItems().front()));
    EXPECT_EQ(list.itemKind(), 20);
    EXPECT_EQ(list.itemRectangle().left, 200);
    EXPECT_EQ(list.itemRectangle().bottom, 140);

    // A field drawn with the field tool is the one that the properties window shows.
    view->setTool(DesignTool::Field);
    drag({{280, 100}, {340, 120}});
    ASSERT_EQ(view->selectedItems().size(), 1u);
    EXPECT_EQ(view->currentItem(), view->selectedItems().front());
    ASSERT_NE(view->propertiesWindow(), nullptr);
    EXPECT_TRUE(view->propertiesWindow()->nativeWindow()->isVisible());

    // Control constrains the line being drawn: nearly flat becomes flat.
    view->setTool(DesignTool::Line);
    drag({{200, 60}, {260, 70}}, kVirtualControl);
    ASSERT_TRUE(list.selectItem(view->selectedItems().front()));
    EXPECT_TRUE(list.isKind22());
    using namespace item_column;
    // A line's height and width columns hold its end point. The drag ends at (260, 70), but
    // Control levels the line drawn from (200, 60), so the end is stored as (260, 60).
    EXPECT_EQ(list.getItemColumn(kHeight), 60);
    EXPECT_EQ(list.getItemColumn(kWidth), 260);
}

TEST_F(WindowLayout, APaletteKeptOverItsViewStandsBesideItOnceTheMainWindowHasRoom) {
    NativeWindow* palette = view->toolPalette()->nativeWindow();
    const ScreenRect beside = palette->getRect();
    ASSERT_FALSE(beside.intersects(view->nativeWindow()->getRect()));
    // Placed while the main window was narrower, the palette was kept inside it, over the view.
    const ScreenRect over = beside.translated(-60, 0);
    // Moves the palette 60 pixels left, enough to overlap the view, as the next line asserts.
    // Without an overlap the call below would have nothing to put right.
    palette->move(over);
    ASSERT_TRUE(over.intersects(view->nativeWindow()->getRect()));
    LayoutView::placePalettesAgain();
    EXPECT_EQ(palette->getRect(), beside);
    // One that the user moved away from the view stays where it is.
    const ScreenRect away = beside.translated(40, 200);
    // The other half of the rule: the same call must leave a palette alone that stands apart from
    // the view, here 40 pixels to the right and 200 down.
    palette->move(away);
    LayoutView::placePalettesAgain();
    EXPECT_EQ(palette->getRect(), away);
}

/// A view whose test opens its own class.
class LayoutShapes : public LayoutFixture {
protected:
    /// The palette goes out of the way, to the right of the desk.
    void movePaletteAway() {
        // The tests grab the whole desk, so a palette lying over the design would be read in place
        // of the items. The move keeps the palette's size and its top.
        NativeWindow* palette = shown->toolPalette()->nativeWindow();
        const ScreenRect stood = palette->getRect();
        constexpr int kAway = 400;
        palette->move({kAway, stood.top, kAway + stood.width(), stood.bottom});
    }
};

TEST_F(LayoutShapes, AnEllipseFillsWhatItsOutlineHoldsOverTheItemsBeforeIt) {
    // Background items are drawn in their order, each over those before it: the two lines that cross under the
    // ellipse show up to its outline, (20, 20) to (119, 99), and not inside it.
    open("class 2 Shapes\n    item 22 60 0 0 140\n    item 22 0 70 120 0\n    item 21 20 20 80 100\n", "Shapes",
         WindowLayoutView::kOpenCode);
    ASSERT_NE(shown, nullptr);
    // One picture serves for the whole table, so the points are read from the same painting.
    const Image picture = desk.grab();
    const struct {
        int x, y;
        bool inked;
    } cases[] = {
        {10, 60, true},  {20, 60, true}, {21, 60, false}, {70, 60, false}, {118, 60, false}, {119, 60, true},
        {120, 60, true}, {70, 19, true}, {70, 21, false}, {70, 98, false}, {70, 99, true},   {70, 100, true},
    };
    // The pairs stand on either side of the outline. On the row y 60 the crossing line shows at x
    // 10 and 120, the ellipse's own outline is hit at 20 and 119, and at 21 and 118 the fill hides
    // the line.
    for (const auto& [x, y, inked] : cases) {
        const ScreenPoint at = onDesk(x, y);
        EXPECT_EQ((picture.pixel(at.x, at.y) & 0xFFFFFF) != 0xFFFFFF, inked) << x << ", " << y;
    }
}

TEST_F(LayoutShapes, AGridIsDrawnInItsTurnAndTheDesignedWindowsFrameOverTheItems) {
    // The field after the grid lies over the grid's left edge at x 20; the second field covers the size box of the
    // designed window, 80 by 40, which shows at (80, 40) to (84, 44) once real-frame mode is off.
    open(
        "class 2 Shapes\n    item 12 10 20 25 40\n    item 0 20 10 10 30\n    item 0 35 70 15 20\n"
        "    bounds 30 40 70 120\n",
        "Shapes", WindowLayoutView::kOpenCode);
    ASSERT_NE(shown, nullptr);
    movePaletteAway();
    constexpr int32_t kRealFrameMode = 15;
    // The view opens in real-frame mode, so running the command once turns the mode off, and the
    // frame of the designed window is then drawn inside the view.
    shown->runCommand(WindowLayoutView::kCommandBase + kRealFrameMode);
    desk.run();
    const Image picture = desk.grab();
    const auto inked = [&](int x, int y) {
        const ScreenPoint at = onDesk(x, y);
        return (picture.pixel(at.x, at.y) & 0xFFFFFF) != 0xFFFFFF;
    };
    // The grid spans y 10 to 35 at its left edge, and the field after it y 20 to 30. At y 13 the
    // edge lies free, while at y 25 the field covers it.
    EXPECT_TRUE(inked(20, 13)) << "the grid's left edge";
    EXPECT_FALSE(inked(20, 25)) << "the field after the grid, over its edge";
    // The second field spans (70, 35) to (90, 50) and so contains this point. Ink here means that
    // the frame is drawn after the items.
    EXPECT_TRUE(inked(82, 42)) << "the size box, over the field";
}

TEST_F(LayoutShapes, TheSizeBoxIsLightGreyWhileTheClassOptionBitSixIsSet) {
    open("class 2 Boxed\n    bounds 30 40 70 120\n", "Boxed", WindowLayoutView::kOpenCode);
    ASSERT_NE(shown, nullptr);
    movePaletteAway();
    constexpr int32_t kRealFrameMode = 15;
    shown->runCommand(WindowLayoutView::kCommandBase + kRealFrameMode);
    desk.run();
    // The designed window is 80 by 40: its size box lies at (80, 40) to (84, 44).
    const auto sizeBox = [&] {
        const ScreenPoint at = onDesk(82, 42);
        return desk.grab().pixel(at.x, at.y) & 0xFFFFFF;
    };
    EXPECT_EQ(sizeBox(), 0u);
    constexpr int32_t kOptionBit6 = 1 << 6;
    ItemList list = items();
    // Keeps the other option bits of the column and adds bit 6 alone.
    list.setClassColumn(WindowClassOptions::kOptionColumn,
                        list.getClassColumn(WindowClassOptions::kOptionColumn) | kOptionBit6);
    // The column was written straight into the class, past the view, so the view has to be told to
    // paint again before the pixel can change.
    shown->invalidate();
    desk.run();
    EXPECT_EQ(sizeBox(), 0xC0C0C0u);
}

TEST_F(WindowLayout, ThePalettesDroppedTypeListLiesOverItsPositionFields) {
    ToolPalette* palette = view->toolPalette();
    ASSERT_NE(palette, nullptr);
    // Fills the four fields with digits, so that they would leave visible traces if the dropped
    // list let them show through.
    palette->showPlaceAndSize({888, 888}, {888, 888});
    auto* types = dynamic_cast<ComboField*>(palette->findChild(ToolPalette::kFieldType, true));
    ASSERT_NE(types, nullptr);
    clickControl(*palette, ToolPalette::kFieldType);
    ASSERT_TRUE(types->isDropped());
    const ScreenRect dropped = types->visibleRect();
    // Reads the area of the dropped list pixel by pixel, converting from the palette's client
    // coordinates to the desk's. The rectangle is fixed beforehand, so both pictures cover the
    // same area.
    const auto shot = [&] {
        std::vector<platform::desktop::Rgb> pixels;
        const Image picture = desk.grab();
        for (int y = dropped.top; y < dropped.bottom; ++y)
            for (int x = dropped.left; x < dropped.right; ++x) {
                const ScreenPoint at = palette->nativeWindow()->toMainClient({x, y});
                pixels.push_back(picture.pixel(at.x, at.y));
            }
        return pixels;
    };
    const std::vector<platform::desktop::Rgb> over = shot();
    // Without the fields and their labels under it, the list looks the same: nothing of them shows through.
    constexpr int32_t kFieldLabels[] = {1310, 1311, 1312, 1313};
    std::vector<int32_t> under{ToolPalette::kLeft, ToolPalette::kTop, ToolPalette::kWidth, ToolPalette::kHeight};
    under.insert(under.end(), std::begin(kFieldLabels), std::end(kFieldLabels));
    // Hides what lies under the list and paints the palette anew. If the second picture equals the
    // first, the fields had no part in it.
    for (const int32_t id : under) palette->findChild(id, true)->setVisible(false);
    palette->invalidate(true, true);
    desk.run();
    // The list must still be dropped here, or the second picture would show the bare palette and
    // the comparison would say nothing.
    ASSERT_TRUE(types->isDropped());
    EXPECT_TRUE(shot() == over);
}

TEST_F(WindowLayout, ThePalettesTypesBelowItsDroppedLinesAreReachedWithTheArrows) {
    ToolPalette* palette = view->toolPalette();
    ASSERT_NE(palette, nullptr);
    auto* types = dynamic_cast<ComboField*>(palette->findChild(ToolPalette::kFieldType, true));
    ASSERT_NE(types, nullptr);
    constexpr int32_t kGridRow = 13;
    // Guards the premise of the test: a longer dropped list would show row 13 at once, and the
    // arrows would no longer have to scroll.
    ASSERT_GT(kGridRow, DropDownField::kDroppedLines) << "the grid lies below the lines that the list drops";
    // The view keeps the keyboard while the palette is pressed; the arrows and Return are the dropped list's.
    clickControl(*palette, ToolPalette::kFieldType);
    ASSERT_TRUE(types->isDropped());
    // Starts at 1 because the first row is the current one when the list drops: twelve presses
    // lead from row 1 to row 13.
    for (int32_t row = 1; row < kGridRow; ++row) tapKey(kVirtualDown);
    tapKey(kVirtualReturn);
    EXPECT_FALSE(types->isDropped());
    EXPECT_EQ(types->currentChoice(), kGridRow);
    // Choosing a type also picks the field tool, so the band that follows makes a field without a
    // press on a tool button.
    EXPECT_EQ(view->tool(), DesignTool::Field);
    drag({{200, 100}, {300, 150}});
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(view->selectedItemNumber()));
    EXPECT_EQ(list.itemKind(), item_kind::kGrid);
}

TEST_F(WindowLayout, ThePaletteChoosesTheToolAndTheFieldTypeAndShowsWhereTheItemIs) {
    ToolPalette* palette = view->toolPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->nativeWindow()->ownerObject(), view);
    EXPECT_FALSE(palette->findChild(307, true)->isShown()) << "sections are the report view's";
    // The palette comes second among the popups, and the check after the press shows that the view
    // stays the front window. The view therefore keeps its menus while the palette is used.
    EXPECT_EQ(secondPopup(), palette->nativeWindow());
    clickControl(*palette, 300);
    EXPECT_EQ(view->tool(), DesignTool::Box) << "one click, and the view stays in front";
    EXPECT_EQ(frontWindow(), view->nativeWindow());
    EXPECT_FALSE(view->menus().main.empty());
    clickControl(*palette, 306);
    EXPECT_EQ(view->tool(), DesignTool::Pointer);

    // Choosing a type picks the field tool, and a band makes a field of that type.
    chooseFieldType(3);  // a check box
    EXPECT_EQ(view->tool(), DesignTool::Field);
    drag({{200, 100}, {260, 116}});
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(view->selectedItemNumber()));
    EXPECT_EQ(list.itemKind(), item_kind::kButton1);
    // The band from (200, 100) to (260, 116) is shown as left 200 and width 60, so the palette
    // displays extents and not the right and bottom edges.
    EXPECT_EQ(palette->findChild(ToolPalette::kLeft, true)->text(), "200");
    EXPECT_EQ(palette->findChild(ToolPalette::kWidth, true)->text(), "60");
    // A second field: an entry field that shows its calculation.
    chooseFieldType(2);
    drag({{200, 130}, {260, 146}});
    ASSERT_TRUE(list.selectItem(view->selectedItemNumber()));
    ItemDescriptor made;
    list.describeItem(made, false);
    EXPECT_EQ(made.kind, item_kind::kEntry);
    // Type 2 makes the same kind of item as a plain entry field; option 18 is what tells the two
    // apart.
    EXPECT_TRUE(made.options.contains(18));

    click(20, 45);
    EXPECT_EQ(palette->findChild(ToolPalette::kTop, true)->text(), "40");
    EXPECT_EQ(palette->findChild(ToolPalette::kHeight, true)->text(), "20");
    click(300, 150);
    // With nothing selected the fields are emptied; a place left from the last item would be
    // misleading.
    EXPECT_EQ(palette->findChild(ToolPalette::kLeft, true)->text(), "");
}

TEST_F(WindowLayout, TheCursorShowsWhatAPressWouldDo) {
    const auto cursorAt = [&](int x, int y) {
        // Converts the layout point to the view's client area, asks the view for the cursor and
        // reads the shape that is current afterwards. No button is pressed.
        view->setCursorAt(view->clientPoint({int16_t(x), int16_t(y)}));
        return currentCursorShape();
    };
    EXPECT_EQ(cursorAt(300, 150), CursorShape::Arrow);
    click(20, 15);
    // The field must be selected first, as handles belong to selected items. At (50, 20), inside
    // the same field, the pointer stays an arrow.
    EXPECT_EQ(cursorAt(110, 31), CursorShape::Cross) << "the bottom right handle";
    EXPECT_EQ(cursorAt(50, 20), CursorShape::Arrow);
    view->setTool(DesignTool::Label);
    EXPECT_EQ(cursorAt(300, 150), CursorShape::TextBeam);
    view->setTool(DesignTool::Ellipse);
    EXPECT_EQ(cursorAt(300, 150), CursorShape::Cross);
}

TEST_F(WindowLayout, TheSecondButtonWithControlOnAHandleCopiesWhatNamesTheItem) {
    constexpr int kVirtualReturn = 0x0D;
    const auto chooseLine = [&](int line) {
        // Selects the field to give it handles, then presses its corner handle with the second
        // button while Control is down. The given number of Down presses and a Return choose a
        // line of the menu, and the result is the text then on the clipboard, or "none" if there
        // is no text.
        click(20, 15);
        desk.key(kVirtualControl, 0, true);
        desk.click(onDesk(110, 31), true);  // the bottom right handle
        for (int n = 0; n < line; ++n) desk.tap(kVirtualDown);
        desk.tap(kVirtualReturn);
        desk.run();
        desk.key(kVirtualControl, 0, false);
        desk.run();
        const auto text = RuntimeClipboard().getFromClipboard(static_cast<int>(ClipboardKind::Text));
        return text ? std::string(text->begin(), text->end()) : std::string("none");
    };
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(1));
    // The three lines copy the item's ident, its number and the name of its method row, in that
    // order.
    EXPECT_EQ(chooseLine(1), std::to_string(list.itemIdent()));
    EXPECT_EQ(chooseLine(2), "1");
    // The name belongs to a row and not to an item, so the list is moved to row 1 before the
    // expected text is read.
    list.selectRow(1);
    EXPECT_EQ(chooseLine(3), list.getRowNameText());
    EXPECT_EQ(placeOf(1), "10 10 100 20") << "the press resized nothing";
    platform::desktop::Clipboard::clear();
}

TEST_F(WindowLayout, WhileTheButtonIsHeldTheScreenShowsTheMarksAndTheMovingOutline) {
    // The first field, (10, 10) to (110, 30), pressed at (50, 20) and held at (90, 60): its outline lies 40 pixels
    // to the right and down, its top edge along y 50.
    desk.clock.advance(1000);
    platform::desktop::Image held;
    desk.press(onDesk(50, 20));
    desk.move(onDesk(70, 40));
    desk.move(onDesk(90, 60));
    // Runs between the last move and the release, which is the one moment when the outline is on
    // the screen. The frame shown by the main window is kept, to be examined after the run.
    desk.then([&] { held = platform::desktop::MainWindow::current()->frame(); });
    desk.release(onDesk(90, 60));
    desk.run();
    ASSERT_FALSE(held.isNull()) << "nothing was shown while the button was held";
    const auto inked = [&](int x, int y) {
        const ScreenPoint at = onDesk(x, y);
        return (held.pixel(at.x, at.y) & 0xFFFFFF) != 0xFFFFFF;
    };
    // Moved by 40 and 40, the outline's top edge runs from (50, 50) to (150, 50), and (100, 50) is
    // its middle. The mark at (9, 9) still belongs to the field's old place, since the field moves
    // at the release.
    EXPECT_TRUE(inked(100, 50)) << "the outline's top edge";
    EXPECT_TRUE(inked(9, 9)) << "the field's top left mark";
    EXPECT_EQ(placeOf(1), "50 50 100 20");
}

TEST_F(WindowLayout, ADragReleasedWhereItBeganLeavesTheRasterAsItWas) {
    view->runCommand(WindowLayoutView::kCommandBase + 31);  // grid shown
    for (const bool rulers : {false, true}) {
        if (rulers) view->runCommand(WindowLayoutView::kCommandBase + 56);
        // Selects both fields, so the drag below carries two outlines over the grid dots.
        drag({{5, 5}, {115, 65}});
        desk.run();
        const Image before = desk.grab();
        // Wanders over dots, items and empty space and ends where it began. No item moves, so any
        // pixel that differs is left over from an outline that was not taken away cleanly.
        drag({{20, 15}, {80, 90}, {140, 30}, {20, 15}});
        const Image after = desk.grab();
        EXPECT_TRUE(before == after) << "rulers " << rulers;
        EXPECT_EQ(placeOf(1), "10 10 100 20");
    }
}

TEST_F(WindowLayout, RulersSitBesideTheLayoutWhichKeepsItsPlaceAndSize) {
    // Writes the window's present size into the class first, so that the bounds read on the next
    // line are those to compare with.
    view->storeSettings(false);
    const ItemList::Bounds bounds = items().getClassBounds();
    const ScreenRect client = windowManager().clientRect(view->nativeWindow()->handle());
    view->doCommand(2456, 0, 0);
    EXPECT_TRUE(view->rulersShown());
    EXPECT_EQ(items().getClassColumn(22), 1);
    EXPECT_TRUE(view->menus().main.isItemChecked(2456));
    const ScreenRect grown = windowManager().clientRect(view->nativeWindow()->handle());
    // The window grows by exactly the thickness of the rulers in both directions, so the area left
    // for the layout is as large as before.
    EXPECT_EQ(grown.width(), client.width() + LayoutView::kRulerThickness);
    EXPECT_EQ(grown.height(), client.height() + LayoutView::kRulerThickness);
    view->storeSettings(false);
    // Storing again with the rulers on must leave their thickness out; otherwise the designed
    // window would grow each time the rulers were shown and the settings stored.
    EXPECT_EQ(items().getClassBounds().right - items().getClassBounds().left, bounds.right - bounds.left);

    // The layout moved inside the window: a click where the first field now shows selects it.
    click(20, 15);
    EXPECT_EQ(view->selectedItemNumber(), 1);
    // A press and a move mark the dragged span on the rulers; the release takes the marks away.
    const Image before = desk.grab();
    // The steps are given to the view one by one, because the desk must be grabbed between the
    // move and the release.
    view->trackMouse(MouseStep::Pressed, {20, 15}, KeyCode{}, false);
    view->trackMouse(MouseStep::MovedInside, {60, 70}, KeyCode{}, false);
    EXPECT_FALSE(before == desk.grab());
    view->trackMouse(MouseStep::MovedInside, {20, 15}, KeyCode{}, false);
    // Released at the point of the press, so the field does not move and the picture can be
    // compared with the earlier one.
    view->trackMouse(MouseStep::ReleasedInside, {20, 15}, KeyCode{}, false);
    desk.run();
    EXPECT_TRUE(before == desk.grab());

    view->doCommand(2456, 0, 0);
    EXPECT_EQ(items().getClassColumn(22), 0);
    EXPECT_EQ(windowManager().clientRect(view->nativeWindow()->handle()).width(), client.width());
}

TEST_F(WindowLayout, SavingWritesTheClassAndGridSettingsForTheNextOpening) {
    click(20, 15);
    tapKey(kVirtualRight);
    view->setGrid({.showGrid = true, .snapPositions = true, .gridX = 10, .gridY = 12});
    view->runCommand(WindowLayoutView::kCommandBase + 2);
    // Makes the library drop the class it holds, so the place and grid read below have to come
    // from what the save command wrote.
    library.forgetClass(form);
    EXPECT_EQ(placeOf(1), "11 10 100 20");
    const GridSettings grid = items().getGridSettings();
    EXPECT_EQ(grid.horizontal, 10);
    EXPECT_EQ(grid.vertical, 12);
    EXPECT_TRUE(grid.flags[0]);
    // The view was given two of the grid options, so the flag between them has to stay off: a save
    // that set all three would pass the other two checks.
    EXPECT_FALSE(grid.flags[1]);
    EXPECT_TRUE(grid.flags[2]);
}

TEST_F(WindowLayout, AStoredVerticalSpacingBelowOneReadsAsSixteen) {
    {
        // The list lives in a block of its own, so it is gone before the view reads the settings.
        ItemList list = items();
        list.setGridSettings({.horizontal = 8, .vertical = 0, .flags = {true, true, true}});
    }
    view->loadSettings();
    EXPECT_EQ(view->grid().gridX, 8);
    EXPECT_EQ(view->grid().gridY, 16);
    view->runCommand(WindowLayoutView::kCommandBase + 31);
    view->runCommand(WindowLayoutView::kCommandBase + 31);
    desk.run();  // the dots end
    click(20, 15);
    tapKey(kVirtualDown);
    // One step down is 16, to y 26, and snapping takes that to the grid line at 32 and one pixel
    // inside, 33. Across, 10 goes to 8 and one inside, 9. With the stored 0 as the spacing there
    // would be no such grid.
    EXPECT_EQ(placeOf(1), "9 33 100 20");  // 16 down, then snapped
}

TEST_F(WindowLayout, AlignmentLinesTheSelectionUp) {
    {
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(2));
        // Moves the second field to span x 40 to 140, so that the two have different left edges to
        // line up. The band below reaches to 145 for the same reason.
        list.setItemColumn(item_column::kLeft, 40);
    }
    drag({{5, 5}, {145, 65}});
    // The leftmost edge of the selection is the one that counts, so field 2 goes from 40 to 10 and
    // field 1 stays.
    view->alignSelection(Align::Start, Align::None);
    EXPECT_EQ(placeOf(2), "10 40 100 20");
    // Together the fields span y 10 to 60, with the centre at 35. At a height of 20 a centred
    // field begins at 25.
    view->alignSelection(Align::None, Align::Centre);
    EXPECT_EQ(placeOf(1), "10 25 100 20");
}

TEST_F(WindowLayout, EditEventsSelectAllClearAndUndo) {
    constexpr int32_t kClear = 12, kSelectAll = 13, kUndo = 14;
    editEvent(kSelectAll);
    EXPECT_EQ(view->selectedCount(), 4);
    editEvent(kClear);
    EXPECT_EQ(items().itemCount(), 0);
    editEvent(kUndo);
    EXPECT_EQ(items().itemCount(), 4);
    EXPECT_EQ(placeOf(1), "10 10 100 20");
    // Undo brings back the items but starts with nothing selected, although all four were selected
    // when they were cleared.
    EXPECT_EQ(view->selectedCount(), 0) << "the snapshot's selection is not the view's";

    // The Edit menu follows the selection: a locked item can be copied, not cut.
    constexpr int32_t kMenuState = 46;
    click(20, 15);
    view->runCommand(WindowLayoutView::kCommandBase + 42);
    // The menu's state is brought up to date by this event, so it has to come before the lines are
    // read.
    editEvent(kMenuState);
    EXPECT_TRUE(editMenuState().isEnabled(3));
    EXPECT_FALSE(editMenuState().isEnabled(2));
    EXPECT_FALSE(editMenuState().isEnabled(5));
    EXPECT_TRUE(editMenuState().isEnabled(1)) << "undo";
    // Unlocks the field again, so that it is in its usual state for the rest of the test.
    view->runCommand(WindowLayoutView::kCommandBase + 43);
    click(300, 100);

    // Backspace deletes the selection as well.
    click(20, 45);
    // Given as a key with its character, the way a keyboard sends it, and not as the edit event
    // used above.
    desk.tap(0x08, '\b');
    desk.run();

    EXPECT_EQ(items().foregroundCount(), 1);
}

/// The code of a method of the class, as its text would dump it: its number and whether it has code.
int methodBytes(ItemList& list, int item) {
    // Gives the size of the row's code and not the code itself. The paste test takes equal sizes
    // as the sign that the method was copied.
    list.selectRow(item);
    return static_cast<int>(list.codeBytes().size());
}

TEST_F(WindowLayout, CopiedItemsPasteAtTheInsertionPointWithTheirGroupAndMethods) {
    constexpr int32_t kCopy = 10, kPaste = 11;
    drag({{5, 5}, {115, 65}});
    view->runCommand(WindowLayoutView::kCommandBase + 40);
    editEvent(kCopy);
    // Copying leaves the insertion point at the top left of the selection. A paste right now would
    // land on the originals, so the band moves it first.
    EXPECT_EQ(view->insertionPoint(), (Point16{10, 10}));
    // The insertion point moves with a band; the paste lands there.
    drag({{200, 50}, {210, 60}});
    editEvent(kPaste);
    EXPECT_EQ(items().foregroundCount(), 4);
    // The group moves as a whole: its top left goes to the insertion point (200, 50), and the
    // second field keeps its distance of 30 below the first.
    EXPECT_EQ(placeOf(3), "200 50 100 20");
    EXPECT_EQ(placeOf(4), "200 80 100 20");
    EXPECT_EQ(linkOf(3), linkOf(4));
    EXPECT_NE(linkOf(3), linkOf(1));
    EXPECT_EQ(view->selectedItems(), (std::vector<int>{3, 4}));
    ItemList list = items();
    EXPECT_EQ(methodBytes(list, 3), methodBytes(list, 1)) << "the field's method came along";
    // Makes the comparison above mean something, since two fields without code would be equal too.
    EXPECT_GT(methodBytes(list, 3), 1);
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(WindowLayout, ATruncatedOrForgedItemBlockPastesNothingAndSaysSo) {
    constexpr int32_t kCopy = 10, kPaste = 11;
    click(20, 15);
    editEvent(kCopy);
    const std::string type = item_block::kWindowItemsType;
    const std::vector<uint8_t> whole = *platform::desktop::Clipboard::get(type);
    // Shows that the untouched block can be read, so the failures below come from the damage done
    // to it.
    ASSERT_NE(item_block::unpack(whole), nullptr);

    std::vector<uint8_t> forged = whole;
    forged[0] = 0x7F;  // more method rows than the block holds
    const std::vector<std::vector<uint8_t>> damaged = {
        {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)},
        {whole.begin(), whole.end() - 1},
        {whole.begin(), whole.begin() + 3},
        forged,
    };
    // The blocks are cut in half, cut by one byte, cut to three bytes, and whole with a wrong
    // first byte. Each must be refused both by unpack and by a paste, which leaves the four items
    // alone and gives one alert.
    for (const std::vector<uint8_t>& block : damaged) {
        EXPECT_EQ(item_block::unpack(block), nullptr) << block.size();
        platform::desktop::Clipboard::set({{type, block}});
        // Forgets the alert of the previous block, so that the count of 1 is for this paste.
        alerts.texts.clear();
        editEvent(kPaste);
        EXPECT_EQ(items().itemCount(), 4) << block.size();
        ASSERT_EQ(alerts.texts.size(), 1u) << block.size();
        EXPECT_EQ(alerts.texts.front(), "The items on the clipboard are damaged and cannot be pasted.");
    }
    EXPECT_EQ(view->selectedItems(), std::vector<int>{1}) << "the selection stays";
}

/// Two fields, and a method kept at the method row that a third field would take.
constexpr const char* kSpareMethods = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Form
    item 0 10 10 20 100 data customer
    item 0 40 10 20 100
    method 3 3 Kept
        Calculate customer as "Visby"
        Calculate customer as "Lund"
)";

/// Notes each alert and answers it as told.
class AnsweredAlerts : public AlertPresenter {
public:
    // Replies at once with the answer set beforehand, so no window has to be worked, and keeps the
    // text for the test to compare.
    std::optional<bool> present(const AlertRequest& alert) override {
        texts.push_back(alert.text);
        return answer;
    }
    bool answer = false;
    std::vector<std::string> texts;
};

class SpareMethods : public LayoutFixture {
protected:
    SpareMethods() : LayoutFixture(kSpareMethods, "Form", WindowLayoutView::kOpenCode) {}
    // The class has two fields, so a third one takes method row 3, the row in which "Kept" is
    // stored.
    static constexpr int kKeptRow = 3;
    std::string keptName() {
        ItemList list = items();
        list.selectRow(kKeptRow);
        return list.getRowNameText();
    }
};

TEST_F(SpareMethods, ANewFieldReplacesTheMethodsKeptAfterTheFieldsOnlyWhenTheUserSaysSo) {
    constexpr int32_t kCopy = 10, kPaste = 11;
    struct Case {
        const char* how;
        std::function<void()> copy;
        const char* question;
    };
    const Case cases[] = {
        {"drag-copy",
         [&] {
             drag({{20, 15}, {220, 15}}, kVirtualControl);
         },
         "The class keeps methods after its last field, which the copied fields' methods will replace. Copy the "
         "fields?"},
        {"paste",
         [&] {
             editEvent(kCopy);
             drag({{300, 150}, {310, 160}});  // nothing selected, which the paste would replace
             editEvent(kPaste);
         },
         "The class keeps methods after its last field, which the pasted fields' methods will replace. Paste the "
         "fields?"},
    };
    // Both ways of adding a field run with "no" and then with "yes". After "no" the class is
    // unchanged and after "yes" it is undone, so the next pass finds the same two fields and the
    // kept method.
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (yes ? ", yes" : ", no"));
            AnsweredAlerts answers;
            answers.answer = yes;
            // Puts these alerts in place of the fixture's while this pass lasts. Being declared
            // after `answers`, the scope ends before the object it refers to.
            Service<AlertPresenter>::Scope answering{answers};
            click(20, 15);
            c.copy();
            ASSERT_EQ(answers.texts.size(), 1u);
            EXPECT_EQ(answers.texts.front(), c.question);
            EXPECT_EQ(items().foregroundCount(), yes ? 3 : 2);
            EXPECT_EQ(keptName(), yes ? "" : "Kept");
            // With "no" nothing was changed, so an undo here would take back an earlier step or
            // nothing at all.
            if (!yes) continue;
            editEvent(kUiUndo);
            EXPECT_EQ(items().foregroundCount(), 2);
            EXPECT_EQ(keptName(), "Kept") << "undo gives the kept methods back";
        }
    }
}

TEST_F(WindowLayout, LockedItemsStayWhenTheSelectionIsDeleted) {
    click(20, 15);
    view->runCommand(WindowLayoutView::kCommandBase + 42);
    drag({{5, 5}, {115, 65}});
    // The band selected both fields, yet clearing takes the unlocked one alone, and the locked one
    // stays selected.
    editEvent(12);
    EXPECT_EQ(items().foregroundCount(), 1);
    EXPECT_EQ(view->selectedItems(), std::vector<int>{1});

    // A click-sized box is 20 by 20.
    view->setTool(DesignTool::Box);
    // A click draws no band, so the tool falls back to a size of its own in place of an item of no
    // extent.
    click(300, 100);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(view->selectedItems().front()));
    EXPECT_EQ(list.itemRectangle().width(), 20);
    EXPECT_EQ(list.itemRectangle().height(), 20);
}

TEST_F(WindowLayout, RealFrameModeOffAndOnKeepsTheDesignedWindowsBounds) {
    ASSERT_TRUE(view->sizeBoxNeedsZoom());
    // Measures the client area as the window manager has it now. The name hides the fixture's
    // `shown` inside this test.
    const auto shown = [&] { return windowManager().clientRect(view->nativeWindow()->handle()); };
    const ScreenRect designed = shown();
    view->runCommand(WindowLayoutView::kCommandBase + 15);
    EXPECT_FALSE(view->sizeBoxNeedsZoom());
    EXPECT_NE(shown(), designed) << "the view's own place";
    // Taken after the mode was turned off: the window now has a place of its own, but the class
    // must still hold the size of the designed one.
    const ItemList::Bounds stored = items().getClassBounds();
    EXPECT_EQ(stored.right - stored.left, designed.width());
    EXPECT_EQ(stored.bottom - stored.top, designed.height());
    view->runCommand(WindowLayoutView::kCommandBase + 15);
    desk.run();
    // Turning the mode on again gives the window exactly its former place, so nothing of the
    // view's own size got into the class in between.
    EXPECT_EQ(shown(), designed);
    const ItemList::Bounds again = items().getClassBounds();
    EXPECT_EQ(again.left, stored.left);
    EXPECT_EQ(again.top, stored.top);
    EXPECT_EQ(again.right, stored.right);
    EXPECT_EQ(again.bottom, stored.bottom);
}

TEST_F(WindowLayout, InRealFrameModeTheWindowsBarsStandAlongItsEdgesOutsideTheDesignedArea) {
    using Band = WindowBands::Band;
    const auto client = [&] { return windowManager().clientRect(view->nativeWindow()->handle()); };
    const ScreenRect before = client();
    // Replaces the whole option column, leaving the menu bar and the status bar as the options
    // set.
    items().setClassColumn(WindowClassOptions::kOptionColumn,
                           WindowClassOptions::kMenuBarBit | WindowClassOptions::kStatusBarBit);
    // The column was written past the view, so the notice is what makes it fit its bars to the
    // class.
    view->notify(39, 0, 0);  // the class's bars changed
    desk.run();
    const WindowBands& parts = view->bands();
    ASSERT_NE(parts.object(Band::MenuBar), nullptr);
    ASSERT_NE(parts.object(Band::StatusBar), nullptr);
    const int bars = parts.height(Band::MenuBar) + parts.height(Band::StatusBar);
    EXPECT_EQ(parts.height(Band::MenuBar), screenMetrics().menuBarHeight);
    EXPECT_EQ(client().width(), before.width());
    // The bars are added around the designed area: the window grows by the sum of their heights,
    // and the stored height in the class stays as it was.
    EXPECT_EQ(client().height(), before.height() + bars) << "the designed area keeps its size";
    const ItemList::Bounds stored = items().getClassBounds();
    EXPECT_EQ(stored.bottom - stored.top, before.height());

    // The layout lies below the menu bar; a press on a bar reaches no sample and selects nothing.
    click(20, 15);
    EXPECT_EQ(view->selectedItems(), std::vector<int>{1});
    // A picture is written just when the environment names a folder for it; the checks of the test
    // do not depend on it.
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/window-bars.png");
    const ScreenRect bar = parts.rectOf(Band::MenuBar);
    // Presses the menu bar 30 pixels from its left end, halfway down. The field selected before
    // must stay selected, which shows that the press did not reach the layout under it.
    desk.click(view->nativeWindow()->toMainClient({bar.left + 30, (bar.top + bar.bottom) / 2}));
    desk.run();
    EXPECT_EQ(view->selectedItems(), std::vector<int>{1});

    EXPECT_EQ(view->scrollBars(), nullptr) << "nor scroll bars, which the class does not ask for";

    // Without real-frame mode the view has no bars but both scroll bars; with it again the window is as before.
    view->runCommand(WindowLayoutView::kCommandBase + 15);
    EXPECT_EQ(parts.object(Band::MenuBar), nullptr);
    ASSERT_NE(view->scrollBars(), nullptr);
    // Both bars are asked for by direction. They belong to the view's own window and are there
    // although the class asks for none.
    EXPECT_TRUE(view->scrollBars()->hasBar(true) && view->scrollBars()->hasBar(false));
    view->runCommand(WindowLayoutView::kCommandBase + 15);
    desk.run();
    EXPECT_EQ(client().height(), before.height() + bars);
    EXPECT_EQ(items().getClassBounds().bottom - items().getClassBounds().top, before.height());
}

/// A window class with a menu bar and a status line and no bounds of its own.
class BarredWindow : public LayoutFixture {
protected:
    BarredWindow() : LayoutFixture("class 2 Barred\n    bars 1 1 0 0\n", "Barred", WindowLayoutView::kOpenCode) {}
};

TEST_F(BarredWindow, WithoutBoundsTheDesignedAreaHasItsDefaultSizeBesideTheBars) {
    using Band = WindowBands::Band;
    auto* view = WindowLayoutView::findFor(library, designed);
    ASSERT_NE(view, nullptr);
    const WindowBands& parts = view->bands();
    ASSERT_NE(parts.object(Band::MenuBar), nullptr);
    ASSERT_NE(parts.object(Band::StatusBar), nullptr);
    const ScreenRect client = windowManager().clientRect(view->nativeWindow()->handle());
    constexpr int kDefaultWidth = 445, kDefaultHeight = 160;
    EXPECT_EQ(client.width(), kDefaultWidth);
    // The default of 445 by 160 is for the designed area alone, so the two bars are taken off the
    // client height before comparing.
    EXPECT_EQ(client.height() - parts.height(Band::MenuBar) - parts.height(Band::StatusBar), kDefaultHeight);
}

TEST_F(WindowLayout, TheSizeBoxGrowsTheDesignedWindowAndFloatingItemsFollow) {
    click(20, 15);
    // Gives the first field its float before the size changes; the second is left without one, to
    // show the difference.
    view->runCommand(WindowLayoutView::kCommandBase + 34);  // stretch with the right edge
    view->runCommand(WindowLayoutView::kCommandBase + 15);  // the frame is drawn
    {
        ItemList list = items();
        // The second argument packs right into the upper 16 bits and bottom into the lower ones,
        // so (200 << 16) | 60 is a window 200 wide and 60 high at the origin.
        list.setClassBounds(0, (200u << 16) | 60u);  // top 0, left 0; bottom 60, right 200
    }
    view->invalidate();
    desk.run();
    // Inside the view's own window, above its horizontal scroll bar.
    drag({{202, 62}, {220, 70}, {232, 72}});
    const ItemList::Bounds bounds = items().getClassBounds();
    EXPECT_EQ(bounds.right, 230);
    EXPECT_EQ(bounds.bottom, 70);
    EXPECT_EQ(placeOf(1), "10 10 130 20");
    EXPECT_EQ(placeOf(2), "10 40 100 20") << "no float flags";
    view->undoChange();
    EXPECT_EQ(items().getClassBounds().right, 200);
}

/// The first background item whose text is this one; 0 for none.
int labelWithText(ItemList list, std::string_view text) {
    // The list is passed by value, and the walk goes through background and foreground items
    // alike, so the kind is tested before the text.
    while (list.nextItem(false))
        if (list.isKind16() && list.getItemText().view() == text) return list.currentItem();
    return 0;
}

TEST_F(WindowLayout, ALabelIsTypedInPlaceAndOneLeftEmptyGoes) {
    view->setTool(DesignTool::Label);
    click(200, 50);
    ASSERT_NE(view->inPlaceEditor(), nullptr);
    // The label tool falls back to the pointer as soon as the label is open, so the next click
    // ends the typing and does not start another label.
    EXPECT_EQ(view->tool(), DesignTool::Pointer);
    desk.type("Total");
    desk.run();
    EXPECT_EQ(view->inPlaceEditor()->text(), "Total");
    click(300, 120);
    EXPECT_EQ(view->inPlaceEditor(), nullptr);
    const int label = labelWithText(items(), "Total");
    ASSERT_NE(label, 0);
    {
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(label));
        // A click gives the label no width of its own. More than 20 pixels means that it was
        // fitted to the typed text when the editor closed, with its left edge kept at the click.
        EXPECT_GT(list.itemRectangle().width(), 20) << "the label fits its text";
        EXPECT_EQ(list.itemRectangle().left, 200);
    }

    // A double click opens it again; emptied and left, it goes.
    click(203, 50);
    // The view is told directly that this is a double click, through the last argument, so the
    // test does not depend on the time between two presses.
    view->trackMouse(MouseStep::Pressed, {203, 50}, KeyCode{}, true);  // the second press of a double click
    view->trackMouse(MouseStep::ReleasedInside, {203, 50}, KeyCode{}, true);
    ASSERT_NE(view->inPlaceEditor(), nullptr);
    EXPECT_EQ(view->inPlaceEditor()->item(), label);
    // One Backspace for each letter of "Total". The label exists, empty, until the click outside
    // ends the typing and removes it.
    for (int n = 0; n < 5; ++n) desk.tap(0x08, '\b');
    desk.run();
    EXPECT_EQ(view->inPlaceEditor()->text(), "");
    click(300, 120);
    EXPECT_EQ(labelWithText(items(), "Total"), 0);
    EXPECT_EQ(items().backgroundCount(), 2);
}

int labelWithText(ItemList list, std::string_view text);

TEST_F(WindowLayout, ALabelBeingTypedInPlaceShowsNoSelectionMarks) {
    view->setTool(DesignTool::Label);
    click(200, 50);
    desk.type("Total");
    desk.run();
    ASSERT_NE(view->inPlaceEditor(), nullptr);
    const int label = view->inPlaceEditor()->item();
    // The label counts as selected while it is typed. That is what makes the missing marks a
    // matter of drawing and not of selection.
    ASSERT_EQ(view->selectedItems(), std::vector<int>{label});
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(label));
    const Rect16 placed = list.itemRectangle();
    // The marks would lie at the corners of the label's rectangle grown by 2 pixels, half outside the editor.
    const Image& picture = desk.grab();
    for (const auto& [x, y] : {std::pair{placed.left - 2, placed.top - 2}, {placed.right + 1, placed.bottom + 1}}) {
        const ScreenPoint at = onDesk(x, y);
        EXPECT_EQ(picture.pixel(at.x, at.y) & 0xFFFFFF, 0xFFFFFFu) << x << ", " << y;
    }
}

TEST_F(WindowLayout, ALabelTypedInALargeFontIsOneLineOfItHighAndAsWideAsItsTextInIt) {
    constexpr int kSizeCommands = 4430, kPoints = 24;
    // Sizes are numbered from 4430, so 24 points is command 4454. Nothing is selected, so the size
    // goes to the view, and the label made next takes it.
    view->runCommand(kSizeCommands + kPoints);
    view->setTool(DesignTool::Label);
    click(200, 50);
    desk.type("Totals");
    desk.run();
    ASSERT_NE(view->inPlaceEditor(), nullptr);
    EXPECT_EQ(view->inPlaceEditor()->text(), "Totals");
    click(300, 120);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(labelWithText(items(), "Totals")));
    const ItemFont font = itemFont(list);
    ASSERT_EQ(font.spec.size, kPoints);
    // Measures with the view's own drawing and the label's font, so the expected size holds on any
    // machine whatever its fonts measure.
    NativeDrawing& measure = *view->drawing();
    const Rect16 placed = list.itemRectangle();
    EXPECT_GE(placed.width(), measure.textWidth("Totals", font.spec, font.style)) << "the whole text shows";
    EXPECT_EQ(placed.height(), measure.fontHeight(font.spec));
    // The click is at y 50, and the label stands so that the click falls near the middle of its
    // line: with a height of 30 the top would be 50 - (15 - 4) = 39.
    EXPECT_EQ(placed.top, 50 - (measure.fontHeight(font.spec) / 2 - 4));
}

TEST_F(WindowLayout, ADoubleClickOnOneOfTheSelectedFieldsMakesItTheOnlySelectedAndTheCurrentOne) {
    drag({{5, 5}, {115, 65}});
    ASSERT_EQ(view->selectedItems().size(), 2u);
    click(20, 45);
    view->trackMouse(MouseStep::Pressed, {20, 45}, KeyCode{}, true);  // the second press of a double click
    view->trackMouse(MouseStep::ReleasedInside, {20, 45}, KeyCode{}, true);
    // Both fields were selected before, so this shows that the double click drops the other one,
    // and the next check that the properties follow the field that is left.
    EXPECT_EQ(view->selectedItems(), std::vector<int>{2});
    EXPECT_EQ(view->currentItem(), 2);
}

TEST_F(WindowLayout, TheFieldToolOnAFieldOpensItAndADoubleClickOnAGroupedLabelDoesNoMoreThanAClick) {
    const int fields = items().foregroundCount();
    view->setTool(DesignTool::Field);
    click(20, 45);
    // With the field tool a click on empty space would make a field. Here the click falls into
    // field 2, so the count must stay and that field is opened.
    EXPECT_EQ(items().foregroundCount(), fields) << "no new field over the one there";
    EXPECT_EQ(view->selectedItems(), std::vector<int>{2});
    EXPECT_EQ(view->currentItem(), 2);

    // The label grouped with the first field: a double click selects the group, as a click does.
    view->setTool(DesignTool::Pointer);
    const int label = labelWithText(items(), "Hello");
    // Builds the selection for the group by hand: the first field alone, and then the label added
    // to it.
    view->selectSingleItem(1);
    {
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(label));
        (void)view->setItemSelected(list, true, true);
    }
    view->runCommand(WindowLayoutView::kCommandBase + 40);  // group
    click(300, 100);
    click(85, 17);
    view->trackMouse(MouseStep::Pressed, {85, 17}, KeyCode{}, true);  // the second press of a double click
    view->trackMouse(MouseStep::ReleasedInside, {85, 17}, KeyCode{}, true);
    EXPECT_EQ(view->inPlaceEditor(), nullptr);
    EXPECT_EQ(view->selectedItems(), (std::vector<int>{label, 1}));
}

TEST_F(WindowLayout, ClosingTheViewKeepsTheTextOfTheLabelBeingTypedAndDropsAnEmptyOne) {
    // Starts a label, types the given text and closes the view with the editor still open. The
    // class is then opened again, and both pointers are set to the new view, since the old one is
    // gone.
    const auto closeWhileTyping = [&](std::string_view text) {
        view->setTool(DesignTool::Label);
        click(200, 50);
        EXPECT_NE(view->inPlaceEditor(), nullptr);
        desk.type(text);
        desk.run();
        view->nativeWindow()->closeWindow(false);
        desk.run();
        EXPECT_EQ(WindowLayoutView::findFor(library, form), nullptr);
        // Opened again for the next label.
        EXPECT_TRUE(openClassByCode({&library, form}, WindowLayoutView::kOpenCode, -1));
        desk.run();
        shown = view = WindowLayoutView::findFor(library, form);
    };
    closeWhileTyping("Total");
    // The text was never ended by a click, so finding it in the class shows that closing stored
    // it. The label is the third background item, after the two of the class.
    EXPECT_NE(labelWithText(items(), "Total"), 0);
    EXPECT_EQ(items().backgroundCount(), 3);
    closeWhileTyping("");
    EXPECT_EQ(items().backgroundCount(), 3) << "the empty label went";
}

TEST_F(WindowLayout, TheDesignMenusFollowTheOptionsAndTheSelection) {
    // Taken by reference, so the checks below read the state that the view's menus have after each
    // command, not a copy from the start.
    const LayoutView::DesignMenus& menus = view->menus();
    ASSERT_FALSE(menus.main.empty()) << "the view in front has its menus in the bar";
    EXPECT_EQ(menus.main.number(), 400);
    EXPECT_EQ(menus.options.number(), 401);
    EXPECT_EQ(menus.text.number(), 403);
    const MenuRef& options = menus.options;
    // Compares the first ten characters and leaves out whatever the item shows after them.
    EXPECT_EQ(options.getItemText(2431).substr(0, 10), "Show &Grid");
    EXPECT_FALSE(options.isItemChecked(2431));
    view->doCommand(2431, 0, 0);
    EXPECT_TRUE(view->grid().showGrid);
    EXPECT_TRUE(options.isItemChecked(2431));
    EXPECT_TRUE(options.isItemChecked(2415)) << "real-frame mode";
    // A submenu is tied to its item by the menu's index, so the two numbers have to agree for the
    // right menu to open.
    EXPECT_EQ(options.getItemSubmenu(4340), menus.floats.index());
    EXPECT_EQ(options.getItemSubmenu(4350), menus.group.index());

    const MenuRef& group = menus.group;
    const MenuRef& lock = menus.lock;
    // The items follow the selection: grouping and locking need one, and ungrouping and unlocking
    // become possible once they have something to undo.
    EXPECT_FALSE(options.isItemEnabled(4350)) << "nothing to group";
    EXPECT_FALSE(lock.isItemEnabled(2442));
    drag({{5, 5}, {115, 65}});
    EXPECT_TRUE(options.isItemEnabled(4350));
    EXPECT_TRUE(group.isItemEnabled(2440));
    EXPECT_FALSE(group.isItemEnabled(2441));
    EXPECT_TRUE(lock.isItemEnabled(2442));
    EXPECT_FALSE(lock.isItemEnabled(2443));
    view->doCommand(2440, 0, 0);
    view->doCommand(2442, 0, 0);
    EXPECT_FALSE(group.isItemEnabled(2440));
    EXPECT_TRUE(group.isItemEnabled(2441));
    EXPECT_TRUE(lock.isItemEnabled(2443));

    // Command 39 turns the kinds' sizing rules off in the class; its line is checked while they are on.
    EXPECT_TRUE(options.isItemChecked(2439));
    view->doCommand(2439, 0, 0);
    // The column stores that the rules are off, so 1 goes with a line that is not checked.
    EXPECT_EQ(items().getClassColumn(17), 1);
    EXPECT_FALSE(options.isItemChecked(2439));
}

TEST_F(WindowLayout, TheTextMenusSetTheSelectionsFontSizeStyleAlignmentAndFloats) {
    const LayoutView::DesignMenus& menus = view->menus();
    ASSERT_EQ(menus.text.getItemSubmenu(4269), menus.font.index());
    ASSERT_EQ(menus.text.getItemSubmenu(28140), menus.size.index());
    EXPECT_EQ(menus.size.getItemText(4442), "12");
    click(20, 85);  // the label
    const int label = view->selectedItemNumber();
    ASSERT_GT(label, 0);
    // Reads the attribute from the class and not from the view, and gives an empty value if the
    // label is no longer there.
    const auto attribute = [&](int n) {
        ItemList shown = items();
        return shown.selectItem(label) ? shown.getStyleAttribute(n) : AttrValue();
    };

    view->doCommand(4442, 0, 0);  // 12 points
    EXPECT_EQ(attribute(6).fontSize(), 12);
    EXPECT_TRUE(menus.size.isItemChecked(4442));
    // Larger and smaller go through the sizes of the menu and do not add a fixed number of points:
    // 12 goes to 14, and two steps back lead over 12 to 11.
    view->doCommand(2454, 0, 0);  // larger
    EXPECT_EQ(attribute(6).fontSize(), 14);
    EXPECT_TRUE(menus.size.isItemChecked(4444));
    EXPECT_FALSE(menus.size.isItemChecked(4442));
    view->doCommand(2455, 0, 0);
    view->doCommand(2455, 0, 0);  // smaller twice
    EXPECT_EQ(attribute(6).fontSize(), 11);

    view->doCommand(2482, 0, 0);  // bold
    view->doCommand(2484, 0, 0);  // underline
    // The style is a sum of bits, bold 1 and underline 4. Choosing bold again takes its bit out
    // and leaves 4, and plain clears the whole value.
    EXPECT_EQ(attribute(8).kind8Byte(), 1 | 4);
    EXPECT_TRUE(menus.style.isItemChecked(2482));
    EXPECT_FALSE(menus.style.isItemChecked(2481));
    view->doCommand(2482, 0, 0);
    EXPECT_EQ(attribute(8).kind8Byte(), 4);
    view->doCommand(2481, 0, 0);  // plain
    EXPECT_EQ(attribute(8).kind8Byte(), 0);
    EXPECT_TRUE(menus.style.isItemChecked(2481));

    // Each alignment item stores the value that its text names: 0 left, 1 right, 2 centred.
    constexpr struct {
        int32_t command;
        const char* text;
        int32_t stored;
    } kAlignments[] = {{2486, "Align &Right", 1}, {2487, "&Centre", 2}, {2485, "Align &Left", 0}};
    for (const auto& a : kAlignments) {
        SCOPED_TRACE(a.text);
        EXPECT_EQ(menus.text.getItemText(a.command), a.text);
        view->doCommand(a.command, 0, 0);
        EXPECT_EQ(attribute(9).kind9Number(), a.stored);
        // The three lines exclude each other, so the one just chosen must be checked and the other
        // two not.
        for (const auto& other : kAlignments)
            EXPECT_EQ(menus.text.isItemChecked(other.command), other.command == a.command);
    }
    // The command is run all the same; in a window view it must leave the stored alignment at 0.
    view->doCommand(2488, 0, 0);  // justify is the report view's
    EXPECT_EQ(attribute(9).kind9Number(), 0);

    // The flags of one edge exclude each other.
    view->doCommand(2434, 0, 0);
    EXPECT_EQ(attribute(10).kind10Byte(), 1);
    view->doCommand(2435, 0, 0);
    EXPECT_EQ(attribute(10).kind10Byte(), 2);
    view->doCommand(2436, 0, 0);
    EXPECT_EQ(attribute(10).kind10Byte(), 2 | 4);
    EXPECT_TRUE(menus.floats.isItemChecked(2435));
    EXPECT_TRUE(menus.floats.isItemChecked(2436));
    view->doCommand(2433, 0, 0);
    EXPECT_EQ(attribute(10).kind10Byte(), 0);
    EXPECT_TRUE(menus.floats.isItemChecked(2433));

    // Each change is one step of undo; selecting another item shows its values.
    editEvent(kUiUndo);
    EXPECT_EQ(attribute(10).kind10Byte(), 2 | 4);
    click(20, 45);  // the second field
    // The label has 11 points, command 4441. The check mark has to go when a field with another
    // size is selected.
    EXPECT_FALSE(menus.size.isItemChecked(4441));
    EXPECT_TRUE(menus.floats.isItemChecked(2433));
}

TEST_F(WindowLayout, TheFontMenuListsTheLibrarysWindowFonts) {
    system_tables::loadSystemTables(library);
    // The menus were built before the tables were loaded, so they are taken down and made again to
    // pick up the fonts.
    view->installMenus(false);
    view->installMenus(true);
    const MenuRef& font = view->menus().font;
    const char* const faces[] = {"Arial", "Courier", "Helv", "MS Sans Serif", "System"};
    // The faces follow each other from command 4400 on in the order of the table, so the number of
    // the line is also the font index stored below: 4403 stores 3.
    for (int n = 0; n < 5; ++n) EXPECT_EQ(font.getItemText(4400 + n), faces[n]) << n;
    EXPECT_EQ(font.itemCount(), 5 + 3) << "the fonts, a separator, the font tables and another size";
    EXPECT_EQ(font.getItemText(2451).substr(0, 12), "Font &Tables");

    click(20, 85);  // the label
    const int label = view->selectedItemNumber();
    view->doCommand(4403, 0, 0);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(label));
    EXPECT_EQ(list.getStyleAttribute(5).fontIndex(), 3);
    EXPECT_TRUE(font.isItemChecked(4403));
    EXPECT_FALSE(font.isItemChecked(4400));
    // Drops the tables loaded for this library, so that they do not outlast the test.
    system_tables::forget(library);
}

TEST_F(WindowLayout, NewItemsTakeTheViewsAppearance) {
    view->doCommand(4448, 0, 0);  // 18 points, with nothing selected: only the view's value
    view->doCommand(2483, 0, 0);  // italic
    view->setTool(DesignTool::Label);
    click(250, 20);
    desk.type("New");
    desk.run();
    click(300, 150);
    ItemList list = items();
    // The label is found by its text after the click has ended the typing. Its size and style come
    // from the view, as no command was given while it was selected.
    ASSERT_TRUE(list.selectItem(labelWithText(items(), "New")));
    EXPECT_EQ(list.getStyleAttribute(6).fontSize(), 18);
    EXPECT_EQ(list.getStyleAttribute(8).kind8Byte(), 2);
}

TEST_F(WindowLayout, ALabelGivenAnotherSizeTakesTheSizeOfItsText) {
    // At 20 points, 27 pixels, "Hello" takes 19 + 15 + 6 + 6 + 15 pixels, with 2 on each side, and a line is 24 + 6
    // (the face's ascent and descent, 1854 and 434 of 2048, rounded).
    const int label = labelWithText(items(), "Hello");
    // Fixes the starting size, so the change below is known to come from the font and not from the
    // opening of the view.
    ASSERT_EQ(placeOf(label), "10 80 60 15");
    click(20, 85);
    ASSERT_EQ(view->selectedItemNumber(), label);
    view->doCommand(4450, 0, 0);
    // The width is 19 + 15 + 6 + 6 + 15 = 61 and 4 more for the two sides, 65; the height is one
    // line of 24 + 6 = 30. The top left corner stays.
    EXPECT_EQ(placeOf(label), "10 80 65 30");
    ToolPalette* palette = view->toolPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->findChild(ToolPalette::kWidth, true)->text(), "65");
    EXPECT_EQ(palette->findChild(ToolPalette::kHeight, true)->text(), "30");
    editEvent(kUiUndo);
    EXPECT_EQ(placeOf(label), "10 80 60 15");
    EXPECT_EQ(palette->findChild(ToolPalette::kWidth, true)->text(), "") << "undo leaves nothing selected";
}

TEST_F(WindowLayout, TheGridWindowTakesSpacingsFromTwoToAHundredAndTheOptions) {
    view->runCommand(WindowLayoutView::kCommandBase + 21);
    auto* window = BuiltInWindow::find<GridSettingsWindow>(GridSettingsWindow::kWindowGridId);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild(GridSettingsWindow::kAcross)->text(), "16");
    desk.run();
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/grid-window.png");
    // One below the range, one above it and one that is no number. Each has to give one alert and
    // leave the window open for another try.
    for (const char* refused : {"1", "101", "ten"}) {
        hand.typeOver(*window, GridSettingsWindow::kAcross, refused);
        alerts.texts.clear();
        hand.accept();
        ASSERT_EQ(alerts.texts.size(), 1u) << refused;
        EXPECT_EQ(BuiltInWindow::find<GridSettingsWindow>(GridSettingsWindow::kWindowGridId), window) << "still open";
    }
    hand.typeOver(*window, GridSettingsWindow::kAcross, "10");
    hand.typeOver(*window, GridSettingsWindow::kDown, "12");
    clickControl(*window, GridSettingsWindow::kSnapPositions);
    hand.accept();
    // The window closes once the values are accepted; the checks below then read them from the
    // view.
    EXPECT_EQ(BuiltInWindow::find<GridSettingsWindow>(GridSettingsWindow::kWindowGridId), nullptr);
    EXPECT_EQ(view->grid().gridX, 10);
    EXPECT_EQ(view->grid().gridY, 12);
    EXPECT_TRUE(view->grid().snapPositions);
    EXPECT_FALSE(view->grid().showGrid);

    // Cancelled, it changes nothing.
    view->runCommand(WindowLayoutView::kCommandBase + 21);
    window = BuiltInWindow::find<GridSettingsWindow>(GridSettingsWindow::kWindowGridId);
    ASSERT_NE(window, nullptr);
    hand.typeOver(*window, GridSettingsWindow::kAcross, "50");
    // The view must keep the spacing of 10 accepted before, not the 50 typed into the cancelled
    // window.
    hand.cancel();
    EXPECT_EQ(view->grid().gridX, 10);
}

TEST_F(WindowLayout, AClickIntoAWindowThatOpenedWhileNothingRanSinceActivatesItAndReachesTheControl) {
    view->runCommand(WindowLayoutView::kCommandBase + 21);
    auto* window = BuiltInWindow::find<GridSettingsWindow>(GridSettingsWindow::kWindowGridId);
    ASSERT_NE(window, nullptr);
    // Pressed with no desk.run() since the window opened. The one click has to bring the window to
    // the front and check the box as well.
    clickControl(*window, GridSettingsWindow::kSnapPositions);  // the focus was still in the view
    ASSERT_NE(currentField(), nullptr);
    EXPECT_EQ(currentField()->nativeWindow(), window->nativeWindow());
    hand.accept();
    EXPECT_TRUE(view->grid().snapPositions);
}

TEST_F(WindowLayout, ARealClickOnACheckBoxOrRadioButtonOfTheViewsDialogsChangesIt) {
    struct Case {
        int32_t command, windowId, control;
    };
    constexpr int32_t kMenuBarBox = 68;
    const Case cases[] = {
        {20, AlignWindow::kWindowId, AlignWindow::kRight},
        {8, WindowClassPropertiesWindow::kWindowId, kMenuBarBox},
    };
    for (const Case& c : cases) {
        // Brings the view back to the front, so that each window is opened from it and not from
        // what the pass before left behind.
        view->nativeWindow()->bringToFront(true);
        desk.run();
        view->runCommand(WindowLayoutView::kCommandBase + c.command);
        desk.run();
        auto* window = BuiltInWindow::find<BuiltInWindow>(c.windowId);
        ASSERT_NE(window, nullptr) << c.windowId;
        ScreenObject& control = *window->findChild(c.control, true);
        // The state before the click is read and not assumed, so the same check serves a radio
        // button and a check box.
        const bool before = fieldCheckState().isChecked(control);
        clickControl(*window, c.control);
        EXPECT_NE(fieldCheckState().isChecked(control), before) << c.windowId;
        hand.cancel();
    }
}

TEST_F(WindowLayout, TheAlignWindowLinesTheSelectionUpAcrossAndDown) {
    {
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(2));
        list.setItemColumn(item_column::kLeft, 40);
    }
    drag({{5, 5}, {145, 65}});
    view->runCommand(WindowLayoutView::kCommandBase + 20);
    auto* window = BuiltInWindow::find<AlignWindow>(AlignWindow::kWindowId);
    ASSERT_NE(window, nullptr);
    clickControl(*window, AlignWindow::kRight);
    clickControl(*window, AlignWindow::kMiddle);
    hand.accept();
    // Moved to x 40, the second field ends at 140, which is the rightmost edge, so the first goes
    // from 10 to 40. Down, both are centred on y 35 and begin at 25, which puts them in the same
    // place.
    EXPECT_EQ(placeOf(1), "40 25 100 20");
    EXPECT_EQ(placeOf(2), "40 25 100 20");
}

TEST_F(WindowLayout, NoticesOfOtherWindowsDeselectAndTakeTheEditedText) {
    drag({{5, 5}, {115, 65}});
    // Leaves the selection alone here, so the count of 2 shows that the view tells the notices
    // apart. Notice 2 then clears it.
    view->notify(3, 0, 0);  // meant for report views
    EXPECT_EQ(view->selectedCount(), 2);
    view->notify(2, 0, 0);
    EXPECT_EQ(view->selectedCount(), 0);

    view->setTool(DesignTool::Label);
    click(200, 50);
    desk.type("Sum");
    desk.run();
    // Makes the view store what has been typed so far without ending the typing, so a window that
    // reads the class sees the text.
    view->notify(9, 0, 0);
    EXPECT_NE(view->inPlaceEditor(), nullptr) << "the editor stays";
    ItemList list = items();
    bool found = false;
    while (list.nextItem(false)) found = found || (list.isKind16() && list.getItemText().view() == "Sum");
    EXPECT_TRUE(found);
}

TEST_F(WindowLayout, TheMethodsCommandOpensTheEditorAtTheSelectedFieldsMethod) {
    std::vector<int> opened;
    // Stands in for the method editor and notes the position it is asked to open. It refers to a
    // local vector, so it is taken out again at the end.
    registerClassOpener(200, [&](const ClassRef& /*ref*/, int position) { opened.push_back(position); });
    click(20, 45);
    view->runCommand(WindowLayoutView::kCommandBase + 6);
    click(20, 85);  // the label
    view->runCommand(WindowLayoutView::kCommandBase + 6);
    // The second field gives its own number, 2. A label has no method, so the command opens the
    // editor with position 0.
    EXPECT_EQ(opened, (std::vector<int>{2, 0}));
    EXPECT_EQ(view->menus().main.getItemText(2406).substr(0, 8), "&Methods");
    registerClassOpener(200, nullptr);
}

TEST_F(WindowLayout, ClassPropertiesStoreWhatTheFrameKindLeavesRoomFor) {
    using Control = WindowClassPropertiesWindow::Control;
    view->runCommand(WindowLayoutView::kCommandBase + 8);
    desk.run();
    auto* window = BuiltInWindow::find<WindowClassPropertiesWindow>(WindowClassPropertiesWindow::kWindowId);
    ASSERT_NE(window, nullptr);
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/window-class.png");
    const auto checked = [&](int32_t id) { return fieldCheckState().isChecked(*window->findChild(id)); };
    const auto enabled = [&](int32_t id) { return !window->findChild(id)->isDisabled(); };
    /// The user checks a box, and the window hears of the click.
    EXPECT_FALSE(enabled(Control::kStyleBit11)) << "only frame kinds 1 and 4 have their own frame";
    // These are checked while the frame kind still allows them, so that the later kinds have
    // something to take away.
    for (const int32_t box : {Control::kStyleBit8, Control::kStyleBit12, Control::kHorizontalScroll})
        check(*window, box);

    // Frame kind 1 takes option 8 only with option 11.
    clickControl(*window, Control::kFrameKind0 + 1);
    EXPECT_FALSE(enabled(Control::kStyleBit8));
    EXPECT_FALSE(checked(Control::kStyleBit8));
    EXPECT_FALSE(enabled(Control::kHorizontalScroll));

    // Frame kind 4 keeps only options 8 and 11, and no scroll bars.
    clickControl(*window, Control::kFrameKind4);
    check(*window, Control::kStyleBit8);
    check(*window, Control::kStyleBit11);
    hand.typeOver(*window, Control::kTitle, "Orders");
    hand.accept();
    const ClassFlags flags = items().getClassFlags();
    // The low byte of the style holds the frame kind and the next one the option bits. Options 8
    // and 11 give 0x900; option 12, checked at the start, must not be in it.
    EXPECT_EQ(flags.style & 0xFF, 4);
    EXPECT_EQ(flags.style & 0xFF00, (1 << 8) | (1 << 11));
    EXPECT_FALSE(flags.values[0]);
    EXPECT_EQ(items().getClassTitle().view(), "Orders");
    view->undoChange();
    EXPECT_EQ(items().getClassFlags().style & 0xFF, 0) << "undo gives the class as it was";
}

TEST_F(WindowLayout, ClassPropertiesGiveTheWindowItsBarsAndTheApplicationItsUnits) {
    using Control = WindowClassPropertiesWindow::Control;
    view->runCommand(WindowLayoutView::kCommandBase + 8);
    desk.run();
    auto* window = BuiltInWindow::find<WindowClassPropertiesWindow>(WindowClassPropertiesWindow::kWindowId);
    ASSERT_NE(window, nullptr);
    auto* toolbar = dynamic_cast<ComboField*>(window->findChild(Control::kToolbar));
    ASSERT_NE(toolbar, nullptr);
    std::string choice;
    // The choices count from 1, and the first is "no toolbar". The stored level counts from 0, so
    // choosing row 3 below is stored as 2.
    EXPECT_EQ(toolbar->getChoice(choice), 1) << "no toolbar";
    EXPECT_TRUE(window->findChild(Control::kLargeButtons)->isDisabled()) << "no toolbar, no large buttons";
    check(*window, Control::kMenuBar);
    check(*window, Control::kStatusLine);
    constexpr int kBottomRow = 3;
    hand.choose(*window, Control::kToolbar, kBottomRow);
    EXPECT_FALSE(window->findChild(Control::kLargeButtons)->isDisabled());
    check(*window, Control::kLargeButtons);
    clickControl(*window, Control::kCentimetres);
    hand.accept();
    ItemList list = items();
    const WindowClassOptions options = WindowClassOptions::of(list);
    EXPECT_TRUE(options.menuBar);
    EXPECT_TRUE(options.statusBar);
    EXPECT_EQ(options.toolbarLevel, 2);
    EXPECT_TRUE(options.largeToolbarButtons);
    EXPECT_TRUE(settings().metric);
    // The units belong to the application and not to the class, so the setting is put back for the
    // tests that follow.
    settings().metric = false;
    // The view shows the bars it was given at once.
    EXPECT_NE(view->bandsIfAny(), nullptr);
    EXPECT_NE(view->bandsIfAny()->object(WindowBands::Band::MenuBar), nullptr);
}

TEST_F(WindowLayout, TheMethodEditorsLinksSelectItemsAndRunCommandsInTheView) {
    // The links name the class and not the view, so they have to find the open view by library and
    // number themselves.
    selectWindowDesignItem({&library, form}, 2);
    EXPECT_EQ(view->selectedItemNumber(), 2);
    runWindowDesignCommand({&library, form}, WindowLayoutView::kCommandBase + 31);
    EXPECT_TRUE(view->grid().showGrid);
}

TEST_F(WindowLayout, ShowsGridItemsMarksAndADragOutline) {
    view->runCommand(WindowLayoutView::kCommandBase + 31);
    drag({{5, 5}, {115, 65}});
    // The steps of a press as its tracking gives them, to look at the outlines half way.
    view->runCommand(WindowLayoutView::kCommandBase + 56);  // rulers
    desk.run();
    view->trackMouse(MouseStep::Pressed, {20, 15}, KeyCode{}, false);
    view->trackMouse(MouseStep::MovedInside, {60, 70}, KeyCode{}, false);
    // Read between the move and the release, the one time at which the drag has a mode to show.
    EXPECT_EQ(view->dragMode(), DragMode::Move);
    const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS");
    if (folder) desk.grab().savePng(std::string(folder) + "/window-layout.png");
    // Ends the drag at the point where it was pressed, so the field returns to its place after the
    // picture was taken.
    view->trackMouse(MouseStep::ReleasedInside, {20, 15}, KeyCode{}, false);
    desk.run();
    EXPECT_EQ(placeOf(1), "10 10 100 20");
}

TEST_F(WindowLayout, TryingTheWindowOpensItAsItIsDesigned) {
    std::vector<std::string> opened;
    // Takes the place of the opener that shows the window and reads the first field's left edge at
    // that moment, which tells in which state the class was handed over.
    registerClassOpener(700, [&](const ClassRef& ref, int /*position*/) {
        // The window opens from the class as the view holds it, the moved field included.
        ItemList list(*ref.library, ref.number, false);
        opened.push_back(list.selectItem(1) ? std::to_string(list.getItemColumn(item_column::kLeft)) : "none");
    });
    drag({{20, 15}, {40, 35}});
    view->doCommand(2401, 0, 0);
    desk.run();
    // The drag moved the field by 20, from 10 to 30. A 10 here would mean that the window opened
    // from the class as it was before the change.
    EXPECT_EQ(opened, (std::vector<std::string>{"30"}));
    registerClassOpener(700, nullptr);
}

TEST_F(WindowLayout, TheDesignCommandOpensTheViewOfTheOpenWindowsClass) {
    view->nativeWindow()->closeWindow(false);
    desk.run();
    // The call reports 1 when there is no window to design. It gives 0 once an instance is open,
    // and the view is then there after the desk has run.
    EXPECT_EQ(designCurrentWindow(), 1) << "no window is open";
    openWindowInstanceOfClass(library, form);
    desk.run();
    EXPECT_EQ(designCurrentWindow(), 0);
    desk.run();
    EXPECT_NE(WindowLayoutView::findFor(library, form), nullptr);
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

using namespace layout_test;

TEST_F(WindowLayout, AProtectedClassIsNotOpenedForDesign) {
    view->nativeWindow()->closeWindow(false);
    desk.run();
    ASSERT_EQ(library.setClassFlags(form, class_flag::kHidden), DataFileError::None);
    alerts.texts.clear();
    // Refused with 101 and one alert that names the class. The view of the fixture was closed
    // first, as an open one would be found below and hide the refusal.
    EXPECT_EQ(openWindowLayout(library, form, -1), 101);
    desk.run();
    EXPECT_EQ(WindowLayoutView::findFor(library, form), nullptr);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts.front().find("Form"), std::string::npos) << alerts.texts.front();
}

TEST_F(WindowLayout, TheOpenWindowOfTheClassClosesWhenItsViewComesToTheFront) {
    openWindowInstanceOfClass(library, form);
    desk.run();
    // Goes through the open windows from a null cursor to the end and adds 1 for each with the id
    // of a window instance.
    const auto instances = [] {
        int open = 0;
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);) open += cursor->windowId() == kInstanceWindowId;
        return open;
    };
    ASSERT_EQ(instances(), 1);
    view->nativeWindow()->bringToFront(true);
    desk.run();
    EXPECT_EQ(instances(), 0);
    EXPECT_FALSE(view->menus().main.empty());
}

TEST_F(WindowLayout, UndoAfterTheViewCameBackToTheFrontKeepsWhatOtherWindowsChanged) {
    click(20, 15);
    drag({{20, 15}, {60, 15}});
    EXPECT_EQ(placeOf(1), "50 10 100 20");
    // Another window comes to the front, and the class changes there.
    openWindowInstanceOfClass(library, form);
    desk.run();
    // The view's menus leave the bar when it is no longer in front, which shows that it really
    // went behind before the class is changed.
    EXPECT_TRUE(view->menus().main.empty()) << "the view is no longer the front window";
    {
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(2));
        // The change another window might make, written straight to the class. Undoing with the
        // state kept from before the drag would bring this field back to 10 and lose the change.
        list.setItemColumn(item_column::kLeft, 70);
    }
    view->nativeWindow()->bringToFront(true);
    desk.run();
    editEvent(kUiUndo);
    EXPECT_EQ(placeOf(1), "50 10 100 20") << "the move came before the view went behind";
    EXPECT_EQ(placeOf(2), "70 40 100 20");
}

TEST_F(WindowLayout, MenusMadeAgainStartFreshThoughAnotherHolderKeptTheirRecord) {
    const int items = view->menus().main.itemCount();
    ASSERT_GT(items, 0);
    MenuRef kept;
    // A second holder of the menu keeps its record alive while the view lets go of it, which is
    // the situation under test.
    ASSERT_TRUE(kept.find(view->menus().main.number()));
    openWindowInstanceOfClass(library, form);
    desk.run();
    ASSERT_TRUE(view->menus().main.empty());
    view->nativeWindow()->bringToFront(true);
    desk.run();
    // Items added to the kept record without emptying it first would give twice the count.
    EXPECT_EQ(view->menus().main.itemCount(), items) << "each item once, not added to what was left";
    kept.release();
}

TEST_F(WindowLayout, ANameFromTheCatalogBecomesAFieldShowingItAtTheInsertionPoint) {
    const int fields = items().foregroundCount();
    // The result says whether the name was taken. An unknown name leaves the class without a new
    // field.
    EXPECT_FALSE(view->takeName("nobody")) << "a name the class does not know";
    EXPECT_EQ(items().foregroundCount(), fields);

    // Sent while a label is typed, the name goes into its text.
    view->setTool(DesignTool::Label);
    click(200, 100);
    EXPECT_TRUE(view->takeName("customer"));
    ASSERT_NE(view->inPlaceEditor(), nullptr);
    EXPECT_EQ(view->inPlaceEditor()->text(), "customer");
    // While a label is being typed the name is added to its text, so the number of fields must not
    // change.
    EXPECT_EQ(items().foregroundCount(), fields);

    click(300, 100);  // a click on empty space puts the insertion point there
    EXPECT_TRUE(view->takeName("customer"));
    ItemList list = items();
    EXPECT_EQ(list.foregroundCount(), fields + 1);
    const int made = view->selectedItemNumber();
    ASSERT_TRUE(list.selectItem(made));
    EXPECT_EQ(list.itemKind(), item_kind::kEntry);
    EXPECT_EQ(list.itemRectangle().left, 300);
    EXPECT_EQ(list.itemRectangle().top, 100);
    EXPECT_EQ(list.itemDisplayText(ItemList::DisplayMode::Name).view(), "customer");
    EXPECT_EQ(view->currentItem(), made);

    // The catalog in front of the view, or of its palette, sends the name of the entry double-clicked.
    view->nativeWindow()->bringToFront(true);
    desk.run();
    ASSERT_EQ(openCatalogWindow(), 0);
    desk.run();
    auto* catalog = BuiltInWindow::find<CatalogWindow>(CatalogWindow::kWindowId);
    ASSERT_NE(catalog, nullptr);
    catalog->choosePage(CatalogWindow::kVariables);
    ListField& groups = catalog->groups();
    ListField& entries = catalog->entries();
    int32_t entry = 0;
    // The line numbers count from 1 and 0 means that nothing was found, so the search ends at the
    // first group that lists the variable.
    for (int32_t group = 1; group <= groups.lineCount() && entry == 0; ++group) {
        hand.clickLine(groups, group);
        entry = entries.findLineByText("customer");
    }
    ASSERT_NE(entry, 0);
    hand.doubleClickLine(entries, entry);
    EXPECT_EQ(items().foregroundCount(), fields + 2);
    // Looks the catalog up again instead of using the pointer from before, since the double click
    // may have closed the window.
    if (CatalogWindow* open = BuiltInWindow::find<CatalogWindow>(CatalogWindow::kWindowId)) open->closeWindow();
    desk.run();
}

TEST_F(WindowLayout, TheViewsColoursBecomeTheWindowsAndShowBehindTheItems) {
    // Nothing is selected, so the colour goes into the view's appearance. The command after it
    // copies that into the class as the window's colour.
    view->applyAttribute(AttrValue(AttrValue::Kind::BackColour, 9), false);
    view->runCommand(19);
    desk.run();
    ItemList list = items();
    EXPECT_EQ(list.getClassColourNumber(true), 9);
    EXPECT_EQ(list.getClassColourNumber(false), 0) << "no foreground was chosen";
    const Rgb background = list.getClassColour(true);
    ASSERT_NE(background, AttrValue::kNoColour);
    // A point with no item on it, so what is read there is the background. The top byte is masked
    // off on both sides of the comparison.
    const ScreenPoint empty = onDesk(300, 140);
    EXPECT_EQ(desk.grab().pixel(empty.x, empty.y) & 0xFFFFFF, static_cast<uint32_t>(background) & 0xFFFFFF);
    // Undo gives the window its colours back.
    editEvent(kUiUndo);
    EXPECT_EQ(items().getClassColourNumber(true), 0);
}

TEST_F(WindowLayout, TheScrollRangeFollowsTheItemsAfterThePainting) {
    desk.run();
    // The line reaches (120, 240).
    EXPECT_EQ(view->getScrollRange().maxX, 112 + 192);
    EXPECT_EQ(view->getScrollRange().maxY, 240 + 192);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(2));
    list.setItemColumn(item_column::kLeft, 900);  // reaches x 1000
    view->invalidate();
    desk.run();
    // With the field's right edge at 900 + 100 = 1000 the multiple is 992. The range is worked out
    // after painting, so the change needs the invalidate and the run before it shows.
    EXPECT_EQ(view->getScrollRange().maxX, 992 + 192);
}

TEST_F(WindowLayout, RevertGivesTheStoredClassAndDropsTheLabelBeingTyped) {
    drag({{20, 15}, {40, 35}});
    view->setTool(DesignTool::Label);
    click(300, 20);
    ASSERT_NE(view->inPlaceEditor(), nullptr);
    // The notice to revert arrives with a moved field and an open label. The field goes back to
    // its stored place, and the label is dropped without being stored, which leaves the two
    // background items of the class.
    view->notify(27, 0, 0);
    desk.run();
    EXPECT_EQ(view->inPlaceEditor(), nullptr);
    EXPECT_EQ(placeOf(1), "10 10 100 20");
    EXPECT_EQ(items().backgroundCount(), 2);
    EXPECT_TRUE(view->selectedItems().empty());
}

/// A method editor of a class as the view sees it: window 200 that holds the class as its first owner and hears the
/// notices sent to it.
class NoticedEditor : public WindowObject, public ClassOwner {
public:
    NoticedEditor() : WindowObject(200, 200) {}
    // Notes the code and then passes the notice on, so the window still behaves as its base class
    // does.
    void notify(int32_t code, int32_t a, int32_t b) override {
        notices.push_back(code);
        WindowObject::notify(code, a, b);
    }
    // This editor keeps no changes of its own, so there is nothing to store when the library asks.
    void storePendingChanges(Library& /*library*/, ClassNumber /*number*/) override {}
    std::vector<int32_t> notices;
};

TEST_F(WindowLayout, TheMethodEditorOfTheClassHearsOfItemsMadeAndDeleted) {
    auto made = std::make_unique<NoticedEditor>();
    // Taken before the pointer is handed to the window. The object itself does not move, so the
    // reference stays good as long as the window is open.
    NoticedEditor& editor = *made;
    constexpr uint16_t kPlainWindow = static_cast<uint16_t>(WindowKind::Document);
    openNativeWindow(std::move(made), {500, 300, 600, 400}, kPlainWindow, false).setWindowId(200);
    // Makes the editor known as the first owner of the class, and the owner is taken out again at
    // the end of the test.
    ASSERT_EQ(library.setClassOwner(form, OwnerRole::First, &editor), DataFileError::None);
    view->nativeWindow()->bringToFront(true);
    desk.run();
    view->setTool(DesignTool::Box);
    drag({{200, 100}, {260, 140}});
    // Counts notice 11 alone, because the editor may hear other notices as well. Drawing the box
    // gives the first and clearing the field the second.
    const auto heard = [&] { return std::ranges::count(editor.notices, 11); };
    EXPECT_EQ(heard(), 1);
    click(20, 15);
    editEvent(kUiClear);
    EXPECT_EQ(heard(), 2);
    EXPECT_EQ(items().foregroundCount(), 1);
    (void)library.clearClassOwner(form, OwnerRole::First, &editor);
}

TEST_F(WindowLayout, ItemsShowingTheirNumbersShowTheNewOnesAfterADeletion) {
    view->runCommand(13);
    desk.run();
    // The second field's place, where "2" shows until the first goes and it becomes field 1.
    const auto fieldPicture = [this] {
        // Reads the pixels of the second field's rectangle, (10, 40) to (110, 60), at one fixed
        // place, so that two pictures differ only if what is drawn there does.
        std::vector<Rgb> picture;
        for (int y = 40; y < 60; ++y)
            for (int x = 10; x < 110; ++x) {
                const ScreenPoint at = onDesk(x, y);
                picture.push_back(desk.grab().pixel(at.x, at.y));
            }
        return picture;
    };
    const std::vector<Rgb> numberedTwo = fieldPicture();
    click(20, 15);
    editEvent(kUiClear);
    ASSERT_EQ(items().foregroundCount(), 1);
    const std::vector<Rgb> afterDeletion = fieldPicture();
    // After the deletion the field is number 1. Equal pictures would mean that the old "2" was
    // still on the screen.
    EXPECT_NE(afterDeletion, numberedTwo);
    // As a view opened afresh shows it.
    view->nativeWindow()->closeWindow(false);
    desk.run();
    ASSERT_TRUE(openClassByCode({&library, form}, WindowLayoutView::kOpenCode, -1));
    desk.run();
    shown = view = WindowLayoutView::findFor(library, form);
    ASSERT_NE(view, nullptr);
    // The new view starts without the numbers, so the command has to be given again before the
    // pictures can be compared.
    view->runCommand(13);
    desk.run();
    EXPECT_EQ(fieldPicture(), afterDeletion);
}

TEST_F(WindowLayout, PastedTextBecomesALabelBeingTyped) {
    struct Case {
        std::string text;
        Point16 at;  // on empty space, which gives the insertion point
        int height;
    };
    const Case cases[] = {
        {"Totals", {300, 20}, 15},                    // one short line: one text line high
        {"First line\nSecond line", {300, 60}, 200},  // more lines: a square
        {std::string(41, 'x'), {200, 20}, 200},       // longer than a line of 40
    };
    for (const Case& c : cases) {
        platform::desktop::Clipboard::set({{"text/plain", std::vector<uint8_t>(c.text.begin(), c.text.end())}});
        click(c.at.x, c.at.y);
        const int before = items().backgroundCount();
        editEvent(kUiPaste);
        ASSERT_EQ(items().backgroundCount(), before + 1) << c.text;
        ASSERT_NE(view->inPlaceEditor(), nullptr);
        // The clipboard text has LF between its lines while the editor reports CR, so the expected
        // text is converted before comparing.
        std::string runtimeText = c.text;  // the runtime ends its lines with CR
        std::ranges::replace(runtimeText, '\n', '\r');
        EXPECT_EQ(view->inPlaceEditor()->text(), runtimeText);
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(view->inPlaceEditor()->item()));
        EXPECT_EQ(list.itemRectangle().topLeft(), c.at);
        EXPECT_EQ(list.itemRectangle().height(), c.height) << c.text;
        // Ends the typing without a click in the layout, so the next case begins with no editor
        // open.
        view->setCurrentItem(0, false);
    }
    platform::desktop::Clipboard::clear();
}

TEST_F(WindowLayout, InRealFrameModeTheSizeBoxWorksWhileTheViewIsMaximised) {
    ASSERT_TRUE(view->sizeBoxNeedsZoom());
    {
        ItemList list = items();
        // Right 200 in the upper half and bottom 80 in the lower one, which puts the size box just
        // outside (200, 80), where the drags below begin.
        list.setClassBounds(0, (200u << 16) | 80u);
    }
    drag({{202, 82}, {232, 92}});
    // The first drag falls where the box would be and must change nothing. The same gesture counts
    // once the window is maximised and so is no longer the designed size.
    EXPECT_EQ(items().getClassBounds().right, 200) << "no size box while the window is the designed one";
    view->nativeWindow()->maximise();
    desk.run();
    {
        ItemList list = items();
        list.setClassBounds(0, (200u << 16) | 80u);  // as maximising stored them: the window's own size
    }
    view->invalidate();
    desk.run();
    // From (202, 82) to (232, 92) is 30 right and 10 down, so 200 by 80 becomes 230 by 90.
    drag({{202, 82}, {220, 90}, {232, 92}});
    EXPECT_EQ(items().getClassBounds().right, 230);
    EXPECT_EQ(items().getClassBounds().bottom, 90);
}

TEST_F(WindowLayout, APastedPictureBecomesAPictureItemOfItsOwnSize) {
    platform::desktop::Image picture(30, 20, 0x00FF00);
    platform::desktop::Clipboard::set({{"image/png", picture.encode(platform::desktop::ImageFormat::Png)}});
    click(300, 20);
    editEvent(kUiPaste);
    ASSERT_EQ(items().backgroundCount(), 3);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(view->selectedItemNumber()));
    EXPECT_EQ(list.itemKind(), 24);
    // The top left is the insertion point that the click set, and the size is that of the picture,
    // 30 by 20, so it ends at (330, 40).
    EXPECT_EQ(list.itemRectangle(), Rect16::of(300, 20, 330, 40));
    EXPECT_FALSE(list.getItemData().bytes.empty());
    desk.run();
    const ScreenPoint middle = onDesk(315, 30);
    EXPECT_EQ(desk.grab().pixel(middle.x, middle.y) & 0xFFFFFF, 0x00FF00u) << "the picture shows";
    platform::desktop::Clipboard::clear();
}

TEST_F(WindowLayout, InRealFrameModeFloatingFieldsFollowTheWindowsSize) {
    click(20, 15);
    view->runCommand(WindowLayoutView::kCommandBase + 34);  // stretch with the right edge
    view->storeSettings(false);
    const ScreenRect client = windowManager().clientRect(view->nativeWindow()->handle());
    // Widens the window itself by 30 and not the stored bounds. In real-frame mode the window is
    // the designed one, so the bounds and the field that stretches have to follow.
    view->nativeWindow()->moveClient(ScreenRect{client.left, client.top, client.right + 30, client.bottom});
    desk.run();
    EXPECT_EQ(items().getClassBounds().right - items().getClassBounds().left, client.width() + 30);
    EXPECT_EQ(placeOf(1), "10 10 130 20");
    EXPECT_EQ(placeOf(2), "10 40 100 20") << "no float flags";
}

TEST_F(WindowLayout, SelectedFieldsMoveInTheOrderOfFieldsWithTheirMethods) {
    const auto methodOf = [this](int item) {
        ItemList list = items();
        // Gives the name of the item's method, or "none" for an item that is not there, so a
        // method can be followed when its field changes its number.
        return list.selectItem(item) ? list.getItemMethodName(false) : std::string("none");
    };
    const std::string first = methodOf(1);
    click(20, 45);  // the second field
    view->runCommand(2424);
    // The selected second field has become number 1 and the former first number 2. Their places in
    // the window are the same as before; just the order has changed.
    EXPECT_EQ(placeOf(1), "10 40 100 20") << "brought to the start";
    EXPECT_EQ(placeOf(2), "10 10 100 20");
    EXPECT_EQ(methodOf(2), first) << "the method goes with its field";
    EXPECT_EQ(view->selectedItems(), std::vector<int>{1});
    view->runCommand(25);
    EXPECT_EQ(placeOf(2), "10 40 100 20") << "one step toward the end";
    // Undoes the single step and not the move to the start, so the field at y 40 is number 1
    // again.
    editEvent(kUiUndo);
    EXPECT_EQ(placeOf(1), "10 40 100 20");
    click(20, 45);
    view->runCommand(23);
    // The field is the last already after the command before, so one more step toward the end must
    // leave it there.
    view->runCommand(25);
    EXPECT_EQ(placeOf(2), "10 40 100 20") << "the last stays last";
}

TEST_F(WindowLayout, AReportsItemsPasteAsWindowItemsAtTheirPlaces) {
    // A report's field one inch from the block's origin, two lines down and one line high; and a section marker,
    // which a window cannot hold.
    const auto data = newClassData(LibraryClassKind::Report);
    ItemList report(data, ItemScope{}, true);
    // Gives top 2, left 1000, height -1 and width 2000 in the report's measure, in which lines
    // count down and -1 is one line high.
    ASSERT_EQ(report.addItem(item_kind::kEntry, true, 2, 1000, -1, 2000, false), ItemList::Error::None);
    ASSERT_EQ(report.addItem(item_kind::kSection, true, 0, 0, -1, 30000, false), ItemList::Error::None);
    platform::desktop::Clipboard::set({{item_block::kReportItemsType, item_block::pack(*data)}});
    click(300, 20);
    editEvent(kUiPaste);
    // Two fields and the pasted one; the section marker was left out.
    ASSERT_EQ(items().foregroundCount(), 3);
    // Across, the inch from the origin is 96 pixels, and 300 + 96 = 396; the two-inch width is
    // 192. Down, two lines are 32, and 20 + 32 = 52; the one line of height is 16.
    EXPECT_EQ(placeOf(3), "396 52 192 16") << "96 pixels an inch, 16 pixels a line";
    platform::desktop::Clipboard::clear();
}

}  // namespace
}  // namespace pardo
