#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/widgets/menus/MenuRecord.h"

namespace pardo {

class EventSlot;
class NativeWindow;
struct MenuChoice;

/// The runtime's menus: a table of at most 199 menu records, reached through `MenuRef`s, and the menu bar of the
/// installed ones in the order of their install keys. The runtime shows them itself: the bar along the top of the
/// main window, pop-ups as top-most windows of the window manager. For the runtime's one thread.
class MenuTable {
public:
    static constexpr int kMaxMenus = 199;
    /// The error of a full table.
    static constexpr int kTableFullError = 1209;
    /// Install keys that keep the window list and the Help menu last.
    static constexpr int32_t kWindowListKey = 499;
    static constexpr int32_t kHelpKey = 500;

    MenuRecord* record(uint16_t index) const;
    /// The first record with the number, or null.
    MenuRecord* findNumber(int32_t number) const;
    MenuRecord* findOwner(int32_t ownerKey, int32_t ownerClass) const;
    /// A new record at the lowest free index; a full table is fatal error 1209.
    MenuRecord& add(int32_t number);
    /// Makes a record at a given free index, for a menu that is made again.
    MenuRecord& addAt(uint16_t index, int32_t number);
    void free(uint16_t index);
    int highestIndex() const { return m_highest; }

    // The bar, front to back.
    uint16_t barHead() const { return m_barHead; }
    uint16_t barTail() const { return m_barTail; }
    void linkIntoBar(MenuRecord& menu);
    void unlinkFromBar(MenuRecord& menu);

    // Marks and modes.
    bool barChanged = false;
    bool stateChanged = false;
    bool modal = false;
    /// The Help menu's index while it exists.
    uint16_t helpMenu = 0;
    /// A pop-up is tracked: no other opens meanwhile.
    bool trackingPopup = false;

    /// Forgets every menu, as at start.
    void reset();

private:
    std::array<std::unique_ptr<MenuRecord>, kMaxMenus + 1> m_records;
    int m_highest = 0;
    uint16_t m_barHead = 0;
    uint16_t m_barTail = 0;
};

MenuTable& menuTable();

/// A counted reference to one menu of the table. An empty reference does nothing and answers 0 or false.
/// Copying references the menu once more; the destructor lets go of the reference without a refresh.
class MenuRef {
public:
    MenuRef() = default;
    explicit MenuRef(uint16_t index);
    MenuRef(const MenuRef& other);
    MenuRef& operator=(const MenuRef& other);
    ~MenuRef();

    uint16_t index() const { return m_index; }
    bool empty() const { return m_index == 0; }
    MenuRecord* record() const;
    bool sameMenu(const MenuRef& other) const { return m_index == other.m_index; }
    void assign(const MenuRef& other) { *this = other; }

    // Finding, making and letting go.
    bool find(int32_t number);
    bool findFor(int32_t ownerKey, int32_t ownerClass);
    void create(int32_t number, std::string_view title, uint16_t helpText = 0);
    void recreate(int32_t number);
    void open(int32_t number, int32_t textNumber);
    void openFor(int32_t ownerKey, int32_t ownerClass);
    void release(bool refresh = false);

    int32_t number() const;
    std::pair<int32_t, int32_t> owner() const;
    int32_t installKey() const;
    int itemCount() const;

    // Items by command number; command 0 means the menu itself where the operation says so.
    void addItem(int32_t command, std::string_view text, KeyCode key = {}, bool enabled = true, bool checked = false,
                 bool unplaced = false);
    void insertItem(int32_t before, int32_t command, std::string_view text, KeyCode key = {}, bool enabled = true,
                    bool checked = false);
    void removeItem(int32_t command);
    void clearItems();
    std::string getItemText(int32_t command) const;
    void setItemText(int32_t command, std::string_view text);
    void enableItem(int32_t command, bool enabled);
    void checkItem(int32_t command, bool checked);
    bool isItemEnabled(int32_t command) const;
    bool isItemChecked(int32_t command) const;
    Event* getItemEvent(int32_t command) const;
    void setItemEvent(int32_t command, std::unique_ptr<Event> event);
    KeyCode getItemKey(int32_t command) const;
    void setItemKey(int32_t command, KeyCode key);
    void setItemCommand(int32_t command, int32_t newCommand);
    /// The command of the n-th item (from 1); 0 gives the menu number.
    int32_t itemCommand(int n) const;
    /// The command after `command`, or the first larger one; separators are skipped.
    bool nextCommand(int32_t& command) const;
    uint16_t getItemSubmenu(int32_t command) const;
    void setItemSubmenu(int32_t command, const MenuRef& submenu);
    /// Marks the item as needing a current record of the main file.
    void setItemNeedsRecord(int32_t command, bool needs);

    /// Puts the menu into the bar at its key (0 takes it out).
    void install(int32_t key);
    /// Items from the texts after `firstText` up to an empty one.
    void buildFromTexts(int32_t firstText, bool applyCommandStates);
    void refresh();

    /// Shows the menu as a pop-up at a rectangle of the window (below it when it fits on the screen, else above
    /// it), or at the point without one, and answers the chosen item's event; nothing while another is tracked.
    std::unique_ptr<Event> popupAt(NativeWindow* window, const ScreenRect& rect, ScreenPoint point);
    /// As popupAt; when nothing is chosen and the press stayed inside `inside`, the answer says so.
    MenuChoice popupInRect(NativeWindow* window, const ScreenRect& rect, ScreenPoint point, const ScreenRect& inside);

    /// The item event of the item with that key code, in this menu or its cascades.
    std::unique_ptr<Event> findKeyEvent(KeyCode key) const;

private:
    uint16_t m_index = 0;
};

/// The event that choosing an item makes; null for an item without a command.
std::unique_ptr<Event> itemEvent(const MenuRecord& menu, const MenuItem& item);
/// The item that a menu-command identifier names, or null.
MenuItem* itemOfIdentifier(uint16_t identifier);
/// The command of a menu-command identifier that names no item: 9 for 0xFFFF, 9100 + n for 0xFF00 + n; else 0.
int32_t commandOfIdentifier(uint16_t identifier);
/// The item is enabled, the current record counted for items that need one.
bool isItemEnabledNow(const MenuItem& item);
/// The lines of the standard menus take their commands' states as they are now (a check mark moves with the
/// report destination, a line greys as its command stops being possible): a menu asks for them before it shows.
void followCommandStates();

/// One item text of a standard menu, as the resource texts write it.
struct ParsedItemText {
    std::string text;
    int32_t command = 0;
    int32_t cascade = 0;  ///< a standard menu shown as this item's submenu
    KeyCode key;
    bool separator = false;
};
ParsedItemText parseItemText(std::string_view text);

/// The title text of a standard menu.
TextId standardMenuText(int32_t number);

// The bar and the layer's events.
void updateMenuBar(bool force);
/// The externals' pop-ups are made again: the old ones leave the bar, those that the externals give now join it.
void updateExternalMenus();
/// Takes the standard menu of a command character out of the bar, or puts it in.
void toggleStandardMenu(char command);
bool barMnemonicMatches(KeyCode key);
/// The installed menu whose mnemonic the key is, in bar order, or 0.
uint16_t barMenuOfMnemonic(KeyCode key);
/// The menu of the bar that the key opens from the keyboard, or 0: Alt with a title's mnemonic opens its menu, F10 the
/// first. A window leaves such a key to the menus.
uint16_t barMenuOfKey(KeyCode key);
/// The event of an item that has the accelerator, over the bar's menus and their cascades.
std::unique_ptr<Event> findAcceleratorEvent(KeyCode key);
void freeUnusedMenus();
/// The installed standard menu of that number, or 0.
uint16_t installedMenuHandle(int32_t number);
/// Every menu goes, as when the runtime ends.
void freeAllMenus();

}  // namespace pardo
