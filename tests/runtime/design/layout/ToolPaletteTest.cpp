/*
 * Presses the tool palette of a layout view as a user would and checks what that does to the items
 * of the class. The base fixture opens a class text and collects the item numbers; the derived
 * fixtures pass it another text, name and open code. A typical test selects items in the view,
 * presses a swatch by its attribute number, picks a cell in the chooser window that opens, reads
 * the attribute back through a new ItemList, and then undoes. The chooser is looked up by its
 * window id at each step, so a null result is how a test sees that it has closed.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LayoutFixture.h"
#include "platform/desktop/Image.h"
#include "runtime/design/layout/AttributeSwatches.h"
#include "runtime/design/layout/LabelEditor.h"
#include "runtime/library/views/ClassOpeners.h"

namespace pardo {
namespace {

/// Two rectangles of the same fill, colour, pattern and pen, side by side.
constexpr const char* kShapes = R"(class 2 Shapes
    item 23 20 20 40 60 31 34 look 1=3 2=6 3=1 4=1 12=2 13=4
    item 23 20 120 40 60 31 34 look 1=3 2=6 3=1 4=1 12=2 13=4
)";

/// The palette of a window's layout view, used with the user's presses.
class ToolPaletteUse : public layout_test::LayoutFixture {
protected:
    // Opens the class in the body and then walks the list from its start, so `shapes` holds the
    // item numbers in list order. Tests index it by the order of the item lines: shapes[0] is the
    // rectangle at x 20, shapes[1] the one at x 120.
    explicit ToolPaletteUse(const char* text = kShapes, std::string_view name = "Shapes", int openCode = 400) {
        open(text, name, openCode, true);
        ItemList list = items();
        while (list.nextItem(false)) shapes.push_back(list.currentItem());
    }

    ToolPalette& palette() { return *shown->toolPalette(); }
    // Makes a new list for the reading, so the value is the one the class holds now, after a
    // choice or an undo. A failed selection is recorded but does not stop the function, and the
    // number returned then has no meaning.
    uint32_t attributeOf(int item, int attribute) {
        ItemList list = items();
        EXPECT_TRUE(list.selectItem(item));
        return list.getStyleAttribute(attribute).payload();
    }
    /// The item numbers of the two rectangles.
    std::vector<int> shapes;

    /// Presses the middle of a value's cell in the chooser that is open.
    void pressCell(uint32_t value) {
        // The assertions here leave this helper, not the test that called it, so a missing chooser
        // or cell is reported and the test goes on to its own checks.
        auto* chooser = BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId);
        ASSERT_NE(chooser, nullptr);
        const ScreenRect cell = chooser->cellOf(value);
        ASSERT_FALSE(cell.isEmpty()) << "no cell of " << value;
        // Puts a second between the press that opened the chooser and this one.
        desk.clock.advance(1000);
        // The cell is in the chooser's client coordinates, while the hand clicks in those of the
        // main window. A cell from 10 to 30 across is pressed at 20, converted.
        hand.clickAt(
            chooser->nativeWindow()->toMainClient({(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}));
    }
    /// The colour of the desk's pixel in a swatch of the palette, a few pixels below and right of its middle: off
    /// the line that crosses a swatch of no colour.
    uint32_t swatchPixel(int attribute) {
        // The mask drops the top byte of the pixel, so the result compares with a plain colour
        // such as 0xFFFFFF.
        constexpr int kOffMiddle = 3;
        const ScreenPoint middle = kit::UserHand::middleOf(palette(), ToolPalette::swatchId(attribute));
        return desk.grab().pixel(middle.x + kOffMiddle, middle.y + kOffMiddle) & 0xFFFFFF;
    }
};

TEST_F(ToolPaletteUse, AValueChosenFromASwatchGoesToEverySelectedItemAndUndoTakesItBack) {
    // Attribute, value chosen, value the items held. The colours are numbers of the library's colour map.
    struct Case {
        int attribute;
        uint32_t chosen;
        uint32_t before;
    };
    // The cases run one after another on the same two rectangles, so each relies on the undo of
    // the one before: attribute 2 goes 6, 5, 6 before attribute 1 goes 3, 9, 3.
    for (const Case& c :
         {Case{2, 5, 6}, Case{1, 9, 3}, Case{12, 11, 2}, Case{13, 12, 4}, Case{3, 7, 1}, Case{4, 3, 1}}) {
        SCOPED_TRACE(c.attribute);
        // The rectangles cover x 20 to 80 and 120 to 180, both from y 20 to 60. The click selects
        // the first, and the press with Shift at (130, 30) adds the second.
        click(30, 30);
        drag({{130, 30}}, layout_test::kVirtualShift);
        ASSERT_EQ(shown->selectedCount(), 2);
        hand.click(palette(), ToolPalette::swatchId(c.attribute));
        auto* chooser = BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->attribute(), c.attribute);
        pressCell(c.chosen);

        EXPECT_EQ(BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId), nullptr);
        EXPECT_EQ(attributeOf(shapes[0], c.attribute), c.chosen);
        EXPECT_EQ(attributeOf(shapes[1], c.attribute), c.chosen);
        // The choice goes into the view's own appearance too, from which new items take their
        // values.
        EXPECT_EQ(shown->appearance(c.attribute).payload(), c.chosen);
        editEvent(kUiUndo);
        EXPECT_EQ(attributeOf(shapes[0], c.attribute), c.before);
        EXPECT_EQ(attributeOf(shapes[1], c.attribute), c.before);
    }
}

TEST_F(ToolPaletteUse, AColourSwatchShowsTheSelectedItemsColourAndNoneTakesItAway) {
    click(30, 30);
    EXPECT_EQ(swatchPixel(2), shownColour(6));
    EXPECT_EQ(swatchPixel(13), shownColour(4));

    // Cancel chooses nothing; None leaves the item without a fill colour.
    hand.click(palette(), ToolPalette::swatchId(2));
    auto* chooser = BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId);
    ASSERT_NE(chooser, nullptr);
    hand.cancel(*chooser);
    EXPECT_EQ(BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId), nullptr);
    EXPECT_EQ(attributeOf(shapes[0], 2), 6u);
    hand.click(palette(), ToolPalette::swatchId(2));
    chooser = BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId);
    ASSERT_NE(chooser, nullptr);
    hand.click(*chooser, AttributeChooser::kNone);
    EXPECT_EQ(attributeOf(shapes[0], 2), 0u);
    EXPECT_EQ(attributeOf(shapes[1], 2), 6u);
    // Without a colour the swatch is white, which can be read only beside the crossing line; hence
    // the offset in swatchPixel.
    EXPECT_EQ(swatchPixel(2), 0xFFFFFFu);

    // A colour chosen with nothing selected is the one the next item drawn takes.
    click(300, 150);
    ASSERT_EQ(shown->selectedCount(), 0);
    hand.click(palette(), ToolPalette::swatchId(2));
    pressCell(10);
    EXPECT_EQ(swatchPixel(2), shownColour(10));
    // The palette's tool buttons have the values of DesignTool as their control ids, so the tool
    // itself names the button.
    hand.click(palette(), static_cast<int32_t>(DesignTool::Box));
    drag({{220, 100}, {280, 140}});
    const int drawn = shown->selectedItemNumber();
    ASSERT_GT(drawn, 0);
    // The band lies clear of both rectangles, so a number equal to one of theirs would mean that
    // the drag had selected an old item instead of drawing a new one.
    EXPECT_NE(drawn, shapes[0]);
    EXPECT_NE(drawn, shapes[1]);
    EXPECT_EQ(attributeOf(drawn, 2), 10u);
}

// Opening the chooser may not take the place of the last undo step by itself. The drag moves the
// rectangle by 30 and 40, the chooser is cancelled, and undo still has to take back the drag.
TEST_F(ToolPaletteUse, ACancelledChooserKeepsTheStepBeforeItForUndo) {
    const std::string before = placeOf(shapes[0]);
    drag({{30, 30}, {60, 70}});
    ASSERT_NE(placeOf(shapes[0]), before);
    hand.click(palette(), ToolPalette::swatchId(2));
    auto* chooser = BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId);
    ASSERT_NE(chooser, nullptr);
    hand.cancel(*chooser);
    editEvent(kUiUndo);
    EXPECT_EQ(placeOf(shapes[0]), before);
}

TEST_F(ToolPaletteUse, TheChooserGoesWithItsView) {
    hand.click(palette(), ToolPalette::swatchId(13));
    ASSERT_NE(BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId), nullptr);
    shown->nativeWindow()->closeWindow(false);
    // Lets the desk handle what closing the view has left to do before the chooser is looked for.
    desk.run();
    EXPECT_EQ(BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId), nullptr);
}

TEST_F(ToolPaletteUse, TheScrollingFrameBoxDecidesTheStyleOfTheEntryFieldsThatTheFieldToolMakes) {
    // The last pass repeats the first, so a box that is cleared again has to count as well, not
    // just one that was never checked.
    for (const auto& [scrolling, style] : {std::pair{false, 0}, std::pair{true, 1}, std::pair{false, 0}}) {
        hand.check(palette(), ToolPalette::kScrollingFrame, scrolling);
        hand.click(palette(), static_cast<int32_t>(DesignTool::Field));
        drag({{20, 100}, {120, 120}});
        const int made = shown->selectedItemNumber();
        ASSERT_GT(made, 0);
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(made));
        EXPECT_EQ(list.itemKind(), item_kind::kEntry);
        EXPECT_EQ(list.getItemColumn(item_column::kNumber), style) << "with the box " << (scrolling ? "on" : "off");
        // Takes the new field away, so that the next pass draws its band on empty space again and
        // does not press on this field.
        editEvent(kUiUndo);
    }
}

/// A rectangle, an ellipse and a line, each of colours of its own.
constexpr const char* kMixed = R"(class 2 Mixed
    item 23 20 20 40 60 31 34 look 1=3 2=6 4=2 12=2 13=4
    item 21 20 120 40 60 31 34 look 1=5 2=7 4=3 12=8 13=9
    item 22 100 20 160 120 31 34 look 1=10 4=4 12=11 13=12
)";

/// The palette of a view of items whose colours differ.
class MixedColours : public ToolPaletteUse {
protected:
    MixedColours() : ToolPaletteUse(kMixed, "Mixed") {}
    std::vector<uint32_t> valuesOf(int attribute) {
        // The values stand in the order of `shapes`, which lets a test compare whole vectors taken
        // before and after a change.
        std::vector<uint32_t> values;
        for (const int item : shapes) values.push_back(attributeOf(item, attribute));
        return values;
    }
    /// The values after a choice: the items whose kind has the attribute take it, the others keep theirs.
    std::vector<uint32_t> takenBy(int attribute, uint32_t chosen, std::vector<uint32_t> values) {
        // Asks the item itself whether its kind has the attribute instead of keeping a table of
        // kinds here. If all three have attribute 13, a choice of 14 turns 4, 9, 12 into 14, 14,
        // 14; an item without the attribute keeps the number read before.
        for (size_t n = 0; n < shapes.size(); ++n) {
            ItemList list = items();
            if (list.selectItem(shapes[n]) && list.hasStyleAttribute(attribute)) values[n] = chosen;
        }
        return values;
    }
    void selectAll() {
        editEvent(kUiSelectAll);
        ASSERT_EQ(shown->selectedCount(), 3);
    }
};

TEST_F(MixedColours, EachItemGetsItsOwnValueBackOnUndo) {
    ASSERT_EQ(shapes.size(), 3u);
    // A value, or None, chosen for items that differ: every one whose kind has the attribute takes it, and undo
    // gives each its own again.
    struct Case {
        int attribute;
        uint32_t chosen;  ///< 0: None
    };
    for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{12, 0}, Case{13, 0}, Case{13, 14}, Case{4, 16}, Case{3, 9}}) {
        SCOPED_TRACE(testing::Message() << "attribute " << c.attribute << " value " << c.chosen);
        const std::vector<uint32_t> before = valuesOf(c.attribute);
        selectAll();
        hand.click(palette(), ToolPalette::swatchId(c.attribute));
        auto* chooser = BuiltInWindow::find<AttributeChooser>(AttributeChooser::kWindowId);
        ASSERT_NE(chooser, nullptr);
        // None is a button of the chooser with a control id of its own, so it cannot be pressed
        // through pressCell, which looks for a value's cell.
        if (c.chosen == 0)
            hand.click(*chooser, AttributeChooser::kNone);
        else
            pressCell(c.chosen);
        EXPECT_EQ(valuesOf(c.attribute), takenBy(c.attribute, c.chosen, before));
        editEvent(kUiUndo);
        EXPECT_EQ(valuesOf(c.attribute), before);
    }
}

TEST_F(MixedColours, ARectangleIsOutlinedInTheFrameColourChosen) {
    click(50, 40);
    hand.click(palette(), ToolPalette::swatchId(12));
    pressCell(14);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(shapes[0]));
    const Rect16 rect = list.itemRectangle();
    // Takes the selection away first, so that no marks are drawn near the edge. The point read is
    // the middle of the top edge: for x 20 to 80 and top 20 that is (50, 20).
    click(300, 200);
    const ScreenPoint edge = onDesk((rect.left + rect.right) / 2, rect.top);
    EXPECT_EQ(desk.grab().pixel(edge.x, edge.y) & 0xFFFFFF, shownColour(14));
}

/// A label, and a report's field.
constexpr const char* kLabel = R"(class 2 Label
    item 16 10 10 17 80 31 34 calculation look 1=3 2=6 13=4
        Hello
)";
constexpr const char* kReport = R"(class 3 Listing
    item 32 0 0 -1 30000 section 16 0 0 0 0
    item 16 1 0 -1 3000 look 13=4
        Every line
    item 32 2 0 -1 30000 section 14 0 0 0 0
)";

class LabelPalette : public ToolPaletteUse {
protected:
    LabelPalette() : ToolPaletteUse(kLabel, "Label") {}
};

TEST_F(LabelPalette, TheLabelBeingTypedTakesTheColourChosenAndKeepsItsText) {
    hand.doubleClickAt(onDesk(40, 18));
    ASSERT_NE(shown->inPlaceEditor(), nullptr);
    desk.type("abc");
    desk.run();
    // Kept as the editor reports it, so the test does not depend on where the typed letters went
    // in relation to "Hello".
    const std::string typed = shown->inPlaceEditor()->text();

    hand.click(palette(), ToolPalette::swatchId(13));
    pressCell(9);
    ASSERT_NE(shown->inPlaceEditor(), nullptr) << "the label is still being typed";
    EXPECT_EQ(shown->inPlaceEditor()->text(), typed);
    EXPECT_EQ(attributeOf(shapes[0], 13), 9u);
    desk.type("d");
    desk.run();
    EXPECT_EQ(shown->inPlaceEditor()->text(), typed + "d") << "the keys still reach the label";

    // Undo gives the label the text and the colour that it had before it was opened.
    editEvent(kUiUndo);
    EXPECT_EQ(attributeOf(shapes[0], 13), 4u);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(shapes[0]));
    EXPECT_EQ(list.itemDisplayText(ItemList::DisplayMode::Parameter).view(), "Hello");
}

class ReportPalette : public ToolPaletteUse {
protected:
    ReportPalette() : ToolPaletteUse(kReport, "Listing", 500) {}
};

TEST_F(ReportPalette, AReportViewsSwatchesChooseForItsItems) {
    ASSERT_NE(palette().findChild(ToolPalette::kScrollingFrame), nullptr);
    EXPECT_FALSE(palette().findChild(ToolPalette::kScrollingFrame)->isShown());
    int label = 0;
    // The class has section items besides the text, so the label is found by its kind and not by a
    // fixed index.
    for (const int item : shapes) {
        ItemList list = items();
        if (list.selectItem(item) && list.itemKind() == item_kind::kText) label = item;
    }
    ASSERT_GT(label, 0);
    editEvent(kUiSelectAll);
    hand.click(palette(), ToolPalette::swatchId(13));
    pressCell(7);
    EXPECT_EQ(attributeOf(label, 13), 7u);
    editEvent(kUiUndo);
    EXPECT_EQ(attributeOf(label, 13), 4u);
}

TEST_F(ReportPalette, ItsButtonsOpenTheReportsSortAndSettingsEditorsWithNothingSelected) {
    // The editors open through the codes that the class operations post; here the opener notes what it is asked.
    std::vector<std::pair<int, ClassNumber>> opened;
    // The openers are registered outside the fixture and refer to the local `opened`, so they are
    // replaced by empty ones before the test ends.
    for (const int code : {610, 620})
        registerClassOpener(
            code, [&opened, code](const ClassRef& ref, int /*position*/) { opened.emplace_back(code, ref.number); });
    for (const auto& [button, code] :
         {std::pair{ToolPalette::kSortEditor, 620}, std::pair{ToolPalette::kSettingsEditor, 610}}) {
        SCOPED_TRACE(code);
        opened.clear();
        // Selects everything before the press, so that the count of 0 afterwards shows that the
        // button itself took the selection away.
        editEvent(kUiSelectAll);
        ASSERT_GT(shown->selectedCount(), 0);
        hand.click(palette(), button);
        EXPECT_EQ(opened, (std::vector<std::pair<int, ClassNumber>>{{code, designed}}));
        EXPECT_EQ(shown->selectedCount(), 0);
    }
    for (const int code : {610, 620}) registerClassOpener(code, {});
}

TEST_F(ToolPaletteUse, AWindowViewsPaletteHasNoReportButtons) {
    const std::array<int32_t, 3> buttons = {ToolPalette::kStandardSections, ToolPalette::kSortEditor,
                                            ToolPalette::kSettingsEditor};
    // The buttons exist in a window view's palette too but are hidden, so the test checks for the
    // child first and for its visibility second.
    for (const int32_t button : buttons) {
        ASSERT_NE(palette().findChild(button), nullptr) << button;
        EXPECT_FALSE(palette().findChild(button)->isShown()) << button;
    }
}

}  // namespace
}  // namespace pardo
