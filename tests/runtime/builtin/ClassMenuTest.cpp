/*
 * Builds the class menu and the item menu for the classes of a small library and checks their
 * texts, checks and enabled entries. `menuOf` rebuilds one shared menu for a named class, and
 * `modes` looks at its file mode submenu. Commands are run on a class reference and not through
 * the menu, so a test has to build the menu again to see what a command changed. The main file is
 * application state outside the fixture, which is why the destructor clears it.
 */
#include <gtest/gtest.h>

#include <string>

#include "../windows/WindowTestbed.h"
#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/builtin/itemmenus/ItemMenu.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

using namespace class_menu;

constexpr const char* kClasses = R"(class 1 Customers
    field customerNo (Long integer)
class 2 Entry
class 5 Start
    method 1 1
        OK message {started}
)";

/// The class menu of the classes of a library.
class ClassMenus : public WindowTestbed {
protected:
    ClassMenus() { openLibrary(kClasses); }
    // Runs before the base class takes the testbed down. A main file left set would carry over
    // into the next test.
    ~ClassMenus() override {
        menu.release();
        setApplicationMainFile({});
    }

    // A name that is not found fails the test but still yields a reference with class number 0,
    // since a non-void function cannot use a fatal assertion.
    ClassRef classNamed(std::string_view name) {
        const auto found = library->findClass(name, {.includeOrdinary = true, .includeAll = true});
        EXPECT_TRUE(found) << name;
        return {library, found ? found->number : 0};
    }
    // Hands out the shared `menu` itself, so references from earlier calls show the class built
    // last. Finish the checks on one class before asking for another.
    MenuRef& menuOf(std::string_view name) {
        buildClassMenu(menu, classNamed(name), true);
        return menu;
    }
    // Only useful after `menuOf` with a file class; a window class has submenu number 0.
    MenuRef modes() const { return MenuRef(menu.getItemSubmenu(kModeMenuNumber)); }

    MenuRef menu;
};

TEST_F(ClassMenus, TheEntriesFollowTheClassKind) {
    MenuRef& window = menuOf("Entry");
    EXPECT_EQ(window.getItemText(kKindAndName), "Window  Entry");
    EXPECT_EQ(window.getItemText(kCreate), "New Window Class...");
    EXPECT_EQ(window.getItemText(kActivate), "Open Window");
    EXPECT_TRUE(window.isItemEnabled(kMethods));
    EXPECT_TRUE(window.isItemEnabled(kDelete));
    EXPECT_FALSE(window.isItemChecked(kActivate)) << "no window of the class is open";
    EXPECT_EQ(window.getItemSubmenu(kModeMenuNumber), 0) << "only a file class has file modes";

    MenuRef& fileClass = menuOf("Customers");
    EXPECT_EQ(fileClass.getItemText(kKindAndName), "File  Customers");
    EXPECT_FALSE(fileClass.isItemEnabled(kMethods));
    EXPECT_FALSE(fileClass.isItemEnabled(kDelete)) << "a file class is not deleted from its menu";
    EXPECT_NE(fileClass.getItemSubmenu(kModeMenuNumber), 0);
}

TEST_F(ClassMenus, TheModeSubmenuChecksAndSetsTheFileMode) {
    const ClassRef customers = classNamed("Customers");
    menuOf("Customers");
    EXPECT_TRUE(modes().isItemChecked(kFirstMode));
    EXPECT_EQ(menu.getItemText(kModeMenuNumber), "Read and Write") << "the entry names the current mode";

    // The modes count from `kFirstMode`: +0 is read and write, +1 read only, +2 memory only.
    runClassMenuCommand(kFirstMode + 2, customers);
    EXPECT_EQ(fileClassMode(*library, customers.number), ClassKind::MemoryOnly);
    // The menu still shows the old mode until it is rebuilt.
    menuOf("Customers");
    EXPECT_TRUE(modes().isItemChecked(kFirstMode + 2));
    EXPECT_FALSE(modes().isItemChecked(kFirstMode));
    EXPECT_FALSE(menu.isItemEnabled(kMainFile)) << "a file in memory only cannot be the main file";

    runClassMenuCommand(kFirstMode + 1, customers);
    EXPECT_EQ(fileClassMode(*library, customers.number), ClassKind::ReadOnly);
}

TEST_F(ClassMenus, TheMainFileKeepsADataFileMode) {
    const ClassRef customers = classNamed("Customers");
    runClassMenuCommand(kMainFile, customers);
    // The main file is kept as an item name, whose group code is the number of the file class.
    EXPECT_EQ(applicationMainFile().groupCode(), static_cast<int32_t>(customers.number));
    menuOf("Customers");
    EXPECT_TRUE(menu.isItemChecked(kMainFile));
    // A main file may still become read only, but the memory-only mode and the last mode are
    // closed to it.
    EXPECT_FALSE(modes().isItemEnabled(kFirstMode + 2));
    EXPECT_FALSE(modes().isItemEnabled(kLastMode));
    EXPECT_TRUE(modes().isItemEnabled(kFirstMode + 1));

    // Running the command directly passes by the disabled entry, so this shows that the command
    // itself refuses too. The mode stays at its starting value.
    runClassMenuCommand(kLastMode, customers);
    EXPECT_EQ(fileClassMode(*library, customers.number), ClassKind::ReadWrite) << "refused for the main file";
}

/// A runtime in restricted mode.
class RestrictedMenus final : public MenuHost {
public:
    MenuBarModes barModes() const override { return {.restricted = true}; }
};

TEST_F(ClassMenus, ARestrictedRuntimeLeavesTheClassAndTheValueAlone) {
    RestrictedMenus restricted;
    // Has to be in place before the menus are built. It is declared after `restricted`, so it ends
    // before the host it refers to is destroyed.
    Service<MenuHost>::Scope installed{restricted};
    MenuRef& window = menuOf("Entry");
    // `kMethods` and `kDelete` are enabled for this same class in the first test, so it is the
    // restricted mode that turns them off.
    for (const int32_t command : {kModify, kActivate, kRename, kDuplicate, kDelete, kMethods, kCreate})
        EXPECT_FALSE(window.isItemEnabled(command)) << command;
    const ClassRef customers = classNamed("Customers");
    MenuRef items;
    buildItemMenu(items, ItemRef({library, 0, 0}, static_cast<int32_t>(customers.number), 1));
    EXPECT_FALSE(items.isItemEnabled(item_menu::kOpenValue));
    // The fixture releases only its own `menu`; menus local to a test are released by the test.
    items.release();
}

TEST_F(ClassMenus, ItemMenusNumberTheirLevelsClearOfTheClassMenuAndTheValueWindowsOwnRefreshes) {
    // Levels 0 to 6 give 1971 + level. From level 7 on one more is added, which leaves out 1978: 7
    // gives 1979 and 20 gives 1992.
    EXPECT_EQ(itemMenuNumber(0), 1971);
    EXPECT_EQ(itemMenuNumber(6), 1977);
    EXPECT_EQ(itemMenuNumber(7), 1979);
    EXPECT_EQ(itemMenuNumber(20), 1992);
    const ClassRef customers = classNamed("Customers");
    const ItemRef field({library, 0, 0}, static_cast<int32_t>(customers.number), 1);
    MenuRef own;
    buildItemMenu(own, field, true, 8);
    // Level 8 gives 1971 + 8 + 1.
    EXPECT_EQ(own.number(), 1980);
    EXPECT_TRUE(own.isItemEnabled(item_menu::kRefresh));
    // The refresh entry takes the first position, so that is where the plain menu is checked for
    // its absence.
    EXPECT_EQ(own.itemCommand(1), item_menu::kRefresh);
    own.release();
    MenuRef plain;
    buildItemMenu(plain, field);
    EXPECT_NE(plain.itemCommand(1), item_menu::kRefresh) << "only the value window's own menu refreshes";
    plain.release();
}

}  // namespace
}  // namespace pardo
