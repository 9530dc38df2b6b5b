#include "runtime/windows/WindowMenus.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/library/Library.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/app/AppLibraries.h"
#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/menus/MenuItemNames.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo::window_menus {
namespace {

constexpr char kStandardMenuMark = '*';
constexpr char kMnemonicMark = '&';
/// The method that a menu class runs when it is first opened.
constexpr int32_t kConstructMethod = 0;
constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};

/// The key under which the menus know the library's menu classes; 0 while the library is not open.
int32_t ownerKeyOf(Library* library) {
    OpenLibrary* open = openLibraryOfFile(library);
    return open ? applicationMenus().menuKeyOf(*open) : 0;
}

bool holds(const MenuRef& menu, const Key& key) {
    if (!key.library) return menu.owner().first == 0 && menu.number() == key.number;
    const auto [ownerKey, ownerClass] = menu.owner();
    return ownerKey != 0 && ownerClass == key.number && ownerKey == ownerKeyOf(key.library);
}

/// The menu of the key opened, and whether it was open before.
struct Opened {
    MenuRef menu;
    bool wasOpen = false;
};

std::optional<Opened> openMenu(const Key& key) {
    Opened opened;
    if (!key.library) {
        if (!menu::isStandard(key.number)) return std::nullopt;
        opened.wasOpen = opened.menu.find(key.number);
        if (!opened.wasOpen) opened.menu.openFor(0, key.number);
        return opened;
    }
    const int32_t ownerKey = ownerKeyOf(key.library);
    if (ownerKey == 0 || key.library->classKind(key.number) != LibraryClassKind::Menu) return std::nullopt;
    opened.wasOpen = opened.menu.findFor(ownerKey, key.number);
    opened.menu.openFor(ownerKey, key.number);
    return opened;
}

std::string withoutMnemonic(std::string_view title) {
    std::string shown;
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] == kMnemonicMark && i + 1 < title.size()) ++i;
        shown += title[i];
    }
    return shown;
}

}  // namespace

int32_t placeOf(const WindowInstance& window, const Key& key) {
    const WindowMenuBar* bar = window.menuBar();
    if (!bar || key.number == 0) return 0;
    for (int32_t place = 1; place <= bar->menuCount(); ++place)
        if (holds(bar->menuAt(place), key)) return place;
    return 0;
}

Key keyAt(const WindowInstance& window, int32_t place) {
    const WindowMenuBar* bar = window.menuBar();
    const MenuRef menu = bar ? bar->menuAt(place) : MenuRef();
    if (menu.empty()) return {};
    const auto [ownerKey, ownerClass] = menu.owner();
    if (ownerKey == 0) return {nullptr, menu.number()};
    OpenLibrary* owner = applicationMenus().libraryOfMenuKey(ownerKey);
    if (!owner) return {};
    return {&owner->file(), ownerClass};
}

int32_t install(WindowInstance& window, const Key& key, int32_t position, bool quiet) {
    int32_t place = placeOf(window, key);
    if (place == 0) {
        if (window.menuBar() && window.menuBar()->menuCount() >= kMostMenus) return 0;
        std::optional<Opened> opened = openMenu(key);
        if (!opened) return 0;
        WindowMenuBar& bar = window.addMenuBar();
        if (!bar.addMenu(opened->menu)) return 0;
        place = bar.menuCount();
        if (key.library && !quiet && !opened->wasOpen)
            methodQueue().postFront(std::make_unique<MethodInstance>(key.library, key.number, kConstructMethod));
    }
    WindowMenuBar& bar = *window.menuBar();
    if (position >= 1 && position != place) {
        const int32_t to = std::min(position, bar.menuCount());
        if (bar.moveMenu(place, to)) place = to;
    }
    bar.invalidate(true, false);
    return place;
}

void installListedMenus(WindowInstance& window, std::span<const std::string> names) {
    for (const std::string& name : names) {
        Key key;
        if (name.starts_with(kStandardMenuMark)) {
            const std::string_view digits = std::string_view(name).substr(1);
            int32_t number = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (error != std::errc() || end != digits.data() + digits.size()) continue;
            key = {nullptr, number};
        } else {
            const auto found = window.library().findClass(name, kEveryClass);
            if (!found || found->kind != LibraryClassKind::Menu) continue;
            key = {&window.library(), found->number};
        }
        (void)install(window, key, 0, false);
    }
}

std::string getMenuName(const Key& key) {
    if (key.library) return std::string(key.library->className(key.number).view());
    if (!menu::isStandard(key.number)) return {};
    return kStandardMenuMark + withoutMnemonic(resourceText(standardMenuText(key.number)));
}

int32_t standardMenuNamed(std::string_view name) {
    return menu_items::standardMenuNamed(name);
}

}  // namespace pardo::window_menus
