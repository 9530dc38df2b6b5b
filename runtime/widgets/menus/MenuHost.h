#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

class Event;
class MenuRef;
class NativeWindow;

/// The state that a command gives its menu item.
struct CommandItemState {
    bool greyed = false;
    bool checked = false;
};

/// The runtime's modes that decide which menus of the bar may be used.
struct MenuBarModes {
    bool restricted = false;  ///< only the Edit menus, the two designated owners' menus and keys 300-399
    bool singleMenu = false;  ///< only the Edit menu and the system menu
    bool busy = false;        ///< only the system menu and the window list
    bool fullMenus = true;    ///< off: only the system, file, Edit and Help menus and two owners' class menus
    /// The class menus that stay usable in those modes: (library key, class) pairs, 0 for none.
    int32_t restrictedOwnerKey = 0;
    int32_t restrictedOwnerClass = 0;
    int32_t reducedOwnerKey = 0;
    int32_t reducedOwnerClass = 0;
};

/// A pop-up that an external adds to the menu bar: its title and its items, each numbered by the external; an
/// item's command is 9100 plus its number.
struct ExternalMenu {
    struct Item {
        int32_t number = 0;
        std::string text;
    };
    std::string title;
    std::vector<Item> items;
};

/// One line of a menu class, as the method engine reads it.
struct MenuClassLine {
    std::string text;
    KeyCode key;
    std::string cascade;
    bool needsRecord = false;
    bool checked = false;
    bool greyed = false;
    /// Disabled in the library's current open mode.
    bool disabledForMode = false;
};

/// What the menus ask of the layers above them: the state of commands, the modes of the bar, the lines of menu
/// classes and the items that other layers add. The defaults answer for a runtime without those layers: every
/// command enabled, no record, no class menus, no window or library lists.
class MenuHost {
public:
    virtual ~MenuHost() = default;
    virtual CommandItemState commandState(int32_t /*command*/) { return {}; }
    virtual MenuBarModes barModes() const { return {}; }
    /// The front window of the topmost layer disables the menus.
    virtual bool frontWindowDisablesMenus() const { return false; }
    /// The application holds the bar in the state that such a window gives it, whatever window is in front.
    virtual bool menuBarForced() const { return false; }
    /// The application's main file has a current record.
    virtual bool hasCurrentRecord() const { return false; }
    /// The record state changed since the last call.
    virtual bool recordStateChanged() { return false; }

    /// The lines of a class menu, line 0 its title; false when the owner library is not open.
    virtual bool classMenuLines(int32_t /*ownerKey*/, int32_t /*ownerClass*/, std::vector<MenuClassLine>& /*lines*/) {
        return false;
    }
    /// The event that calls the owner's method for a menu line (0 for the menu itself, whose help is asked).
    virtual std::unique_ptr<Event> classMenuEvent(int32_t /*ownerKey*/, int32_t /*ownerClass*/, int32_t /*line*/) {
        return nullptr;
    }
    /// The class menu that a cascade name of a menu class names, opened; 0 when there is none.
    virtual uint16_t findMenuByName(int32_t /*ownerKey*/, std::string_view /*name*/) { return 0; }

    /// Fills the list of open libraries (menu 110).
    virtual void fillLibraryMenu(MenuRef& /*menu*/) {}
    /// Adds the design items (menu 111).
    virtual void addDesignItems(MenuRef& /*menu*/) {}
    /// Adds the window items (menu 115); false greys the menu.
    virtual bool addWindowItems(MenuRef& /*menu*/) { return true; }

    /// The menus that externals add to the bar (none without externals).
    virtual bool externalsDeclareMenus() const { return false; }
    /// The externals' pop-ups, for the current library; `position` is the bar position they go before (the Help
    /// menu's when it is installed, else 0).
    virtual std::vector<ExternalMenu> externalMenus(int /*position*/) { return {}; }

    /// Key events typed into a window instance whose library asks for them go to the method queue.
    virtual bool keyEventsPreferred(const NativeWindow* /*window*/) const { return false; }
    /// Posts an event at the front of the method queue.
    virtual void postToMethodQueue(std::unique_ptr<Event> /*event*/) {}
    /// The runtime is the active application.
    virtual bool isActive() const { return true; }
    /// An output destination runs a message loop of its own, during which the application does not close.
    virtual bool outputLoopRunning() const { return false; }
    /// Whether the runtime shows its own menus (not those of a host).
    virtual bool showsMenus() const { return true; }
    /// The help text of a standard menu or an item, shown on the help line through the help manager.
    virtual void showMenuHelp(int32_t /*textNumber*/) {}
    virtual void clearMenuHelp() {}
    /// A library is current and in run state 1.
    virtual bool currentLibraryRunning() const { return false; }
    /// The current field can carry out the command (134, 9000) now.
    virtual bool fieldAllows(int32_t /*command*/) const { return false; }
    /// A menu is about to show: the Edit menu's items and the objects hear of it.
    virtual void menuOpening() {}
    /// A chosen item asks for its help rather than running its command.
    virtual bool isHelpMode() const { return false; }
    /// An item was chosen in help mode.
    virtual void noteHelpClick() {}
    /// A help-mode menu command was handled: help mode ends.
    virtual void endHelpMode() {}
};

inline MenuHost& menuHost() {
    return Service<MenuHost>::get();
}

}  // namespace pardo
