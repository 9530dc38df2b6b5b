#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "runtime/design/layout/PropertyRules.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/ReportPropertiesWindow.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace refused_text {

using namespace layout_test;

/// A record section with a field 2 inches wide.
constexpr const char* kListing = R"(library variables
    Library variable name (Character 20) = ""
class 3 Listing
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 500 -1 2000 data name
    item 32 5 0 -1 30000 section 14 0 0 0 0
)";

constexpr int32_t kLeftBox = 28, kWidthBox = 58;
constexpr int kPositionPaneLine = 3;
constexpr int kKeyEnd = 0x23, kKeyBackspace = 0x08;

/// The properties window of a report's field, its place and size shown, with the width box emptied by keys.
class RefusedPropertyText : public LayoutFixture {
protected:
    RefusedPropertyText() : LayoutFixture(kListing, "Listing", ReportLayoutView::kOpenCode) {
        ItemList list = items();
        while (list.nextItem(false))
            if (list.itemKind() == item_kind::kEntry) field = list.currentItem();
        shown->selectSingleItem(field);
        shown->setCurrentItem(field, false);
        desk.run();
        window = dynamic_cast<ReportPropertiesWindow*>(shown->propertiesWindow());
        if (window == nullptr) return;
        window->nativeWindow()->bringToFront(true);
        desk.run();
        hand.choose(*window, DesignPropertiesWindow::kKindList, kPositionPaneLine);
        clickControl(*window, kWidthBox);
        tapKey(kKeyEnd);
        for (size_t n = window->findChild(kWidthBox, true)->text().size(); n > 0; --n) desk.tap(kKeyBackspace, '\b');
        desk.run();
    }

    int32_t width() {
        ItemList list = items();
        return list.selectItem(field) ? list.getItemColumn(item_column::kWidth) : -1;
    }
    ScreenObject* box(int32_t id) { return window->findChild(id, true); }

    int field = 0;
    ReportPropertiesWindow* window = nullptr;
};

TEST_F(RefusedPropertyText, APressElsewhereAfterARefusedLengthIsHeldBackAsTabIs) {
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->detailKind(), properties::pane::kPositionAndSize);
    ASSERT_EQ(box(kWidthBox)->text(), "");
    const int count = items().itemCount();

    // The Delete button: the alert says why the length is refused, and the field is not deleted.
    clickControl(*window, DesignPropertiesWindow::kDeleteButton);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts.back(), "A length must be a number of inches from 0 to 30.");
    EXPECT_EQ(items().itemCount(), count) << "the press does not act";
    EXPECT_EQ(currentField(), box(kWidthBox)) << "the typing stays where it was";

    // Another box: the typing stays in the refused one, and nothing typed is lost.
    clickControl(*window, kLeftBox);
    EXPECT_EQ(alerts.texts.size(), 2u);
    EXPECT_EQ(currentField(), box(kWidthBox));
    desk.type("1.5");
    desk.run();
    EXPECT_EQ(box(kWidthBox)->text(), "1.5");
    EXPECT_EQ(width(), 2000);

    // Mended, the next press leaves the box and acts.
    clickControl(*window, kLeftBox);
    EXPECT_EQ(alerts.texts.size(), 2u);
    EXPECT_EQ(width(), 1500);
    EXPECT_EQ(currentField(), box(kLeftBox));
    clickControl(*window, DesignPropertiesWindow::kDeleteButton);
    EXPECT_EQ(items().itemCount(), count - 1);
}

}  // namespace refused_text
}  // namespace pardo
