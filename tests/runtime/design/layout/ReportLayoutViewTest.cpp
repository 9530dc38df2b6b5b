#include <gtest/gtest.h>

#include <string>

#include "LayoutFixture.h"
#include "runtime/design/layout/ReportLayoutView.h"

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
    EXPECT_TRUE(view->startsSection(0));
    EXPECT_FALSE(view->startsSection(1));
    EXPECT_TRUE(view->startsSection(2));
    EXPECT_TRUE(view->startsSection(4));
    EXPECT_EQ(view->lineTop(1), 14) << "a section line is one dialog-font line and a pixel";
    EXPECT_EQ(view->lineTop(5) - view->lineTop(4), 14);
    EXPECT_EQ(view->lineTop(6) - view->lineTop(5), 16) << "a line without text is 12 points";
    EXPECT_EQ(view->lineAt(view->lineTop(3) + 1), 3);
    EXPECT_EQ(view->grid().x, 200) << "a class without grid settings";
}

TEST_F(ReportLayout, FieldsMoveAcrossInThousandthsAndDownByLines) {
    const int field = fieldNumber();
    ASSERT_NE(field, 0);
    EXPECT_EQ(placeOf(field), "500 line 3");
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

TEST_F(ReportLayout, TheSectionCheckNamesWhatIsWrong) {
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

TEST_F(ReportLayout, ShowsSectionsGridAndMarks) {
    view->runCommand(ReportLayoutView::kCommandBase + 31);
    click(60, view->lineTop(3) + 4);
    EXPECT_EQ(view->selectedItemNumber(), fieldNumber());
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/report-layout.png");
}

}  // namespace
}  // namespace pardo
