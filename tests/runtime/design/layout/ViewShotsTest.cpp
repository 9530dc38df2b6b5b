#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "LayoutFixture.h"
#include "runtime/design/layout/FieldListWindow.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {
namespace {

using namespace layout_test;

/// Two fields, a label over them and a box.
constexpr const char* kCustomerForm = R"(library variables
    Library variable customer (Character 30) = ""
    Library variable city (Character 30) = ""
class 2 Customer
    item 16 10 20 15 80
        Customer
    item 0 30 20 20 140 data customer
    item 0 60 20 20 140 data city
    item 20 100 20 40 200
)";

/// A heading, a record section with two fields and the end of the layout.
constexpr const char* kCustomerList = R"(library variables
    Library variable customer (Character 30) = ""
    Library variable city (Character 30) = ""
class 3 Customers
    item 32 0 0 -1 30000 section 16 0 0 0 0
    item 16 1 0 -1 3000
        Our customers
    item 32 2 0 -1 30000 section 2 0 0 0 0
    item 0 3 500 -1 2000 data customer
    item 0 3 2700 -1 2000 data city
    item 32 4 0 -1 30000 section 14 0 0 0 0
)";

/// A view with its grid, its rulers, a field selected and shown in the properties window, and the field list.
class ViewShots : public LayoutFixture {
protected:
    void showEverything(int32_t commandBase, int x, int y) {
        shown->runCommand(commandBase + 31);
        shown->runCommand(commandBase + 56);
        desk.run();
        desk.clock.advance(1000);
        for (int press = 0; press < 2; ++press) {  // a double click
            desk.press(onDesk(x, y));
            desk.release(onDesk(x, y));
        }
        desk.run();
        shown->runCommand(commandBase + 5);
        desk.run();
        // The field list below the view, or over its lower left corner where the desk ends first, so that the
        // picture shows it beside the other windows.
        if (FieldListWindow* fields = shown->fieldListWindow()) {
            const ScreenRect view = windowManager().frameRect(shown->nativeWindow()->handle());
            const int top = std::min(view.bottom + kGap, windowManager().mainClient().bottom - kFieldListHeight - kGap);
            fields->nativeWindow()->move({view.left, top, view.left + kFieldListWidth, top + kFieldListHeight});
            desk.run();
        }
    }
    static constexpr int kFieldListWidth = 280, kFieldListHeight = 150, kGap = 4;
    void expectEverythingShown(std::string_view picture) {
        EXPECT_TRUE(shown->grid().showGrid);
        EXPECT_TRUE(shown->rulersShown());
        EXPECT_EQ(shown->selectedCount(), 1);
        EXPECT_EQ(shown->currentItem(), shown->selectedItemNumber()) << "the field pressed, no new one";
        ASSERT_NE(shown->propertiesWindow(), nullptr);
        EXPECT_TRUE(shown->propertiesShown());
        ASSERT_NE(shown->fieldListWindow(), nullptr);
        EXPECT_TRUE(shown->fieldListWindow()->nativeWindow()->isVisible());
        if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
            desk.grab().savePng(std::string(folder) + "/" + std::string(picture));
    }
};

TEST_F(ViewShots, AWindowViewWithItsGridRulersMarksPropertiesAndFieldList) {
    open(kCustomerForm, "Customer", WindowLayoutView::kOpenCode);
    showEverything(WindowLayoutView::kCommandBase, 60, 40);
    expectEverythingShown("window-view-all.png");
}

TEST_F(ViewShots, AReportViewWithItsGridRulersMarksPropertiesAndFieldList) {
    open(kCustomerList, "Customers", ReportLayoutView::kOpenCode);
    auto* report = dynamic_cast<ReportLayoutView*>(shown);
    ASSERT_NE(report, nullptr);
    showEverything(ReportLayoutView::kCommandBase, 60, report->lineTop(3) + 4);
    expectEverythingShown("report-view-all.png");
}

}  // namespace
}  // namespace pardo
