/*
 * Opens windows on single library variables and checks both directions: typed text reaches the
 * variable, and a changed variable reaches the window. The fixture loads a small library; a test
 * opens a window by the variable's name, types through a simulated user and reads the variable
 * back apart from the window. A list adds a second level, since its window opens child windows for
 * single cells and a change there goes into the variable's list. The desk is run after opening and
 * closing, before the result is looked at.
 */
#include <gtest/gtest.h>

#include <string>

#include "../windows/WindowTestbed.h"
#include "runtime/builtin/values/ValueWindow.h"
#include "runtime/builtin/values/ValueWindowHooks.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/events/Focus.h"
#include "support/BuiltInTesting.h"

namespace pardo {
namespace {

// The methods store 7 and 8, both different from the initial 5, so a window still showing an old
// amount can be told from one that has followed the change.
constexpr const char* kValues = R"(library variables
    Library variable amount (Number 2 dp) = 5
    Library variable count (Long integer) = 3
    Library variable note (Character 20) = "hello"
    Library variable stock (List)
class 5 Start
    method 1 1
        Calculate amount as 7
    method 2 2
        Calculate amount as 8
)";

/// Value windows of the library's variables, in an application whose methods change them.
class ValueWindows : public WindowTestbed {
protected:
    ValueWindows() { openLibrary(kValues); }
    // Leaves no value window open for the next test. Cell windows are ValueWindow objects too, so
    // the same loop meets them, and the desk then runs to process what closing left pending.
    ~ValueWindows() override {
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
            if (auto* shown = dynamic_cast<ValueWindow*>(cursor->windowObject())) shown->closeWindow();
        desk.run();
    }

    ItemRef variableNamed(std::string_view name) {
        const auto found = itemNames().resolveItemName(ItemScope{.library = library}, name);
        EXPECT_TRUE(found) << name;
        return found.value_or(ItemRef());
    }
    // Fetches the open window when the item already has one, so two calls with the same name give
    // the same address.
    ValueWindow& windowOf(std::string_view name) {
        ValueWindow* window = ValueWindow::openValueWindow(variableNamed(name));
        EXPECT_NE(window, nullptr);
        desk.run();
        return *window;
    }
    static std::string shown(ValueWindow& window) {
        return std::string(window.findChild(ValueWindow::kValueField, true)->text());
    }
    /// The user types the text into the value field and leaves it with Tab.
    void enter(ValueWindow& window, std::string_view text) { hand.enter(window, ValueWindow::kValueField, text); }
    // Reads the variable and not the window, so a test can tell a stored value from one that is
    // merely displayed.
    Value valueOf(std::string_view name, DataType type) {
        Value value;
        currentItems().getItemValue(variableNamed(name), type, 0, value);
        return value;
    }
    kit::UserHand hand{desk};
};

TEST_F(ValueWindows, ShowsTheValueAndStoresWhatIsTypedAsTheItemStoresIt) {
    ValueWindow& window = windowOf("amount");
    EXPECT_EQ(window.fieldKind(), ValueWindow::kTextKind);
    EXPECT_EQ(shown(window), variable("Start", "amount"));
    EXPECT_EQ(window.nativeWindow()->getTitle(), "Value of amount");
    saveShot("value-window");

    // The blanks around the number do not hinder the conversion: 12.5 is stored.
    enter(window, " 12.5 ");
    EXPECT_DOUBLE_EQ(valueOf("amount", DataType::Number).getNumber(), 12.5);
    EXPECT_EQ(shown(window), variable("Start", "amount")) << "the text is shown again as stored";
}

TEST_F(ValueWindows, AListShowsItsCellsAndACellWindowChangesOne) {
    // A list of codes and names, its columns unnamed.
    auto rows = std::make_unique<ListValue>();
    (void)rows->defineColumn(1, {}, {DataType::Integer, 0, 0});
    (void)rows->defineColumn(2, {}, {DataType::Character, 0, 20});
    // Rows count from 1, so after appending, rowCount() is the number of the new row: row 1 gets 1
    // and bolt, row 2 gets 2 and nut.
    for (const auto& [code, name] : {std::pair{1, "bolt"}, std::pair{2, "nut"}}) {
        ASSERT_EQ(rows->appendRow(), ErrorCode::None);
        rows->setCellAt(rows->rowCount(), 1, Value::ofInt(code));
        rows->setCellAt(rows->rowCount(), 2, Value::ofText(name));
    }
    Value stock;
    stock.setList(std::move(rows));
    currentItems().setItemValue(variableNamed("stock"), stock);
    ValueWindow& window = windowOf("stock");
    ASSERT_EQ(window.fieldKind(), ValueWindow::kListKind);
    ASSERT_NE(window.parentList(), nullptr);
    auto* list = dynamic_cast<ValueListField*>(window.findChild(ValueWindow::kValueField, true));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lineCount(), 2);
    EXPECT_EQ(list->columns().size(), 2u);
    // cellText counts columns from 0, while openListCellWindow and getCell count them from 1:
    // column 1 here and column 2 below are the same name column.
    EXPECT_EQ(window.cellText(2, 1), "nut");
    saveShot("value-window-list");

    // Row 2, column 2 in a window of its own.
    ValueWindow* cell = ValueWindow::openListCellWindow(window, 2, 2);
    ASSERT_NE(cell, nullptr);
    desk.run();
    EXPECT_EQ(cell->parentWindow(), &window);
    EXPECT_EQ(cell->nativeWindow()->getTitle(), "stock, row 2, column 2");
    EXPECT_EQ(cell->fieldKind(), ValueWindow::kTextKind);
    EXPECT_EQ(shown(*cell), "nut");
    enter(*cell, "washer");
    EXPECT_EQ(window.cellText(2, 1), "washer");
    Value stored;
    currentItems().getItemValue(variableNamed("stock"), DataType::List, kNoSubtype, stored);
    ASSERT_NE(stored.heldList(), nullptr);
    Value cellValue;
    ListRef(*stored.heldList()).getCell(2, 2, DataType::Character, 0, cellValue);
    EXPECT_EQ(cellValue.toText().view(), "washer") << "the cell is stored into the variable's list";

    // The same cell opens once; closing the list's window closes its cells.
    ValueWindow* again = ValueWindow::openListCellWindow(window, 2, 2);
    desk.run();
    // Only value windows with a parent are counted, which leaves out the list's own window.
    int cells = 0;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* shownCell = dynamic_cast<ValueWindow*>(cursor->windowObject());
            shownCell && shownCell->parentWindow())
            ++cells;
    EXPECT_EQ(cells, 1);
    ASSERT_NE(again, nullptr);
    // A double click on a line opens the window of its cell.
    list = dynamic_cast<ValueListField*>(window.findChild(ValueWindow::kValueField, true));
    // The cell windows lie over the list's: the user brings it to the front first.
    window.nativeWindow()->bringToFront(true);
    desk.run();
    hand.doubleClickLine(*list, 1);
    const auto* first = dynamic_cast<ValueWindow*>(frontWindow()->windowObject());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cellRow(), 1);
    EXPECT_EQ(first->cellColumn(), 1);
    saveShot("value-window-cell");
    window.closeWindow();
    desk.run();
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        EXPECT_EQ(dynamic_cast<ValueWindow*>(cursor->windowObject()), nullptr);
}

// The variable keeps its 3 while the field keeps the typed word, so the user can still correct it.
TEST_F(ValueWindows, TextThatDoesNotConvertStaysAndNothingIsStored) {
    ValueWindow& window = windowOf("count");
    enter(window, "many");
    EXPECT_EQ(shown(window), "many");
    EXPECT_EQ(valueOf("count", DataType::Integer).getNumber(), 3);
}

// NULL means the null value for a Character variable as well as for a Number, so note does not
// receive the four letters. Blanks around the word are ignored.
TEST_F(ValueWindows, TheNullTextStoresNull) {
    ValueWindow& number = windowOf("amount");
    enter(number, "NULL");
    EXPECT_TRUE(valueOf("amount", DataType::Number).isNull());
    EXPECT_EQ(shown(number), "NULL");
    ValueWindow& text = windowOf("note");
    enter(text, "  NULL ");
    EXPECT_TRUE(valueOf("note", DataType::Character).isNull());
}

TEST_F(ValueWindows, AnItemHasOneWindowWhichFollowsChangesOfItsValue) {
    ValueWindow& window = windowOf("amount");
    EXPECT_EQ(&windowOf("amount"), &window);
    // Method 2 stores 8 before this test installs its hooks, so the field is expected to be out of
    // date until the broadcast.
    runMethod("Start", 2);
    desk.run();
    EXPECT_NE(shown(window), variable("Start", "amount")) << "nobody told the window yet";
    constexpr int32_t kValueChanged = 16;
    broadcastToWindows(kValueChanged, 0, 0);
    EXPECT_EQ(shown(window), variable("Start", "amount")) << "the notification of a changed value";

    // The hooks are built on those in force so far and stay installed until the scope ends. With
    // them, method 1 storing 7 updates the field without a broadcast.
    ValueWindowHooks hooks{itemHooks()};
    const Service<ItemHooks>::Scope listening(hooks);
    runMethod("Start", 1);
    desk.run();
    EXPECT_DOUBLE_EQ(valueOf("amount", DataType::Number).getNumber(), 7);
    EXPECT_EQ(shown(window), variable("Start", "amount")) << "the assignment itself";
}

}  // namespace
}  // namespace pardo
