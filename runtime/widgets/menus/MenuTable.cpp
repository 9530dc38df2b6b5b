/*
 * Keeps menus in a fixed table of numbered slots and lets them refer to each other by slot number
 * instead of by pointer, with 0 meaning none. The table owns its records; the menu bar is a doubly
 * linked list threaded through them, sorted by installKey, with its head and tail held in the
 * table. Searches and slot reuse run only up to m_highest, so adding and freeing keep that mark
 * current. A record pointer stays good until its slot is freed, refilled or reset.
 */
#include <algorithm>

#include "runtime/foundation/core/Error.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

int MenuRecord::placedCount() const {
    return static_cast<int>(std::ranges::count_if(items, [](const MenuItem& item) { return item.position != 0; }));
}

MenuItem* MenuRecord::findCommand(int32_t command) {
    const auto found = std::ranges::find(items, command, &MenuItem::command);
    return found == items.end() ? nullptr : &*found;
}

// Position 0 marks an item that is not placed, and several items may carry it, so asking for it
// finds nothing.
MenuItem* MenuRecord::atPosition(int position) {
    if (position == 0) return nullptr;
    const auto found = std::ranges::find(items, position, [](const MenuItem& item) { return int{item.position}; });
    return found == items.end() ? nullptr : &*found;
}

// A doubled ampersand is a literal one and both characters are skipped: "A && &Bc" gives 'B',
// while "A && B" gives 0.
char mnemonicOf(std::string_view title) {
    for (size_t at = 0; at + 1 < title.size(); ++at) {
        if (title[at] != '&') continue;
        if (title[at + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(title[at + 1])));
        ++at;
    }
    return 0;
}

MenuTable& menuTable() {
    static MenuTable table;
    return table;
}

MenuRecord* MenuTable::record(uint16_t index) const {
    return index >= 1 && index <= kMaxMenus ? m_records[index].get() : nullptr;
}

MenuRecord* MenuTable::findNumber(int32_t number) const {
    for (int index = 1; index <= m_highest; ++index)
        if (m_records[index] && m_records[index]->number == number) return m_records[index].get();
    return nullptr;
}

MenuRecord* MenuTable::findOwner(int32_t ownerKey, int32_t ownerClass) const {
    for (int index = 1; index <= m_highest; ++index) {
        const MenuRecord* menu = m_records[index].get();
        if (menu && menu->number == menu::kClassMenu && menu->ownerKey == ownerKey && menu->ownerClass == ownerClass)
            return m_records[index].get();
    }
    return nullptr;
}

// Reuses the lowest gap before growing: with slots 1 and 3 taken the new menu gets 2, with 1 to 3
// taken it gets 4.
MenuRecord& MenuTable::add(int32_t number) {
    int index = 1;
    while (index <= m_highest && m_records[index]) ++index;
    if (index > kMaxMenus) fatalError(static_cast<ErrorCode>(kTableFullError));
    return addAt(static_cast<uint16_t>(index), number);
}

MenuRecord& MenuTable::addAt(uint16_t index, int32_t number) {
    auto& slot = m_records[index];
    slot = std::make_unique<MenuRecord>();
    slot->index = static_cast<uint8_t>(index);
    slot->number = number;
    slot->self.menuIndex = slot->index;
    m_highest = std::max(m_highest, int{index});
    return *slot;
}

void MenuTable::free(uint16_t index) {
    MenuRecord* menu = record(index);
    if (!menu) return;
    // The neighbours in the bar hold this slot number, so the record must leave the list before it
    // is destroyed.
    if (menu->isInstalled()) unlinkFromBar(*menu);
    for (const MenuItem& item : menu->items)
        if (MenuRecord* sub = record(item.submenu); sub && sub->cascadeCount > 0) --sub->cascadeCount;
    if (helpMenu == index) helpMenu = 0;
    m_records[index].reset();
    while (m_highest > 0 && !m_records[m_highest]) --m_highest;
}

void MenuTable::linkIntoBar(MenuRecord& menu) {
    uint16_t after = 0;
    // Equal keys are stepped over, so a menu goes behind those already there: 20 put into 10, 20,
    // 30 lands after the 20. The caller sets installKey first.
    for (uint16_t at = m_barHead; at != 0 && record(at)->installKey <= menu.installKey; at = record(at)->nextInBar)
        after = at;
    menu.previousInBar = after;
    menu.nextInBar = after ? record(after)->nextInBar : m_barHead;
    if (after) {
        record(after)->nextInBar = menu.index;
    } else {
        m_barHead = menu.index;
    }
    if (menu.nextInBar) {
        record(menu.nextInBar)->previousInBar = menu.index;
    } else {
        m_barTail = menu.index;
    }
    barChanged = true;
}

void MenuTable::unlinkFromBar(MenuRecord& menu) {
    if (menu.previousInBar) {
        record(menu.previousInBar)->nextInBar = menu.nextInBar;
    } else if (m_barHead == menu.index) {
        m_barHead = menu.nextInBar;
    }
    if (menu.nextInBar) {
        record(menu.nextInBar)->previousInBar = menu.previousInBar;
    } else if (m_barTail == menu.index) {
        m_barTail = menu.previousInBar;
    }
    menu.nextInBar = menu.previousInBar = 0;
    menu.installKey = 0;
    barChanged = true;
}

void MenuTable::reset() {
    for (auto& slot : m_records) slot.reset();
    m_highest = 0;
    m_barHead = m_barTail = 0;
    barChanged = stateChanged = modal = trackingPopup = false;
    helpMenu = 0;
}

void freeAllMenus() {
    menuTable().reset();
}

}  // namespace pardo
