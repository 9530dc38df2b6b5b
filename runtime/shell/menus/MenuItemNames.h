#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pardo {

class LibraryMenus;
class OpenLibrary;

/// A menu item as method lines and notation name it: its text, and the number that addresses it, which is 11000 plus
/// its command for an item of a standard menu and the line for a line of a class menu.
struct MenuItemName {
    std::string text;
    int32_t number = 0;
};

namespace menu_items {

/// Items of the standard menus are addressed from this number on, as the number plus their command.
inline constexpr int32_t kFirstCommandItem = 11000;

/// The standard menu (102 to 116) that "*" and its title name, in any case and without the title's "&"; else 0.
int32_t standardMenuNamed(std::string_view name);
/// The first item of the standard menus that runs the command addressed by `number` (above 10999).
std::optional<MenuItemName> itemOfCommand(int32_t number);
/// The item at a position (from 1) of a standard menu; a separator, or a position past the last item, names none.
std::optional<MenuItemName> itemAt(int32_t menu, int position);

}  // namespace menu_items

/// The item that a method line's number names: above 10999 a command of the standard menus; with no library, a
/// position in the standard menu `menuClass`; else a line of the library's class menu.
std::optional<MenuItemName> menuItemForCommand(LibraryMenus& menus, OpenLibrary* library, int32_t menuClass,
                                               int32_t number);

/// For its lifetime, method lines may name the standard menus as "*" and a title, and their items by place, and a
/// class name may begin with the internal name of another of the application's open libraries.
class StandardMenuNames {
public:
    StandardMenuNames();
    ~StandardMenuNames();
    StandardMenuNames(const StandardMenuNames&) = delete;
    StandardMenuNames& operator=(const StandardMenuNames&) = delete;

private:
    class Host;
    std::unique_ptr<Host> m_host;
};

}  // namespace pardo
