/*
 * Checks the menu table, the bar, item texts, shortcuts, the Edit menu and the clipboard queries
 * without real input. Tests build menus through MenuRef handles, pass an AppEvent to
 * handleMenuAppEvent and read the resulting command event from an EventSlot. The fixture registers
 * a host whose public fields stand for the runtime's state, so a test sets a field and then
 * updates the bar, refreshes a menu or asks a question to see the effect. The menu table is
 * reached through a global function, so the fixture empties it before and after its tests.
 */
#include <gtest/gtest.h>

#include <functional>

#include <vector>

#include "platform/desktop/Clipboard.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/widgets/menus/ClipboardTests.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "runtime/widgets/menus/MenuEvents.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/Menus.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// A runtime whose record state, modes and class menus the test sets.
class TestMenuHost : public MenuHost {
public:
    // Greys the one command whose number equals `greyed`; the default 0 leaves commands with other
    // numbers available.
    CommandItemState commandState(int32_t command) override { return {.greyed = greyed == command, .checked = false}; }
    MenuBarModes barModes() const override { return modes; }
    bool hasCurrentRecord() const override { return record; }
    bool outputLoopRunning() const override { return outputLoop; }
    // Answers for a single owner key and ignores the class number. For another key it returns
    // false and leaves `out` untouched.
    bool classMenuLines(int32_t key, int32_t, std::vector<MenuClassLine>& out) override {
        if (key != kLibrary) return false;
        out = lines;
        return true;
    }

    // Lets a test change a menu at the very moment the menus are made ready; an unset callback
    // does nothing.
    void menuOpening() override {
        if (onOpening) onOpening();
    }
    bool externalsDeclareMenus() const override { return !externals.empty(); }
    std::vector<ExternalMenu> externalMenus(int position) override {
        // Recorded before answering, so a test can check both how often the menus were asked for
        // and at which place in the bar.
        externalPositions.push_back(position);
        return externals;
    }

    static constexpr int32_t kLibrary = 7;
    std::vector<ExternalMenu> externals;
    std::vector<int> externalPositions;
    int32_t greyed = 0;
    MenuBarModes modes;
    bool record = false;
    bool outputLoop = false;
    std::vector<MenuClassLine> lines;
    std::function<void()> onOpening;
};

class Menus : public ::testing::Test {
protected:
    void SetUp() override { freeAllMenus(); }
    void TearDown() override { freeAllMenus(); }

    // Follows the bar's linked list from its head through nextInBar, where index 0 ends the chain,
    // and returns the menu numbers in bar order. A menu made from an external's declaration
    // appears as number 0.
    static std::vector<int32_t> barNumbers() {
        std::vector<int32_t> numbers;
        MenuTable& table = menuTable();
        for (uint16_t at = table.barHead(); at != 0; at = table.record(at)->nextInBar)
            numbers.push_back(table.record(at)->number);
        return numbers;
    }
    // Opens a standard menu and puts it in the bar. `key` decides its place there and need not
    // equal `number`. The returned handle may be dropped, because a menu in the bar stays in the
    // table without it.
    static MenuRef installed(int32_t number, int32_t key) {
        MenuRef menu;
        menu.open(number, static_cast<int32_t>(standardMenuText(number)));
        menu.install(key);
        return menu;
    }
    // Gives -1 when there is no event, so a failed lookup shows as a mismatch instead of
    // dereferencing null.
    static int32_t commandOf(const std::unique_ptr<Event>& event) { return event ? event->tellCommand() : -1; }

    TestMenuHost host;
    // Declared after `host`, so it is destroyed first and the service never refers to a destroyed
    // host. TearDown runs earlier still, while the host is registered.
    Service<MenuHost>::Scope hostScope{host};
};

TEST_F(Menus, TheBarIsOrderedByInstallKeyWithWindowListAndHelpLast) {
    const MenuRef help = installed(116, 1);
    const MenuRef windows = installed(115, 2);
    const MenuRef a = installed(105, 300);
    const MenuRef b = installed(104, 104);
    const MenuRef c = installed(106, 200);
    // Keys 104, 200 and 300 order the menus 104, 106, 105. Menus 115 and 116 asked for the low
    // keys 2 and 1, but each gets its own fixed key instead and so stands at the end.
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{104, 106, 105, 115, 116}));
    EXPECT_EQ(help.installKey(), MenuTable::kHelpKey);
    EXPECT_EQ(windows.installKey(), MenuTable::kWindowListKey);

    // Key 0 takes the menu out of the bar. The temporary handle refers to the same menu, so
    // changing through it works although `b` is const.
    MenuRef(b).install(0);
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{106, 105, 115, 116}));
}

TEST_F(Menus, StandardMenusAreBuiltFromTheirTexts) {
    MenuRef file;
    file.open(102, 0);
    EXPECT_EQ(file.getItemText(0), resourceText(TextId{100}));
    const MenuRecord& menu = *file.record();
    EXPECT_EQ(menu.mnemonic, 'F');
    std::vector<int32_t> commands;
    // A separator is written as 0, so the list checks the grouping of the items as well as their
    // commands.
    for (const MenuItem& item : menu.items) commands.push_back(item.separator ? 0 : item.command);
    EXPECT_EQ(commands, (std::vector<int32_t>{23, 20, 22, 0, 30, 71, 0, 64, 114, 112, 0, 9}));
    // The shortcut shows after a tab, and the cascade is the standard menu of its number.
    EXPECT_NE(file.getItemText(23).find('\t'), std::string::npos);
    EXPECT_EQ(menuTable().record(file.getItemSubmenu(114))->number, 114);
    EXPECT_EQ(menuTable().record(file.getItemSubmenu(114))->cascadeCount, 1);
}

// Command 1200 brings the stored classes in line with their definitions, 1250 opens the check window and 1400 the
// window of the data file's classes.
TEST_F(Menus, TheDataMenusLinesNameWhatTheirCommandsDo) {
    MenuRef data;
    data.open(106, 0);
    // The texts are compared with their ampersand, which stands before the mnemonic letter: R, h
    // and M, so these three lines do not compete for a key.
    EXPECT_EQ(data.getItemText(1200), "&Reorganise...");
    EXPECT_EQ(data.getItemText(1250), "C&heck...");
    EXPECT_EQ(data.getItemText(1400), "&Maintenance...");
}

TEST_F(Menus, ItemTextsGiveCommandsCascadesShortcutsAndSeparators) {
    struct Case {
        std::string_view text;
        std::string shown;
        int32_t command;
        int32_t cascade;
        bool separator;
        bool shortcut;
    };
    // The number at the end is the command. "*114" makes 114 both the command and the cascade
    // menu, "<B" and "<U" leave the shown text, and "\N" becomes Ctrl+N. A leading dash or a
    // missing number makes the line a separator.
    const Case cases[] = {
        {"&Open 20", "&Open", 20, 0, false, false},
        {"<BBold<U 7", "Bold", 7, 0, false, false},
        {"More *114", "More", 114, 114, false, false},
        {"&New\\N 23", "", 23, 0, false, true},
        {"- 5", "", 0, 0, true, false},
        {"No number", "", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        const ParsedItemText parsed = parseItemText(c.text);
        EXPECT_EQ(parsed.separator, c.separator) << c.text;
        // For a separator just the flag is compared, so the other columns of those rows have no
        // effect.
        if (c.separator) continue;
        EXPECT_EQ(parsed.command, c.command) << c.text;
        EXPECT_EQ(parsed.cascade, c.cascade) << c.text;
        EXPECT_EQ(parsed.key.bits() != 0, c.shortcut) << c.text;
        // The row with a shortcut leaves `shown` empty and its text is not compared; its key is
        // checked after the loop.
        if (!c.shortcut) {
            EXPECT_EQ(parsed.text, c.shown) << c.text;
        }
    }
    EXPECT_EQ(parseItemText("&New\\N 23").key, makeCharKeyCode('N', {.control = true}));
}

TEST_F(Menus, RemovingAnItemRenumbersTheItemsAfterIt) {
    MenuRef menu;
    menu.create(6000, "&Things");
    for (const int32_t command : {1, 2, 3}) menu.addItem(command, "item " + std::to_string(command));
    const uint16_t index = menu.index();
    // An identifier is the menu's table index times 256 plus the item's position, counted from 1.
    // With index 2, command 3 has 515 until item 2 is removed and 514 afterwards, so an identifier
    // must not be kept across a change of the items.
    EXPECT_EQ(menu.record()->findCommand(3)->identifier(), index * 256 + 3);
    menu.removeItem(2);
    EXPECT_EQ(menu.record()->findCommand(3)->identifier(), index * 256 + 2);
    EXPECT_EQ(itemOfIdentifier(static_cast<uint16_t>(index * 256 + 2))->command, 3);
    // Position 1 is the front: command 9 takes it, command 1 moves to 2 and command 3 to 3.
    menu.insertItem(1, 9, "first");
    EXPECT_EQ(menu.record()->findCommand(9)->position, 1);
    EXPECT_EQ(menu.record()->findCommand(3)->position, 3);
}

TEST_F(Menus, ACascadeThatWouldMakeACycleIsReplaced) {
    MenuRef outer, inner;
    // Both menus carry number 6000 and are still separate entries, so a cycle has to be recognised
    // by the menu itself and not by its number.
    outer.create(6000, "Outer");
    inner.create(6000, "Inner");
    outer.addItem(1, "to inner");
    inner.addItem(2, "to outer");
    outer.setItemSubmenu(1, inner);
    inner.setItemSubmenu(2, outer);
    const MenuRecord* standIn = menuTable().record(inner.getItemSubmenu(2));
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->number, menu::kCycleStandIn);
    EXPECT_EQ(standIn->title, resourceText(TextId{260}));
    EXPECT_EQ(menuTable().record(outer.getItemSubmenu(1))->number, 6000);
}

TEST_F(Menus, AClassMenuKeepsTheStatesOfItsFirstItemsOverARefresh) {
    // The first line becomes the title, so five lines give four items. The empty line counts as
    // item 3, which makes Print item 4.
    host.lines = {{.text = "&Orders"}, {.text = "New"}, {.text = "Edit", .needsRecord = true}, {}, {.text = "Print"}};
    MenuRef menu;
    menu.openFor(TestMenuHost::kLibrary, 40);
    EXPECT_EQ(menu.getItemText(0), "&Orders");
    ASSERT_EQ(menu.itemCount(), 4);  // the empty line is a separator
    menu.checkItem(1, true);
    menu.enableItem(4, false);
    // The class's lines are read again here, yet the check on item 1 and the disabling of item 4,
    // both set by hand, must survive.
    menu.refresh();
    EXPECT_TRUE(menu.isItemChecked(1));
    EXPECT_FALSE(menu.isItemEnabled(4));
    EXPECT_FALSE(menu.isItemEnabled(2));  // needs a record
    // No refresh follows this change, so whether an item that needs a record is enabled is worked
    // out when asked, not stored.
    host.record = true;
    EXPECT_TRUE(menu.isItemEnabled(2));

    MenuRef again;
    // Looking up the same owner key and class reaches the existing menu instead of building a
    // second one.
    EXPECT_TRUE(again.findFor(TestMenuHost::kLibrary, 40));
    EXPECT_TRUE(again.sameMenu(menu));
}

TEST_F(Menus, ShortcutsChooseEnabledItemsOfUsableMenus) {
    const MenuRef file = installed(102, 102);
    const MenuRef edit = installed(103, 103);
    const KeyCode open = makeCharKeyCode('O', {.control = true});
    const KeyCode copy = makeCharKeyCode('C', {.control = true});
    updateMenuBar(false);
    EXPECT_EQ(commandOf(findAcceleratorEvent(open)), 20);
    EXPECT_EQ(commandOf(findAcceleratorEvent(copy)), 3);

    MenuRef(file).enableItem(20, false);
    EXPECT_EQ(findAcceleratorEvent(open), nullptr);
    // Open is enabled again below, yet its shortcut finds nothing: the File menu is not usable in
    // this mode, and a shortcut needs both a usable menu and an enabled item.
    host.modes.singleMenu = true;  // only the Edit menu stays
    MenuRef(file).enableItem(20, true);
    updateMenuBar(false);
    EXPECT_EQ(findAcceleratorEvent(open), nullptr);
    EXPECT_EQ(commandOf(findAcceleratorEvent(copy)), 3);
}

TEST_F(Menus, AShortcutFindsTheItemsThatTheMenusEnableAsTheyAreMadeReady) {
    kit::Desk desk;
    const MenuRef file = installed(102, 102);
    constexpr int32_t kOpenCommand = 20;
    updateMenuBar(false);
    MenuRef(file).enableItem(kOpenCommand, false);
    // Open is disabled when the key arrives and is enabled just as the menus are made ready. The
    // key finds command 20 only because that step comes before the search for the shortcut.
    host.onOpening = [&] { MenuRef(file).enableItem(kOpenCommand, true); };
    AppEvent event(AppEventCode::Key, nullptr, {}, makeCharKeyCode('O', {.control = true}));
    EventSlot slot;
    handleMenuAppEvent(event, slot);
    ASSERT_NE(slot.get(), nullptr);
    EXPECT_EQ(slot.get()->tellCommand(), kOpenCommand);
    // The callback refers to locals of this test, while the host lives on through TearDown, so it
    // is dropped before they go.
    host.onOpening = nullptr;
}

TEST_F(Menus, MenuCommandsGiveTheirItemsEvents) {
    const MenuRef file = installed(102, 102);
    const uint16_t exit = file.record()->findCommand(9)->identifier();
    struct Case {
        uint32_t identifier;
        int32_t command;
    };
    // The first identifier belongs to a real item. 0xFFFF gives command 9 without naming one, and
    // 0xFF05 gives 9105, which is 9100 plus its low byte 5.
    const Case cases[] = {{exit, 9}, {0xFFFF, 9}, {0xFF05, 9105}};
    for (const auto& [identifier, command] : cases) {
        AppEvent event(AppEventCode::MenuCommand, nullptr, {}, {}, identifier);
        EventSlot slot;
        handleMenuAppEvent(event, slot);
        ASSERT_NE(slot.get(), nullptr) << identifier;
        EXPECT_EQ(slot.get()->tellCommand(), command) << identifier;
    }
}

TEST_F(Menus, CloseIsGreyedWhileTypingIsHeldOrAnOutputLoopRuns) {
    kit::Desk desk;
    MenuRef file;
    // This menu is never installed, so the greying must reach menus outside the bar too.
    file.create(6000, "File");
    file.addItem(10, "Close");
    struct Case {
        AppEventCode code;
        bool typingHeld;
        bool outputLoop;
        bool closable;
    };
    // Close is available only when neither condition holds. The last row reports a menu state
    // change while typing is held, so that event has to look at the hold as well as at the output
    // loop.
    const Case cases[] = {
        {AppEventCode::TypingHeld, true, false, false},       {AppEventCode::TypingHeld, false, false, true},
        {AppEventCode::MenuStateChanged, false, true, false}, {AppEventCode::MenuStateChanged, false, false, true},
        {AppEventCode::MenuStateChanged, true, false, false},
    };
    for (const auto& [code, typingHeld, outputLoop, closable] : cases) {
        messagePump().holdTypeAhead(typingHeld);
        host.outputLoop = outputLoop;
        AppEvent event(code, nullptr, {}, {}, 0);
        EventSlot slot;
        handleMenuAppEvent(event, slot);
        EXPECT_EQ(file.isItemEnabled(10), closable) << static_cast<int>(code) << typingHeld << outputLoop;
    }
    // The pump is reached through a global function, so a hold left on could carry over into later
    // tests.
    messagePump().holdTypeAhead(false);
}

/// Remembers the last cursor shape asked for.
class CursorDesktop : public Desktop {
public:
    void showCursor(CursorShape shape) override { shown = shape; }
    CursorShape shown = CursorShape::None;
};

TEST_F(Menus, CursorResetShowsTheArrow) {
    CursorDesktop cursors;
    Service<Desktop>::Scope scope(cursors);
    AppEvent event(AppEventCode::CursorReset, nullptr, {}, {}, 0);
    EventSlot slot;
    handleMenuAppEvent(event, slot);
    EXPECT_EQ(cursors.shown, CursorShape::Arrow);
    // The event is dealt with completely in the handler, and no command is left for the caller to
    // run.
    EXPECT_TRUE(slot.isEmpty());
}

TEST_F(Menus, ExternalsMenusAreMadeAgainBeforeTheHelpMenu) {
    const MenuRef file = installed(102, 102);
    const MenuRef help = installed(116, 116);
    host.externals = {{.title = "&Tools", .items = {{.number = 3, .text = "Count"}}}};
    updateMenuBar(false);
    // The second update must replace the externals' menu, not add another: the bar shows a single
    // 0 between File and Help.
    updateMenuBar(false);
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{102, 0, 116}));
    // Places count from 0, so 1 is the place right after File. Had the menu from the first update
    // been counted, the second request would have given 2.
    EXPECT_EQ(host.externalPositions, (std::vector<int>{1, 1}));
    const MenuRecord& tools = *menuTable().record(menuTable().record(menuTable().barHead())->nextInBar);
    EXPECT_EQ(tools.mnemonic, 'T');
    AppEvent event(AppEventCode::MenuCommand, nullptr, {}, {}, tools.items.at(0).identifier());
    EventSlot slot;
    handleMenuAppEvent(event, slot);
    ASSERT_NE(slot.get(), nullptr);
    // 9103 is 9100 plus the declared item number 3. The item stands first in its menu, so its
    // position plays no part in the command.
    EXPECT_EQ(slot.get()->tellCommand(), 9103);

    host.externals.clear();
    updateMenuBar(false);
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{102, 116}));
}

TEST_F(Menus, StandardMenusSwitchInAndOutOfTheBar) {
    MenuRef holder;
    holder.create(6000, "Holder");
    holder.addItem(40, "Library menu");
    holder.record()->standard = true;
    // The character '(' has code 40, the command of the holder's item, and it stands for menu 104.
    // Each call switches that menu's place in the bar and the item's check mark together.
    toggleStandardMenu('(');
    EXPECT_EQ(barNumbers(), (std::vector<int32_t>{104}));
    EXPECT_TRUE(holder.isItemChecked(40));
    toggleStandardMenu('(');
    EXPECT_TRUE(barNumbers().empty());
    EXPECT_FALSE(holder.isItemChecked(40));
    // The host is asked about the menu's number 104, not the item's command 40, and a greyed menu
    // is not put in the bar.
    host.greyed = 104;
    toggleStandardMenu('(');
    EXPECT_TRUE(barNumbers().empty());
}

TEST_F(Menus, MnemonicsOfTheBar) {
    const MenuRef file = installed(102, 102);
    const MenuRef help = installed(116, 116);
    // A small h finds the Help menu, so case does not matter for a bar mnemonic.
    EXPECT_EQ(menuTable().record(barMenuOfMnemonic(makeCharKeyCode('h')))->number, 116);
    EXPECT_TRUE(barMnemonicMatches(makeCharKeyCode('F')));
    // The space key counts as a match although it is no menu's letter.
    EXPECT_TRUE(barMnemonicMatches(makeCharKeyCode(' ')));
    EXPECT_FALSE(barMnemonicMatches(makeCharKeyCode('Q')));
}

TEST_F(Menus, ReleasingTheLastReferenceFreesAMenuUnlessItIsInUse) {
    uint16_t index = 0;
    {
        MenuRef menu;
        menu.create(6000, "Gone");
        index = menu.index();
    }
    // The handle was the sole reference, so the end of the block freed the entry and its index now
    // gives null.
    EXPECT_EQ(menuTable().record(index), nullptr);
    {
        MenuRef menu = installed(102, 102);
        index = menu.index();
    }
    // The bar still uses this menu, so it outlives its last handle.
    EXPECT_NE(menuTable().record(index), nullptr);
}

TEST_F(Menus, TheEditMenuFollowsTheEditState) {
    const MenuRef edit = installed(103, 103);
    EditMenuState state;
    state.setAll(true);
    state.setEnabled(2, false);
    updateEditMenu(state);
    EXPECT_TRUE(edit.isItemEnabled(3));
    EXPECT_FALSE(edit.isItemEnabled(2));
    // With objectItems off, the undo item is absent from the menu, not just disabled.
    EXPECT_FALSE(edit.record()->findCommand(9012));

    state.objectItems = state.objectSubmenu = true;
    state.undoText = "Undo typing";
    state.objectTexts = {"Edit object", "", "", ""};
    updateEditMenu(state);
    EXPECT_EQ(edit.getItemText(9012), "Undo typing");
    const MenuRecord* submenu = menuTable().record(edit.getItemSubmenu(9014));
    ASSERT_NE(submenu, nullptr);
    // Of the four object texts only the first is filled, and empty ones make no item. The second
    // item is a fixed one with its text from the resources.
    ASSERT_EQ(submenu->items.size(), 2u);
    EXPECT_EQ(submenu->items[1].text, resourceText(TextId{29070}));

    state.objectItems = state.objectSubmenu = false;
    state.setAll(false);
    updateEditMenu(state);
    EXPECT_FALSE(edit.record()->findCommand(9014));
    EXPECT_FALSE(edit.isItemEnabled(3));
    // The undo text does not survive this sequence, so a caller that turns the object items on
    // again must set it anew.
    EXPECT_TRUE(state.undoText.empty());
}

TEST(MenuClipboard, TellsWhatCanBePasted) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    platform::desktop::Clipboard::set({{"text/plain", {'h', 'i'}}});
    EXPECT_TRUE(textAvailable(false));
    EXPECT_FALSE(textAvailable(true));
    EXPECT_FALSE(pictureAvailable(false));
    EXPECT_TRUE(pictureAvailable(true));
    EXPECT_FALSE(fieldAvailable());
    EXPECT_FALSE(sequenceAvailable());
    EXPECT_FALSE(pasteLinkAvailable(1029, false));
    // A single byte is no readable PNG, so a picture counts as available by its declared type,
    // without being decoded.
    platform::desktop::Clipboard::set({{"image/png", {1}}, {"application/x-quelvane-field", {1}}});
    EXPECT_TRUE(pictureAvailable(false));
    EXPECT_TRUE(fieldAvailable());
    platform::desktop::Clipboard::clear();
}

TEST_F(Menus, The200thMenuIsFatal) {
    // The handles are kept in a vector because a menu outside the bar is freed with its last
    // handle, and the table would never fill up. All kMaxMenus entries can be used; the next
    // create throws.
    std::vector<MenuRef> menus(MenuTable::kMaxMenus);
    for (MenuRef& menu : menus) menu.create(6000, "m");
    MenuRef one_more;
    try {
        one_more.create(6000, "too many");
        // Reached only if create returns normally.
        FAIL() << "no error";
    } catch (const FatalError& error) {
        EXPECT_EQ(static_cast<int>(error.code()), MenuTable::kTableFullError);
    }
}

}  // namespace
}  // namespace pardo
