#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pardo {

class Library;
class WindowInstance;

/// The menus of a window instance's own menu bar. A menu is known by its key: the library and the number of its menu
/// class, or no library and the number of a standard menu. Places in the bar count from 1.
namespace window_menus {

struct Key {
    Library* library = nullptr;
    int32_t number = 0;

    bool operator==(const Key&) const = default;
};

/// The most menus that a window's bar holds.
inline constexpr int32_t kMostMenus = 24;

/// The menu's place in the window's bar; 0 when the window has no bar or the bar lacks the menu.
int32_t placeOf(const WindowInstance& window, const Key& key);
/// The key of the menu at the place; no number for none.
Key keyAt(const WindowInstance& window, int32_t place);
/// Puts the menu into the window's bar, made when the window has none, at `position` (the end for 0); a menu that
/// the bar holds already is moved there. A menu class that was not open yet runs its method 0 afterwards, unless
/// `quiet`. The menu's place; 0 when the bar is full or the menu's library is not open.
int32_t install(WindowInstance& window, const Key& key, int32_t position, bool quiet);
/// Puts the menus of a window class's menu list into the window's bar, in the list's order: "*" and a number names a
/// standard menu, any other name a menu class of the window's library. A name that gives no menu is passed over.
void installListedMenus(WindowInstance& window, std::span<const std::string> names);
/// The name that a menu goes by: its class's name, or "*" and the title of a standard menu.
std::string getMenuName(const Key& key);
/// The standard menu that "*" and its title name, in any case; 0 for none.
int32_t standardMenuNamed(std::string_view name);

}  // namespace window_menus
}  // namespace pardo
