/*
 * Finds the items of the standard menus by starred title, by position or by a number of 11000 plus
 * the command, and reads the menus' resource texts anew for each lookup. Lines of a library's
 * class menu come from LibraryMenus instead. StandardMenuNames offers the title and position
 * lookups to method lines through the ClassNameHost service.
 */
#include "runtime/shell/menus/MenuItemNames.h"

#include <algorithm>
#include <cctype>

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/menus/LibraryMenus.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

constexpr char kStandardMenuMark = '*';
constexpr char kMnemonicMark = '&';

/// A menu title as a name: without its mnemonic mark, in capitals.
std::string asName(std::string_view title) {
    std::string name;
    for (const char c : title)
        if (c != kMnemonicMark) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

/// The parsed resource texts of a standard menu's items, from position 1 on, until `visit` answers true.
template <typename Visit>
bool visitItems(int32_t menu, Visit visit) {
    const auto title = static_cast<int32_t>(standardMenuText(menu));
    // Item texts follow the title's id, so a title of 0 must stop here, or the ids 1, 2 and so on
    // would be read as items.
    if (title == 0) return false;
    // The loop has no upper bound of its own: the first empty text ends the menu.
    for (int position = 1;; ++position) {
        const std::string_view text = resourceText(TextId{title + position});
        if (text.empty()) return false;
        if (visit(position, parseItemText(text))) return true;
    }
}

MenuItemName nameOf(const ParsedItemText& item) {
    return {item.text, menu_items::kFirstCommandItem + item.command};
}

}  // namespace

namespace menu_items {

int32_t standardMenuNamed(std::string_view name) {
    // A lone "*" names no menu; at least one character must follow the mark.
    if (name.size() < 2 || name.front() != kStandardMenuMark) return 0;
    const std::string wanted = asName(name.substr(1));
    for (int32_t menu = menu::kFirstStandard; menu <= menu::kLastStandard; ++menu) {
        const TextId title = standardMenuText(menu);
        if (title != TextId{0} && asName(resourceText(title)) == wanted) return menu;
    }
    return 0;
}

std::optional<MenuItemName> itemOfCommand(int32_t number) {
    // 11000 itself would mean command 0, which stands for no command.
    if (number <= kFirstCommandItem) return std::nullopt;
    std::optional<MenuItemName> found;
    for (int32_t menu = menu::kFirstStandard; menu <= menu::kLastStandard && !found; ++menu) {
        (void)visitItems(menu, [&](int /*position*/, const ParsedItemText& item) {
            // Number 11005 looks for command 5; a separator never matches, whatever its command.
            if (item.separator || item.command != number - kFirstCommandItem) return false;
            found = nameOf(item);
            return true;
        });
    }
    return found;
}

std::optional<MenuItemName> itemAt(int32_t menu, int position) {
    if (!menu::isStandard(menu) || position <= 0) return std::nullopt;
    std::optional<MenuItemName> found;
    (void)visitItems(menu, [&](int at, const ParsedItemText& item) {
        // The walk stops at the wanted position even when a separator stands there, and the result
        // then stays empty.
        if (at != position) return false;
        if (!item.separator && item.command != 0) found = nameOf(item);
        return true;
    });
    return found;
}

}  // namespace menu_items

std::optional<MenuItemName> menuItemForCommand(LibraryMenus& menus, OpenLibrary* library, int32_t menuClass,
                                               int32_t number) {
    if (number > menu_items::kFirstCommandItem) return menu_items::itemOfCommand(number);
    if (!library) return menu_items::itemAt(menuClass, number);
    std::vector<MenuClassLine> lines;
    if (number <= 0 || !menus.classMenuLines(menus.keyOf(*library), menuClass, lines)) return std::nullopt;
    // The line number is the index itself: with four entries in the vector, 1 to 3 are accepted,
    // and index 0 can't be addressed.
    if (static_cast<size_t>(number) >= lines.size()) return std::nullopt;
    return MenuItemName{lines[static_cast<size_t>(number)].text, number};
}

class StandardMenuNames::Host final : public ClassNameHost {
public:
    Library* findOpenLibrary(std::string_view name) override { return openLibraryNamed(name); }
    bool isStandardMenu(std::string_view name) override { return menu_items::standardMenuNamed(name) != 0; }
    std::optional<int32_t> menuItemCommand(std::string_view menu, int item) override {
        const auto found = menu_items::itemAt(menu_items::standardMenuNamed(menu), item);
        if (!found) return std::nullopt;
        return found->number;
    }

private:
    Service<ClassNameHost>::Scope m_scope{*this};
};

StandardMenuNames::StandardMenuNames() : m_host(std::make_unique<Host>()) {}

// Defined here because destroying the unique_ptr needs the complete Host, which the header only
// declares.
StandardMenuNames::~StandardMenuNames() = default;

}  // namespace pardo
