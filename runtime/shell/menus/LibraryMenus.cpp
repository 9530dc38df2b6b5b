/*
 * Tracks which library menu classes are in the menu bar and keeps that in step as menus are
 * installed, swapped for standard menus, undone, or lost when a library closes. Installed classes
 * sit in `m_installed`, whose index decides the bar key, while the three standard places in
 * `m_places` each show either a class menu or their standard menu. Both hold bare library
 * pointers, so `forgetLibraryMenus` has to run before a library object goes away. Menu records and
 * undo actions name a library by the number that `keyOf` hands out, and `libraryOf` turns it back
 * into a pointer at the moment of use. Changes to the bar end in `updateMenuBar`, often after a
 * pass through `installFrom` or `showPlace`.
 */
#include "runtime/shell/menus/LibraryMenus.h"

#include <algorithm>
#include <string>

#include "runtime/foundation/system/KeyCode.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/execution/MethodCallEvent.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/app/AppLibraries.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/menus/MenuItemNames.h"
#include "runtime/widgets/menus/MenuRecord.h"

namespace pardo {
namespace {

/// Installed menu classes go into the bar from this key on, behind the standard menus.
constexpr int32_t kInstalledKeyBase = 200;

/// The options in the number word of a menu line's method.
constexpr int32_t kNeedsRecordBit = 0x200;
constexpr int32_t kCheckedBit = 0x400;
constexpr int32_t kGreyedBit = 0x800;
/// Bits 1 to 8 of the options stand for the bits of the library's open-mode mask, in order: a line whose bit meets
/// a bit of the mask is disabled while the library is open in that mode.
constexpr int kModeBitsShift = 1;
// After the shift this covers option bits 0x002 to 0x1FE, which end just below `kNeedsRecordBit`.
constexpr int32_t kModeBits = 0xFF;

constexpr char kCascadeMark = '>';
// Classes of every kind are searched, so whoever uses this filter has to check the kind of the
// class it finds.
constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};

// A null library counts as not open, which lets `showPlace` pass an empty place's owner straight
// in.
bool isOpen(const OpenLibrary* library) {
    const Application* app = application();
    return app && library && app->isOpen(library);
}

/// A standard menu comes into the bar only while its own command allows it.
bool standardMenuAllowed(int32_t menu) {
    const CommandItemState state = menuHost().commandState(menu);
    return !state.greyed && !state.checked;
}

// A standard menu's key in the bar is its own number, except for Help, which has a key of its own.
int32_t standardKey(int32_t menu) {
    return menu == menu::kHelp ? MenuTable::kHelpKey : menu;
}

MenuClassLine lineOf(MethodList& methods, int row, uint8_t modeMask) {
    methods.selectRow(row);
    CountedString text(methods.getRowNameText());
    MenuClassLine line;
    const std::string whole(text.view());
    // The last mark splits the name: "Open>Tools" gives the text "Open" and the cascade "Tools",
    // and "A>B>C" gives "A>B" and "C". The split comes before the shortcut is read, so a cascade
    // name never reaches `KeyCode`.
    if (const size_t mark = whole.rfind(kCascadeMark); mark != std::string::npos) {
        line.cascade = whole.substr(mark + 1);
        text = CountedString(whole.substr(0, mark));
    }
    line.key = KeyCode::fromMenuText(text);
    line.text = std::string(text.view());
    const int32_t options = methods.methodNumber();
    line.needsRecord = (options & kNeedsRecordBit) != 0;
    line.checked = (options & kCheckedBit) != 0;
    line.greyed = (options & kGreyedBit) != 0;
    // For example, options 0x006 shift down to 0x03; a mode mask of 0x02 shares a bit with that
    // and disables the line, while a mask of 0x04 leaves it alone.
    line.disabledForMode = (((options >> kModeBitsShift) & kModeBits) & modeMask) != 0;
    return line;
}

}  // namespace

LibraryMenus::LibraryMenus() {
    // Owners start out null, so each place begins with its standard menu both as its holder and as
    // its default.
    m_places[0] = {.standard = menu::kEdit, .command = 69};
    m_places[1] = {.standard = menu::kFirstStandard, .command = 67};
    m_places[2] = {.standard = menu::kFirstStandard + 2, .command = 467};
}

LibraryMenus::~LibraryMenus() = default;

// Keys count up from 1 and are not handed out again, so 0 can mean no library, and a key kept by
// an old undo cannot come to name a library opened later.
int32_t LibraryMenus::keyOf(const OpenLibrary& library) {
    for (const Key& key : m_keys)
        if (key.library == &library) return key.key;
    m_keys.push_back({&library, m_nextKey});
    return m_nextKey++;
}

OpenLibrary* LibraryMenus::libraryOf(int32_t key) const {
    for (const Key& entry : m_keys) {
        // The table keeps const pointers because `keyOf` takes a const library, but callers need
        // one they can change.
        auto* library = const_cast<OpenLibrary*>(entry.library);
        // An entry alone is not enough: the application must still count the library as open,
        // otherwise the key names nothing.
        if (entry.key == key) return isOpen(library) ? library : nullptr;
    }
    return nullptr;
}

// --- installing ---

void LibraryMenus::installMenu(OpenLibrary* owner, int32_t menu, bool install) {
    // No owner means that `menu` is the number of a standard menu rather than of a menu class.
    if (!owner) {
        if (!menu::isStandard(menu)) return;
        if (install) return installStandardMenu(menu);
        MenuRef standard;
        if (standard.find(menu)) standard.install(0);
        return;
    }
    // A class that holds a standard menu's place is handled there and never gets a second entry
    // among the installed menus.
    if (Place* place = placeHolding(owner, menu)) {
        if (install) {
            showPlace(*place);
        } else if (place->defaultOwner == owner && place->defaultClass == menu) {
            // The class is its own default here, so falling back to the default would change
            // nothing; holder and default are both cleared instead.
            place->ref.install(0);
            place->ref.release();
            place->owner = place->defaultOwner = nullptr;
            place->menuClass = place->defaultClass = 0;
        } else {
            (void)replaceStandardMenu(place->command, nullptr, 0);
        }
        return;
    }
    const auto found = findInstalled(owner, menu);
    if (found != m_installed.end()) {
        if (install) found->ref.refresh();
        if (!install) removeEntry(static_cast<size_t>(found - m_installed.begin()));
        return;
    }
    // Removing a class that is not installed does nothing, and neither does installing one when
    // the list is full; no error is reported.
    if (!install || m_installed.size() >= kMaxInstalled) return;
    Installed entry{owner, menu, {}};
    entry.ref.openFor(keyOf(*owner), menu);
    // The size is read before the entry is added, so with two menus installed the third gets key
    // 203. `installFrom` works out the same key from index 2, and the two formulas must stay
    // alike.
    entry.ref.install(kInstalledKeyBase + static_cast<int32_t>(m_installed.size()) + 1);
    m_installed.push_back(std::move(entry));
    m_recent.change(RecentClasses::Change::Opened, owner, menu);
    updateMenuBar(false);
}

std::vector<LibraryMenus::Installed>::iterator LibraryMenus::findInstalled(const OpenLibrary* owner, int32_t menu) {
    return std::ranges::find_if(m_installed,
                                [&](const Installed& entry) { return entry.owner == owner && entry.menu == menu; });
}

bool LibraryMenus::menuIsInstalled(const OpenLibrary* owner, int32_t menu) const {
    if (!owner) {
        MenuRef standard;
        return menu::isStandard(menu) && standard.find(menu) && standard.installKey() != 0;
    }
    // Only the installed list is searched; a class that holds a standard menu's place answers
    // false here.
    return std::ranges::any_of(m_installed,
                               [&](const Installed& entry) { return entry.owner == owner && entry.menu == menu; });
}

LibraryMenus::Taken LibraryMenus::takeOut(size_t at) {
    const Installed& entry = m_installed[at];
    // The reference is copied before the erase, since `entry` no longer refers to this menu
    // afterwards and the copy is what keeps the menu's lines for an undo.
    Taken taken{keyOf(*entry.owner), entry.menu, entry.ref, at};
    taken.ref.install(0);
    m_installed.erase(m_installed.begin() + static_cast<std::ptrdiff_t>(at));
    // The later menus move up one place.
    installFrom(at);
    return taken;
}

void LibraryMenus::installFrom(size_t at) {
    // When the second of four menus is taken out, the old third and fourth move to indexes 1 and 2
    // and get keys 202 and 203. With `at` equal to the size, just the bar is updated.
    for (; at < m_installed.size(); ++at) m_installed[at].ref.install(kInstalledKeyBase + static_cast<int32_t>(at) + 1);
    updateMenuBar(false);
}

void LibraryMenus::reinstallInstalledMenus() {
    installFrom(0);
}

void LibraryMenus::refreshInstalledMenus() {
    for (Installed& entry : m_installed) entry.ref.refresh();
    updateMenuBar(false);
}

void LibraryMenus::removeNewestMenu() {
    if (!m_installed.empty()) removeEntry(m_installed.size() - 1);
}

void LibraryMenus::removeInstalledMenuClasses() {
    while (!m_installed.empty()) removeEntry(m_installed.size() - 1);
}

ApplicationMenus::MenuUndo LibraryMenus::removeInstalledMenusWithUndo(bool all) {
    // Menus are taken from the end, so the newest comes first in `taken`; without `all` the loop
    // stops after one.
    std::vector<Taken> taken;
    while (!m_installed.empty() && (all || taken.empty())) taken.push_back(takeOut(m_installed.size() - 1));
    return putBackLater(std::move(taken));
}

ApplicationMenus::MenuUndo LibraryMenus::putBackLater(std::vector<Taken> taken) {
    if (taken.empty()) return {};
    return whileInService([this, taken = std::move(taken)] {
        // The oldest comes back first, so each finds the menus before it in their places.
        for (auto menu = taken.rbegin(); menu != taken.rend(); ++menu) {
            OpenLibrary* owner = libraryOf(menu->key);
            // Things may have changed since the removal: a menu is skipped when its library has
            // closed, the list is full, or the class has been installed again.
            if (!owner || m_installed.size() >= kMaxInstalled || menuIsInstalled(owner, menu->menu)) continue;
            // The list may be shorter now: a menu taken from index 5 goes to the end, index 2,
            // when two are left.
            const size_t at = std::min(menu->at, m_installed.size());
            m_installed.insert(m_installed.begin() + static_cast<std::ptrdiff_t>(at), {owner, menu->menu, menu->ref});
            installFrom(at);
        }
    });
}

ApplicationMenus::MenuUndo LibraryMenus::installMenuWithUndo(OpenLibrary* owner, int32_t menu, bool install) {
    if (!owner) return installStandardWithUndo(menu, install);
    if (!install) {
        if (Place* place = placeHolding(owner, menu)) {
            // The state has to be read before the removal, which overwrites what the place holds.
            PlaceState state = stateOf(*place);
            installMenu(owner, menu, false);
            return restoreLater(std::move(state));
        }
        const auto found = findInstalled(owner, menu);
        if (found == m_installed.end()) return {};
        // Calling `takeOut` directly keeps the menu's record for the undo, which `installMenu`
        // would drop.
        return putBackLater({takeOut(static_cast<size_t>(found - m_installed.begin()))});
    }
    const bool wasInstalled = menuIsInstalled(owner, menu);
    installMenu(owner, menu, true);
    // The second test covers a full list and a class that holds a standard place: neither adds an
    // entry, so there is nothing to take back.
    if (wasInstalled || !menuIsInstalled(owner, menu)) return {};
    // The undo keeps the key and not the pointer, because the library may have closed by the time
    // it runs.
    return whileInService([this, key = keyOf(*owner), menu] {
        if (OpenLibrary* again = libraryOf(key)) installMenu(again, menu, false);
    });
}

ApplicationMenus::MenuUndo LibraryMenus::installStandardWithUndo(int32_t menu, bool install) {
    const bool wasInstalled = menuIsInstalled(nullptr, menu);
    MenuRef standard;
    // The bar key must be read while the menu is still in the bar, as it is 0 once the menu has
    // been taken out.
    const int32_t key = standard.find(menu) ? standard.installKey() : 0;
    installMenu(nullptr, menu, install);
    // Installing can be refused by the menu's own command, so the outcome is compared with the
    // state before instead of being assumed.
    if (menuIsInstalled(nullptr, menu) == wasInstalled) return {};
    if (install) {
        return whileInService([this, menu] { installMenu(nullptr, menu, false); });
    }
    // The record that left the bar is kept, so that it comes back with its lines as they were.
    return [standard, key]() mutable {
        // A menu that has returned to the bar in the meantime is left where it is.
        if (standard.installKey() == 0) standard.install(key);
        updateMenuBar(false);
    };
}

void LibraryMenus::installMenuClass(int change, OpenLibrary* library, int32_t menuClass) {
    constexpr int kLastChange = static_cast<int>(RecentClasses::Change::LibraryGone);
    // The number is checked before the cast, so just the values from 0 to `LibraryGone` become a
    // `Change`. This call touches neither the installed list nor the places.
    if (change < 0 || change > kLastChange) return;
    m_recent.change(static_cast<RecentClasses::Change>(change), library, menuClass);
}

// --- the standard menus and their places ---

void LibraryMenus::installStandardMenu(int32_t menu) {
    if (!menu::isStandard(menu) || !standardMenuAllowed(menu)) return;
    MenuRef standard;
    standard.open(menu, static_cast<int32_t>(standardMenuText(menu)));
    standard.install(standardKey(menu));
    updateMenuBar(false);
}

// Unlike `installStandardMenu`, this does not ask whether each menu's command allows it, and the
// bar is updated once at the end.
void LibraryMenus::installStartingMenus(std::span<const int32_t> menus, bool withoutSystemMenu) {
    for (const int32_t number : menus) {
        if (!menu::isStandard(number)) continue;
        MenuRef standard;
        standard.open(number, static_cast<int32_t>(standardMenuText(number)));
        standard.install(standardKey(number));
    }
    // This comes after the loop, so the system menu goes out even if the list names it.
    if (MenuRef system; withoutSystemMenu && system.find(menu::kSystem)) system.install(0);
    updateMenuBar(true);
}

std::vector<int32_t> LibraryMenus::standardMenusInBar() const {
    std::vector<int32_t> numbers;
    const MenuTable& table = menuTable();
    for (uint16_t at = table.barHead(); at != 0; at = table.record(at)->nextInBar) {
        const MenuRecord& menu = *table.record(at);
        // A class menu in a standard place is reported under the number of the standard menu it
        // stands in for. Other class menus have a nonzero owner key and are left out.
        const auto place = std::ranges::find_if(m_places, [&](const Place& held) { return held.ref.index() == at; });
        if (place != m_places.end()) {
            numbers.push_back(place->standard);
        } else if (menu.ownerKey == 0 && menu::isStandard(menu.number)) {
            numbers.push_back(menu.number);
        }
    }
    return numbers;
}

void LibraryMenus::refreshStandardMenus() {
    for (int32_t number = menu::kFirstStandard; number <= menu::kLastStandard; ++number) {
        MenuRef standard;
        if (standard.find(number)) standard.refresh();
    }
    updateMenuBar(false);
}

void LibraryMenus::refreshMenu(int32_t menu, bool enabled) {
    MenuRef standard;
    if (!standard.find(menu)) return;
    standard.refresh();
    standard.enableItem(0, enabled);
    updateMenuBar(false);
}

LibraryMenus::Place* LibraryMenus::placeOfCommand(int32_t command) {
    const auto found = std::ranges::find_if(m_places, [&](const Place& place) { return place.command == command; });
    return found == m_places.end() ? nullptr : &*found;
}

// Callers pass a real owner: null with class 0 would match any place that shows its standard menu.
LibraryMenus::Place* LibraryMenus::placeHolding(const OpenLibrary* owner, int32_t menu) {
    const auto found = std::ranges::find_if(
        m_places, [&](const Place& place) { return place.owner == owner && place.menuClass == menu; });
    return found == m_places.end() ? nullptr : &*found;
}

void LibraryMenus::showPlace(Place& place) {
    MenuRef standard;
    const bool standardExists = standard.find(place.standard);
    // A null owner and a closed library both bring the standard menu back. An existing record is
    // reused; otherwise `installStandardMenu` makes one, if the menu's command allows it.
    if (!isOpen(place.owner)) {
        place.ref.install(0);
        place.ref.release();
        if (standardExists) {
            standard.install(place.standard);
        } else {
            installStandardMenu(place.standard);
        }
    } else {
        // The standard menu leaves first because the class menu goes in under the same key, which
        // is how it takes over the position.
        if (standardExists) standard.install(0);
        place.ref.openFor(keyOf(*place.owner), place.menuClass);
        place.ref.install(place.standard);
    }
    updateMenuBar(false);
}

bool LibraryMenus::fillPlace(Place& place, OpenLibrary* owner, int32_t menuClass) {
    if (place.owner == owner && place.menuClass == menuClass) return false;
    // The old class menu has to go before the owner changes, since `showPlace` then opens the new
    // menu in the same `ref`.
    place.ref.install(0);
    place.ref.release();
    place.owner = owner;
    place.menuClass = menuClass;
    showPlace(place);
    return true;
}

MenuRef LibraryMenus::shownInPlace(const Place& place) const {
    if (place.owner) return place.ref;
    MenuRef standard;
    (void)standard.find(place.standard);
    return standard;
}

bool LibraryMenus::replaceStandardMenu(int32_t command, OpenLibrary* owner, int32_t menuClass) {
    Place* place = placeOfCommand(command);
    if (!place) return false;
    // No owner asks for the default, which may be none as well, and then the standard menu
    // returns. The answer is true whenever the command names a place, even if nothing changed.
    if (!owner) {
        owner = place->defaultOwner;
        menuClass = place->defaultClass;
    }
    (void)fillPlace(*place, owner, menuClass);
    return true;
}

ApplicationMenus::MenuUndo LibraryMenus::replaceStandardMenuWithUndo(int32_t command, OpenLibrary* owner,
                                                                     int32_t menuClass) {
    Place* place = placeOfCommand(command);
    if (!place) return {};
    PlaceState state = stateOf(*place);
    (void)replaceStandardMenu(command, owner, menuClass);
    if (keyOrNone(place->owner) == state.key && place->menuClass == state.menuClass) return {};
    return restoreLater(std::move(state));
}

// This cannot be const, because `keyOrNone` may hand a library its first key.
LibraryMenus::PlaceState LibraryMenus::stateOf(const Place& place) {
    return {.command = place.command,
            .key = keyOrNone(place.owner),
            .menuClass = place.menuClass,
            .defaultKey = keyOrNone(place.defaultOwner),
            .defaultClass = place.defaultClass,
            .shown = shownInPlace(place)};
}

ApplicationMenus::MenuUndo LibraryMenus::restoreLater(PlaceState state) {
    return whileInService([this, state = std::move(state)] {
        OpenLibrary* owner = libraryOf(state.key);
        OpenLibrary* defaultOwner = libraryOf(state.defaultKey);
        Place* place = placeOfCommand(state.command);
        // The restore is all or nothing: if either the holder's or the default's library has
        // closed, the place stays as it is. Key 0 means there was none, so it does not count as
        // closed.
        if (!place || (state.key != 0 && !owner) || (state.defaultKey != 0 && !defaultOwner)) return;
        place->defaultOwner = defaultOwner;
        place->defaultClass = state.defaultClass;
        // The place finds the menu that `state` keeps by its owner or its number, as it was.
        (void)fillPlace(*place, owner, state.menuClass);
    });
}

ApplicationMenus::MenuUndo LibraryMenus::whileInService(MenuUndo undo) const {
    return [this, undo = std::move(undo)] {
        // Just the address is compared, so the test does not touch this object, which may no
        // longer exist when the undo runs.
        if (&applicationMenus() == this) undo();
    };
}

bool LibraryMenus::placeHolds(int32_t command, const OpenLibrary* owner, int32_t menuClass) const {
    return std::ranges::any_of(m_places, [&](const Place& place) {
        return place.command == command && place.owner == owner && place.menuClass == menuClass;
    });
}

// From here on, a replacement with no owner returns to what each place holds now.
void LibraryMenus::keepReplacementsAsDefaults() {
    for (Place& place : m_places) {
        place.defaultOwner = place.owner;
        place.defaultClass = place.menuClass;
    }
}

void LibraryMenus::restoreDefaultReplacements() {
    for (Place& place : m_places) (void)replaceStandardMenu(place.command, nullptr, 0);
}

void LibraryMenus::refreshReplacedMenus() {
    for (Place& place : m_places) {
        if (place.owner) {
            place.ref.refresh();
        } else {
            refreshMenu(place.standard, true);
        }
    }
    updateMenuBar(false);
}

// --- a library closes ---

void LibraryMenus::forgetLibraryMenus(OpenLibrary& library) {
    m_recent.change(RecentClasses::Change::LibraryGone, &library, 0);
    // Going from the end keeps the indexes still to be visited valid while entries are erased.
    for (size_t at = m_installed.size(); at-- > 0;)
        if (m_installed[at].owner == &library) removeEntry(at);
    for (Place& place : m_places) {
        // The default is cleared even when another class holds the place, or a later return to the
        // default would use a dead pointer.
        if (place.defaultOwner == &library) {
            place.defaultOwner = nullptr;
            place.defaultClass = 0;
        }
        if (place.owner == &library) {
            // With the owner cleared first, `showPlace` brings the standard menu back even if the
            // application still counts the library as open.
            place.owner = nullptr;
            place.menuClass = 0;
            showPlace(place);
        }
    }
    // The key is dropped only after the entries are removed, because `takeOut` calls `keyOf`,
    // which would otherwise give the closing library a fresh key.
    const auto found = std::ranges::find_if(m_keys, [&](const Key& key) { return key.library == &library; });
    const int32_t key = found == m_keys.end() ? 0 : found->key;
    if (found != m_keys.end()) {
        std::erase_if(m_cascades, [&](const auto& cascade) { return cascade.first == key; });
        m_keys.erase(found);
    }
    removeItemsOf(library, key);
    updateMenuBar(false);
}

void LibraryMenus::removeItemsOf(const OpenLibrary& library, int32_t key) {
    const auto belongs = [&](const MenuItem& item) {
        // An item belongs to the library if its submenu is one of the library's class menus or its
        // event calls a method in the library's file. With key 0 the library never had menus here,
        // and just the method calls count.
        const MenuRecord* submenu = item.submenu ? menuTable().record(item.submenu) : nullptr;
        if (key != 0 && submenu && submenu->ownerKey == key) return true;
        const auto* call = dynamic_cast<const MethodCallEvent*>(item.event.get());
        return call && call->library() == &library.file();
    };
    // Every menu is visited, so the items of nested menus go too.
    for (uint16_t index = 1; index <= menuTable().highestIndex(); ++index) {
        MenuRecord* menu = menuTable().record(index);
        // Unused table slots are passed over, and so are the library's own menus.
        if (!menu || (key != 0 && menu->ownerKey == key)) continue;
        // Commands are gathered first, since removing items while walking `menu->items` would
        // upset the loop.
        std::vector<int32_t> commands;
        for (const MenuItem& item : menu->items)
            if (!item.separator && belongs(item)) commands.push_back(item.command);
        MenuRef ref(index);
        for (const int32_t command : commands) ref.removeItem(command);
    }
}

// --- class menus ---

bool LibraryMenus::classMenuLines(int32_t ownerKey, int32_t ownerClass, std::vector<MenuClassLine>& lines) {
    OpenLibrary* library = libraryOf(ownerKey);
    if (!library) return false;
    DataFileError error = DataFileError::None;
    MethodList methods(library->file(), ownerClass, &error);
    // A failed read returns before `lines` is cleared, so the caller's lines stay as they were.
    if (error != DataFileError::None) return false;
    lines.clear();
    uint8_t modeMask = 0;
    (void)application()->openModeFlags(*library, &modeMask);
    for (int row = 0; row < methods.rowCount(); ++row) lines.push_back(lineOf(methods, row, modeMask));
    // A class without methods still gets one line, so there is a title to fill with the class
    // name.
    if (lines.empty()) lines.emplace_back();
    if (lines.front().text.empty()) lines.front().text = std::string(library->file().className(ownerClass).view());
    return true;
}

bool LibraryMenus::setMenuBarForced(bool on) {
    AppDialogs* app = appDialogs();
    return app && app->setOptionByte(AppDialogs::OptionByte::ForcedMenuBar, on);
}

std::unique_ptr<Event> LibraryMenus::classMenuEvent(int32_t ownerKey, int32_t ownerClass, int32_t line) {
    OpenLibrary* library = libraryOf(ownerKey);
    if (!library || line <= 0) return nullptr;
    return std::make_unique<MethodCallEvent>(&library->file(), ownerClass, line);
}

uint16_t LibraryMenus::findMenuByName(int32_t ownerKey, std::string_view name) {
    OpenLibrary* library = libraryOf(ownerKey);
    if (!library) return 0;
    MenuRef cascade;
    // A result of 0 means that the name is not a standard menu's, and the library's classes are
    // searched instead.
    if (const int32_t standard = menu_items::standardMenuNamed(name)) {
        if (cascade.find(standard)) return cascade.index();
        cascade.openFor(0, standard);
    } else {
        const auto menuClass = library->file().findClass(name, kEveryClass);
        if (!menuClass || menuClass->kind != LibraryClassKind::Menu) return 0;
        if (cascade.findFor(ownerKey, menuClass->number)) return cascade.index();
        cascade.openFor(ownerKey, menuClass->number);
    }
    const uint16_t index = cascade.index();
    // The reference is filed under the asking library's key, even for a standard menu, so it is
    // let go when that library closes. The index is read before the move, and a menu that already
    // existed is returned earlier without being held.
    m_cascades.emplace_back(ownerKey, std::move(cascade));
    return index;
}

}  // namespace pardo
