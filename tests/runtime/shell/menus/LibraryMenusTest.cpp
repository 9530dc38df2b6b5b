/*
 * Checks how the menu classes of a library become menus, how their lines run methods, and how the
 * bar is put back. A small library is written from source text, opened by the application, and its
 * methods are posted to the shared method queue and run. The results are read from class
 * variables, menu records and the order of the bar. LibraryMenus is reached in two ways, as the
 * application's menus and, through a host, by the menu code that asks for class lines. Tests whose
 * methods use menu commands must register those commands before running the queue. The later tests
 * cover undo, the names of standard items and the list of recent classes.
 */
#include "runtime/shell/menus/LibraryMenus.h"
#include "runtime/shell/menus/MenuCommands.h"
#include "runtime/shell/menus/MenuItemNames.h"
#include "runtime/shell/menus/RecentClassNotices.h"

#include <gtest/gtest.h>

#include "EngineMethods.h"
#include "MethodEngine.h"
#include "ProgramServices.h"

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodCallEvent.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/methods/LibraryCommands.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/widgets/menus/MenuPainting.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/widgets/menus/Menus.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/ClassMethods.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

/// The menus read class menus from the library menus, as the program's menu host has them do.
class ClassMenus final : public MenuHost {
public:
    // Keeps a reference, so the library menus must outlive this host.
    explicit ClassMenus(LibraryMenus& menus) : m_menus(menus) {}
    bool classMenuLines(int32_t key, int32_t menuClass, std::vector<MenuClassLine>& lines) override {
        return m_menus.classMenuLines(key, menuClass, lines);
    }
    std::unique_ptr<Event> classMenuEvent(int32_t key, int32_t menuClass, int32_t line) override {
        return m_menus.classMenuEvent(key, menuClass, line);
    }
    uint16_t findMenuByName(int32_t key, std::string_view name) override { return m_menus.findMenuByName(key, name); }
    // The recent classes are the one source of this menu's lines.
    void fillLibraryMenu(MenuRef& menu) override { m_menus.recentClasses().fill(menu); }
    bool menuBarForced() const override {
        // Without an application there is no option to read, and the bar counts as not forced.
        return application() && application()->optionByte(AppDialogs::OptionByte::ForcedMenuBar);
    }

private:
    LibraryMenus& m_menus;
};

// In this source "class 5" starts a menu class and "class 2" a window class. A menu class's method
// line holds the method number, its option bits and its text. Method 0 gives the menu's title and
// runs as the menu is installed; the others are its lines. An empty text makes a separator, "\"
// comes before a shortcut letter and ">" before the menu that the line opens. Option 2048 is bit
// 11, which greys the line; 4 and 256 are bits 2 and 8, which disable it in certain open modes.
constexpr std::string_view kShop = R"(class 5 Startup
    variables
        Class variable greeting (Character 20) = ""
        Class variable ordered (Number) = 0
    method 0 0 Shop
        Parameter first (Character 20)
        Calculate greeting as con("started ",first)
    method 1 1 Orders\O
        Calculate ordered as ordered+1
    method 2 2
    method 3 2048 Reports>Listing
    method 4 0 Editing>*eDit
    method 5 0 Sheets>Sheet
class 5 Listing
    variables
        Class variable opened (Number) = 0
    method 0 0 Lists
        Calculate opened as opened+1
    method 1 1 Daily
class 5 Commands
    variables
        Class variable installed (Number) = 0
        Class variable enabled (Number) = 1
        Class variable checked (Number) = 0
        Class variable again (Number) = 0
    method 0 0
        Install menu Listing
        Test if menu installed {Listing}
        If flag true
            Calculate installed as 1
        End If
        Install menu Listing
        If flag true
            Calculate again as 1
        End If
        Disable menu line Listing/1
        Check menu line Listing/1
        Test if menu line enabled Listing/1
        If flag false
            Calculate enabled as 0
        End If
        Test if menu line checked Listing/1
        If flag true
            Calculate checked as 1
        End If
    method 1 1
        Remove menu Listing
class 5 Modes
    method 0 0 Modes
    method 1 4 Change
    method 2 0 Look
    method 3 256 Delete
class 5 Elsewhere
    method 0 0
        Install menu TOOLS.Extras
    method 1 0
        Remove standard menus
class 5 Choices
    variables
        Class variable picked (Number) = 0
    method 0 0 Choices
    method 1 1 First
        Calculate picked as 1
    method 2 2 Second
        Calculate picked as 2
class 5 Popups
    variables
        Class variable shown (Number) = 0
        Class variable names (List)
    method 0 0
        Calculate shown as 0
        Popup menu Choices (100,100)
        If flag true
            Calculate shown as 1
        End If
    method 1 0
        Popup menu from list names (100,100)
        If flag true
            Calculate shown as 1
        End If
    method 2 0
        Popup menu
    method 3 0
        Popup menu Sheet
class 2 Sheet
    method 0 0
class 5 Forcing
    method 0 0
        Force menu bar state
    method 1 0
        Begin reversible block
            Release menu bar state
        End reversible block
class 5 Standard
    variables
        Class variable installed (Number) = 0
        Class variable shown (Number) = 0
    method 0 0
        Install menu *Design
        If flag true
            Calculate installed as installed+1
        End If
        Test if menu installed {*design}
        If flag true
            Calculate shown as shown+1
        End If
    method 1 0
        Remove menu *DESIGN
        Test if menu installed {*Design}
        If flag false
            Calculate shown as 0
        End If
    method 2 0
        Install menu *160
class 5 Reversing
    variables
        Class variable inside (Number) = 0
    method 0 0
        Begin reversible block
            Install menu Listing
            Install menu *Design
            Check menu line *Edit/3
            Disable menu line *File/2
        End reversible block
        Test if menu installed {*Design}
        If flag true
            Calculate inside as 1
        End If
    method 1 0
        Begin reversible block
            Remove menu Listing
        End reversible block
class 5 Orders
    method 0 0 Orders
    method 1 0 Today
class 5 Stock
    method 0 0 Stock
    method 1 0 Count
class 5 Prices
    method 0 0 Prices
    method 1 0 Raise
class 5 Undoing
    method 0 0
    method 1 0
        Begin reversible block
            Install first menu {Orders}
        End reversible block
    method 2 0
        Begin reversible block
            Install second menu {Stock}
        End reversible block
    method 3 0
        Begin reversible block
            Install third menu {Prices}
        End reversible block
    method 4 0
        Begin reversible block
            Remove final menu
        End reversible block
    method 5 0
        Begin reversible block
            Remove all menus
        End reversible block
    method 6 0
        Begin reversible block
            Remove standard menus
        End reversible block
    method 7 0
        Begin reversible block
            Install first menu {Orders}
            Install second menu {Stock}
            Install third menu {Prices}
            Remove final menu
            Remove all menus
            Remove standard menus
            Quit method
        End reversible block
    method 8 0
        Begin reversible block
            Remove menu Listing
        End reversible block
    method 9 0
        Begin reversible block
            Remove menu Modes
        End reversible block
    method 10 0
        Begin reversible block
            Install first menu {Orders}
            Begin reversible block
                Remove all menus
                Remove standard menus
            End reversible block
        End reversible block
    method 11 0
        Begin reversible block
            Install second menu {Stock}
            Remove final menu
            Close library {SHOP}
        End reversible block
class 5 StandardLines
    variables
        Class variable copyEnabled (Number) = 0
    method 0 0
        Disable menu line *File/2
        Check menu line *edit/3
        Test if menu line enabled *Edit/3
        If flag true
            Calculate copyEnabled as 1
        End If
)";

/// A library whose start-up class is a menu, opened by the application with the method engine behind it.
class LibraryMenusTest : public testing::Test {
protected:
    // The members are already built here, so the folder exists and the services are in place
    // before the library opens. A constructor cannot use GoogleTest's ASSERT macros, hence EXPECT.
    LibraryMenusTest() {
        const std::string path = (folder / "SHOP.lbs").native();
        ::test::writeLibrary(path, kShop);
        EXPECT_EQ(app.openLibrary({.path = path}, &shop), 0);
    }
    // Names no library, because some tests have closed theirs. It runs before the members go,
    // while the menus can still take part in the closing. The queue is shared, so methods left in
    // it could run in a later test.
    ~LibraryMenusTest() override {
        app.closeLibrary(nullptr, true);
        methodQueue().clear();
    }

    // Needs `shop` to be open. An unknown name fails the test and gives 0, so the caller goes on
    // without reading an empty result.
    ClassNumber classNumber(std::string_view name) {
        const auto found = shop->file().findClass(name, {.includeOrdinary = true, .includeAll = true});
        EXPECT_TRUE(found) << name;
        return found ? found->number : 0;
    }

    // A variable that is not found reads as an empty text. In spite of the name, any class can be
    // asked through the second parameter.
    std::string startupText(std::string_view variable, std::string_view className = "Startup") {
        return test::classVariableText(shop->file(), classNumber(className), variable).value_or("");
    }

    // Looks the menu up by library key and class number without making one, so it gives null as
    // long as no menu was made from the class.
    MenuRecord* startupMenu() {
        MenuRef menu;
        if (!menu.findFor(menus.keyOf(*shop), classNumber("Startup"))) return nullptr;
        return menu.record();
    }

    // The order of these members matters: the application needs the folder, the hosts need the
    // application, and a scope needs the object that it installs. They are destroyed from the
    // bottom up, so a service is withdrawn before its object goes.
    kit::Desk desk;
    ::test::TempDir folder;
    Application app{folder.path()};
    RuntimeHosts hosts{app};
    EngineLink link;
    Service<MethodEngineLink>::Scope linked{link};
    ::test::MethodEngine engine;
    LibraryMenus menus;
    Service<ApplicationMenus>::Scope menusInstalled{menus};
    ClassMenus classMenus{menus};
    Service<MenuHost>::Scope hosting{classMenus};
    StandardMenuNames menuNames;
    // Belongs to the application. Tests that close the library and do not open it again set this
    // to null.
    OpenLibrary* shop = nullptr;
};

TEST_F(LibraryMenusTest, StartingInstallsTheStartupMenuAndRunsItsMethodWithTheParameters) {
    app.startLibrary(*shop, {.installMenu = true, .runStartup = true, .parameters = {Value::ofText("today")}});
    EXPECT_TRUE(menus.menuIsInstalled(shop, classNumber("Startup")));
    // The greeting is read after the queue has run: method 0 joins "started " and the parameter
    // "today".
    runMethodQueue(methodQueue());
    EXPECT_EQ(startupText("greeting"), "started today");

    const MenuRecord* menu = startupMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isInstalled());
    EXPECT_EQ(menu->title, "Shop");
    // Methods 1 to 5 give the five lines; method 0 gives the title and is not among them.
    ASSERT_EQ(menu->items.size(), 5u) << "the empty line is a separator";
    // Seven characters are "Orders" and the tab. What follows the tab is the shortcut's name,
    // which is not compared.
    EXPECT_EQ(menu->items[0].text.substr(0, 7), "Orders\t") << "the shortcut shows behind a tab";
    EXPECT_FALSE(menu->items[0].key == KeyCode{});
    EXPECT_TRUE(menu->items[1].separator);
    EXPECT_EQ(menu->items[2].text, "Reports");
    EXPECT_FALSE(menu->items[2].isEnabledAlone()) << "bit 11 greys the line";
    // A line keeps its submenu as a number in the menu table, with 0 for none, so the record has
    // to be fetched from there.
    const MenuRecord* cascade = menuTable().record(menu->items[2].submenu);
    ASSERT_TRUE(cascade);
    EXPECT_EQ(cascade->title, "Lists");
}

TEST_F(LibraryMenusTest, ALineCascadesToAStandardMenuByItsTitleButNeverToAClassOfAnotherKind) {
    app.startLibrary(*shop, {.installMenu = true, .runStartup = false, .parameters = {}});
    const MenuRecord* menu = startupMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 5u);
    EXPECT_EQ(menu->items[3].text, "Editing");
    // The class writes the title as "*eDit", while the menu that is found must be the program's
    // own Edit menu and not one made from a class.
    const MenuRecord* edit = menuTable().record(menu->items[3].submenu);
    ASSERT_TRUE(edit) << "\"*\" and the title, in any case, name the standard menu";
    EXPECT_EQ(edit->number, menu::kEdit);
    EXPECT_EQ(menu->items[4].text, "Sheets");
    EXPECT_EQ(menu->items[4].submenu, 0) << "a window class is no menu";
}

TEST_F(LibraryMenusTest, WithoutTheStartOptionsNothingOfTheStartupClassRuns) {
    app.startLibrary(*shop, LibraryStart::withOptions(false));
    EXPECT_FALSE(menus.menuIsInstalled(shop, classNumber("Startup")));
    EXPECT_FALSE(startupMenu());
    // Besides not running, the start-up method must not be left waiting in the queue either.
    EXPECT_TRUE(methodQueue().isEmpty());
}

TEST_F(LibraryMenusTest, AMenuLineRunsTheMethodOfItsLine) {
    app.startLibrary(*shop, {.installMenu = true, .runStartup = false, .parameters = {}});
    // The start-up method was switched off, so what runs below can come from nothing but the
    // chosen line.
    EXPECT_TRUE(methodQueue().isEmpty());
    const MenuRecord* menu = startupMenu();
    ASSERT_TRUE(menu);
    for (int chosen = 0; chosen < 2; ++chosen) {
        // Choosing a line and running its method are two steps: the event is run first, and the
        // queue is worked off after it. A new event is made in each round, and `ordered` goes from
        // 0 to 1 to 2.
        Event::run(itemEvent(*menu, menu->items[0]));
        runMethodQueue(methodQueue());
    }
    EXPECT_EQ(startupText("ordered"), "2");
}

TEST_F(LibraryMenusTest, ALineIsDisabledInTheOpenModesThatItsModeBitsName) {
    const int32_t key = menus.keyOf(*shop);
    // Gives the texts of the disabled lines, each with a space behind it, so one comparison checks
    // both which lines they are and their order.
    const auto disabledLines = [&] {
        std::vector<MenuClassLine> lines;
        EXPECT_TRUE(menus.classMenuLines(key, classNumber("Modes"), lines));
        std::string disabled;
        for (const MenuClassLine& line : lines)
            if (line.disabledForMode) disabled += line.text + " ";
        return disabled;
    };
    EXPECT_EQ(disabledLines(), "");
    // Option bit 2 stands for mask bit 0x02, option bit 8 for mask bit 0x80.
    app.setOpenMode(*shop, 0x02);
    EXPECT_EQ(disabledLines(), "Change ");
    // The mask is the option shifted down by one bit: Change has 4, which gives 0x02, and Delete
    // has 256, which gives 0x80. The mode 0x82 holds both.
    app.setOpenMode(*shop, 0x82);
    EXPECT_EQ(disabledLines(), "Change Delete ");
    // By the same step this mode would need option 128, which no line of the class has.
    app.setOpenMode(*shop, 0x40);
    EXPECT_EQ(disabledLines(), "");
}

TEST_F(LibraryMenusTest, ClosingTheLibraryTakesItsMenusAway) {
    app.startLibrary(*shop, {.installMenu = true, .runStartup = false, .parameters = {}});
    // The key and the class number are asked for now, because both are found through the open
    // library.
    const int32_t key = menus.keyOf(*shop);
    const ClassNumber startup = classNumber("Startup");
    app.closeLibrary(shop);
    EXPECT_FALSE(menus.menuIsInstalled(shop, startup));
    MenuRef menu;
    // It does not matter whether a record is still found, as long as it is no longer installed.
    EXPECT_FALSE(menu.findFor(key, startup) && menu.record()->isInstalled());
    std::vector<MenuClassLine> lines;
    EXPECT_FALSE(menus.classMenuLines(key, startup, lines)) << "a closed library's key names nothing";
}

TEST_F(LibraryMenusTest, ClosingTheLibraryTakesItsItemsOutOfTheOtherMenus) {
    constexpr int32_t kOtherMenu = 7000;
    MenuRef other;
    other.create(kOtherMenu, "Other");
    // Counted before anything is added, so the check at the end does not depend on a new menu
    // being empty.
    const int before = other.itemCount();
    constexpr int32_t kCallsShop = 900, kShowsShop = 901, kStays = 902;
    other.addItem(kCallsShop, "Daily");
    // This event holds a pointer to the library's file. If the item outlived the library, choosing
    // it would follow that pointer.
    other.setItemEvent(kCallsShop, std::make_unique<MethodCallEvent>(&shop->file(), classNumber("Listing"), 1));
    other.addItem(kShowsShop, "Lists");
    MenuRef listing;
    listing.openFor(menus.keyOf(*shop), classNumber("Listing"));
    // The second way in which an item can depend on the library: it opens a menu made from one of
    // its classes.
    other.setItemSubmenu(kShowsShop, listing);
    other.addItem(kStays, "Other");

    app.closeLibrary(shop);
    shop = nullptr;
    // Three items were added; the one with the event and the one with the submenu go, and the
    // third stays. The item count alone would not tell which, so the texts are checked as well.
    EXPECT_EQ(other.itemCount(), before + 1);
    EXPECT_EQ(other.getItemText(kStays), "Other");
    EXPECT_EQ(other.getItemText(kCallsShop), "");
}

TEST_F(LibraryMenusTest, InstalledMenusKeepTheirOrderAndCloseUpWhenOneGoes) {
    const ClassNumber startup = classNumber("Startup");
    const ClassNumber listing = classNumber("Listing");
    menus.installMenu(shop, startup, true);
    menus.installMenu(shop, listing, true);
    MenuRef first;
    MenuRef second;
    ASSERT_TRUE(first.findFor(menus.keyOf(*shop), startup));
    ASSERT_TRUE(second.findFor(menus.keyOf(*shop), listing));
    // The install key sets a menu's place in the bar, and a menu installed later gets a larger
    // one.
    EXPECT_LT(first.installKey(), second.installKey());
    menus.installMenu(shop, startup, false);
    EXPECT_FALSE(menus.menuIsInstalled(shop, startup));
    // A key of 0 means that the menu is not in the bar; the record itself is still there for
    // `first` to read.
    EXPECT_EQ(first.installKey(), 0);
    EXPECT_EQ(second.installKey(), 201) << "the later menu moves up";
}

TEST_F(LibraryMenusTest, AMenuClassTakesTheEditMenusPlaceUntilItsDefaultComesBack) {
    MenuRef edit;
    // The menu must exist and be installed before it can be replaced, as its place is what the
    // class menu takes over.
    edit.open(menu::kEdit, static_cast<int32_t>(standardMenuText(menu::kEdit)));
    edit.install(menu::kEdit);
    const ClassNumber listing = classNumber("Listing");
    // The number 69 selects the Edit menu here. The class menu takes over its install key and so
    // its place, while the standard menu's key drops to 0.
    EXPECT_TRUE(menus.replaceStandardMenu(69, shop, listing));
    EXPECT_EQ(edit.installKey(), 0);
    MenuRef replacement;
    ASSERT_TRUE(replacement.findFor(menus.keyOf(*shop), listing));
    EXPECT_EQ(replacement.installKey(), menu::kEdit);
    // No library and class 0 ask for the default again, which swaps the two install keys back.
    EXPECT_TRUE(menus.replaceStandardMenu(69, nullptr, 0));
    EXPECT_EQ(edit.installKey(), menu::kEdit);
    EXPECT_EQ(replacement.installKey(), 0);
    // A number that does not select a replaceable menu is refused, even with a valid class.
    EXPECT_FALSE(menus.replaceStandardMenu(70, shop, listing));
}

TEST_F(LibraryMenusTest, MethodsInstallMenusAndSetTheStateOfTheirLines) {
    // Must come before the methods run, as these commands are what the class Commands is made of.
    registerMenuCommands();
    postMethodInstance(shop->file(), classNumber("Commands"), 0);
    runMethodQueue(methodQueue());
    EXPECT_TRUE(menus.menuIsInstalled(shop, classNumber("Listing")));
    EXPECT_EQ(startupText("installed", "Commands"), "1");
    EXPECT_EQ(startupText("again", "Commands"), "0") << "installing an installed menu changes nothing";
    EXPECT_EQ(startupText("opened", "Listing"), "1") << "the menu's method 0 runs once, as it is installed";
    EXPECT_EQ(startupText("enabled", "Commands"), "0");
    EXPECT_EQ(startupText("checked", "Commands"), "1");

    postMethodInstance(shop->file(), classNumber("Commands"), 1);
    runMethodQueue(methodQueue());
    EXPECT_FALSE(menus.menuIsInstalled(shop, classNumber("Listing")));
}

TEST_F(LibraryMenusTest, AClassNameMayBeginWithAnotherOpenLibrarysName) {
    const std::string path = (folder / "TOOLS.lbs").native();
    ::test::writeLibrary(path, "class 5 Extras\n    method 0 0 Extras\n");
    OpenLibrary* tools = nullptr;
    // Both libraries are open from here on, which the method needs: it runs in the first and names
    // a class of the second.
    ASSERT_EQ(app.openLibrary({.path = path}, &tools), 0);
    const auto extras = tools->file().findClass("Extras", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(extras);

    registerMenuCommands();
    // Method 0 installs TOOLS.Extras; the part before the dot picks the library.
    postMethodInstance(shop->file(), classNumber("Elsewhere"), 0);
    runMethodQueue(methodQueue());
    // Asked of the library that owns the class, not of the one whose method installed it.
    EXPECT_TRUE(menus.menuIsInstalled(tools, extras->number));
    EXPECT_EQ(openLibraryNamed("tools"), &tools->file()) << "in capitals or not";
    EXPECT_FALSE(openLibraryNamed("NOSUCH"));
}

/// Presses and lets go of the left button at a point of the main image; a pop-up that opens next takes it.
void click(ScreenPoint point) {
    for (const auto kind : {RawInput::Kind::ButtonPress, RawInput::Kind::ButtonRelease})
        windowManager().feed({.kind = kind, .button = RawInput::Button::Left, .point = point});
}

/// Where line `line` (from 0) of a pop-up opened at `at` lies in the main image.
ScreenPoint popupLinePoint(MenuRef& menu, ScreenPoint at, size_t line) {
    const ScreenRect rect = layoutPopup(*menu.record()).lines[line];
    const ScreenPoint origin = windowManager().mainClientOrigin();
    // The layout counts from the pop-up's corner. For a pop-up at {100,100} and a line at left 0
    // and top 20, the point is {105,125} from the main client origin; the 5 keeps it off the
    // line's edge.
    return {origin.x + at.x + rect.left + 5, origin.y + at.y + rect.top + 5};
}

TEST_F(LibraryMenusTest, APopupMenuRunsTheChosenLineOfItsMenuClass) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    registerMenuCommands();
    const CursorShape before = currentCursorShape();
    // Opened just to measure where the second line will lie, and released before the method opens
    // the menu itself.
    MenuRef same;
    same.openFor(menus.keyOf(*shop), classNumber("Choices"));
    // The click is fed before the method runs, because the pop-up waits for input inside the run.
    // Lines count from 0, so 1 is the line of method 2, which sets `picked` to 2.
    click(popupLinePoint(same, {100, 100}, 1));
    same.release();
    postMethodInstance(shop->file(), classNumber("Popups"), 0);
    runMethodQueue(methodQueue());
    EXPECT_EQ(startupText("picked", "Choices"), "2");
    EXPECT_EQ(startupText("shown", "Popups"), "1");
    EXPECT_EQ(currentCursorShape(), before) << "the arrow was only for the pop-up";

    // A press outside leaves the menu without a choice.
    click({5, 400});
    postMethodInstance(shop->file(), classNumber("Popups"), 0);
    runMethodQueue(methodQueue());
    // `picked` still holds the 2 of the first choice. `shown` was set to 0 as the method began and
    // stays there, because the command gives a false flag.
    EXPECT_EQ(startupText("picked", "Choices"), "2");
    EXPECT_EQ(startupText("shown", "Popups"), "0");
}

TEST_F(LibraryMenusTest, APopupMenuOfAListMakesTheChosenLineCurrent) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    registerMenuCommands();
    // Sets up the scope of a method of the class, through which its variable `names` can be found
    // by name.
    const MethodScope scope(&shop->file(), classNumber("Popups"), 0);
    const auto names = itemNames().findItemByName(scope.itemScope(), "names", {});
    ASSERT_TRUE(names);
    ListRef list;
    // Bound to the variable itself and not to a list of its own, so the method sees these rows and
    // the test sees the row that it makes current.
    list.bindToItem(*names);
    list.define(ListKind::Text);
    MenuRef same;
    // A menu with the same three texts, just to find out where the third line of the pop-up will
    // lie.
    same.create(9300, {});
    for (const std::string_view text : {"north", "east", "south"}) {
        (void)list.insertRow(list.rowCount() + 1, text);
        same.addItem(list.rowCount(), text);
    }
    click(popupLinePoint(same, {100, 100}, 2));
    same.release();
    postMethodInstance(shop->file(), classNumber("Popups"), 1);
    runMethodQueue(methodQueue());
    EXPECT_EQ(list.currentRow(), 3);
    EXPECT_EQ(startupText("shown", "Popups"), "1");
}

TEST_F(LibraryMenusTest, APopupMenuNeedsAMenuClass) {
    registerMenuCommands();
    // Without a handler the error ends the run and is reported. A window class is no menu class.
    for (const auto& [method, error] : {std::pair{2, 8213}, std::pair{3, 8114}}) {
        // Cleared in each round, so the number checked below cannot be the one left by the round
        // before.
        setRuntimeError(0);
        postMethodInstance(shop->file(), classNumber("Popups"), method);
        EXPECT_ANY_THROW(runMethodQueue(methodQueue()));
        // The error broke the run off, and what it left in the queue must not run in the next
        // round.
        methodQueue().clear();
        // The table holds the numbers without the standard base, so method 2 is expected to end
        // with the base plus 8213.
        EXPECT_EQ(currentRuntimeError().number, kStandardErrorBase + error) << method;
    }
}

TEST_F(LibraryMenusTest, AForcedMenuBarIsModalUntilReleasedOrTheReversibleBlockEnds) {
    registerMenuCommands();
    app.installStandardMenus();
    postMethodInstance(shop->file(), classNumber("Forcing"), 0);
    // The host reads the option that this method sets, and the menu table shows it as a modal bar.
    runMethodQueue(methodQueue());
    EXPECT_TRUE(menuTable().modal);
    // Released inside a reversible block: forced again when the method ends.
    postMethodInstance(shop->file(), classNumber("Forcing"), 1);
    runMethodQueue(methodQueue());
    EXPECT_TRUE(app.optionByte(AppDialogs::OptionByte::ForcedMenuBar));
    EXPECT_TRUE(menuTable().modal);
    // Changing the option does not touch the menu table by itself; the bar has to be updated
    // before `modal` follows.
    EXPECT_TRUE(app.setOptionByte(AppDialogs::OptionByte::ForcedMenuBar, false));
    updateMenuBar(false);
    EXPECT_FALSE(menuTable().modal);
}

/// The numbers of the menus in the bar, front to back; a class menu shows as 0.
std::vector<int32_t> barNumbers() {
    std::vector<int32_t> numbers;
    // The bar is a chain of table numbers, in which 0 ends it, so an empty bar gives an empty
    // list.
    for (uint16_t at = menuTable().barHead(); at != 0; at = menuTable().record(at)->nextInBar) {
        const MenuRecord& menu = *menuTable().record(at);
        // A menu made from a class has its library's key here, while a standard menu has 0 and
        // shows its number.
        numbers.push_back(menu.ownerKey == 0 ? menu.number : 0);
    }
    return numbers;
}

void takeOut(int32_t number) {
    MenuRef menu;
    // Does nothing when the menu does not exist. Installing with 0 takes it out of the bar.
    if (menu.find(number)) menu.install(0);
}

TEST_F(LibraryMenusTest, WithNothingRecordedTheUsualEightStandardMenusComeIntoTheBar) {
    app.installStandardMenus();
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{102, 103, 104, 106, 107, 111, 115, 116}));
}

TEST_F(LibraryMenusTest, RemovingTheStandardMenusTakesTwoOfThemOutOfTheBar) {
    app.installStandardMenus();
    registerMenuCommands();
    postMethodInstance(shop->file(), classNumber("Elsewhere"), 1);
    runMethodQueue(methodQueue());
    // Of the eight, 104 and 107 go. The second run finds neither and must leave the other six
    // alone.
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{102, 103, 106, 111, 115, 116}));
    postMethodInstance(shop->file(), classNumber("Elsewhere"), 1);
    runMethodQueue(methodQueue());
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{102, 103, 106, 111, 115, 116})) << "once out, they stay out";
}

TEST_F(LibraryMenusTest, TheRecordedStandardMenusComeBackInTheirOrder) {
    app.installStandardMenus();
    // Takes two of the eight away, so the record differs from the usual set and cannot be mistaken
    // for it later.
    takeOut(104);
    takeOut(111);
    // A menu class in the Edit menu's place is recorded as the Edit menu.
    ASSERT_TRUE(menus.replaceStandardMenu(69, shop, classNumber("Listing")));
    app.recordStandardMenus();
    EXPECT_EQ(app.recordedStandardMenus(), (std::vector<int32_t>{102, 103, 106, 107, 115, 116}));

    // Brings the program's own Edit menu back, so that 103 can be taken out below like the others.
    ASSERT_TRUE(menus.replaceStandardMenu(69, nullptr, 0));
    // Empties the bar of standard menus. What comes into it afterwards is therefore read from the
    // record.
    for (const int32_t number : {102, 103, 106, 107, 115, 116}) takeOut(number);
    app.installStandardMenus();
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{102, 103, 106, 107, 115, 116}));
}

TEST_F(LibraryMenusTest, ARecordThatDoesNotBeginWithTheFirstMenusCountsAsNone) {
    // A list must begin with 102 to count at all, which is why "106,107" gives nothing. Reading
    // stops at the first part that is no number, so "102,x,104" gives 102 and drops the 104 behind
    // it.
    for (const std::string_view recorded : {"", "106,107", "junk", "102,x,104"}) {
        ASSERT_TRUE(app.settings().write(SettingsStore::kGeneralSection, "StandardMenus", recorded));
        const std::vector<int32_t> expected =
            recorded == "102,x,104" ? std::vector<int32_t>{102} : std::vector<int32_t>{};
        EXPECT_EQ(app.recordedStandardMenus(), expected) << recorded;
    }
}

TEST_F(LibraryMenusTest, MethodsInstallAndRemoveAStandardMenuByItsTitle) {
    app.installStandardMenus();
    registerMenuCommands();
    const auto run = [&](int method) {
        postMethodInstance(shop->file(), classNumber("Standard"), method);
        runMethodQueue(methodQueue());
    };
    run(0);
    // The Design menu is 105 and goes in between 104 and 106 instead of at the end.
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{102, 103, 104, 105, 106, 107, 111, 115, 116}));
    EXPECT_EQ(startupText("installed", "Standard"), "1");
    EXPECT_EQ(startupText("shown", "Standard"), "1");
    // In the second run the install command gives a false flag, so `installed` stays at 1, while
    // the test still finds the menu and `shown` rises to 2.
    run(0);
    EXPECT_EQ(startupText("installed", "Standard"), "1") << "installing a menu in the bar changes nothing";
    EXPECT_EQ(startupText("shown", "Standard"), "2");

    run(1);
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{102, 103, 104, 106, 107, 111, 115, 116}));
    // Set to 0 by the method when its own test no longer finds the menu, so this checks the
    // command's view as well as the bar.
    EXPECT_EQ(startupText("shown", "Standard"), "0");

    // A title's text number is no name.
    setRuntimeError(0);
    EXPECT_ANY_THROW(run(2));
    methodQueue().clear();
    EXPECT_EQ(currentRuntimeError().text, "There is no class *160");
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{102, 103, 104, 106, 107, 111, 115, 116}));
}

TEST_F(LibraryMenusTest, AReversibleBlockTakesBackTheMenusAndLineStatesThatItChanged) {
    app.installStandardMenus();
    registerMenuCommands();
    // Taken after the standard menus are in, as this is what the end of the method must lead back
    // to.
    const std::vector<int32_t> standard = barNumbers();
    MenuRef file;
    MenuRef edit;
    ASSERT_TRUE(file.find(102));
    ASSERT_TRUE(edit.find(103));
    // The states are noted and not assumed, because the undo has to bring back what was there,
    // whatever it was. Commands 20 and 2 belong to the second line of File and the third line of
    // Edit, which the method changes.
    const bool openEnabled = file.isItemEnabled(20);
    const bool cutChecked = edit.isItemChecked(2);

    postMethodInstance(shop->file(), classNumber("Reversing"), 0);
    runMethodQueue(methodQueue());
    // The method tests for the menu after the block has ended and still finds it: the changes are
    // taken back when the method ends, not at End reversible block.
    EXPECT_EQ(startupText("inside", "Reversing"), "1") << "the menu was there while the method ran";
    EXPECT_FALSE(menus.menuIsInstalled(shop, classNumber("Listing")));
    EXPECT_EQ(barNumbers(), standard);
    EXPECT_EQ(file.isItemEnabled(20), openEnabled);
    EXPECT_EQ(edit.isItemChecked(2), cutChecked);

    // Installed from outside the method, so that its block has something to remove.
    menus.installMenu(shop, classNumber("Listing"), true);
    postMethodInstance(shop->file(), classNumber("Reversing"), 1);
    runMethodQueue(methodQueue());
    EXPECT_TRUE(menus.menuIsInstalled(shop, classNumber("Listing"))) << "a removed menu comes back";
}

/// The bar as a person meets it: each menu's title and key, front to back, and its lines with a "+" for a check and a
/// "-" for a line that is disabled.
std::string barText() {
    std::string text;
    for (uint16_t at = menuTable().barHead(); at != 0; at = menuTable().record(at)->nextInBar) {
        const MenuRecord& menu = *menuTable().record(at);
        // The install key is part of the text, so a menu that comes back in another place is
        // noticed. A menu Lists with key 201 and its one line checked reads "Lists@201: Daily+".
        text += menu.title + "@" + std::to_string(menu.installKey) + ":";
        for (const MenuItem& item : menu.items) {
            // Separators carry no check or enabled state that a command here would change.
            if (item.separator) continue;
            text += " " + item.text + (item.checked ? "+" : "") + (item.isEnabledAlone() ? "" : "-");
        }
        text += "\n";
    }
    return text;
}

/// The methods of the class Undoing that change the bar inside a reversible block.
struct BarChange {
    int method;
    std::string_view does;
};
// The numbers are those of the methods in Undoing. Method 0 is empty and has nothing to take back;
// method 11 closes the library and has a test of its own.
constexpr BarChange kBarChanges[] = {
    {1, "Install first menu"},
    {2, "Install second menu"},
    {3, "Install third menu"},
    {4, "Remove final menu"},
    {5, "Remove all menus"},
    {6, "Remove standard menus"},
    {7, "all six, then Quit method inside the block"},
    {8, "Remove menu, of the first installed menu"},
    {9, "Remove menu, of the menu in the Edit menu's place"},
    {10, "a reversible block inside another"},
};

// The base class opens the library first, and the constructor then adds the commands that the
// class Undoing needs.
class ReversibleMenusTest : public LibraryMenusTest {
protected:
    ReversibleMenusTest() { registerMenuCommands(); }

    /// Standard menus, two installed menus and a menu class in the Edit menu's place, with line states that only
    /// the menus keep: a menu made anew from its class or its texts would lose them.
    void dressTheBar() {
        app.installStandardMenus();
        menus.installMenu(shop, classNumber("Listing"), true);
        menus.installMenu(shop, classNumber("Choices"), true);
        // Puts a class menu in a standard menu's place, so that removing it must be undone with
        // the Edit menu's install key and not with one of an ordinary class menu.
        ASSERT_TRUE(menus.replaceStandardMenu(69, shop, classNumber("Modes")));
        const int32_t key = menus.keyOf(*shop);
        MenuRef menu;
        // The same reference is pointed at one menu after another; the states set through it stay
        // with the menus.
        ASSERT_TRUE(menu.findFor(key, classNumber("Listing")));
        menu.checkItem(1, true);
        ASSERT_TRUE(menu.findFor(key, classNumber("Choices")));
        menu.enableItem(2, false);
        ASSERT_TRUE(menu.findFor(key, classNumber("Modes")));
        menu.checkItem(2, true);
        ASSERT_TRUE(menu.find(menu::kFirstStandard));
        menu.enableItem(menu.itemCommand(1), false);
        // These are the two menus that Remove standard menus takes away, so their checked lines
        // show whether the very same menus come back.
        for (const int32_t removable : {104, 107}) {
            ASSERT_TRUE(menu.find(removable));
            menu.checkItem(menu.itemCommand(1), true);
        }
    }

    /// The method has run to its end, or quit; it has not ended yet, so its undo records wait.
    std::unique_ptr<MethodInstance> runUntilTheEnd(int method) {
        auto instance = std::make_unique<MethodInstance>(&shop->file(), classNumber("Undoing"), method);
        (void)instance->execute();
        // Installing a menu can queue its method 0. Such methods are dropped here, as this test is
        // about the bar alone.
        methodQueue().clear();
        // The caller decides when the method ends: destroying the instance is what takes its
        // changes back.
        return instance;
    }
};

TEST_F(ReversibleMenusTest, AMenuCommandInAReversibleBlockChangesTheBarUntilItsMethodEnds) {
    // Done once for the whole loop, as each round must leave the bar just as it found it for the
    // next.
    dressTheBar();
    for (const auto& [method, does] : kBarChanges) {
        const std::string before = barText();
        std::unique_ptr<MethodInstance> instance = runUntilTheEnd(method);
        // The bar must differ while the instance lives. Without this, a command that did nothing
        // would pass the check after the reset.
        EXPECT_NE(barText(), before) << does << " changed nothing";

        // Ends the method and so runs its undo records, also for method 7, which quit inside its
        // block.
        instance.reset();
        EXPECT_EQ(barText(), before) << does;
    }
}

/// A window whose methods' undo records wait until it closes, as a running window's do: they may outlive the
/// library, whose closing takes the bar on without it first.
class HoldingWindow final : public WindowObject {
public:
    static constexpr int32_t kWindowId = 1;
    HoldingWindow() : WindowObject(kWindowId) {}
    // Takes the records over and answers true, so that they are not run as the method ends. They
    // are added behind those already held, oldest first.
    bool holdUndoLog(std::vector<std::function<void()>>& log) override {
        std::ranges::move(log, std::back_inserter(m_held));
        return true;
    }
    /// As the window closes, its methods' changes are taken back.
    void replayHeldUndo() {
        // Goes from the newest to the oldest, since a later change was made on top of the earlier
        // ones.
        for (auto undo = m_held.rbegin(); undo != m_held.rend(); ++undo) (*undo)();
        // Emptied afterwards, so a second call would take nothing back twice.
        m_held.clear();
    }

private:
    std::vector<std::function<void()>> m_held;
};

TEST_F(ReversibleMenusTest, NothingIsTakenBackOnceTheLibraryHasClosed) {
    const std::string path = (folder / "SHOP.lbs").native();
    for (const auto& [method, does] : kBarChanges) {
        // Needed in each round, because closing the library takes its menus and their line states
        // away.
        dressTheBar();
        const std::string before = barText();
        HoldingWindow window;
        auto instance = std::make_unique<MethodInstance>(&shop->file(), classNumber("Undoing"), method);
        // Ties the method to the window, which is then offered the undo records as the method
        // ends.
        instance->setOwnerWindow(window);
        methodQueue().postBack(std::move(instance));
        runMethodQueue(methodQueue());
        // The method has already ended here. A bar that is still changed shows that the window
        // kept the records.
        EXPECT_NE(barText(), before) << does << ": the window holds what takes it back";
        app.closeLibrary(shop);
        const std::string closed = barText();
        // The records now refer to a library that is gone. They must notice this and do nothing,
        // instead of putting back menus whose classes no longer exist.
        window.replayHeldUndo();
        EXPECT_EQ(barText(), closed) << does;
        // Opens the same file for the next round and fills `shop` anew, as the old pointer ended
        // with the closing.
        ASSERT_EQ(app.openLibrary({.path = path}, &shop), 0);
    }
}

TEST_F(ReversibleMenusTest, AMethodThatClosesItsOwnLibraryLeavesTheBarAsTheClosingMadeIt) {
    // Close library is not one of the menu commands and has to be registered separately.
    registerLibraryCommands();
    dressTheBar();
    // Method 11 installs a menu, removes the last one and then closes the library that it runs
    // from, so its undo records come due when their own library is gone.
    methodQueue().postBack(std::make_unique<MethodInstance>(&shop->file(), classNumber("Undoing"), 11));
    runMethodQueue(methodQueue());
    EXPECT_EQ(app.findByName("SHOP"), nullptr);
    const std::string closed = barText();
    // These are the titles of the three class menus that were in the bar; none may be left behind
    // or brought back.
    for (const std::string_view title : {"Lists", "Choices", "Modes"})
        EXPECT_EQ(closed.find(title), std::string::npos) << closed;
    // The method closed the library, so the pointer no longer leads to one.
    shop = nullptr;
}

TEST(MenuItemNames, StandardMenusAndTheirItemsAreFoundByNameCommandAndPlace) {
    // The name is "*" and the whole title in any case. Without the "*", or with a part of the
    // title or more than it, the answer is 0.
    EXPECT_EQ(menu_items::standardMenuNamed("*File"), 102);
    EXPECT_EQ(menu_items::standardMenuNamed("*eDiT"), 103);
    for (const std::string_view none : {"File", "*", "*Fil", "*Files"})
        EXPECT_EQ(menu_items::standardMenuNamed(none), 0) << none;

    struct Case {
        std::optional<MenuItemName> found;
        int32_t number;  ///< 0: none is found
        std::string_view text;
    };
    // Places count from 1 and include separators, so place 4 of File is one and names no item. A
    // place past the end, a menu that is not known here and an unused command give nothing either.
    const Case cases[] = {
        {menu_items::itemAt(102, 2), 11020, "&Open Library..."},
        {menu_items::itemAt(103, 3), 11002, "Cu&t"},
        {menu_items::itemAt(102, 4), 0, {}},  // a separator
        {menu_items::itemAt(102, 99), 0, {}},
        {menu_items::itemAt(101, 1), 0, {}},
        {menu_items::itemOfCommand(11003), 11003, "&Copy"},
        {menu_items::itemOfCommand(11000), 0, {}},
        {menu_items::itemOfCommand(19999), 0, {}},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(check.found.has_value(), check.number != 0) << check.number << " " << check.text;
        // Must come before the lines below, which read through the optional.
        if (!check.found || check.number == 0) continue;
        EXPECT_EQ(check.found->number, check.number);
        // Compares just the beginning, as long as the expected text: for "Cu&t" that is four
        // characters, and more may follow in the item.
        EXPECT_EQ(check.found->text.substr(0, check.text.size()), check.text);
    }
}

TEST_F(LibraryMenusTest, AMenuItemIsNamedByItsCommandItsPlaceOrItsClassMenuLine) {
    // With no library and menu 0, the last number is taken as a command.
    EXPECT_EQ(menuItemForCommand(menus, nullptr, 0, 11003)->number, 11003);
    // With a standard menu's number, the last number is a place in it: the third of Edit is 11002.
    EXPECT_EQ(menuItemForCommand(menus, nullptr, 103, 3)->number, 11002);
    // With a library, the numbers are a menu class and one of its lines, and the result carries
    // the line's number instead of a command.
    const auto line = menuItemForCommand(menus, shop, classNumber("Listing"), 1);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, "Daily");
    EXPECT_EQ(line->number, 1);
    // Listing has a single line, so a second one is not found.
    EXPECT_FALSE(menuItemForCommand(menus, shop, classNumber("Listing"), 2));
}

TEST_F(LibraryMenusTest, MethodsNameTheLinesOfStandardMenusByTheirPlace) {
    registerMenuCommands();
    app.installStandardMenus();
    postMethodInstance(shop->file(), classNumber("StandardLines"), 0);
    runMethodQueue(methodQueue());
    MenuRef file;
    MenuRef edit;
    ASSERT_TRUE(file.find(102));
    ASSERT_TRUE(edit.find(103));
    // Menu records number these commands without the 11000: item 11020 is 20 here, and 11002 is 2.
    EXPECT_FALSE(file.isItemEnabled(20)) << "the second line of File opens a library";
    EXPECT_TRUE(edit.isItemChecked(2)) << "the third line of Edit cuts";
    // Whether the line is enabled is not fixed here, so the command's answer is compared with the
    // state in the menu itself.
    EXPECT_EQ(startupText("copyEnabled", "StandardLines"), edit.isItemEnabled(2) ? "1" : "0");
}

/// The numbers of the recent classes' entries, most recent first, with their classes.
std::vector<std::pair<int32_t, ClassNumber>> recentOf(const LibraryMenus& menus) {
    std::vector<std::pair<int32_t, ClassNumber>> shown;
    // The cast is there because recentClasses() is not const; the entries are just read.
    for (const RecentClasses::Entry& entry : const_cast<LibraryMenus&>(menus).recentClasses().entries())
        shown.emplace_back(entry.number, entry.classNumber);
    return shown;
}

TEST_F(LibraryMenusTest, RecentClassesKeepTwelveMostRecentFirstAndTheirNumbers) {
    using Change = RecentClasses::Change;
    // Thirteen classes for twelve places: class 13 pushes out class 1, the oldest, and takes over
    // its number 1. The others keep theirs, so the list runs from {1, 13} down to {2, 2}.
    for (ClassNumber number = 1; number <= 13; ++number) menus.installMenuClass(1, shop, number);
    auto recent = recentOf(menus);
    ASSERT_EQ(recent.size(), 12u);
    EXPECT_EQ(recent.front(), (std::pair<int32_t, ClassNumber>{1, 13})) << "the newest takes the number of the oldest";
    EXPECT_EQ(recent.back(), (std::pair<int32_t, ClassNumber>{2, 2}));

    menus.installMenuClass(1, shop, 13);
    EXPECT_EQ(recentOf(menus), recent) << "the most recent again changes nothing";
    // Class 5 is already listed and moves to the front with its number, so nothing is pushed out
    // and the size stays at 12.
    menus.installMenuClass(1, shop, 5);
    EXPECT_EQ(recentOf(menus).front(), (std::pair<int32_t, ClassNumber>{5, 5})) << "an older one keeps its number";
    EXPECT_EQ(recentOf(menus).size(), 12u);

    // The first argument is a Change given as a number. This one takes the entry of class 5 out
    // and leaves 11.
    menus.installMenuClass(static_cast<int>(Change::ClassGone), shop, 5);
    EXPECT_EQ(recentOf(menus).size(), 11u);
    menus.installMenuClass(1, shop, 0x0FF00001);
    EXPECT_EQ(recentOf(menus).size(), 11u) << "a temporary class is never listed";
    // Clearing needs neither a library nor a class.
    menus.installMenuClass(static_cast<int>(Change::Clear), nullptr, 0);
    EXPECT_TRUE(recentOf(menus).empty());
}

TEST_F(LibraryMenusTest, InstalledMenusAreListedInMenu110UntilTheirLibraryCloses) {
    const ClassNumber listing = classNumber("Listing");
    menus.installMenu(shop, listing, true);
    MenuRef recent;
    // Installing the class menu is enough for this menu to exist; the test does not create it.
    ASSERT_TRUE(recent.find(menu::kLibraries));
    ASSERT_EQ(recent.itemCount(), 1);
    // An entry's command is the first command plus the entry's number, and the first entry has
    // number 1.
    EXPECT_EQ(recent.itemCommand(1), RecentClasses::kFirstCommand + 1);
    EXPECT_EQ(recent.getItemText(recent.itemCommand(1)), std::string(resourceText(TextId{1515})) + " Listing");
    // No entry has number 2 yet, so the command finds nothing to run.
    EXPECT_EQ(menus.runRecentClassCommand(RecentClasses::kFirstCommand + 2, false), RecentClasses::kNoEntry);

    app.closeLibrary(shop);
    shop = nullptr;
    EXPECT_TRUE(recentOf(menus).empty());
    EXPECT_EQ(recent.itemCount(), 0);
}

TEST_F(LibraryMenusTest, RenamingOrDeletingAClassChangesItsRecentEntry) {
    // Kept alive for the whole test, as it is what tells the recent classes about a rename or a
    // deletion.
    const RecentClassNotices notices{menus.recentClasses()};
    const ClassNumber listing = classNumber("Listing");
    menus.installMenu(shop, listing, true);
    MenuRef recent;
    ASSERT_TRUE(recent.find(menu::kLibraries));
    // Noted before the renaming, after which the same command must show the new name: the entry is
    // changed and not replaced.
    const int32_t command = recent.itemCommand(1);

    ClassRef ref{&shop->file(), listing};
    ASSERT_EQ(doClassOperation(ref, class_operation::kRename, "Catalogue"), 0);
    EXPECT_EQ(recent.getItemText(command), std::string(resourceText(TextId{1515})) + " Catalogue");

    // Takes the menu out of the bar first. The entry in the recent list outlasts this, and it is
    // the deletion below that must remove it.
    menus.installMenu(shop, listing, false);
    ASSERT_EQ(doClassOperation(ref, class_operation::kDelete), 0);
    EXPECT_TRUE(recentOf(menus).empty());
    EXPECT_EQ(recent.itemCount(), 0);
}

}  // namespace
}  // namespace pardo
