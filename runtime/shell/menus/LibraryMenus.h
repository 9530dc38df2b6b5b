#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/menus/RecentClasses.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class Event;
class OpenLibrary;

/// The menus that libraries bring to the bar: the menu classes they install (at most 30, placed in the order of
/// installing behind the standard menus), the three standard menus (102, 103, 104) whose place a menu class may
/// take, and the class menus' lines, read from the menu class's method list. Line 0 is the title (the class name
/// when it is empty); each other line's text is its method's name, with a shortcut behind a backslash and the name
/// of a menu class to cascade to behind a ">"; its method's number word holds its options.
class LibraryMenus final : public ApplicationMenus {
public:
    static constexpr size_t kMaxInstalled = 30;

    LibraryMenus();
    ~LibraryMenus() override;
    LibraryMenus(const LibraryMenus&) = delete;
    LibraryMenus& operator=(const LibraryMenus&) = delete;

    void installMenu(OpenLibrary* owner, int32_t menu, bool install) override;
    bool menuIsInstalled(const OpenLibrary* owner, int32_t menu) const override;
    bool replaceStandardMenu(int32_t command, OpenLibrary* owner, int32_t menuClass) override;
    bool placeHolds(int32_t command, const OpenLibrary* owner, int32_t menuClass) const override;
    void removeNewestMenu() override;
    MenuUndo installMenuWithUndo(OpenLibrary* owner, int32_t menu, bool install) override;
    MenuUndo replaceStandardMenuWithUndo(int32_t command, OpenLibrary* owner, int32_t menuClass) override;
    MenuUndo removeInstalledMenusWithUndo(bool all) override;
    int32_t menuKeyOf(const OpenLibrary& library) override { return keyOf(library); }
    OpenLibrary* libraryOfMenuKey(int32_t key) const override { return libraryOf(key); }

    void keepReplacementsAsDefaults() override;
    void reinstallInstalledMenus() override;
    void restoreDefaultReplacements() override;
    void refreshReplacedMenus() override;
    void refreshInstalledMenus() override;
    void refreshStandardMenus() override;
    void refreshMenu(int32_t menu, bool enabled) override;
    void installStandardMenu(int32_t menu) override;
    void installStartingMenus(std::span<const int32_t> menus, bool withoutSystemMenu) override;
    std::vector<int32_t> standardMenusInBar() const override;
    void removeInstalledMenuClasses() override;
    void installMenuClass(int change, OpenLibrary* library, int32_t menuClass) override;
    int16_t runRecentClassCommand(int32_t command, bool alternate) override {
        return m_recent.recentClassCommand(command, alternate);
    }
    RecentClasses& recentClasses() { return m_recent; }
    void forgetLibraryMenus(OpenLibrary& library) override;
    bool setMenuBarForced(bool on) override;

    // What the menus ask of a class menu.
    bool classMenuLines(int32_t ownerKey, int32_t ownerClass, std::vector<MenuClassLine>& lines);
    std::unique_ptr<Event> classMenuEvent(int32_t ownerKey, int32_t ownerClass, int32_t line);
    /// The menu that a class menu's line cascades to: "*" and a standard menu's title (in any case) names that
    /// standard menu, any other name a menu class of the library; 0 for none.
    uint16_t findMenuByName(int32_t ownerKey, std::string_view name);

    /// The key under which the library's class menus are known; a key of a library that is no longer open names
    /// none.
    int32_t keyOf(const OpenLibrary& library);
    int32_t keyOrNone(const OpenLibrary* library) { return library ? keyOf(*library) : 0; }
    OpenLibrary* libraryOf(int32_t key) const;

private:
    struct Installed {
        OpenLibrary* owner = nullptr;
        int32_t menu = 0;
        MenuRef ref;
    };
    /// A standard menu's place: what holds it now and what holds it by default (none: the standard menu).
    struct Place {
        int32_t standard = 0;
        int32_t command = 0;
        OpenLibrary* owner = nullptr;
        int32_t menuClass = 0;
        OpenLibrary* defaultOwner = nullptr;
        int32_t defaultClass = 0;
        MenuRef ref;
    };
    struct Key {
        const OpenLibrary* library = nullptr;
        int32_t key = 0;
    };
    /// An installed menu taken out: its library's key, its class, its record (lines and states) and its place.
    struct Taken {
        int32_t key = 0;
        int32_t menu = 0;
        MenuRef ref;
        size_t at = 0;
    };
    /// What a place holds and holds by default, by the keys of their libraries, with the menu that shows in it.
    struct PlaceState {
        int32_t command = 0;
        int32_t key = 0;
        int32_t menuClass = 0;
        int32_t defaultKey = 0;
        int32_t defaultClass = 0;
        MenuRef shown;
    };

    std::vector<Installed>::iterator findInstalled(const OpenLibrary* owner, int32_t menu);
    Place* placeOfCommand(int32_t command);
    Place* placeHolding(const OpenLibrary* owner, int32_t menu);
    void showPlace(Place& place);
    /// The place holds the library's menu class from now on, or the standard menu for none; false when it did
    /// already.
    bool fillPlace(Place& place, OpenLibrary* owner, int32_t menuClass);
    /// The menu that shows in the place now: its class menu, or the standard menu when the place holds none.
    MenuRef shownInPlace(const Place& place) const;
    /// Takes the entry out of the bar and the table; its menu stays while the answer holds it.
    Taken takeOut(size_t at);
    void removeEntry(size_t at) { (void)takeOut(at); }
    /// What puts the taken menus back, the oldest first, while their libraries are open.
    MenuUndo putBackLater(std::vector<Taken> taken);
    PlaceState stateOf(const Place& place);
    /// What gives the place back what it held and held by default, while their libraries are open.
    MenuUndo restoreLater(PlaceState state);
    /// A standard menu goes into the bar or out of it; the answer takes that back, the menu with its lines as they
    /// were.
    MenuUndo installStandardWithUndo(int32_t menu, bool install);
    /// An undo that reaches into these menus does nothing once they no longer serve the application, as when the
    /// runtime ends before the method that made it.
    MenuUndo whileInService(MenuUndo undo) const;
    /// Installs the entries from `at` on at the keys of their places.
    void installFrom(size_t at);
    /// The items of other menus that run the library's methods or show its menus go.
    void removeItemsOf(const OpenLibrary& library, int32_t key);

    std::vector<Installed> m_installed;
    std::array<Place, 3> m_places;
    std::vector<Key> m_keys;
    int32_t m_nextKey = 1;
    /// Class menus opened as cascades, held until their library closes.
    std::vector<std::pair<int32_t, MenuRef>> m_cascades;
    RecentClasses m_recent;
};

}  // namespace pardo
