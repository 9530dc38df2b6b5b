/*
 * Checks that building the text of a SELECT opens one read-only window when the layout is asked
 * for, and none otherwise. The fixture's query assembles columns, file class, search and sort
 * order from a small library, and buildSelectText turns them into text. The desktop has to run
 * after each build before the windows are inspected. Expected texts are compared in full,
 * including blanks at line ends.
 */
#include "runtime/sql/window/SelectTextWindow.h"

#include <gtest/gtest.h>

#include "../../windows/WindowTestbed.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/sql/SelectText.h"

namespace pardo::sql {
namespace {

constexpr const char* kShop = R"(class 1 Items
    field Name (Character 20) nullable
    field Qty (Long integer) indexed nullable
class 5 Start
    method 1 1
        Quit method
)";

/// Query definitions over the file class of a library open in the application, built into window 7194.
class SelectTextWindows : public WindowTestbed {
protected:
    SelectTextWindows() { openLibrary(kShop); }
    ~SelectTextWindows() override {
        // A window still open is closed and the desktop run once more, so that the closing is
        // handled while the testbed still exists.
        if (auto* shown = BuiltInWindow::find<SelectTextWindow>(SelectTextWindow::kWindowId)) shown->closeWindow();
        desk.run();
    }

    // An unknown name is recorded as a failure and yields an empty reference, so the test
    // continues instead of reading an empty optional.
    ItemRef named(std::string_view name) {
        const auto found = itemNames().resolveItemName(ItemScope{.library = library}, name);
        EXPECT_TRUE(found) << name;
        return found.value_or(ItemRef());
    }
    QueryDefinition query() {
        QueryDefinition made;
        const ItemRef name = named("Items.Name");
        made.columns = {name, named("Items.Qty")};
        // The file class is derived from one of its fields: same scope and group, with 0 in place
        // of the field's own number.
        made.fileClasses = {ItemRef(name.scope(), name.groupCode(), 0)};
        made.search = std::make_unique<SearchSpec>();
        RecordContext& context = currentRecordContext();
        // The value holds a quote on purpose: the texts below must show it doubled, as 'it''s'.
        EXPECT_EQ(made.search->addTerm(context, SearchOperation::Equal, name, {Value::ofText("it's")}),
                  DataFileError::None);
        // Finish carries neither field nor value and completes the search, so it follows the last
        // term.
        EXPECT_EQ(made.search->addTerm(context, SearchOperation::Finish), DataFileError::None);
        made.sortFields = {named("Items.Qty")};
        return made;
    }
    static SelectTextWindow* shown() { return BuiltInWindow::find<SelectTextWindow>(SelectTextWindow::kWindowId); }
};

TEST_F(SelectTextWindows, TheLaidOutTextShowsInOneWindowInTheFixedPitchFont) {
    SelectText built;
    ASSERT_EQ(buildSelectText(query(), true, built), 0);
    desk.run();
    SelectTextWindow* window = shown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->nativeWindow()->getTitle(), "SELECT Statement");
    const TextField* field = window->textField();
    ASSERT_NE(field, nullptr);
    // The built text contains carriage returns that the field's text does not, so they are removed
    // from a copy before the comparison.
    std::string lines = built.text;
    std::erase(lines, '\r');
    EXPECT_EQ(field->text(), lines);
    EXPECT_EQ(lines,
              "Select all \n    Items.Name,\n    Items.Qty \nfrom \n    Items \nwhere \n\n"
              "    Items.Name='it''s' \norder by \n    Items.Qty ");
    EXPECT_TRUE(field->isMultiLine());
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->attributes().font.faceName(), "Courier");
    saveShot("select-text");

    // A second text takes the place of the first window.
    QueryDefinition other = query();
    other.distinct = true;
    ASSERT_EQ(buildSelectText(other, true, built), 0);
    desk.run();
    // A search by window id would yield one window even if two were open, so the windows are
    // walked and counted. One that is already closing is left out, since the replaced window may
    // still be in the list.
    int open = 0;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (!cursor->isClosing() && dynamic_cast<SelectTextWindow*>(cursor->windowObject())) ++open;
    EXPECT_EQ(open, 1);
    ASSERT_NE(shown(), nullptr);
    // "Select distinct " is exactly 16 characters long, which proves that the second text is
    // showing and not the first.
    EXPECT_EQ(shown()->textField()->text().substr(0, 16), "Select distinct ");
}

TEST_F(SelectTextWindows, WithoutTheLayoutNoWindowOpens) {
    SelectText built;
    ASSERT_EQ(buildSelectText(query(), false, built), 0);
    desk.run();
    EXPECT_EQ(shown(), nullptr);
    // Without the layout the clauses follow each other on one line, and the blank after the last
    // clause belongs to the text.
    EXPECT_EQ(built.text, "Select all Items.Name,Items.Qty from Items where Items.Name='it''s' order by Items.Qty ");
}

}  // namespace
}  // namespace pardo::sql
