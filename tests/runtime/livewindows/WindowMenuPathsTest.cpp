/*
 * Checks the menus that library methods add, move, retitle and remove on a window's menu bar by
 * notation, and the menu list that a window class keeps. The fixture installs the live windows,
 * the library menus and a menu host that forwards to those library menus. Methods of Start leave
 * their answers in `result`, joined by slashes. The variable `built` grows by 1 when method 0 of
 * Orders runs and by 10 for Stock, so its sum tells which ran and how often. Several tests begin
 * with method 2, which leaves the bar as *Edit, Orders, Stock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NotationTestbed.h"
#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/notation/live/MenuItems.h"
#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/menus/LibraryMenus.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/windows/WindowInstance.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// Class menus take their lines from the library menus, as in the program.
class ClassMenuLines final : public MenuHost {
public:
    // Keeps a reference and no copy, so the library menus must outlive this host.
    explicit ClassMenuLines(LibraryMenus& menus) : m_menus(menus) {}
    bool classMenuLines(int32_t key, int32_t menuClass, std::vector<MenuClassLine>& lines) override {
        return m_menus.classMenuLines(key, menuClass, lines);
    }
    std::unique_ptr<Event> classMenuEvent(int32_t key, int32_t menuClass, int32_t line) override {
        return m_menus.classMenuEvent(key, menuClass, line);
    }

private:
    LibraryMenus& m_menus;
};

/// A window without a menu bar, two menu classes whose method 0 counts how often it ran, and methods that install,
/// move, read and remove the window's menus by notation.
const std::string kMenusLibrary = R"(library variables
    Library variable result (Character 255) = ""
    Library variable built (Number) = 0
class 2 Form
    item 0 10 10 20 100 data result
class 2 Listed
    item 0 10 10 20 100 data result
    menus Orders | *103
class 5 Orders
    method 0 0 Orders
        Calculate built as built+1
    method 1 1 New order
class 5 Stock
    method 0 0 Stock
        Calculate built as built+10
    method 1 1 Count
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Calculate result as con($topwind.$menus.$add('Orders').$name,'/',$topwind.$menus.$add($clib.$menus.Stock).$order,'/',$topwind.$menus.$add('*edit',1).$order,'/',$topwind.$menus.$first().$name)
    method 3 3
        Calculate result as con($topwind.$menus.$add('Stock',1).$order,'/',$topwind.$menus.$add('*Edit').$order,'/',$topwind.$menus.2.$name,'/',$topwind.$menus.$next($topwind.$menus.2).$name)
    method 4 4
        Calculate result as con($topwind.$menus.$findname('Orders').$order,'/',$topwind.$menus.Stock.$enabled.$assign(0),'/',$topwind.$menus.Stock.$enabled,'/',$topwind.$menus.Stock.$title.$assign('Goods'),'/',$topwind.$menus.$findname('goods').$order)
    method 5 5
        Calculate result as con($topwind.$menus.$remove($topwind.$menus.$findname('Orders')),'/',$topwind.$menus.$first().$name,'/',$topwind.$menus.$remove($topwind.$menus.$findname('Orders')))
    method 6 6
        Calculate result as con($topwind.$menus.$add('Nothing').$name,'/',$topwind.$menus.$add('*Nothing').$name,'/',$topwind.$menus.$add('Form').$name,'/',$topwind.$hasmenus)
    method 8 8
        Open window {Listed}
    method 9 9
        Calculate result as con($clib.$classes.Listed.$classdata.$menus.$first().$name,'/',$clib.$classes.Listed.$classdata.$menus.2.$name,'/',$clib.$classes.Listed.$classdata.$menus.$add('Stock'),'/',$clib.$classes.Listed.$classdata.$menus.$add('Stock'),'/',$clib.$classes.Listed.$classdata.$menus.$add('*Nothing'),'/',$clib.$classes.Listed.$classdata.$menus.$findname('*Edit').$name.$assign('*File'),'/',$clib.$classes.Listed.$classdata.$menus.$remove($clib.$classes.Listed.$classdata.$menus.1),'/',$clib.$classes.Listed.$classdata.$menus.$first().$name)
    method 10 10
        Calculate result as con($clib.$classes.Form.$classdata.$menus.$first().$name,'/',$clib.$classes.Form.$classdata.$menus.1.$name,'/',$clib.$classes.Listed.$classdata.$menus.4.$name,'/',$clib.$classes.Listed.$classdata.$menus.1.$name.$assign('Nothing'),'/',$clib.$classes.Listed.$classdata.$menus.1.$name.$assign('Stock'))
    method 7 7
        Calculate result as con($topwind.$menus.$first().$class().$name,'/',$topwind.$menus.$first().$lib().$name)
)";

class WindowMenuPaths : public NotationTestbed {
protected:
    WindowMenuPaths() { openLibrary(kMenusLibrary); }

    // Places count from 1. Without a menu bar the answer is empty text, so a check fails by
    // comparison and not on a null pointer.
    std::string titleAt(int32_t place) { return top().menuBar() ? top().menuBar()->title(place) : std::string(); }

    // The order of these members matters: `lines` refers to `menus`, and each scope to an object
    // declared before it. They are destroyed in reverse, so no scope outlives what it refers to.
    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
    LibraryMenus menus;
    Service<ApplicationMenus>::Scope menusInstalled{menus};
    ClassMenuLines lines{menus};
    Service<MenuHost>::Scope linesInstalled{lines};
};

TEST_F(WindowMenuPaths, MenusGoInByNameByClassAndAsStandardMenusAndOnlyNewClassMenusRunTheirMethod) {
    runMethod("Start", 1);
    ASSERT_EQ(top().menuBar(), nullptr);
    // Orders goes in first and Stock lands behind it at 2; then *edit asks for place 1 and pushes
    // both along. The name is matched whatever its case and read back as *Edit, while the title on
    // the bar is &Edit.
    EXPECT_EQ(run(2), "Orders/2/1/*Edit");
    WindowMenuBar* bar = top().menuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->menuCount(), 3);
    EXPECT_EQ(titleAt(1), "&Edit");
    EXPECT_EQ(titleAt(2), "Orders");
    EXPECT_EQ(titleAt(3), "Stock");
    // One run of each method 0, 1 + 10. A second run for Orders would make it 12.
    EXPECT_EQ(variable("Start", "built"), "11");
}

TEST_F(WindowMenuPaths, AMenuThatTheBarHoldsIsMovedAndNotAddedTwice) {
    runMethod("Start", 1);
    run(2);
    // Stock moves to place 1, which gives Stock, *Edit, Orders. Adding *Edit without a place then
    // leaves it at 2, where it already was.
    EXPECT_EQ(run(3), "1/2/*Edit/Orders");
    EXPECT_EQ(top().menuBar()->menuCount(), 3);
    EXPECT_EQ(titleAt(1), "Stock");
    EXPECT_EQ(titleAt(2), "&Edit");
    EXPECT_EQ(titleAt(3), "Orders");
    // The sum is still 11, because moving a menu does not run its class's method 0 again.
    EXPECT_EQ(variable("Start", "built"), "11");
}

TEST_F(WindowMenuPaths, AMenuIsFoundByTitleEnabledRetitledAndRemoved) {
    runMethod("Start", 1);
    run(2);
    // Stock is disabled, retitled Goods and then found as 'goods' at its old place 3, so $findname
    // goes by the present title and ignores case.
    EXPECT_EQ(run(4), "2/1/0/1/3");
    EXPECT_FALSE(top().menuBar()->isMenuEnabled(3));
    EXPECT_EQ(titleAt(3), "Goods");
    // After the first removal $findname('Orders') finds nothing, so the second $remove answers 0
    // and takes no other menu.
    EXPECT_EQ(run(5), "1/*Edit/0");
    EXPECT_EQ(top().menuBar()->menuCount(), 2);
}

TEST_F(WindowMenuPaths, WhatNamesNoMenuInstallsNothing) {
    runMethod("Start", 1);
    // An unknown class, an unknown standard menu and a class that is a window each give an empty
    // name. $hasmenus answers 0, as a failed $add must not leave an empty bar behind.
    EXPECT_EQ(run(6), "///0");
    EXPECT_EQ(top().menuBar(), nullptr);
}

TEST_F(WindowMenuPaths, AClassMenuNamesItsClassAndLibrary) {
    runMethod("Start", 1);
    run(2);
    // The first menu is the standard *Edit, which comes from no class or library, so both names
    // are empty. Method 3 then brings Stock to the front.
    EXPECT_EQ(run(7), "/");
    run(3);
    EXPECT_EQ(run(7), "Stock/APP");
}

TEST_F(WindowMenuPaths, AFullBarRefusesANewMenuAndStillMovesItsOwn) {
    runMethod("Start", 1);
    paths::LiveMenuBar& bar = windows.of(top()).menuBar();
    const auto classNumber = [&](const char* name) {
        return library->findClass(name, {.includeOrdinary = true, .includeAll = true})->number;
    };
    // install answers the place where the menu ended up, or 0 if it was refused. This call also
    // creates the bar, so `shown` can be bound only after it.
    EXPECT_EQ(bar.install({library, classNumber("Orders")}, 0, true), 1);
    WindowMenuBar& shown = *top().menuBar();
    // Fills the bar directly through the field. The standard numbers count up so that the extra
    // menus differ from one another.
    for (int32_t standard = menu::kFirstStandard; shown.menuCount() < paths::LiveMenuBar::kMostMenus; ++standard) {
        MenuRef extra;
        extra.create(standard, "Extra");
        ASSERT_TRUE(shown.addMenu(extra));
    }
    EXPECT_EQ(bar.install({library, classNumber("Stock")}, 0, true), 0);
    EXPECT_EQ(shown.menuCount(), paths::LiveMenuBar::kMostMenus);
    // Orders is already on the bar, so moving it from place 1 to 5 needs no free room and works at
    // the limit.
    EXPECT_EQ(bar.install({library, classNumber("Orders")}, 5, true), 5);
    EXPECT_EQ(titleAt(5), "Orders");
}

TEST_F(WindowMenuPaths, AKeptMenuItemNamesItsMenuWhereverItMovesAndNothingOnceItGoes) {
    runMethod("Start", 1);
    run(2);
    // The item is identified by library and menu number, with no library for a standard menu, and
    // not by its place. So it follows *Edit from place 1 to 2 when method 3 puts Stock in front.
    paths::WindowMenuItem kept(&windows.of(top()), {nullptr, menu::kEdit});
    EXPECT_EQ(ask(kept, paths::property::kNumber), "1");
    run(3);
    EXPECT_EQ(ask(kept, paths::property::kNumber), "2");
    EXPECT_EQ(ask(kept, 400), "&Edit");
    // Removed through the field and not by notation: the item must look for its menu on the bar
    // when asked and not rely on a place it remembers.
    top().menuBar()->removeMenu(2);
    EXPECT_EQ(kept.place(), 0);
    EXPECT_EQ(ask(kept, 400), "");
}

TEST_F(WindowMenuPaths, AWindowShowsTheMenusThatItsClassListsAndTheirMethodsRun) {
    // Listed names Orders and the standard menu 103, which appears as Edit. Opening the window is
    // enough to put both on the bar and to run method 0 of Orders once.
    runMethod("Start", 8);
    ASSERT_NE(top().menuBar(), nullptr);
    EXPECT_EQ(top().menuBar()->menuCount(), 2);
    EXPECT_EQ(titleAt(1), "Orders");
    EXPECT_EQ(titleAt(2), "&Edit");
    EXPECT_EQ(variable("Start", "built"), "1");
}

TEST_F(WindowMenuPaths, AClassMenuListTakesNamesOnceAndIsWrittenToTheLibraryFile) {
    // From Orders, *Edit the list takes Stock once, refusing it the second time, and refuses the
    // unknown *Nothing. *Edit is renamed *File, and removing the first line, Orders, leaves *File,
    // Stock.
    EXPECT_EQ(run(9), "Orders/*Edit/1/0/0/1/1/*File");
    EXPECT_EQ(run(10), "///0/0");  // no list, a line beyond it, an unknown name and a name held by another line
    const test::Outcome dump =
        test::run({{test::installedPath("pardolib").string(), "dump", (folder / "app.lbs").string()}});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    // The standard menu *File is written by its number, 102. The two assignments that method 10
    // was refused have left the list as it was.
    EXPECT_NE(dump.output.find("    menus *102 | Stock\n"), std::string::npos) << dump.output;
}

}  // namespace
}  // namespace pardo
