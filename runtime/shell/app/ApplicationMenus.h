#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Service.h"

namespace pardo {

class OpenLibrary;

/// The application's menu bar as the run-state layer needs it: the standard menus, the library menus that replace
/// three of them, the menus that libraries install, and the about item. The menus install their own object; these
/// defaults answer as a runtime without a menu bar.
class ApplicationMenus {
public:
    virtual ~ApplicationMenus() = default;

    /// A library has become the first open one: the replacements and the about method in use are its defaults from
    /// now on, the replaced menus are brought up to date and the installed menus go back into the bar.
    virtual void keepReplacementsAsDefaults() {}
    virtual void reinstallInstalledMenus() {}
    /// The last library has closed: the replaced standard menus are the standard ones again.
    virtual void restoreDefaultReplacements() {}
    /// The three replaceable standard menus are shown as their replacements say.
    virtual void refreshReplacedMenus() {}
    virtual void refreshInstalledMenus() {}
    /// Every standard menu that exists shows the state of its items again.
    virtual void refreshStandardMenus() {}
    /// A standard menu shows the state of its items again, or all of them disabled.
    virtual void refreshMenu(int32_t /*menu*/, bool /*enabled*/) {}
    /// Installs a standard menu in the bar unless its state says it is disabled or unavailable.
    virtual void installStandardMenu(int32_t /*menu*/) {}
    /// The bar's standard menus at start: each of `menus` goes in at its own place, whatever its state; without the
    /// system menu, that menu leaves the bar. The bar is drawn again.
    virtual void installStartingMenus(std::span<const int32_t> /*menus*/, bool /*withoutSystemMenu*/) {}
    /// The standard menus in the bar, front to back; a library menu in a standard menu's place counts as that menu.
    virtual std::vector<int32_t> standardMenusInBar() const { return {}; }
    /// Puts a library's menu class into the bar, or a standard menu (102 to 116) for no library; without `install`
    /// it takes the menu out.
    virtual void installMenu(OpenLibrary* /*owner*/, int32_t /*menu*/, bool /*install*/) {}
    /// Whether the library's menu class (or the standard menu, for no library) is one of the installed menus.
    virtual bool menuIsInstalled(const OpenLibrary* /*owner*/, int32_t /*menu*/) const { return false; }
    /// Command 67, 69 or 467 puts the menu class in the place of standard menu 102, 103 or 104; no library gives
    /// the place its default back. False for any other command.
    virtual bool replaceStandardMenu(int32_t /*command*/, OpenLibrary* /*owner*/, int32_t /*menuClass*/) {
        return false;
    }
    /// Whether the place of command 67, 69 or 467 holds the library's menu class.
    virtual bool placeHolds(int32_t /*command*/, const OpenLibrary* /*owner*/, int32_t /*menuClass*/) const {
        return false;
    }
    /// Takes the most recently installed menu class out of the bar.
    virtual void removeNewestMenu() {}

    /// What a reversible block calls, as its method ends, to take a change of the bar back. It does nothing once a
    /// library whose menus it would bring back has closed.
    using MenuUndo = std::function<void()>;
    /// As installMenu; the answer takes the change back: a menu put in goes again, and a menu taken out comes back
    /// where it was (among the installed menus, or in a standard menu's place), with its lines as they were. Empty
    /// when nothing changed.
    virtual MenuUndo installMenuWithUndo(OpenLibrary* owner, int32_t menu, bool install) {
        installMenu(owner, menu, install);
        return {};
    }
    /// As replaceStandardMenu; the answer gives the place back to what held it before, as it was. Empty when the
    /// place did not change.
    virtual MenuUndo replaceStandardMenuWithUndo(int32_t command, OpenLibrary* owner, int32_t menuClass) {
        (void)replaceStandardMenu(command, owner, menuClass);
        return {};
    }
    /// Takes the most recently installed menu class out of the bar, or every one of them (newest first); the answer
    /// puts them back in their places, with their lines as they were. Empty when none was installed.
    virtual MenuUndo removeInstalledMenusWithUndo(bool all) {
        if (all) {
            removeInstalledMenuClasses();
        } else {
            removeNewestMenu();
        }
        return {};
    }
    /// The key by which the menus know the library's class menus; 0 without menus.
    virtual int32_t menuKeyOf(const OpenLibrary& /*library*/) { return 0; }
    /// The open library that the menus know by `key`; null once it has closed.
    virtual OpenLibrary* libraryOfMenuKey(int32_t /*key*/) const { return nullptr; }
    /// A library closes: its installed menus and the places it took go, and its menus leave the others.
    virtual void forgetLibraryMenus(OpenLibrary& /*library*/) {}
    /// Menu classes of libraries are forgotten.
    virtual void removeInstalledMenuClasses() {}
    /// The list of recently opened classes hears of a class: 0 empties it, 1 and 2 a class opened (2 as an
    /// instance), 3 a class gone, 4 a class renamed and 5 a library gone.
    virtual void installMenuClass(int /*change*/, OpenLibrary* /*library*/, int32_t /*menuClass*/) {}
    /// Command 5900 + n opens the n-th recent class; 1 when there is none.
    virtual int16_t runRecentClassCommand(int32_t /*command*/, bool /*alternate*/) { return 1; }
    /// The application holds the menu bar in the state that a modal front window gives it, or lets it follow the
    /// front window again; false when it was so already.
    virtual bool setMenuBarForced(bool /*on*/) { return false; }
    /// The item that starts the about method is called `text`.
    virtual void setAboutItemText(std::string_view /*text*/) {}
};

inline ApplicationMenus& applicationMenus() {
    return Service<ApplicationMenus>::get();
}

}  // namespace pardo
