/*
 * Keeps the menu table's records through counted handles, fills them with items and turns chosen
 * items and typed keys into events. Opening a menu finds or creates its record and refreshes it:
 * the items are thrown away and rebuilt from resource texts, or from the host's lines for a class
 * menu, and cascades are opened and linked on the way. A record lives as long as a handle, a
 * cascade item or the bar holds it. Each record also has a set of the menus reachable from it,
 * which must be rebuilt after links change because the refusal of cycles reads it.
 */
#include <algorithm>

#include "runtime/shell/events/CommandEvent.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

namespace {

constexpr std::string_view kUntitled = "???";
// Titles and item texts are cut to this many bytes when they are stored.
constexpr size_t kMaxMenuText = 255;
constexpr TextId kCycleStandInText{260};

/// The commands whose check mark follows whether a standard menu is in the bar.
struct MenuSwitch {
    int32_t menu;
    int32_t command;
};
// Installing menu 104, for example, checks the item of command 40, and taking it out of the bar
// clears the mark.
constexpr MenuSwitch kMenuSwitches[] = {{104, 40}, {105, 43}, {106, 45}, {107, 41},
                                        {109, 69}, {111, 68}, {115, 74}, {116, 73}};

struct StandardMenuText {
    int32_t menu;
    int32_t text;
};
// The number is that of the title; the item lines follow it. Menu 103 has its title at 122 and its
// lines from 123 on.
constexpr StandardMenuText kStandardTexts[] = {
    {101, 8},     {102, 100}, {103, 122},   {104, 31100}, {105, 160},   {106, 180},   {107, 8020}, {108, 20140},
    {109, 20520}, {110, 270}, {111, 23000}, {112, 20580}, {113, 16200}, {114, 28000}, {115, 200},  {116, 29050},
};

std::string cut(std::string_view text) {
    return std::string(text.substr(0, kMaxMenuText));
}

// Walks the cascades from each menu with a stack. Sets are computed afresh instead of being
// patched, because removing one link may leave a menu reachable by another path.
void rebuildSubmenuSets() {
    MenuTable& table = menuTable();
    for (int index = 1; index <= table.highestIndex(); ++index) {
        MenuRecord* menu = table.record(static_cast<uint16_t>(index));
        if (!menu) continue;
        menu->submenus.reset();
        std::vector<uint16_t> pending{menu->index};
        while (!pending.empty()) {
            const MenuRecord* at = table.record(pending.back());
            pending.pop_back();
            if (!at) continue;
            for (const MenuItem& item : at->items) {
                // The set also serves as the record of what was visited, so the walk ends even if
                // the links formed a loop. bitset::test throws for an index of 256 or more, so
                // table indexes must stay below that.
                if (item.submenu == 0 || menu->submenus.test(item.submenu)) continue;
                menu->submenus.set(item.submenu);
                pending.push_back(item.submenu);
            }
        }
    }
}

// Marks the command in the first standard menu that has it, whether or not that menu is in the
// bar. The item's stateChecked is left alone, so followCommandStates keeps this mark until the
// command's own state changes.
void followMenuSwitch(int32_t number, bool installed) {
    for (const MenuSwitch& entry : kMenuSwitches) {
        if (entry.menu != number) continue;
        MenuTable& table = menuTable();
        for (int index = 1; index <= table.highestIndex(); ++index) {
            MenuRecord* menu = table.record(static_cast<uint16_t>(index));
            if (!menu || !menu->standard) continue;
            if (MenuItem* item = menu->findCommand(entry.command)) {
                item->checked = installed;
                return;
            }
        }
    }
}

/// Places a new item in the menu before the vector index `at`, shifting the positions after it.
void placeItem(MenuRecord& menu, size_t at, MenuItem item, bool unplaced) {
    constexpr int kMaxPositions = 255;
    item.menuIndex = menu.index;
    // Positions must fit the low byte of an identifier. Once 255 items are placed, or when the
    // caller asks for it, the item is stored with position 0 and takes no place in the shown menu.
    if (!unplaced && menu.placedCount() < kMaxPositions) {
        // Unplaced items are skipped in the count. With positions 1, 0, 2 and an insertion before
        // the last, the new item gets 2 and the old 2 becomes 3.
        int position = 1;
        for (size_t before = 0; before < at; ++before)
            if (menu.items[before].position != 0) position = menu.items[before].position + 1;
        item.position = static_cast<uint8_t>(position);
        for (size_t after = at; after < menu.items.size(); ++after)
            if (menu.items[after].position != 0) ++menu.items[after].position;
    }
    if (item.separator) ++menu.separatorCount;
    menu.items.insert(menu.items.begin() + static_cast<ptrdiff_t>(at), std::move(item));
}

MenuItem makeItem(int32_t command, std::string_view text, KeyCode key, bool enabled, bool checked) {
    MenuItem item;
    item.command = command;
    item.text = cut(text);
    item.key = key;
    // The caller's enabled flag is kept apart from the grey that a command's state gives, so that
    // either can change without undoing the other.
    item.greyedByProgram = !enabled;
    item.checked = checked;
    // Both conditions are needed: an empty text with a command is still an ordinary item.
    item.separator = text.empty() && command == 0;
    return item;
}

// One counter shared by all handles, since the refresh of a cascade runs on a handle of its own
// inside the refresh of its parent.
int& refreshDepth() {
    static int depth = 0;
    return depth;
}

}  // namespace

TextId standardMenuText(int32_t number) {
    for (const StandardMenuText& entry : kStandardTexts)
        if (entry.menu == number) return TextId{entry.text};
    return TextId{0};
}

// --- references ---

MenuRef::MenuRef(uint16_t index) {
    // An index without a record leaves the handle empty, and no count is raised.
    if (MenuRecord* menu = menuTable().record(index)) {
        ++menu->referenceCount;
        m_index = index;
    }
}

// Goes through the index constructor so that the copy is counted.
MenuRef::MenuRef(const MenuRef& other) : MenuRef(other.m_index) {}

MenuRef& MenuRef::operator=(const MenuRef& other) {
    if (this != &other) {
        // The new record is counted before the old one is given up. release has set m_index to 0
        // by the time of the swap, so the copy ends up empty and its destructor gives nothing
        // back.
        MenuRef copy(other);
        release();
        std::swap(m_index, copy.m_index);
    }
    return *this;
}

MenuRef::~MenuRef() {
    release();
}

MenuRecord* MenuRef::record() const {
    return menuTable().record(m_index);
}

// The handle lets go of its present menu before the search. If it was the last hold on that menu
// the record is freed, and a search for the same number no longer finds it.
bool MenuRef::find(int32_t number) {
    release();
    if (MenuRecord* menu = menuTable().findNumber(number)) *this = MenuRef(menu->index);
    return !empty();
}

bool MenuRef::findFor(int32_t ownerKey, int32_t ownerClass) {
    // Without an owner the class is read as a plain menu number.
    if (ownerKey == 0) return find(ownerClass);
    release();
    if (MenuRecord* menu = menuTable().findOwner(ownerKey, ownerClass)) *this = MenuRef(menu->index);
    return !empty();
}

void MenuRef::create(int32_t number, std::string_view title, uint16_t helpText) {
    // An existing menu is taken as it is, and the title and help text given here are ignored.
    // Class menus all share number 6000, so a search by number could return another owner's menu;
    // they get a new record each time.
    if (number != menu::kClassMenu && find(number)) return;
    release();
    MenuRecord& menu = menuTable().add(number);
    menu.title = cut(title);
    menu.mnemonic = mnemonicOf(menu.title);
    menu.helpText = helpText;
    menu.standard = menu::isStandard(number);
    if (number == menu::kHelp) menuTable().helpMenu = menu.index;
    // The index is set directly, without raising the count: a record starts with a count of 1, and
    // this handle takes that one over.
    m_index = menu.index;
}

void MenuRef::recreate(int32_t number) {
    release();
    MenuTable& table = menuTable();
    uint16_t index = 0;
    if (MenuRecord* old = table.findNumber(number)) {
        // The new record goes to the old one's index, so items that store this index as their
        // cascade lead to the new menu.
        index = old->index;
        table.free(index);
    }
    MenuRecord& menu = index ? table.addAt(index, number) : table.add(number);
    menu.title = kUntitled;
    menu.standard = menu::isStandard(number);
    if (number == menu::kHelp) table.helpMenu = menu.index;
    m_index = menu.index;
}

void MenuRef::open(int32_t number, int32_t textNumber) {
    if (!find(number)) create(number, kUntitled);
    MenuRecord* menu = record();
    clearItems();
    // For the standard menus and the system menu the table decides the text, whatever number the
    // caller passed.
    if (menu::isStandard(number) || number == menu::kSystem)
        textNumber = static_cast<int32_t>(standardMenuText(number));
    menu->title = textNumber ? cut(resourceText(TextId{textNumber})) : std::string(kUntitled);
    menu->mnemonic = mnemonicOf(menu->title);
    // Must be set before the refresh, which reads the item lines from the number after this one.
    menu->textNumber = textNumber;
    refresh();
}

void MenuRef::openFor(int32_t ownerKey, int32_t ownerClass) {
    if (ownerKey == 0) {
        open(ownerClass, static_cast<int32_t>(standardMenuText(ownerClass)));
        return;
    }
    if (!findFor(ownerKey, ownerClass)) {
        create(menu::kClassMenu, kUntitled);
        MenuRecord* menu = record();
        menu->ownerKey = ownerKey;
        menu->ownerClass = ownerClass;
        menu->event = menuHost().classMenuEvent(ownerKey, ownerClass, 0);
    }
    refresh();
}

void MenuRef::release(bool refresh) {
    MenuRecord* menu = record();
    if (!menu) {
        m_index = 0;
        return;
    }
    // The handle is emptied first, so it no longer names the record if that is freed below.
    const uint16_t index = std::exchange(m_index, 0);
    if (menu->referenceCount > 0) --menu->referenceCount;
    // Three things hold a record: handles, cascade items that open it, and its place in the bar. A
    // menu whose last handle goes stays in the table while either of the other two remains.
    if (menu->referenceCount == 0 && menu->cascadeCount == 0 && !menu->isInstalled()) {
        menuTable().free(index);
    } else if (refresh) {
        MenuRef(index).refresh();
    }
}

int32_t MenuRef::number() const {
    const MenuRecord* menu = record();
    return menu ? menu->number : 0;
}

std::pair<int32_t, int32_t> MenuRef::owner() const {
    const MenuRecord* menu = record();
    return menu ? std::pair(menu->ownerKey, menu->ownerClass) : std::pair(0, 0);
}

int32_t MenuRef::installKey() const {
    const MenuRecord* menu = record();
    return menu ? menu->installKey : 0;
}

int MenuRef::itemCount() const {
    const MenuRecord* menu = record();
    // Separators and unplaced items are counted as well.
    return menu ? static_cast<int>(menu->items.size()) : 0;
}

// --- items ---

void MenuRef::addItem(int32_t command, std::string_view text, KeyCode key, bool enabled, bool checked, bool unplaced) {
    if (MenuRecord* menu = record())
        placeItem(*menu, menu->items.size(), makeItem(command, text, key, enabled, checked), unplaced);
}

void MenuRef::insertItem(int32_t before, int32_t command, std::string_view text, KeyCode key, bool enabled,
                         bool checked) {
    MenuRecord* menu = record();
    if (!menu) return;
    // If no item has the command, the search ends past the last item and the new one is appended.
    const auto found = std::ranges::find(menu->items, before, &MenuItem::command);
    placeItem(*menu, static_cast<size_t>(found - menu->items.begin()), makeItem(command, text, key, enabled, checked),
              false);
}

void MenuRef::removeItem(int32_t command) {
    MenuRecord* menu = record();
    MenuItem* item = menu ? menu->findCommand(command) : nullptr;
    if (!item) return;
    // Closes the gap in the positions: removing the second of 1, 2, 3 leaves 1, 2. Identifiers
    // contain the position, so those of the later items change too.
    if (item->position != 0)
        for (MenuItem& other : menu->items)
            if (other.position > item->position) --other.position;
    // Must come before the erase, which destroys the item that names the cascade.
    if (MenuRecord* sub = menuTable().record(item->submenu); sub && sub->cascadeCount > 0) --sub->cascadeCount;
    if (item->separator) --menu->separatorCount;
    menu->items.erase(menu->items.begin() + (item - menu->items.data()));
    rebuildSubmenuSets();
}

void MenuRef::clearItems() {
    MenuRecord* menu = record();
    if (!menu) return;
    // Each cascade loses the count that its item held. The sets of reachable menus are not rebuilt
    // here; refresh does that once the new items are in.
    for (const MenuItem& item : menu->items)
        if (MenuRecord* sub = menuTable().record(item.submenu); sub && sub->cascadeCount > 0) --sub->cascadeCount;
    menu->items.clear();
    menu->separatorCount = 0;
}

std::string MenuRef::getItemText(int32_t command) const {
    MenuRecord* menu = record();
    if (!menu) return {};
    // Command 0 means the menu itself in this and the following methods: its title, state or
    // event.
    if (command == 0) return menu->title;
    const MenuItem* item = menu->findCommand(command);
    return item ? item->text : std::string();
}

void MenuRef::setItemText(int32_t command, std::string_view text) {
    MenuRecord* menu = record();
    if (!menu) return;
    if (command != 0) {
        if (MenuItem* item = menu->findCommand(command)) item->text = cut(text);
        return;
    }
    menu->title = cut(text);
    menu->mnemonic = mnemonicOf(menu->title);
    // The width of a title moves the titles after it, but only a menu in the bar has such a place.
    if (menu->isInstalled()) menuTable().barChanged = true;
}

void MenuRef::enableItem(int32_t command, bool enabled) {
    MenuRecord* menu = record();
    if (!menu) return;
    if (command != 0) {
        // Lifts or sets only the program's grey; an item that its command's state, the open mode
        // or a missing record disables stays so.
        if (MenuItem* item = menu->findCommand(command)) item->greyedByProgram = !enabled;
        return;
    }
    menu->self.greyedByProgram = !enabled;
    menuTable().stateChanged = true;
}

void MenuRef::checkItem(int32_t command, bool checked) {
    MenuRecord* menu = record();
    MenuItem* item = menu ? (command == 0 ? &menu->self : menu->findCommand(command)) : nullptr;
    if (item) item->checked = checked;
}

bool MenuRef::isItemEnabled(int32_t command) const {
    MenuRecord* menu = record();
    if (!menu) return false;
    // The menu as a whole is not tested for a current record, unlike its items.
    if (command == 0) return menu->self.isEnabledAlone();
    const MenuItem* item = menu->findCommand(command);
    return item && isItemEnabledNow(*item);
}

bool MenuRef::isItemChecked(int32_t command) const {
    MenuRecord* menu = record();
    const MenuItem* item = menu ? (command == 0 ? &menu->self : menu->findCommand(command)) : nullptr;
    return item && item->checked;
}

// The record keeps ownership. The pointer ends with the item, so a refresh or a new event for the
// same command makes it invalid.
Event* MenuRef::getItemEvent(int32_t command) const {
    MenuRecord* menu = record();
    if (!menu) return nullptr;
    if (command == 0) return menu->event.get();
    const MenuItem* item = menu->findCommand(command);
    return item ? item->event.get() : nullptr;
}

void MenuRef::setItemEvent(int32_t command, std::unique_ptr<Event> event) {
    MenuRecord* menu = record();
    if (!menu) return;
    if (command == 0) {
        menu->event = std::move(event);
    } else if (MenuItem* item = menu->findCommand(command)) {
        item->event = std::move(event);
    }
}

KeyCode MenuRef::getItemKey(int32_t command) const {
    MenuRecord* menu = record();
    const MenuItem* item = menu ? menu->findCommand(command) : nullptr;
    return item ? item->key : KeyCode();
}

void MenuRef::setItemKey(int32_t command, KeyCode key) {
    MenuRecord* menu = record();
    if (MenuItem* item = menu ? menu->findCommand(command) : nullptr) item->key = key;
}

void MenuRef::setItemCommand(int32_t command, int32_t newCommand) {
    MenuRecord* menu = record();
    if (MenuItem* item = menu ? menu->findCommand(command) : nullptr) item->command = newCommand;
}

void MenuRef::setItemNeedsRecord(int32_t command, bool needs) {
    MenuRecord* menu = record();
    if (MenuItem* item = menu ? menu->findCommand(command) : nullptr) item->needsRecord = needs;
}

// Counts from 1 through the stored items, separators included; 0 gives the menu's own number, and
// a number out of range gives 0.
int32_t MenuRef::itemCommand(int n) const {
    MenuRecord* menu = record();
    if (!menu) return 0;
    if (n == 0) return menu->number;
    return n >= 1 && n <= std::ssize(menu->items) ? menu->items[static_cast<size_t>(n - 1)].command : 0;
}

// Steps through the commands in menu order, without separators. With commands 3, 7, 5 the one
// after 7 is 5, and after 5 there is none. A command that is not in the menu, such as 4, moves to
// the first larger one in menu order, here 7. On false the argument is unchanged.
bool MenuRef::nextCommand(int32_t& command) const {
    MenuRecord* menu = record();
    if (!menu) return false;
    const auto commands = [&] {
        std::vector<int32_t> found;
        for (const MenuItem& item : menu->items)
            if (!item.separator) found.push_back(item.command);
        return found;
    }();
    const auto at = std::ranges::find(commands, command);
    if (at != commands.end() && at + 1 != commands.end()) {
        command = *(at + 1);
        return true;
    }
    if (at != commands.end()) return false;
    const auto larger = std::ranges::find_if(commands, [&](int32_t other) { return other > command; });
    if (larger == commands.end()) return false;
    command = *larger;
    return true;
}

uint16_t MenuRef::getItemSubmenu(int32_t command) const {
    MenuRecord* menu = record();
    const MenuItem* item = menu ? menu->findCommand(command) : nullptr;
    return item ? item->submenu : 0;
}

void MenuRef::setItemSubmenu(int32_t command, const MenuRef& submenu) {
    MenuRecord* menu = record();
    MenuItem* item = menu ? menu->findCommand(command) : nullptr;
    if (!item) return;
    MenuTable& table = menuTable();
    MenuRef target = submenu;
    const MenuRecord* sub = target.record();
    if (sub && (sub->index == menu->index || sub->submenus.test(menu->index))) {
        if (!target.find(menu::kCycleStandIn)) target.create(menu::kCycleStandIn, resourceText(kCycleStandInText));
        target.record()->textNumber = static_cast<int32_t>(kCycleStandInText);
    }
    if (MenuRecord* old = table.record(item->submenu); old && old->cascadeCount > 0) --old->cascadeCount;
    item->submenu = target.index();
    if (MenuRecord* now = target.record()) ++now->cascadeCount;
    rebuildSubmenuSets();
}

// --- the bar ---

void MenuRef::install(int32_t key) {
    MenuRecord* menu = record();
    if (!menu) return;
    MenuTable& table = menuTable();
    // A menu already in the bar is taken out before it gets its new key, so it is not linked
    // twice. Key 0 stops there and only removes it.
    if (menu->isInstalled()) table.unlinkFromBar(*menu);
    if (key != 0) {
        // These two menus have fixed keys whatever the caller passes. The range flag below is
        // worked out from the key after this replacement.
        if (menu->number == menu::kHelp) key = MenuTable::kHelpKey;
        if (menu->number == menu::kWindowList) key = MenuTable::kWindowListKey;
        constexpr int32_t kFirstRestrictedKey = 300, kLastRestrictedKey = 399;
        menu->installedWithKeyInRestrictedRange = key >= kFirstRestrictedKey && key <= kLastRestrictedKey;
        menu->installKey = key;
        table.linkIntoBar(*menu);
    }
    followMenuSwitch(menu->number, key != 0);
}

// --- building ---

ParsedItemText parseItemText(std::string_view text) {
    // A line is a text, an optional "*" for a cascade, and the command number at its end. "<BCut
    // 51" gives the text "Cut" and command 51; "Windows *115" gives "Windows" with both command
    // and cascade 115.
    ParsedItemText parsed;
    if (text.starts_with('-')) {
        parsed.separator = true;
        return parsed;
    }
    size_t digits = text.size();
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
    // A line without a number at its end has no command to run and counts as a separator, as an
    // empty one does.
    if (digits == text.size()) {
        parsed.separator = true;
        return parsed;
    }
    int32_t number = 0;
    for (const char digit : text.substr(digits)) number = number * 10 + (digit - '0');
    std::string_view rest = text.substr(0, digits);
    const bool cascade = rest.ends_with('*');
    if (cascade) rest.remove_suffix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    parsed.command = number;
    if (cascade) parsed.cascade = number;

    std::string plain;
    constexpr std::string_view kStyleLetters = "BIOSU";
    for (size_t at = 0; at < rest.size(); ++at) {
        // A "<" followed by one of the style letters is dropped with that letter; before any other
        // character it stays in the text.
        if (rest[at] == '<' && at + 1 < rest.size() && kStyleLetters.find(rest[at + 1]) != std::string_view::npos) {
            ++at;
            continue;
        }
        plain += rest[at];
    }
    CountedString shown(plain);
    parsed.key = KeyCode::fromMenuText(shown);
    parsed.text = std::string(shown.view());
    return parsed;
}

void MenuRef::buildFromTexts(int32_t firstText, bool applyCommandStates) {
    if (empty()) return;
    // A separator is only added once an item follows it. So separators at the start or the end of
    // the texts disappear, and several in a row become one.
    bool separatorPending = false;
    // Reads consecutive text numbers; the first empty text ends the menu.
    for (int32_t number = firstText;; ++number) {
        const std::string_view text = resourceText(TextId{number});
        if (text.empty()) break;
        const ParsedItemText parsed = parseItemText(text);
        if (parsed.separator) {
            separatorPending = itemCount() > 0;
            continue;
        }
        if (separatorPending) addItem(0, {});
        separatorPending = false;
        const CommandItemState state =
            applyCommandStates ? menuHost().commandState(parsed.command) : CommandItemState{};
        addItem(parsed.command, parsed.text, parsed.key, true, state.checked);
        MenuItem& added = record()->items.back();
        // The state's grey is stored apart from the program's, and the state is remembered so that
        // followCommandStates acts only on a later change.
        added.greyedByState = state.greyed;
        added.stateGreyed = state.greyed;
        added.stateChecked = state.checked;
        if (parsed.cascade != 0) {
            // Opening the cascade builds its items, and its own cascades, before it is linked.
            // This handle goes at the end of the block; from then on the item's cascade count
            // holds the menu.
            MenuRef cascade;
            cascade.open(parsed.cascade, static_cast<int32_t>(standardMenuText(parsed.cascade)));
            setItemSubmenu(parsed.command, cascade);
        }
    }
    rebuildSubmenuSets();
}

namespace {

/// The check and grey states that a class menu's first items keep over a refresh.
struct SavedStates {
    static constexpr size_t kKept = 20;
    std::vector<std::pair<bool, bool>> states;

    explicit SavedStates(const MenuRecord& menu) {
        // States are kept by place in the list, separators included, and not by command.
        for (size_t at = 0; at < std::min(kKept, menu.items.size()); ++at)
            states.emplace_back(menu.items[at].checked, menu.items[at].greyedByProgram);
    }
};

void refreshClassMenu(MenuRef& ref) {
    // This reference is used across calls that can add records to the table, so the table must not
    // move its records.
    MenuRecord& menu = *ref.record();
    // Taken before the items are cleared, or there would be nothing left to save.
    const SavedStates saved(menu);
    ref.clearItems();
    std::vector<MenuClassLine> lines;
    // When the owner's library is not open or gives no lines, the menu stays empty and keeps its
    // former title.
    if (!menuHost().classMenuLines(menu.ownerKey, menu.ownerClass, lines) || lines.empty()) return;
    menu.title = cut(lines.front().text);
    menu.mnemonic = mnemonicOf(menu.title);
    bool separatorPending = false;
    for (size_t line = 1; line < lines.size(); ++line) {
        const MenuClassLine& source = lines[line];
        if (source.text.empty()) {
            separatorPending = !menu.items.empty() && !menu.items.back().separator;
            continue;
        }
        if (separatorPending) ref.addItem(0, {});
        separatorPending = false;
        // The command is the line's number in the class, blank lines included. A title followed by
        // "Cut", two blank lines and "Paste" gives commands 1 and 4, though "Paste" is only the
        // third item.
        const auto command = static_cast<int32_t>(line);
        ref.addItem(command, source.text, source.key, !source.greyed, source.checked);
        MenuItem& item = menu.items.back();
        item.needsRecord = source.needsRecord;
        item.disabledForMode = source.disabledForMode;
        item.event = menuHost().classMenuEvent(menu.ownerKey, menu.ownerClass, command);
        // Within the first 20 places the saved state wins over the line's own, so a check or grey
        // set by a method survives the refresh. At the first build nothing is saved and the lines
        // decide.
        if (const size_t place = menu.items.size() - 1; place < saved.states.size())
            std::tie(item.checked, item.greyedByProgram) = saved.states[place];
        if (!source.cascade.empty()) {
            const uint16_t cascade = menuHost().findMenuByName(menu.ownerKey, source.cascade);
            if (cascade) ref.setItemSubmenu(command, MenuRef(cascade));
        }
    }
}

void refreshOwnMenu(MenuRef& ref) {
    MenuRecord& menu = *ref.record();
    ref.clearItems();
    // The system menu is emptied and gets no items here.
    if (menu.number == menu::kSystem) return;
    if (menu.number == menu::kLibraries) {
        menuHost().fillLibraryMenu(ref);
    } else if (menu.textNumber != 0) {
        // The title's number is stored, so the lines start one further on. Only standard menus ask
        // the host for the states of their commands.
        ref.buildFromTexts(menu.textNumber + 1, menu::isStandard(menu.number));
    }
    if (menu::isStandard(menu.number)) {
        menu.standard = true;
        const CommandItemState own = menuHost().commandState(menu.number);
        // The menu's number is looked up as if it were a command, and here a checked state greys
        // the menu just as a greyed one does.
        menu.self.greyedByState = own.greyed || own.checked;
    }
    if (menu.number == menu::kDesign) menuHost().addDesignItems(ref);
    // Comes after the general rule above because it replaces that result: the window list is grey
    // when the host says so, whatever its command state.
    if (menu.number == menu::kWindowList) menu.self.greyedByState = !menuHost().addWindowItems(ref);
}

}  // namespace

void MenuRef::refresh() {
    constexpr int kMaxDepth = 8;
    MenuRecord* menu = record();
    // A refresh opens cascades, which refresh in turn. Beyond eight levels the call returns and
    // leaves the menu as it is, which bounds the recursion.
    if (!menu || refreshDepth() >= kMaxDepth) return;
    ++refreshDepth();
    if (menu->number == menu::kClassMenu) {
        refreshClassMenu(*this);
    } else {
        refreshOwnMenu(*this);
    }
    rebuildSubmenuSets();
    menuTable().stateChanged = true;
    --refreshDepth();
}

// --- events ---

bool isItemEnabledNow(const MenuItem& item) {
    // The host is asked about the record only for an item that needs one and is not already
    // disabled.
    return item.isEnabledAlone() && (!item.needsRecord || menuHost().hasCurrentRecord());
}

void followCommandStates() {
    MenuTable& table = menuTable();
    for (int index = 1; index <= table.highestIndex(); ++index) {
        MenuRecord* menu = table.record(static_cast<uint16_t>(index));
        // Only the standard menus built from texts take their lines' states; the library list is the library
        // layer's.
        if (!menu || !menu->standard || menu->ownerKey != 0 || menu->textNumber == 0 ||
            menu->number == menu::kLibraries)
            continue;
        for (MenuItem& item : menu->items) {
            if (item.separator || item.command == 0) continue;
            const CommandItemState state = menuHost().commandState(item.command);
            // Compares with what the state last said, not with what the item shows. If a method
            // checks an item whose state is unchecked, the mark stays through later calls; it goes
            // once the state has turned to checked and back.
            if (state.greyed != item.stateGreyed) item.greyedByState = item.stateGreyed = state.greyed;
            if (state.checked != item.stateChecked) item.checked = item.stateChecked = state.checked;
        }
    }
}

std::unique_ptr<Event> itemEvent(const MenuRecord& menu, const MenuItem& item) {
    if (item.command == 0) return nullptr;
    std::unique_ptr<Event> event;
    // The item's own event comes first, then the menu's, then a plain command event. Stored events
    // are cloned, so the same item can be chosen again and the key state set below does not reach
    // the stored one.
    if (item.event) event = item.event->clone();
    if (!event && menu.event) event = menu.event->clone();
    if (!event) event = std::make_unique<MenuCommandEvent>(item.command);
    event->setKeyState(KeyCode::currentModifiers());
    return event;
}

MenuItem* itemOfIdentifier(uint16_t identifier) {
    constexpr int kBitsPerByte = 8;
    // The high byte is the menu's index and the low byte the position: 0x0302 is the item at
    // position 2 of menu 3.
    MenuRecord* menu = menuTable().record(static_cast<uint16_t>(identifier >> kBitsPerByte));
    return menu ? menu->atPosition(identifier & 0xFF) : nullptr;
}

int32_t commandOfIdentifier(uint16_t identifier) {
    constexpr uint16_t kQuitIdentifier = 0xFFFF, kFirstExternal = 0xFF00;
    constexpr int32_t kQuitCommand = 9, kFirstExternalCommand = 9100;
    // Tested first because 0xFFFF also lies in the external range, where it would give 9355.
    if (identifier == kQuitIdentifier) return kQuitCommand;
    // External items are numbered by the low byte, so 0xFF05 gives 9105. Identifiers below the
    // range give 0.
    if (identifier >= kFirstExternal) return kFirstExternalCommand + (identifier & 0xFF);
    return 0;
}

namespace {

std::unique_ptr<Event> searchKey(uint16_t index, KeyCode key, std::bitset<256>& visited, bool barMenu) {
    MenuRecord* menu = menuTable().record(index);
    if (!menu || visited.test(index)) return nullptr;
    // Marked before the bar state is tested, so a greyed menu of the bar is not searched later as
    // another menu's cascade either.
    visited.set(index);
    // A greyed or disabled menu of the bar takes its keys and those of its cascades out of use.
    // Menus reached as cascades are not tested for it.
    if (barMenu && menu->barState != BarState::Enabled) return nullptr;
    for (const MenuItem& item : menu->items) {
        if (item.separator || !isItemEnabledNow(item)) continue;
        // An item without a key is passed over even when the key sought is empty too.
        if (item.key.bits() != 0 && item.key == key) return itemEvent(*menu, item);
    }
    // A second pass, so that a menu's own items win over those deeper in its cascades. A disabled
    // cascade item hides the keys beneath it.
    for (const MenuItem& item : menu->items) {
        if (item.submenu == 0 || !isItemEnabledNow(item)) continue;
        if (auto found = searchKey(item.submenu, key, visited, false)) return found;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Event> MenuRef::findKeyEvent(KeyCode key) const {
    std::bitset<256> visited;
    // Searches from this menu whatever its state in the bar.
    return searchKey(m_index, key, visited, false);
}

std::unique_ptr<Event> findAcceleratorEvent(KeyCode key) {
    // One set for the whole bar: a cascade that several menus share is searched once. Menus are
    // tried in bar order, so the first match decides when a key occurs twice.
    std::bitset<256> visited;
    MenuTable& table = menuTable();
    for (uint16_t at = table.barHead(); at != 0; at = table.record(at)->nextInBar)
        if (auto found = searchKey(at, key, visited, true)) return found;
    return nullptr;
}

}  // namespace pardo
