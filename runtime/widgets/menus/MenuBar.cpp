#include <cctype>

#include "runtime/widgets/menus/MenuBarView.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

namespace {

bool isOwner(const MenuRecord& menu, int32_t key, int32_t ownerClass) {
    return key != 0 && menu.number == menu::kClassMenu && menu.ownerKey == key && menu.ownerClass == ownerClass;
}

/// The first rule that applies decides; a menu that passes every mode is decided by its own state.
BarState barStateOf(const MenuRecord& menu, const MenuBarModes& modes, bool modal) {
    const int32_t number = menu.number;
    if (modes.restricted || modal) {
        const bool passes = number == menu::kEdit || number == 104 || menu.installedWithKeyInRestrictedRange ||
                            isOwner(menu, modes.restrictedOwnerKey, modes.restrictedOwnerClass);
        if (!passes) return BarState::Greyed;
    }
    if (modes.singleMenu && number != menu::kEdit && number != menu::kSystem) return BarState::Greyed;
    if (modes.busy && number != menu::kSystem && number != menu::kWindowList) return BarState::Disabled;
    if (!modes.fullMenus) {
        const bool passes = (number >= menu::kSystem && number <= menu::kEdit) || number == menu::kHelp ||
                            isOwner(menu, modes.reducedOwnerKey, modes.reducedOwnerClass) ||
                            isOwner(menu, modes.restrictedOwnerKey, modes.restrictedOwnerClass);
        if (!passes) return BarState::Greyed;
    }
    return menu.self.isEnabledAlone() ? BarState::Enabled : BarState::Greyed;
}

/// The externals' pop-ups sit before the window list and the Help menu.
constexpr int32_t kFirstExternalKey = 400;
constexpr int32_t kFirstExternalCommand = 9100;
/// External pop-ups have no number of their own.
constexpr int32_t kExternalMenuNumber = 0;

void removeExternalMenus(MenuTable& table) {
    for (int index = 1; index <= table.highestIndex(); ++index) {
        MenuRecord* menu = table.record(static_cast<uint16_t>(index));
        if (!menu || menu->ownerValue < menu::kFirstExternalOwner) continue;
        if (menu->isInstalled()) table.unlinkFromBar(*menu);
        table.free(static_cast<uint16_t>(index));
    }
}

/// The Help menu's place in the bar when it is installed, else 0.
int externalMenuPosition(const MenuTable& table) {
    const MenuRecord* help = table.record(table.helpMenu);
    if (!help || !help->isInstalled()) return 0;
    int position = 0;
    for (uint16_t at = table.barHead(); at != table.helpMenu; at = table.record(at)->nextInBar) ++position;
    return position;
}

struct StandardToggle {
    char command;
    int32_t menu;
};
constexpr StandardToggle kToggles[] = {{'(', 104}, {')', 107}, {'+', 105}, {'-', 106},
                                       {'D', 111}, {'E', 109}, {'I', 116}, {'J', 115}};

}  // namespace

void updateExternalMenus() {
    MenuTable& table = menuTable();
    removeExternalMenus(table);
    if (!menuHost().externalsDeclareMenus()) return;
    int32_t count = 0;
    for (const ExternalMenu& external : menuHost().externalMenus(externalMenuPosition(table))) {
        ++count;
        // The bar holds the menu's first reference; the one made here goes again below.
        MenuRecord& record = table.add(kExternalMenuNumber);
        record.title = external.title;
        record.mnemonic = mnemonicOf(record.title);
        record.ownerValue = menu::kFirstExternalOwner + count;
        MenuRef menu(record.index);
        for (const ExternalMenu::Item& item : external.items)
            menu.addItem(kFirstExternalCommand + item.number, item.text);
        menu.install(kFirstExternalKey + count);
    }
}

void updateMenuBar(bool force) {
    MenuTable& table = menuTable();
    updateExternalMenus();
    const MenuBarModes modes = menuHost().barModes();
    table.modal = menuHost().frontWindowDisablesMenus() || menuHost().menuBarForced();
    for (uint16_t at = table.barHead(); at != 0; at = table.record(at)->nextInBar) {
        MenuRecord& menu = *table.record(at);
        const BarState state = barStateOf(menu, modes, table.modal);
        if (state != menu.barState) {
            menu.barState = state;
            table.stateChanged = true;
        }
    }
    if (table.barChanged || table.stateChanged || force) menuBarView().redraw();
    table.barChanged = table.stateChanged = false;
}

void toggleStandardMenu(char command) {
    for (const StandardToggle& toggle : kToggles) {
        if (toggle.command != command) continue;
        MenuRef menu;
        if (menu.find(toggle.menu) && menu.installKey() != 0) {
            menu.install(0);
            return;
        }
        const CommandItemState state = menuHost().commandState(toggle.menu);
        if (state.greyed || state.checked) return;
        menu.open(toggle.menu, static_cast<int32_t>(standardMenuText(toggle.menu)));
        menu.install(toggle.menu);
        return;
    }
}

namespace {

char titleLetter(const MenuRecord& menu) {
    if (menu.mnemonic) return menu.mnemonic;
    return menu.title.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(menu.title[0])));
}

char keyLetter(KeyCode key) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(key.character())));
}

}  // namespace

uint16_t barMenuOfMnemonic(KeyCode key) {
    const char letter = keyLetter(key);
    if (letter == '\0') return 0;
    MenuTable& table = menuTable();
    for (uint16_t at = table.barHead(); at != 0; at = table.record(at)->nextInBar)
        if (titleLetter(*table.record(at)) == letter) return at;
    return 0;
}

uint16_t barMenuOfKey(KeyCode key) {
    constexpr KeyNumber kF10Number = static_cast<KeyNumber>(10);
    if (key.virtualKey() == kF10Number && !key.hasShift() && !key.hasControl()) return menuTable().barHead();
    return key.hasAlt() && !key.hasControl() ? barMenuOfMnemonic(key) : 0;
}

bool barMnemonicMatches(KeyCode key) {
    return keyLetter(key) == ' ' || barMenuOfMnemonic(key) != 0;
}

void freeUnusedMenus() {
    MenuTable& table = menuTable();
    for (bool freed = true; freed;) {
        freed = false;
        for (int index = 1; index <= table.highestIndex(); ++index) {
            const MenuRecord* menu = table.record(static_cast<uint16_t>(index));
            if (!menu || menu->cascadeCount != 0 || menu->referenceCount != 0 || menu->isInstalled()) continue;
            table.free(static_cast<uint16_t>(index));
            freed = true;
        }
    }
}

uint16_t installedMenuHandle(int32_t number) {
    const MenuRecord* menu = menuTable().findNumber(number);
    return menu && menu->isInstalled() ? menu->index : 0;
}

}  // namespace pardo
