/*
 * Checks the windows that list a whole group of items with their values, and the menus that lead
 * to them. The fixture loads one library with variables and file classes of different shapes;
 * tests open a group's window through one of its items and address its lines by position, counted
 * from 1. Edits go in through the value column or the separate value pane and are read back from
 * the variables. Further tests build item menus and run their commands, or install a test debugger
 * as a service to follow the value display and the watch list.
 */
#include <gtest/gtest.h>

#include <string>

#include "../windows/WindowTestbed.h"
#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/builtin/itemmenus/ItemMenu.h"
#include "runtime/builtin/values/ValueWindow.h"
#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/windows/DevTools.h"
#include "support/BuiltInTesting.h"

namespace pardo {
namespace {

// The order of the library variables matters, because it gives the line numbers used below: amount
// 1, count 2, note 3, names 4 and pointer 5. A variable inserted between them would shift the
// lines.
constexpr const char* kGroups = R"(library variables
    Library variable amount (Number 2 dp) = 5
    Library variable count (Long integer) = 3
    Library variable note (Character 20) = "hello"
    Library variable names (List)
    Library variable pointer (Item reference)
class 1 Customers
    field customerNo (Long integer)
    field name (Character 40)
class 5 Start
    variables
        Class variable seen (Boolean)
    method 1 1
        Local variable %step (Long integer)
        Calculate amount as 7
)";

/// A file class with an indexed field and a long one, and one with fields beyond 60, which are listed before the
/// first ones, and beyond 240, which is never listed.
constexpr int kWideFields = 241;
// Appends the classes Parts and Wide to the base text. The loop names the fields of Wide from w1
// to w241, so each name carries the field's number and an expected order can be computed from
// numbers alone.
std::string withWideClass() {
    std::string text = std::string(kGroups) + "class 1 Parts\n" + "    field code (Character 10) indexed\n" +
                       "    field essay (Character 250)\n" + "class 1 Wide\n";
    for (int n = 1; n <= kWideFields; ++n) text += "    field w" + std::to_string(n) + " (Long integer)\n";
    return text;
}

/// Values windows of the library's variables and of a file class, in an application whose methods change them.
class ValuesWindows : public WindowTestbed {
protected:
    ValuesWindows() { openLibrary(withWideClass()); }
    // Closes the values windows a test left open. The watch list is a ValuesWindow too, so it is
    // closed here if a test stops before closing it itself.
    ~ValuesWindows() override {
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
            if (auto* shown = dynamic_cast<ValuesWindow*>(cursor->windowObject())) shown->closeWindow();
        desk.run();
    }

    // Looks the name up with just the library as scope, which reaches library variables and file
    // class fields. An unknown name fails the test with its text and yields an empty reference.
    ItemRef itemNamed(std::string_view name) {
        const auto found = itemNames().resolveItemName(ItemScope{.library = library}, name);
        EXPECT_TRUE(found) << name;
        return found.value_or(ItemRef());
    }
    // Opens or fetches the window of the item's group, not of the item alone: count and note give
    // the same window, with the current line moved to the item asked for.
    ValuesWindow& windowOf(std::string_view name) {
        ValuesWindow* window = ValuesWindow::openValuesWindow(itemNamed(name));
        EXPECT_NE(window, nullptr);
        desk.run();
        return *window;
    }
    // Needs a window that already has its list field, as those returned by windowOf do.
    static ColumnListField& list(ValuesWindow& window) {
        return *dynamic_cast<ColumnListField*>(window.findChild(ValuesWindow::kList, true));
    }
    /// The listed items by their names, without the file class that the library's preferences put in front.
    std::vector<std::string> names(ValuesWindow& window) {
        std::vector<std::string> listed;
        // Lines run from 1 up to and including lineCount().
        for (int32_t line = 1; line <= window.lineCount(); ++line) {
            const std::string name(itemNames().getItemName(window.lineItem(line)).view());
            // Keeps what follows the first dot: "Parts.essay" becomes "essay". Without a dot, find
            // returns npos, and npos + 1 wraps to 0, so a name like "amount" is kept whole.
            listed.push_back(name.substr(name.find('.') + 1));
        }
        return listed;
    }
    /// The user edits the value cell of a line and stores it.
    void enter(ValuesWindow& window, int32_t line, std::string_view text) {
        ColumnListField& cells = list(window);
        // Editing starts on the current line, so the line has to be chosen first. The edit is
        // opened and committed without typing; the text goes straight to storeCell, the callback
        // through which the window receives a cell. A cell that refuses editing ends the helper
        // before anything is stored.
        cells.setCurrentLine(line);
        ASSERT_TRUE(cells.beginEditing(ValuesWindow::kValueColumn));
        (void)cells.commitEdit();
        (void)static_cast<GridCallbacks&>(window).storeCell(line, ValuesWindow::kValueColumn, text);
        desk.run();
    }
    Value valueOf(std::string_view name, DataType type) {
        Value value;
        currentItems().getItemValue(itemNamed(name), type, 0, value);
        return value;
    }
    kit::UserHand hand{desk};
};

// Library variables and the fields of a file class are different groups, so customerNo opens a
// second window, while note reuses the one opened for count.
TEST_F(ValuesWindows, ListTheGroupAndSelectTheItemInTheOneWindowOfTheGroup) {
    ValuesWindow& window = windowOf("count");
    EXPECT_EQ(names(window), (std::vector<std::string>{"amount", "count", "note", "names", "pointer"}));
    EXPECT_EQ(list(window).currentLine(), 2);
    EXPECT_EQ(window.nativeWindow()->getTitle(), "Library variables");
    saveShot("values-window");

    EXPECT_EQ(&windowOf("note"), &window) << "a second item of the group selects its line";
    EXPECT_EQ(list(window).currentLine(), 3);

    ValuesWindow& fields = windowOf("customerNo");
    EXPECT_NE(&fields, &window);
    EXPECT_EQ(names(fields), (std::vector<std::string>{"customerNo", "name"}));
    EXPECT_EQ(fields.nativeWindow()->getTitle(), "Fields of Customers");
}

TEST_F(ValuesWindows, ClassAndLocalVariablesAreTitledByTheirOwners) {
    const auto start = library->findClass("Start", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(start);
    constexpr int32_t kMethod = 1;
    // Both items below take their scope from this object, so it stays in place for the whole test.
    const MethodScope method(library, start->number, kMethod);
    // Opens the group's window, copies its title and closes it again; the copy is made first
    // because the window is gone afterwards. The lambda returns a string, so it cannot use
    // ASSERT_NE, which returns without a value, and handles null by itself with an empty title.
    const auto titleOf = [&](const ItemRef& item) {
        ValuesWindow* window = ValuesWindow::openValuesWindow(item);
        EXPECT_NE(window, nullptr);
        if (!window) return std::string();
        desk.run();
        std::string title(window->nativeWindow()->getTitle());
        window->closeWindow();
        desk.run();
        return title;
    };
    const auto seen = itemNames().findItemByName(method.itemScope(), "seen", {});
    ASSERT_TRUE(seen);
    EXPECT_EQ(titleOf(*seen), "Class variables of Start");
    // The reference is built from the group and the position 1, which is %step. A local's title
    // names the method as well as the class, hence Start/1.
    EXPECT_EQ(titleOf(ItemRef(method.itemScope(), item_group::kLocalVariables, 1)), "Local variables of Start/1");
}

TEST_F(ValuesWindows, TheContextMenuRefreshesAndCarriesTheClassMenuOfTheGroup) {
    ValuesWindow& variables = windowOf("count");
    MenuRef menu;
    variables.buildContextMenu(menu);
    EXPECT_EQ(menu.getItemText(ValuesWindow::kRefreshCommand), "Refresh");
    EXPECT_EQ(menu.getItemText(ValuesWindow::kClassCommand), "") << "library variables belong to no class";

    ValuesWindow& fields = windowOf("customerNo");
    // The same menu reference is built again for the other window, and now the class entry is
    // filled.
    fields.buildContextMenu(menu);
    EXPECT_EQ(menu.getItemText(ValuesWindow::kClassCommand), "Class Customers");
    const MenuRef classMenu(menu.getItemSubmenu(ValuesWindow::kClassCommand));
    EXPECT_EQ(classMenu.getItemText(class_menu::kKindAndName), "File  Customers");
    menu.release();

    const ClassRef customers = fields.groupClass();
    // Commands of the class submenu run through the window's own command handler, which passes
    // them on for the class of its group. The second mode entry, kFirstMode + 1, makes Customers
    // read-only.
    fields.runContextCommand(class_menu::kFirstMode + 1);
    EXPECT_EQ(fileClassMode(*library, customers.number), ClassKind::ReadOnly) << "the class menu acts on the group";

    list(variables).setCurrentLine(3);
    currentItems().setItemValue(itemNamed("note"), Value::ofText("changed"));
    variables.runContextCommand(ValuesWindow::kRefreshCommand);
    EXPECT_EQ(list(variables).currentLine(), 3);
    EXPECT_EQ(static_cast<GridCallbacks&>(variables).cellText(3, ValuesWindow::kValueColumn), "changed");
}

// For an ordinary value the entries show the item's name, its value and its group. The group entry
// has a submenu just for an item that belongs to a file class; 0 means there is none.
TEST_F(ValuesWindows, TheItemMenuShowsTheValueAndOpensTheWindowsOfTheItem) {
    MenuRef menu;
    buildItemMenu(menu, itemNamed("note"));
    EXPECT_EQ(menu.getItemText(item_menu::kOpenValue), "Open Value of note");
    EXPECT_EQ(menu.getItemText(item_menu::kShowValue), "Value: hello");
    EXPECT_EQ(menu.getItemText(item_menu::kOpenGroup), "Library variables...");
    EXPECT_EQ(menu.getItemSubmenu(item_menu::kOpenGroup), 0);

    const ItemRef field = itemNamed("customerNo");
    buildItemMenu(menu, field);
    EXPECT_EQ(menu.getItemText(item_menu::kOpenGroup), "Class Customers...");
    EXPECT_NE(menu.getItemSubmenu(item_menu::kOpenGroup), 0) << "a field carries its file class's menu";
    EXPECT_EQ(menu.getItemText(item_menu::kDefinition).back(), '.');
    // Each entry carries its command on the item, which runs wherever the menu shows.
    auto* carried = dynamic_cast<ItemCommandEvent*>(menu.getItemEvent(item_menu::kOpenGroup));
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->command(), item_menu::kOpenGroup);
    EXPECT_TRUE(carried->item().sameItem(field));
    // The event is cloned before the menu is released, so the command can run when no menu is
    // left. It carries the item with it and opens the window of that item's group.
    std::unique_ptr<Event> chosen = carried->clone();
    menu.release();

    Event::run(std::move(chosen));
    desk.run();
    auto* shown = BuiltInWindow::find<ValuesWindow>(ValuesWindow::kWindowId);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->groupItem().groupCode(), field.groupCode());
}

TEST_F(ValuesWindows, TheItemMenuNamesTheMethodOfALocalAndTheIndexOfAField) {
    const auto start = library->findClass("Start", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(start);
    MenuRef menu;
    {
        // The block ends the method scope before the menus of the two fields are built, which are
        // looked up through the library alone.
        const MethodScope method(library, start->number, 1);
        buildItemMenu(menu, ItemRef(method.itemScope(), item_group::kLocalVariables, 1));
        EXPECT_EQ(menu.getItemText(item_menu::kOpenGroup), "Local variables of method 1...");
    }
    // Both fields are Character. The index adds a word to the text, while the lengths 10 and 250
    // do not appear in it.
    buildItemMenu(menu, itemNamed("code"));
    EXPECT_EQ(menu.getItemText(item_menu::kDefinition), "Character  Indexed...");
    buildItemMenu(menu, itemNamed("essay"));
    EXPECT_EQ(menu.getItemText(item_menu::kDefinition), "Character...");
    menu.release();
}

// Records each value it is asked to show as title=text. The debugging flag is what isDebugMode()
// reports, so a test can switch the mode while the debugger stays installed.
class ShowingValues final : public DevTools {
public:
    bool isDebugMode() const override { return debugging; }
    void showValue(std::string_view title, std::string_view text, const ItemRef& /*item*/) override {
        shown.push_back(std::string(title) + "=" + std::string(text));
    }
    bool debugging = true;
    std::vector<std::string> shown;
};

// The same command runs twice, the second time with debug mode off, and one entry is recorded. The
// stored 250 letters exceed the display length, so the cut can be seen.
TEST_F(ValuesWindows, TheValueEntryShowsTheValueInTheDebuggerInDebugModeOnly) {
    ShowingValues debugger;
    const Service<DevTools>::Scope scope(debugger);
    currentItems().setItemValue(itemNamed("essay"), Value::ofText(std::string(250, 'x')));
    runItemCommand(item_menu::kShowValue, itemNamed("essay"));
    debugger.debugging = false;
    runItemCommand(item_menu::kShowValue, itemNamed("essay"));
    ASSERT_EQ(debugger.shown.size(), 1u);
    const std::string& shown = debugger.shown.front();
    // The title takes 20 characters, so the equals sign is at index 20 and the first 24 characters
    // end in three letters of the value. The whole entry is 221 long, and 221 - 20 - 1 gives the
    // 200 letters shown.
    EXPECT_EQ(shown.substr(0, shown.find('=') + 4), "Value of Parts.essay=xxx");
    EXPECT_EQ(shown.size() - shown.find('=') - 1, 200u) << "the display text ends in the value's length";
}

TEST_F(ValuesWindows, AListsItemMenuHangsUnderItsValueOneLevelDeeperUpToTwentyLevels) {
    MenuRef menu;
    buildItemMenu(menu, itemNamed("names"));
    int levels = 0;
    // Follows the chain of submenus by menu number until one has none, which is 0. The level is
    // raised before the checks, so the first submenu is compared with itemMenuNumber(1). The chain
    // has to end by itself at the deepest level, as the list is the same item on each one.
    for (uint16_t below = menu.getItemSubmenu(item_menu::kShowValue); below != 0;) {
        MenuRef submenu(below);
        ++levels;
        EXPECT_EQ(submenu.number(), itemMenuNumber(levels));
        EXPECT_EQ(submenu.getItemText(item_menu::kOpenValue), "Open Value of names");
        auto* carried = dynamic_cast<ItemCommandEvent*>(submenu.getItemEvent(item_menu::kOpenValue));
        ASSERT_NE(carried, nullptr) << "level " << levels;
        EXPECT_TRUE(carried->item().sameItem(itemNamed("names")));
        below = submenu.getItemSubmenu(item_menu::kShowValue);
    }
    EXPECT_EQ(levels, item_menu::kDeepestLevel);
    menu.release();

    buildItemMenu(menu, itemNamed("note"));
    EXPECT_EQ(menu.getItemSubmenu(item_menu::kShowValue), 0) << "a value that is no list has none";
    menu.release();
}

TEST_F(ValuesWindows, AnItemReferenceShowsWhatItRefersToInPlaceOfAValue) {
    const ItemRef pointer = itemNamed("pointer");
    // The loop changes the reference inside the variable's own value, so the pointer is fetched
    // once and used for all the cases.
    Value* held = currentItems().itemValuePointer(pointer, true);
    ASSERT_NE(held, nullptr);
    struct Case {
        ItemRef target;
        std::string shown;
    };
    // A reference to nothing, to another item and to the variable itself. The last has a wording
    // of its own instead of "refers to pointer".
    const Case cases[] = {
        {ItemRef(), "Value: refers to nothing"},
        {itemNamed("count"), "Value: refers to count"},
        {pointer, "Value: refers to itself"},
    };
    for (const auto& [target, shown] : cases) {
        held->setItemReference(target);
        MenuRef menu;
        buildItemMenu(menu, pointer);
        EXPECT_EQ(menu.getItemText(item_menu::kShowValue), shown);
        EXPECT_FALSE(menu.isItemEnabled(item_menu::kShowValue)) << shown << ": no value is shown";
        EXPECT_TRUE(menu.isItemEnabled(item_menu::kOpenValue)) << shown << ": the variable exists";
        menu.release();
    }
}

TEST_F(ValuesWindows, AFileClassListsItsFieldsFrom61OnWithout240) {
    ValuesWindow& window = windowOf("w2");
    std::vector<std::string> expected;
    // Fields 61 to 241 without 240 make 180 lines, and the fields 1 to 60 follow them, 240 lines
    // in all.
    for (int n = 61; n <= kWideFields; ++n)
        if (n != 240) expected.push_back("w" + std::to_string(n));
    for (int n = 1; n <= 60; ++n) expected.push_back("w" + std::to_string(n));
    EXPECT_EQ(names(window), expected);
    const int32_t listedBeforeTheFirst = static_cast<int32_t>(expected.size()) - 60;
    EXPECT_EQ(list(window).currentLine(), listedBeforeTheFirst + 2);
}

TEST_F(ValuesWindows, StoreWhatConvertsAndLockTheNamesAndTheListValue) {
    ValuesWindow& window = windowOf("amount");
    enter(window, 1, "12.5");
    EXPECT_DOUBLE_EQ(valueOf("amount", DataType::Number).getNumber(), 12.5);
    enter(window, 2, "many");
    EXPECT_EQ(valueOf("count", DataType::Integer).getNumber(), 3) << "a text that does not convert is not stored";
    enter(window, 3, "bye");
    EXPECT_EQ(std::string(valueOf("note", DataType::Character).toText().view()), "bye");

    ColumnListField& cells = list(window);
    cells.setCurrentLine(4);
    EXPECT_FALSE(cells.beginEditing(ValuesWindow::kValueColumn)) << "a list shows but is not edited";
    cells.setCurrentLine(1);
    EXPECT_FALSE(cells.beginEditing(ValuesWindow::kNameColumn));
}

TEST_F(ValuesWindows, ADoubleClickOpensTheValueWindowOfTheLine) {
    ValuesWindow& window = windowOf("note");
    // windowOf has already made the line of note current, so the double click meets that item
    // without a fixed line number.
    hand.doubleClickLine(list(window), list(window).currentLine());
    ValueWindow* value = BuiltInWindow::find<ValueWindow>(ValueWindow::kWindowId);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->item().sameItem(itemNamed("note")));
    value->closeWindow();
    desk.run();
}

/// A debugger that watches the items it is given.
class Watching final : public DevTools {
public:
    // Returns the list as it is at the time of the call, so a test can add to watched while the
    // debugger is installed.
    std::vector<ItemRef> watchList() const override { return watched; }
    std::vector<ItemRef> watched;
};

TEST_F(ValuesWindows, TheWatchListHasOneWindowThatFollowsTheDebugger) {
    Watching debugger;
    const Service<DevTools>::Scope scope(debugger);
    // The items come from two groups, a library variable and a field, and are listed in the
    // debugger's order.
    debugger.watched = {itemNamed("note"), itemNamed("customerNo")};
    ValuesWindow* watch = ValuesWindow::openWatchWindow();
    ASSERT_NE(watch, nullptr);
    desk.run();
    EXPECT_EQ(names(*watch), (std::vector<std::string>{"note", "customerNo"}));
    EXPECT_EQ(watch->nativeWindow()->getTitle(), "Watch list");
    EXPECT_EQ(ValuesWindow::openWatchWindow(), watch);
    EXPECT_NE(&windowOf("note"), watch) << "a group window is another window";

    // The item is put in the debugger's list before the window is told, so the two agree when the
    // window updates. The new item is the last line and becomes the current one.
    debugger.watched.push_back(itemNamed("amount"));
    ValuesWindow::watchListChanged(itemNamed("amount"), true);
    EXPECT_EQ(names(*watch), (std::vector<std::string>{"note", "customerNo", "amount"}));
    EXPECT_EQ(list(*watch).currentLine(), 3);

    watch->setItemLine(1, itemNamed("count"));
    watch->setItemLine(0, itemNamed("name"));
    EXPECT_EQ(names(*watch), (std::vector<std::string>{"count", "customerNo", "amount", "name"}));
    EXPECT_EQ(list(*watch).lineCount(), 4);
    watch->closeWindow();
    desk.run();
}

TEST_F(ValuesWindows, TheValuePaneShowsTheCurrentValueStoresWhatConvertsAndHidesAgain) {
    ValuesWindow& window = windowOf("amount");
    ASSERT_FALSE(window.showValuePane());
    TextField* pane = dynamic_cast<TextField*>(window.findChild(ValuesWindow::kValuePane, true));
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->isShown());
    // A copy of the rectangle with the pane hidden, to compare with the layout when the pane is
    // shown and after it is hidden again.
    const ScreenRect whole = list(window).rect();

    MenuRef menu;
    window.buildContextMenu(menu);
    EXPECT_FALSE(menu.isItemChecked(ValuesWindow::kPaneCommand));
    window.runContextCommand(ValuesWindow::kPaneCommand);
    desk.run();
    EXPECT_TRUE(window.showValuePane());
    EXPECT_TRUE(pane->isShown());
    // With whole numbers, a height of 101 gives 101 / 2 + 1 = 51, so the list may be at most 50
    // high.
    EXPECT_LT(list(window).rect().height(), whole.height() / 2 + 1) << "the list takes the upper half";
    EXPECT_EQ(pane->text(), variable("Start", "amount"));
    window.buildContextMenu(menu);
    EXPECT_TRUE(menu.isItemChecked(ValuesWindow::kPaneCommand));
    menu.release();

    // The pane follows the current line, and stores only what converts.
    hand.clickLine(list(window), 2);
    EXPECT_EQ(pane->text(), variable("Start", "count"));
    const auto typeIntoPane = [&](std::string_view text) { hand.enter(window, ValuesWindow::kValuePane, text); };
    typeIntoPane("many");
    EXPECT_EQ(valueOf("count", DataType::Integer).getNumber(), 3);
    typeIntoPane("41");
    EXPECT_EQ(valueOf("count", DataType::Integer).getNumber(), 41);
    saveShot("values-window-pane");

    window.runContextCommand(ValuesWindow::kPaneCommand);
    desk.run();
    EXPECT_FALSE(pane->isShown());
    EXPECT_EQ(list(window).rect(), whole) << "the first layout again";
    EXPECT_EQ(list(window).currentLine(), 2);
}

TEST_F(ValuesWindows, RefreshingKeepsTheCurrentItem) {
    ValuesWindow& window = windowOf("note");
    runMethod("Start", 1);
    window.refreshValues();
    EXPECT_EQ(list(window).currentLine(), 3);
}

}  // namespace
}  // namespace pardo
