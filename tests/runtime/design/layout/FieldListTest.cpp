/*
 * Opens the field list of a window class and of a report class through their layout views'
 * commands and reads its lines back. The window test follows the link both ways: a click in the
 * list changes the view's current item, and an item made in the view adds a line to the list. The
 * report test checks which kinds of item get a line and how a field's line number is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "LayoutFixture.h"
#include "runtime/design/layout/FieldListWindow.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/fieldkinds/ListFields.h"

namespace pardo {
namespace {

/// Two fields and a label, which the field list leaves out.
constexpr const char* kPair = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Pair
    item 0 10 10 20 100 data customer
    item 16 40 10 15 60
        Hello
    item 0 70 10 20 100
)";

/// A record section with a field, a box and the end of the layout.
constexpr const char* kSheet = R"(library variables
    Library variable name (Character 20) = ""
class 3 Sheet
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 500 -1 2000 data name
    item 20 3 500 10 1000
    item 32 5 0 -1 30000 section 14 0 0 0 0
)";

using namespace layout_test;

class WindowFieldList : public LayoutFixture {
protected:
    WindowFieldList() : LayoutFixture(kPair, "Pair", WindowLayoutView::kOpenCode) {}
    FieldListWindow* open() {
        // Running the command again while the list is open gives the same window, so the test also
        // calls this to check that no second one is made.
        shown->runCommand(WindowLayoutView::kCommandBase + 5);
        desk.run();
        return shown->fieldListWindow();
    }
};

TEST_F(WindowFieldList, ListsTheFieldsAndMakesAClickedOneCurrent) {
    FieldListWindow* fields = open();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->nativeWindow()->getTitle(), "Fields of Pair");
    HeadedListField* list = fields->list();
    ASSERT_NE(list, nullptr);
    // The class has three items, but the label between the two fields gets no line.
    ASSERT_EQ(list->lineCount(), 2);
    EXPECT_EQ(list->lineText(1).substr(0, 2), "1\t");
    // Columns are separated by tabs; a tab on either side makes the name match a whole column, not
    // part of another text.
    EXPECT_NE(list->lineText(1).find("\tcustomer\t"), std::string::npos) << list->lineText(1);
    EXPECT_EQ(list->getLineDatum(2), 2);

    hand.clickLine(*list, 2);
    EXPECT_EQ(shown->currentItem(), 2);
    EXPECT_EQ(shown->selectedItemNumber(), 2);

    // A new field gets its line; the list is the same window when asked for again.
    shown->createItem(DesignTool::Field, Rect16::of(10, 100, 110, 120));
    // Checked without running the desk first, so the line must be there as soon as createItem
    // returns.
    EXPECT_EQ(list->lineCount(), 3);
    EXPECT_EQ(open(), fields);
    fields->nativeWindow()->closeWindow(false);
    desk.run();
    EXPECT_EQ(shown->fieldListWindow(), nullptr);
}

class ReportFieldList : public LayoutFixture {
protected:
    ReportFieldList() : LayoutFixture(kSheet, "Sheet", ReportLayoutView::kOpenCode) {}
};

TEST_F(ReportFieldList, ListsFieldsAndSectionMarkersButNotGraphics) {
    shown->runCommand(ReportLayoutView::kCommandBase + 5);
    desk.run();
    FieldListWindow* fields = shown->fieldListWindow();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->nativeWindow()->getTitle(), "Report fields of Sheet");
    // Two section markers and the field make three lines; the box is the fourth item and has none.
    ASSERT_EQ(fields->list()->lineCount(), 3);
    EXPECT_NE(fields->list()->lineText(2).find("\tname\t"), std::string::npos) << fields->list()->lineText(2);
    EXPECT_EQ(fields->list()->lineText(2).substr(0, 2), "1\t") << "the field's line, counted from its section's";
    // The picture is saved only when the environment variable names a folder; the checks above do
    // not depend on it.
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/field-list.png");
}

}  // namespace
}  // namespace pardo
