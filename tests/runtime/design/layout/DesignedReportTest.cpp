#include <gtest/gtest.h>

#include <string>

#include "DesignedClass.h"
#include "runtime/design/layout/DesignPropertiesWindow.h"
#include "runtime/design/layout/PropertyRules.h"
#include "runtime/design/layout/ReportAutoFieldsWindow.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/ReportPropertiesWindow.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/foundation/core/Settings.h"

namespace pardo {
namespace {

using namespace layout_test;

/// A file class of the data file and an empty report to list it.
constexpr const char* kStockListing = R"(class 1 Stock
    field code (Character 6)
    field name (Character 30)
    field price (Number 2 dp)
    field count (Long integer)
class 3 Listing
)";

/// Measures are shown and typed in centimetres while it lives.
struct MetricUnits {
    MetricUnits() { settings().metric = true; }
    ~MetricUnits() { settings().metric = false; }
};

TEST_F(DesignedClassMatchesText, AReportsSectionsFieldsLinesAndMeasuresAreStoredAsTheTextSays) {
    ReportLayoutView* view = design<ReportLayoutView>(kStockListing, "Listing");
    ASSERT_NE(view, nullptr);
    ToolPalette* palette = view->toolPalette();
    ASSERT_NE(palette, nullptr);
    const auto at = [&](int line) { return view->lineTop(line) + 4; };
    const auto doubleClick = [&](int x, int y) {
        desk.clock.advance(1000);
        desk.press(onDesk(x, y));
        desk.release(onDesk(x, y));
        desk.press(onDesk(x, y));  // the second press, at once
        desk.release(onDesk(x, y));
        desk.run();
    };

    // The standard sections of an empty report: heading, page header, record, totals, page footer and the end, on
    // every second line from 0 to 10.
    undoable("the standard sections", [&] { clickControl(*palette, ToolPalette::kStandardSections); });

    // Columns of the file class's fields, from the first to the last, under the sections just made.
    undoable("the automatic fields", [&] {
        view->runCommand(ReportLayoutView::kCommandBase + 8);
        auto* window = BuiltInWindow::find<ReportAutoFieldsWindow>(ReportAutoFieldsWindow::kWindowId);
        ASSERT_NE(window, nullptr);
        hand.typeOver(*window, ReportAutoFieldsWindow::kFirstField, "Stock.code");
        hand.typeOver(*window, ReportAutoFieldsWindow::kLastField, "Stock.count");
        hand.accept();
    });

    // The window cancelled builds nothing.
    const std::string built = dumped();
    view->runCommand(ReportLayoutView::kCommandBase + 8);
    if (BuiltInWindow::find<ReportAutoFieldsWindow>(ReportAutoFieldsWindow::kWindowId)) hand.cancel();
    EXPECT_EQ(BuiltInWindow::find<ReportAutoFieldsWindow>(ReportAutoFieldsWindow::kWindowId), nullptr);
    EXPECT_EQ(dumped(), built);

    // A line comes in under the heading, and the empty line above the end goes.
    undoable("a line inserted", [&] {
        click(300, at(1));
        view->runCommand(ReportLayoutView::kCommandBase + 16);
    });
    undoable("a line deleted", [&] {
        drag({{5, at(10)}, {100, view->lineTop(11) - 2}}, kVirtualControl);
        ASSERT_EQ(view->dragMode(), DragMode::BandKept);
        view->runCommand(ReportLayoutView::kCommandBase + 17);
    });

    // The report's properties window shows the item that a double click made current.
    const auto properties = [&] { return dynamic_cast<ReportPropertiesWindow*>(view->propertiesWindow()); };
    const auto choose = [&](int32_t id, int line) { hand.choose(*properties(), id, line); };
    const auto enter = [&](int32_t id, std::string_view text) { hand.enter(*properties(), id, text); };
    const MetricUnits centimetres;
    // The page footer becomes a group heading; the record section is placed 1.27 cm down.
    doubleClick(20, view->lineTop(9) + 3);
    ASSERT_NE(properties(), nullptr);
    ASSERT_EQ(properties()->itemKind(), ReportPropertiesWindow::kSectionPane);
    choose(DesignPropertiesWindow::kKindList, 3);
    doubleClick(20, view->lineTop(5) + 3);
    clickControl(*properties(), 40);
    enter(41, "1.27");

    // The name's column, placed 2.54 cm in, 4 cm wide and 1 cm high.
    doubleClick(100, at(6));
    ASSERT_EQ(properties()->itemKind(), ReportPropertiesWindow::kFieldPane);
    choose(DesignPropertiesWindow::kKindList, properties::pane::kPositionAndSize);
    enter(28, "2.54");
    enter(58, "4");
    enter(59, "1");
    // Its 28 points stand 37 pixels down the view, which the palette gives back as 28 points in thousandths.
    click(100, at(6));
    EXPECT_EQ(palette->findChild(ToolPalette::kHeight, true)->text(), "389");

    view->runCommand(ReportLayoutView::kCommandBase + 2);
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();
    EXPECT_EQ(dumped(), expected("report.txt"));

    // A line inserted after the save goes again with a revert, which the user confirms.
    click(20, at(1));
    view->runCommand(ReportLayoutView::kCommandBase + 16);
    EXPECT_NE(dumped(), expected("report.txt"));
    view->runCommand(ReportLayoutView::kCommandBase + 3);
    EXPECT_EQ(dumped(), expected("report.txt"));
}

}  // namespace
}  // namespace pardo
