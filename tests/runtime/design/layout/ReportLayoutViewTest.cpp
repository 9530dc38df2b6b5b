#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../output/destinations/RecordingHost.h"
#include "LayoutFixture.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Font.h"
#include "runtime/design/layout/DesignDialogs.h"
#include "runtime/design/layout/ItemBlock.h"
#include "runtime/design/layout/ReportAutoFieldsWindow.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/printer/Printers.h"
#include "runtime/shell/painting/PaneScrollBars.h"

namespace pardo {
namespace {

/// A heading section with a text, a record section with a field, and the end of the layout.
constexpr const char* kSales = R"(library variables
    Library variable name (Character 20) = ""
class 3 Sales
    item 32 0 0 -1 30000 section 16 0 0 0 0
    item 16 1 0 -1 3000
        Every line
    item 32 2 0 -1 30000 section 2 0 0 0 0
    item 0 3 500 -1 2000 data name
    item 32 4 0 -1 30000 section 14 0 0 0 0
)";

using namespace layout_test;

/// The report class opened in its layout view.
class ReportLayout : public LayoutFixture {
protected:
    // The class number is kept in a member of its own because one test closes the design window
    // and then looks the class up again.
    ReportLayout() : LayoutFixture(kSales, "Sales", ReportLayoutView::kOpenCode) {
        sales = designed;
        view = ReportLayoutView::findFor(library, sales);
    }

    /// An item's left in thousandths and its line.
    std::string placeOf(int item) {
        ItemList list = items();
        if (!list.selectItem(item)) return "none";
        return std::to_string(list.getItemColumn(item_column::kLeft)) + " line " +
               std::to_string(list.getItemColumn(item_column::kTop));
    }
    /// The field's number: the report's items are walked lines first.
    int fieldNumber() {
        // Stops at the first entry field in the walk and gives 0 when there is none. The band test
        // relies on that 0 to show that the field was deleted with its line.
        ItemList list = items();
        while (list.nextItem(false))
            if (list.itemKind() == item_kind::kEntry) return list.currentItem();
        return 0;
    }

    ClassNumber sales = 0;
    ReportLayoutView* view = nullptr;
};

TEST_F(ReportLayout, LinesStackUnderTheirSectionsAndItemsShowWhereTheirLinesAre) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nativeWindow()->getTitle(), "Report design: Sales");
    EXPECT_TRUE(view->lineStartsSection(0));
    EXPECT_FALSE(view->lineStartsSection(1));
    EXPECT_TRUE(view->lineStartsSection(2));
    EXPECT_TRUE(view->lineStartsSection(4));
    EXPECT_EQ(view->lineTop(1), 14) << "a section line is one dialog-font line and a pixel";
    EXPECT_EQ(view->lineTop(5) - view->lineTop(4), 14);
    EXPECT_EQ(view->lineTop(6) - view->lineTop(5), 16) << "a line without text is 12 points";
    EXPECT_EQ(view->lineAt(view->lineTop(3) + 1), 3);
    EXPECT_EQ(view->grid().gridX, 200) << "a class without grid settings";
}

TEST_F(ReportLayout, ALineHoldsItsTallestFontWithItsDescent) {
    constexpr int kPoints = 14;
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(fieldNumber()));
    // The font is written to the item and not through a view command, so the line tops are
    // recomputed by hand before they are read.
    list.setStyleAttribute(AttrValue::ofFont(0, kPoints));
    view->recomputeLines();
    const ItemFont font = itemFont(list);
    ASSERT_EQ(font.spec.size, kPoints);
    const int height = view->lineTop(4) - view->lineTop(3);
    // Fourteen points are about 18.7 pixels at 96 to the inch. The line has to be taller than
    // that, because the ascent and descent of the drawn font together can exceed its nominal size.
    EXPECT_GT(height, layout::lineHeightForPoints(kPoints, layout::kPixelsPerInch)) << "more than the em";
    const platform::desktop::Font drawn({.face = std::string(font.spec.faceName()),
                                         .pixelHeight = layout::lineHeightForPoints(kPoints, layout::kPixelsPerInch)});
    EXPECT_GE(height, drawn.metrics().ascent + drawn.metrics().descent);
    EXPECT_GT(view->lineTop(2) - view->lineTop(1), layout::lineHeightForPoints(10, layout::kPixelsPerInch))
        << "the text in the table's ten points";
}

/// A text object and a field that shows the same text, on lines of their own.
constexpr const char* kSameText = R"(library variables
    Library variable name (Character 20) = ""
class 3 Lines
    item 16 0 0 -1 2000
        name
    item 0 1 0 -1 2000 data name
)";

class ReportText : public LayoutFixture {
protected:
    ReportText() : LayoutFixture(kSameText, "Lines", ReportLayoutView::kOpenCode) {
        view = ReportLayoutView::findFor(library, designed);
    }
    /// The dark pixels of a line, below the grid's dots on its top and left of its items' right edges.
    int darkPixels(int line) {
        // Both items are 2000 thousandths wide, which is 192 pixels, so stopping before 190 leaves
        // out their right edges. A pixel counts as dark when red, green and blue are each below
        // 0x60, so 0x5F in all three counts and 0x60 in any one does not.
        constexpr int kDark = 0x60, kRight = 190;
        const platform::desktop::Image& shot = desk.grab();
        int dark = 0;
        // Starts one pixel below the line's top, where the grid's dots are, and ends before the
        // next line's top.
        for (int y = view->lineTop(line) + 1; y < view->lineTop(line + 1); ++y)
            for (int x = 1; x < kRight; ++x) {
                const ScreenPoint at = onDesk(x, y);
                const platform::desktop::Rgb pixel = shot.pixel(at.x, at.y);
                if ((pixel & 0xFF) < kDark && ((pixel >> 8) & 0xFF) < kDark && ((pixel >> 16) & 0xFF) < kDark) ++dark;
            }
        return dark;
    }
    ReportLayoutView* view = nullptr;
};

TEST_F(ReportText, AFieldShowsItsTextWholeLikeATextObject) {
    ASSERT_NE(view, nullptr);
    const int text = darkPixels(0);
    EXPECT_GT(text, 0);
    EXPECT_EQ(darkPixels(1), text) << "neither moved down nor cut off by a frame";
}

TEST_F(ReportLayout, ScrollBarsAndPageKeysScrollTheLinesAndTheBarsGiveWayToTheRulers) {
    ASSERT_NE(view->scrollBars(), nullptr);
    EXPECT_TRUE(view->scrollBars()->hasBar(true));
    EXPECT_TRUE(view->scrollBars()->hasBar(false));
    // A press on the vertical bar's lower arrow scrolls the lines up.
    const ScreenRect content = view->getContentRect();
    // The client rectangle takes in the scroll bars and the content rectangle does not. A point 4
    // pixels right of the content therefore lies in the vertical bar, and 24 pixels above the
    // client's bottom it meets the lower arrow.
    const ScreenRect client = view->rect();
    desk.clock.advance(1000);
    desk.click(view->nativeWindow()->toMainClient({content.right + 4, client.bottom - 24}));
    desk.run();
    EXPECT_GT(view->getScrollPosition().row, 0);
    // The page keys scroll down and up, with Shift across.
    constexpr int kVirtualPageUp = 0x21, kVirtualPageDown = 0x22;
    // The row is taken after the arrow press, so it is already above zero, and Page Up has to come
    // back to this row and not to the top.
    const int row = view->getScrollPosition().row;
    tapKey(kVirtualPageDown);
    EXPECT_GT(view->getScrollPosition().row, row);
    tapKey(kVirtualPageUp);
    EXPECT_EQ(view->getScrollPosition().row, row);
    tapKey(kVirtualPageDown, kVirtualShift);
    EXPECT_GT(view->getScrollPosition().column, 0);
    EXPECT_EQ(view->getScrollPosition().row, row);
    // The bars are asked for again after each switch and no pointer to them is kept, because
    // scrollBars() answers null while the rulers show.
    view->setRulersShown(true);
    EXPECT_EQ(view->scrollBars(), nullptr) << "the rulers show in their place";
    view->setRulersShown(false);
    ASSERT_NE(view->scrollBars(), nullptr);
}

TEST_F(ReportLayout, FieldsMoveAcrossInThousandthsAndDownByLines) {
    const int field = fieldNumber();
    ASSERT_NE(field, 0);
    EXPECT_EQ(placeOf(field), "500 line 3");
    // The field covers pixels 48 to 240 across, since its 2000 thousandths are 192 pixels, so a
    // press at 60 falls 12 pixels inside it.
    click(60, view->lineTop(3) + 4);  // 500 thousandths are 48 pixels
    ASSERT_EQ(view->selectedItemNumber(), field);
    tapKey(kVirtualDown);
    EXPECT_EQ(placeOf(field), "500 line 4");
    tapKey(kVirtualUp);
    tapKey(kVirtualUp);
    EXPECT_EQ(placeOf(field), "500 line 2");
    tapKey(kVirtualRight);
    EXPECT_EQ(placeOf(field), "510 line 2");
    view->undoChange();
    EXPECT_EQ(placeOf(field), "500 line 2") << "the last nudge";
}

TEST_F(ReportLayout, TheMenusCarryTheReportViewsCommands) {
    const LayoutView::DesignMenus& menus = view->menus();
    EXPECT_EQ(menus.main.number(), 500);
    EXPECT_TRUE(menus.floats.empty()) << "report items do not float";
    // The same action has a different number in a window's view. 2431 must leave the grid hidden
    // here, and 2531 then shows it and checks its menu item.
    view->doCommand(2431, 0, 0);
    EXPECT_FALSE(view->grid().showGrid) << "a window view's command";
    view->doCommand(2531, 0, 0);
    EXPECT_TRUE(view->grid().showGrid);
    EXPECT_TRUE(menus.options.isItemChecked(2531));

    const int field = fieldNumber();
    click(60, view->lineTop(3) + 4);
    ASSERT_EQ(view->selectedItemNumber(), field);
    view->doCommand(2588, 0, 0);  // justify
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(field));
    EXPECT_EQ(list.getStyleAttribute(9).kind9Number(), 3);
    EXPECT_TRUE(menus.text.isItemChecked(2588));

    // Thin section lines take no height: the record section's field moves up by a section line's height twice.
    const int top = view->lineTop(3);
    view->doCommand(2518, 0, 0);
    EXPECT_TRUE(menus.main.isItemChecked(2518));
    EXPECT_EQ(view->lineTop(3), top - 2 * 14);
    view->doCommand(2518, 0, 0);
    EXPECT_EQ(view->lineTop(3), top);

    EXPECT_TRUE(view->showsFrames());
    view->doCommand(2514, 0, 0);
    EXPECT_FALSE(view->showsFrames());
    EXPECT_FALSE(menus.main.isItemChecked(2514));
    EXPECT_FALSE(menus.main.isItemEnabled(2517)) << "no band is kept";

    // While command 15 is on, a new field takes a fixed height.
    view->doCommand(2515, 0, 0);
    view->setTool(DesignTool::Field);
    drag({{300, view->lineTop(6) + 2}, {360, view->lineTop(6) + 8}});
    ItemList made = items();
    ASSERT_TRUE(made.selectItem(view->selectedItemNumber()));
    ItemDescriptor descriptor;
    made.describeItem(descriptor, false);
    EXPECT_TRUE(descriptor.options.contains(22));
}

TEST_F(ReportLayout, ThePaletteHasTheSectionToolAndShowsPlacesInThousandths) {
    ToolPalette* palette = view->toolPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->findChild(307, true)->isShown());
    EXPECT_FALSE(palette->findChild(ToolPalette::kFieldType, true)->isShown());
    clickControl(*palette, 307);
    EXPECT_EQ(view->tool(), DesignTool::Section);
    // Control 306 takes over from the section tool, so that the next click selects the field.
    clickControl(*palette, 306);

    // The field stands 500 thousandths across, on the first line of the record section.
    click(60, view->lineTop(3) + 4);
    EXPECT_EQ(palette->findChild(ToolPalette::kLeft, true)->text(), "500");
    EXPECT_EQ(palette->findChild(ToolPalette::kTop, true)->text(), "0");
    EXPECT_EQ(palette->findChild(ToolPalette::kWidth, true)->text(), "2000");
}

TEST_F(ReportLayout, SectionMarkersShowTheNamesOfTheirTypes) {
    std::vector<std::string> names;
    ItemList list = items();
    // The walk meets the markers from the top down, so the types 16, 2 and 14 give their names in
    // that order.
    while (list.nextItem(false))
        if (list.isKind32()) names.emplace_back(list.itemDisplayText(ItemList::DisplayMode::Name).view());
    EXPECT_EQ(names, (std::vector<std::string>{"Report heading", "Record", "End of layout"}));
}

TEST_F(ReportLayout, TheSectionCheckNamesWhatIsWrong) {
    // The check reports by an alert even when it finds nothing wrong, and answers 0. With a fault
    // it answers the number of the message.
    EXPECT_EQ(view->checkSections(), 0);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts.back(), "The sections of the report are in order.");
    {
        ItemList list = items();
        while (list.nextItem(false))
            if (list.isKind32() && list.getItemColumn(item_column::kTop) == 0)
                list.setItemColumn(item_column::kSectionKind, 2);
    }
    EXPECT_EQ(view->checkSections(), 5061);
}

/// The section types of the class's markers by their lines, as "line:type" in line order.
std::string markersOf(ItemList list) {
    // Pairs sort by line first and by type second, so markers on one line also come out in a fixed
    // order. A space follows each entry, including the last, which is why the expected strings end
    // in one.
    std::vector<std::pair<int, int>> found;
    while (list.nextItem(false))
        if (list.isKind32())
            found.emplace_back(list.getItemColumn(item_column::kTop), list.getItemColumn(item_column::kSectionKind));
    std::ranges::sort(found);
    std::string text;
    for (const auto& [line, type] : found) text += std::to_string(line) + ":" + std::to_string(type) + " ";
    return text;
}

TEST_F(ReportLayout, StandardSectionsGoWhereTheReportLacksThemAndOnlyOnce) {
    EXPECT_EQ(markersOf(items()), "0:16 2:2 4:14 ");
    view->ensureStandardSections();
    // Each missing section goes two lines below the line after the one before it.
    EXPECT_EQ(markersOf(items()), "0:16 2:2 3:1 4:14 5:12 7:17 ");
    const std::string once = markersOf(items());
    view->ensureStandardSections();
    EXPECT_EQ(markersOf(items()), once);
}

TEST_F(ReportLayout, ABandOfWholeLinesStaysAndItsLinesGoOrOneMoreComes) {
    const int field = fieldNumber();
    // From inside line 3 to near its bottom: the band spans the line.
    const int top = view->lineTop(3) + 4, bottom = view->lineTop(4) - 2;
    // The band runs from pixel 5 to 100 across while the field reaches to 240, so the field is
    // selected by its line and not by being enclosed. Letting go keeps the band, and the line
    // commands work on it.
    drag({{5, top}, {100, bottom}}, kVirtualControl);
    EXPECT_EQ(view->dragMode(), DragMode::BandKept);
    EXPECT_EQ(view->selectedItems(), std::vector<int>{field}) << "the band selects by line";
    EXPECT_TRUE(view->menus().main.isItemEnabled(2517)) << "deleting lines takes the kept band";
    view->runCommand(ReportLayoutView::kCommandBase + 17);
    EXPECT_EQ(view->dragMode(), DragMode::None);
    EXPECT_FALSE(view->menus().main.isItemEnabled(2517));
    EXPECT_EQ(fieldNumber(), 0) << "the field's line went";
    EXPECT_EQ(markersOf(items()), "0:16 2:2 3:14 ");

    view->undoChange();
    EXPECT_EQ(markersOf(items()), "0:16 2:2 4:14 ");
    // The band has to be drawn again because the deletion ended it. The old pixel positions still
    // fit, since the undo brought the lines back.
    drag({{5, top}, {100, bottom}}, kVirtualControl);
    view->runCommand(ReportLayoutView::kCommandBase + 16);
    EXPECT_EQ(markersOf(items()), "0:16 2:2 5:14 ");
    EXPECT_EQ(placeOf(fieldNumber()), "500 line 4");
    // The new line is the kept band: deleting it gives the lines as they were.
    EXPECT_EQ(view->dragMode(), DragMode::BandKept);
    view->runCommand(ReportLayoutView::kCommandBase + 17);
    EXPECT_EQ(markersOf(items()), "0:16 2:2 4:14 ");
    EXPECT_EQ(placeOf(fieldNumber()), "500 line 3");
    view->runCommand(ReportLayoutView::kCommandBase + 17);  // no band: a beep and nothing else
    EXPECT_EQ(markersOf(items()), "0:16 2:2 4:14 ");
}

TEST_F(ReportLayout, ShowsSectionsGridAndMarks) {
    view->runCommand(ReportLayoutView::kCommandBase + 31);
    click(60, view->lineTop(3) + 4);
    EXPECT_EQ(view->selectedItemNumber(), fieldNumber());
    // A picture is saved just when the environment variable names a folder, and nothing in the
    // test depends on it.
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/report-layout.png");
}

/// A heading section, and a field on the line below it that reaches half an inch past the page's 30 inches.
constexpr const char* kWide = R"(library variables
    Library variable name (Character 20) = ""
class 3 Wide
    item 32 0 0 -1 30000 section 16 0 0 0 0
    item 0 1 29500 -1 1000 data name
)";

/// A view whose test opens its own class.
class ReportShapes : public LayoutFixture {};

TEST_F(ReportShapes, BeyondThePageIsGreyOverTheItemsThatReachThere) {
    open(kWide, "Wide", ReportLayoutView::kOpenCode);
    auto* view = ReportLayoutView::findFor(library, designed);
    ASSERT_NE(view, nullptr);
    // The page ends at pixel 2880. The field starts at 29500 thousandths, pixel 2832, and is 96
    // pixels wide, so 48 of them, 2880 to 2927, lie beyond the page. The samples at 0, 20 and 47
    // past the edge cover both ends of that strip and a point between.
    constexpr int kPageRight = 30 * 96;  // 30 inches at 96 pixels to the inch
    // The palette goes below the desk, out of the way of the page's right edge.
    NativeWindow* palette = view->toolPalette()->nativeWindow();
    palette->move(palette->getRect().translated(0, 400));
    // Scrolls across until both sides of the page's right edge can be seen, since the colours are
    // read from the desk's picture.
    view->scrollPaneTo(view->getScrollPosition(), kPageRight - 100, 0);
    desk.run();
    const Image& picture = desk.grab();
    const auto colour = [&](int x, int y) {
        const ScreenPoint at = onDesk(x, y);
        return picture.pixel(at.x, at.y) & 0xFFFFFF;
    };
    // Halfway down a line keeps the samples away from its top, where the grid's dots are drawn.
    const auto middle = [&](int line) { return (view->lineTop(line) + view->lineTop(line + 1)) / 2; };
    constexpr ColourValue kOutside = 0xC0C0C0;
    for (const int x : {kPageRight, kPageRight + 20, kPageRight + 47})
        EXPECT_EQ(colour(x, middle(1)), kOutside) << "over the field at " << x;
    EXPECT_EQ(colour(kPageRight + 20, middle(2)), kOutside);
    EXPECT_EQ(colour(kPageRight - 20, middle(2)), kWhiteColour) << "the page";
}

/// Eight library variables and a report class without items.
constexpr const char* kPrices = R"(library variables
    Library variable code (Long integer) = 0
    Library variable label (Character 30) = ""
    Library variable price (Number 2 dp) = 0
    Library variable d (Character 5) = ""
    Library variable e (Character 5) = ""
    Library variable f (Character 5) = ""
    Library variable g (Character 5) = ""
    Library variable h (Character 5) = ""
class 3 Prices
)";

/// The empty report class, and the automatic-fields window opened over its view.
class AutoFields : public LayoutFixture {
protected:
    AutoFields() : LayoutFixture(kPrices, "Prices", ReportLayoutView::kOpenCode) {
        view = ReportLayoutView::findFor(library, designed);
    }
    // Opens the window by its command, types the two names, picks the style and accepts, after
    // which the window must be gone. It returns nothing because ASSERT_NE needs a void function,
    // and a failed assertion leaves this helper without ending the test that called it.
    void build(std::string_view first, std::string_view last, int32_t style) {
        view->doCommand(2508, 0, 0);
        auto* window = BuiltInWindow::find<ReportAutoFieldsWindow>(ReportAutoFieldsWindow::kWindowId);
        ASSERT_NE(window, nullptr);
        hand.typeOver(*window, ReportAutoFieldsWindow::kFirstField, first);
        hand.typeOver(*window, ReportAutoFieldsWindow::kLastField, last);
        clickControl(*window, style);
        hand.accept();
        EXPECT_EQ(BuiltInWindow::find<ReportAutoFieldsWindow>(ReportAutoFieldsWindow::kWindowId), nullptr);
    }
    /// "kind@left" for every item on a line, sections by their type.
    std::string line(int number) {
        // Items keep the order of the walk and are not sorted by their left. A labelled field
        // therefore reads "0@1900 16@0", the field before the text that stands to its left.
        std::string shown;
        ItemList list = items();
        while (list.nextItem(false)) {
            if (list.getItemColumn(item_column::kTop) != number) continue;
            if (!shown.empty()) shown += " ";
            shown += list.isKind32() ? "section" + std::to_string(list.getItemColumn(item_column::kSectionKind))
                                     : std::to_string(list.itemKind()) + "@" +
                                           std::to_string(list.getItemColumn(item_column::kLeft));
        }
        return shown;
    }

    ReportLayoutView* view = nullptr;
};

TEST_F(AutoFields, ColumnsGetHeadingsTheirSectionsAndATotalledCopy) {
    build("code", "price", ReportAutoFieldsWindow::kColumns);
    desk.run();
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/report-auto-fields.png");
    EXPECT_EQ(line(0), "section1");
    EXPECT_EQ(line(1), "16@0 16@1300 16@4500") << "the headings";
    EXPECT_EQ(line(3), "section2");
    EXPECT_EQ(line(4), "0@0 0@1300 0@4500");
    EXPECT_EQ(line(5), "section12");
    EXPECT_EQ(line(6), "0@4500") << "the number is totalled";
    EXPECT_EQ(line(7), "section14");
    // The new items are left selected, foreground and background together, and a single undo
    // removes the whole set.
    EXPECT_EQ(view->selectedCount(), items().foregroundCount() + items().backgroundCount());
    view->undoChange();
    EXPECT_EQ(items().itemCount(), 0);
}

TEST_F(AutoFields, FlowingFieldsGoSevenALineAndOneNameMakesOneField) {
    build("code", "h", ReportAutoFieldsWindow::kFlowing);
    EXPECT_EQ(line(0), "section2");
    EXPECT_EQ(line(2), "0@0 0@1000 0@2000 0@3000 0@4000 0@5000 0@6000");
    EXPECT_EQ(line(3), "0@0");
    EXPECT_EQ(line(5), "section14");

    // The first set is undone so that the second build starts from an empty report and its line
    // numbers can be read the same way.
    view->undoChange();
    build("", "label", ReportAutoFieldsWindow::kLabelled);
    EXPECT_EQ(line(2), "0@1900 16@0");
}

/// A print service of one queue, whose page is printable 8 inches across.
class EightInchPages : public PrintQueues {
public:
    std::vector<std::string> queues() override { return {"Lab"}; }
    std::string defaultQueue() override { return "Lab"; }
    std::optional<platform::desktop::PageMetrics> metrics(const std::string& /*queue*/,
                                                          const platform::desktop::PageOptions& /*options*/) override {
        // The printable area is given in dots: 8 inches at 300 to the inch are 2400 across, and 10
        // inches are 3000 down.
        platform::desktop::PageMetrics page;
        page.dotsPerInchX = page.dotsPerInchY = 300;
        page.printable = {0, 0, 8 * 300, 10 * 300};
        return page;
    }
};

TEST_F(ReportLayout, ThePageWidthGuideStandsWhereThePrintersPageEndsAndTheClassKeepsItsChoice) {
    EXPECT_TRUE(view->pageWidthGuide());
    // Without a printer the width is 0, and updatePageWidth() answers false because nothing
    // changed. It answers false again further down, once the notification has already taken up the
    // new page.
    EXPECT_EQ(view->pageWidth(), 0) << "no printer was there when the view opened";
    EXPECT_FALSE(view->updatePageWidth());
    // The host and the queues are declared before the runtime that is given them, so they outlive
    // it, and the scope ends before any of the three.
    test::RecordingHost host;
    EightInchPages queues;
    OutputRuntime output(host, &queues);
    OutputRuntime::Scope outputScope(output);
    view->notify(36, 0, 0);  // the printer's settings changed
    const int margin = items().readClassSettings().lengths[0];
    // The guide stands at the printable width less the class's margin, in pixels rounded to the
    // nearest. With a margin of 255 thousandths that would be 96 * 7745 + 500 = 744020, which
    // divided by 1000 gives 744.
    EXPECT_EQ(view->pageWidth(), (96 * (8000 - margin) + 500) / 1000);
    EXPECT_FALSE(view->updatePageWidth()) << "the same page";

    view->runCommand(2532);
    EXPECT_FALSE(view->pageWidthGuide());
    // The class column holds the choice the other way round: 1 while the guide is off and 0 while
    // it shows. Both 2532 and 32 switch it.
    EXPECT_EQ(items().getClassColumn(21), 1);
    EXPECT_FALSE(view->menus().options.isItemChecked(2532));
    view->runCommand(32);
    EXPECT_TRUE(view->pageWidthGuide());
    EXPECT_EQ(items().getClassColumn(21), 0);
    EXPECT_TRUE(view->menus().options.isItemChecked(2532));
}

TEST_F(ReportLayout, AProtectedReportIsNotOpenedForDesign) {
    // The view that the fixture opened is closed first, as findFor() would otherwise still find it
    // after the refused opening.
    view->nativeWindow()->closeWindow(false);
    desk.run();
    ASSERT_EQ(library.setClassFlags(sales, class_flag::kHidden), DataFileError::None);
    alerts.texts.clear();
    EXPECT_EQ(openReportLayout(library, sales, -1), 101);
    EXPECT_EQ(ReportLayoutView::findFor(library, sales), nullptr);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts.front().find("Sales"), std::string::npos) << alerts.texts.front();
}

TEST_F(ReportLayout, ASectionMarkerDraggedAloneTakesTheLinesBelowItAlong) {
    const auto lines = [this] {
        std::string shown;
        for (ItemList list = items(); list.nextItem(false);)
            shown += std::to_string(list.getItemColumn(item_column::kTop)) + " ";
        return shown;
    };
    ASSERT_EQ(lines(), "0 1 2 3 4 ");
    const int y = view->lineTop(2) + 3;
    click(300, y);
    ASSERT_EQ(view->selectedCount(), 1);
    drag({{300, y}, {300, y + 10}, {300, view->lineTop(4) + 3}});
    EXPECT_EQ(lines(), "0 1 4 5 6 ") << "the record section, its field and the end move down two lines";
    view->undoChange();
    EXPECT_EQ(lines(), "0 1 2 3 4 ");
}

TEST_F(ReportLayout, TheGridWindowTakesTheSpacingAcrossInTheApplicationsUnit) {
    struct Case {
        bool metric;
        const char* label;
        const char* shown;
        const char* typed;
        int16_t stored;
    };
    // The grid is stored in thousandths of an inch whatever the unit shown. 500 of them are 0.5 *
    // 2.54 = 1.27 centimetres, and a typed 0.01 centimetres is about 4 thousandths, which is
    // raised to 20.
    const Case cases[] = {
        {false, "Across in inches:", "0.20", "0.5", 500},
        {true, "Across in centimetres:", "1.27", "0.01", 20},  // a spacing is at least 20 thousandths
    };
    for (const Case& c : cases) {
        settings().metric = c.metric;
        view->setGrid({.gridX = static_cast<int16_t>(c.metric ? 500 : 200)});
        view->runCommand(ReportLayoutView::kCommandBase + 21);
        auto* window = BuiltInWindow::find<GridSettingsWindow>(GridSettingsWindow::kReportGridId);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->findChild(GridSettingsWindow::kAcrossLabel)->text(), c.label);
        EXPECT_EQ(window->findChild(GridSettingsWindow::kAcross)->text(), c.shown);
        // A text that is no number brings one alert, worded for the unit in use, and leaves the
        // window open, so the next value is typed into the same window.
        hand.typeOver(*window, GridSettingsWindow::kAcross, "wide");
        alerts.texts.clear();
        hand.accept();
        ASSERT_EQ(alerts.texts.size(), 1u) << "a text that is no measure";
        EXPECT_EQ(alerts.texts.front(), resourceText(TextId{c.metric ? 5071 : 5070}));
        hand.typeOver(*window, GridSettingsWindow::kAcross, c.typed);
        hand.accept();
        EXPECT_EQ(BuiltInWindow::find<GridSettingsWindow>(GridSettingsWindow::kReportGridId), nullptr);
        EXPECT_EQ(view->grid().gridX, c.stored) << c.typed;
    }
    // The unit belongs to the application's settings and not to the view, so it is put back after
    // the last case.
    settings().metric = false;
}

TEST_F(ReportLayout, AWindowsItemsPasteAsReportItemsAtTheirPlaces) {
    // A window's entry field one inch from the block's origin and 24 pixels down.
    const auto data = newClassData(LibraryClassKind::Window);
    ItemList window(data, ItemScope{}, false);
    ASSERT_EQ(window.addItem(item_kind::kEntry, true, 24, 96, 20, 192, false), ItemList::Error::None);
    platform::desktop::Clipboard::set({{item_block::kWindowItemsType, item_block::pack(*data)}});
    const int16_t y = static_cast<int16_t>(view->lineTop(6) + 2);
    // The click on an empty line below the layout sets where the block's origin goes when it is
    // pasted.
    click(10, y);
    const int before = items().foregroundCount();
    editEvent(kUiPaste);
    ASSERT_EQ(items().foregroundCount(), before + 1);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(view->selectedItemNumber()));
    EXPECT_EQ(list.itemKind(), item_kind::kEntry);
    using namespace item_column;
    // The field lands 10 + 96 = 106 pixels across, which is about 1104 thousandths. Its place down
    // becomes the line found 24 pixels below the click, as report items stand on lines.
    EXPECT_EQ(list.getItemColumn(kLeft), layout::pixelsToThousandths(10 + 96, layout::kPixelsPerInch));
    EXPECT_EQ(list.getItemColumn(kWidth), 2000) << "192 pixels are two inches";
    EXPECT_EQ(list.getItemColumn(kTop), view->lineAt(y + 24));
    // The block was put on the clipboard directly, so it is cleared here and not left for a later
    // test to paste.
    platform::desktop::Clipboard::clear();
}

}  // namespace
}  // namespace pardo
