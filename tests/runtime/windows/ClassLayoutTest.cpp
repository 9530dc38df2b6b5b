/*
 * Checks that a window takes its fields from the class as stored at the moment it opens. The test
 * opens and closes a window, changes an item's place through an `ItemList`, then opens another and
 * compares. `top()` means the window opened last, so the steps depend on the order of the opens
 * and closes.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

const std::string kTwoFields = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Form
    variables
        Class variable town (Character 30) = "Visby"
    item 0 10 10 20 100 data customer
    item 0 40 10 20 100 data town
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Close top window
)";

class ClassLayoutKept : public WindowTestbed {
protected:
    ClassLayoutKept() { openLibrary(kTwoFields); }

    ItemList formItems() {
        return ItemList(*library, library->findClass("Form", {.includeOrdinary = true, .includeAll = true})->number,
                        false);
    }
    std::string shownText(int32_t field) {
        FieldObject* shown = top().findField(field);
        return shown ? shown->displayText() : "none";
    }
};

TEST_F(ClassLayoutKept, AReopenedWindowShowsTheItemsAsTheClassHasThemNow) {
    runMethod("Start", 1);
    EXPECT_EQ(shownText(1), "Lund");
    EXPECT_EQ(shownText(2), "Visby");
    runMethod("Start", 2);

    // The second field moves: a window opened since shows it where it is now.
    {
        // The inner block ends the item list before the next window is opened.
        ItemList items = formItems();
        ASSERT_TRUE(items.selectItem(2));
        ItemDescriptor moved;
        // Reading the whole descriptor first keeps the item's other attributes when it is stored
        // with a new left edge.
        items.describeItem(moved, false);
        moved.left = 150;
        (void)items.storeItemDescriptor(moved, false);
    }
    runMethod("Start", 1);
    ASSERT_NE(top().findField(2), nullptr);
    EXPECT_EQ(top().findField(2)->definition().rect.left, 150);
    EXPECT_EQ(shownText(2), "Visby");
    runMethod("Start", 2);

    // Each window reads its items in its own scope: a second window shows what its variables hold.
    runMethod("Start", 1);
    // No close comes between these two opens, so the texts checked are those of the second window.
    runMethod("Start", 1);
    EXPECT_EQ(shownText(1), "Lund");
    EXPECT_EQ(shownText(2), "Visby");
}

}  // namespace
}  // namespace pardo
