/*
 * Answers notation requests about two kinds of menu list: the menus in a live window's bar and the
 * lines of the menu list stored in a window class. A group function handles the list as a whole
 * and hands out items, and an item then answers for its own menu. A live item keeps a window and a
 * menu key and looks its place up again for each request; a class item keeps a class and a
 * position and reads the stored list again. What neither settles goes on to the common handler or
 * the group defaults.
 */
#include "runtime/notation/live/MenuItems.h"

#include <array>
#include <optional>
#include <string>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryClassItem.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/live/LiveDispatchers.h"

namespace pardo::paths {
namespace {

constexpr int16_t kTitle = 400;
constexpr int16_t kEnabled = 506;
constexpr int16_t kOrder = 440;
constexpr auto kMenuProperties = withCommonProperties(std::array<int16_t, 3>{kTitle, kEnabled, kOrder});

constexpr int16_t kMenuMethods[] = {group_method::kFindByName, group_method::kFirst,     group_method::kFindByNumber,
                                    group_method::kAdd,        group_method::kAddBefore, group_method::kAddAfter,
                                    group_method::kNext,       group_method::kRemove};
/// The add methods take from 1 to 127 arguments: the low byte is the least count, the high byte the greatest.
constexpr uint16_t kAddMenuArguments = 0x7F01;
// This text and the next serve both groups, so adding and removing are described alike for a live
// bar and a class list.
constexpr TextId kAddMenuDescription{939};
constexpr TextId kRemoveMenuDescription{940};

constexpr char kStandardMenuMark = '*';

/// A menu that an add method names, and whether it was named as a standard menu, whose installing runs nothing.
struct NamedMenu {
    // A null library marks a standard menu, and the number is then that of the standard menu;
    // otherwise library and number name a menu class.
    LiveMenuKey key;
    // Handed to the bar's install as its last argument; it stays false for a menu given as an item
    // or by its class name.
    bool standardByName = false;
};

/// The menu class that a class item names.
std::optional<LiveMenuKey> menuOfClassItem(const NotationItem& item) {
    // The kind is tested first, then whether the library is still open, because an item can be
    // kept longer than the library it points to.
    const auto of = [](const ClassRef& ref, LibraryClassKind kind) -> std::optional<LiveMenuKey> {
        if (kind != LibraryClassKind::Menu || !notationHost().isOpenLibrary(ref.library)) return std::nullopt;
        return LiveMenuKey{ref.library, ref.number};
    };
    // Two item types can name a class without sharing an accessor here, so each is tried in turn;
    // an item of another type names no menu.
    if (const auto* generic = dynamic_cast<const GenericClassItem*>(&item)) return of(generic->ref(), generic->kind());
    if (const auto* library = dynamic_cast<const LibraryClassItem*>(&item)) return of(library->ref(), library->kind());
    return std::nullopt;
}

/// The menu that argument n names: a menu class item, "*" and the title of a standard menu, or the name of a menu
/// class in the window's library.
std::optional<NamedMenu> namedMenu(LiveWindow& window, const CallRecord& call, int n) {
    // An item argument decides alone: when it is no menu class, the answer is nothing and the
    // argument is not tried as text.
    if (const std::unique_ptr<NotationItem> item = argumentItem(call, n)) {
        const std::optional<LiveMenuKey> key = menuOfClassItem(*item);
        if (!key) return std::nullopt;
        return NamedMenu{*key, false};
    }
    const std::string name = argumentText(call, n);
    if (name.empty()) return std::nullopt;
    if (name.front() == kStandardMenuMark) {
        // The lookup gets the whole name with its "*", and 0 means no such menu. A name with the
        // mark is not looked for among the library's classes afterwards.
        const int32_t standard = liveWindows().standardMenuNamed(name);
        if (standard == 0) return std::nullopt;
        return NamedMenu{{nullptr, standard}, true};
    }
    // The name is resolved as seen from the window's own class, with the search narrowed to menu
    // classes.
    const ClassRef current{window.library(), window.classNumber()};
    const ClassResolution found = resolveClassName(name, current, makeScopeRef(window.library(), window.classNumber()),
                                                   {.kinds = {.first = static_cast<int32_t>(LibraryClassKind::Menu)}});
    // The key must stand for a menu class, so an error, an owner without a library and a class of
    // another kind all end as nothing. The library is tested before it is asked for the kind.
    if (found.result != MethodError::None || !found.owner.library ||
        found.owner.library->classKind(found.owner.number) != LibraryClassKind::Menu)
        return std::nullopt;
    return NamedMenu{{found.owner.library, found.owner.number}, false};
}

constexpr int16_t kClassMenuName = 444;
constexpr auto kClassMenuProperties = withCommonProperties(std::array<int16_t, 1>{kClassMenuName});
constexpr int16_t kClassMenuMethods[] = {
    group_method::kFindByName, group_method::kFindByNumber, group_method::kFirst, group_method::kAdd,
    group_method::kAddBefore,  group_method::kAddAfter,     group_method::kNext,  group_method::kRemove};
/// The add methods take the menu's name, 45 and 46 the line before it.
constexpr uint16_t kAddClassMenuArguments = 1;
// A class's list has the same upper bound as a live bar, so it can't name more menus than a bar
// takes.
constexpr size_t kMostListedMenus = LiveMenuBar::kMostMenus;

/// A window class's menu list, read for one request; a change goes into the class and the library's file.
class ClassMenuList {
public:
    // The names stay empty both when the class can't be read and when it has no list; isOpen()
    // tells the two cases apart.
    explicit ClassMenuList(const ClassRef& ref) : m_ref(ref) {
        if (openWindowClassItems(ref, m_items)) m_names = m_items->getClassListValue();
    }

    /// Whether the class could be read.
    bool isOpen() const { return m_items.has_value(); }
    /// The lines; nothing while the class has no list.
    const std::optional<std::vector<std::string>>& names() const { return m_names; }
    // Positions count from 1. A true answer also means that the list exists, so callers may then
    // index names() with position - 1.
    bool holds(int32_t position) const {
        return m_names && position >= 1 && position <= static_cast<int32_t>(m_names->size());
    }

    /// The name as a line stores it: "*" and the number of a standard menu, or the name of a menu class of the
    /// library; nothing when it names no menu.
    std::optional<std::string> storedName(std::string_view name) const {
        if (name.starts_with(kStandardMenuMark)) {
            // A standard menu is stored by number, not title: if the title given belongs to
            // standard menu 3, the line becomes "*3".
            const int32_t standard = liveWindows().standardMenuNamed(name);
            if (standard == 0) return std::nullopt;
            return kStandardMenuMark + std::to_string(standard);
        }
        // The class must exist in this library and be a menu; the line then keeps the name as the
        // caller spelled it.
        const auto found = m_ref.library->findClass(name, {.includeOrdinary = true, .includeAll = true});
        if (!found || found->kind != LibraryClassKind::Menu) return std::nullopt;
        return std::string(name);
    }
    /// The name that a line shows: a standard menu's "*" and title, else the line itself.
    static std::string shownName(const std::string& line) {
        // The reverse of storedName: for "*3" the mark is skipped, 3 is read and its title looked
        // up. When the number has no title, the raw line is shown.
        if (!line.starts_with(kStandardMenuMark)) return line;
        const int32_t number = std::atoi(line.c_str() + 1);
        const std::string name = liveWindows().standardMenuName(number);
        return name.empty() ? line : name;
    }

    /// Puts the menu that the name gives in at the index (from 0), the list made when the class has none; false
    /// when the name gives no menu, a line holds it already or the list is full.
    bool insert(size_t at, std::string_view name) {
        // The work is done on a copy, so a refused name leaves the list as it was. Duplicates are
        // sought in stored form, which is why the name is converted first.
        const std::optional<std::string> stored = storedName(name);
        std::vector<std::string> names = m_names.value_or(std::vector<std::string>{});
        if (!stored || std::ranges::find(names, *stored) != names.end() || names.size() >= kMostListedMenus)
            return false;
        // An index past the end is cut to the size, so with 2 lines an index of 5 appends the name
        // as the third.
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(std::min(at, names.size())), *stored);
        return commit(std::move(names));
    }
    bool rename(int32_t position, std::string_view name) {
        // A line may be given its own name again, but not that of another line. With A, B, C,
        // renaming position 2 to C is refused, since C stands at 3, while renaming it to B goes
        // through.
        const std::optional<std::string> stored = storedName(name);
        if (!stored || !holds(position)) return false;
        std::vector<std::string> names = *m_names;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == *stored && static_cast<int32_t>(i) + 1 != position) return false;
        names[static_cast<size_t>(position - 1)] = *stored;
        return commit(std::move(names));
    }
    // Position 0, which the group passes when its argument is no member, is refused by holds().
    // Removing the last remaining line leaves an empty list, not a missing one.
    bool remove(int32_t position) {
        if (!holds(position)) return false;
        std::vector<std::string> names = *m_names;
        names.erase(names.begin() + position - 1);
        return commit(std::move(names));
    }

private:
    // The items take the names before these are moved into the cached copy, and the class data is
    // written last. The result is that of the write.
    bool commit(std::vector<std::string> names) {
        m_items->setClassListValue(names);
        m_names = std::move(names);
        return m_ref.library->writeClassData(m_ref.number, std::nullopt) == DataFileError::None;
    }

    ClassRef m_ref;
    // Set when the class could be read, and kept open so that commit() can put the changed list
    // back through it.
    std::optional<ItemList> m_items;
    // The cached lines, which commit() replaces together with the list in m_items.
    std::optional<std::vector<std::string>> m_names;
};

/// The window class's item, whose group 111 the class's menu items belong to.
std::unique_ptr<NotationItem> classMenusOwner(const ClassRef& ref) {
    return makeItem<PropertyItem>(makeLibraryClassItem(ref, LibraryClassKind::Window), kWindowMenusGroup);
}

/// The name that a menu goes by: its class's name, or "*" and the title of a standard menu.
std::string menuName(const LiveMenuKey& key) {
    // The null library has to be handled first, as the other branch follows the pointer.
    if (!key.library) return liveWindows().standardMenuName(key.number);
    return std::string(key.library->className(key.number).view());
}

}  // namespace

// The item holds the menu's key, not its place, so it still means the same menu after others are
// put in or taken out before it.
WindowMenuItem::WindowMenuItem(LiveWindow* window, const LiveMenuKey& key, int16_t propertyCode)
    : NotationItem(ItemClass::WindowMenu, propertyCode, kMenuProperties), m_window(window), m_key(key) {}

// The cast is unchecked, so the caller must pass an item of this same type.
bool WindowMenuItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const WindowMenuItem&>(other);
    return m_window == item.m_window && m_key == item.m_key;
}

// Gives 0 when there is no live window; handleRequest and the group's member lookup take 0 to mean
// that the menu isn't there.
int32_t WindowMenuItem::place() const {
    LiveWindow* window = liveWindow();
    return window ? window->menuBar().placeOf(m_key) : 0;
}

void WindowMenuItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    LiveWindow* window = liveWindow();
    const int32_t at = place();
    // Without a window or a place there is nothing to answer from, and a third code is not handled
    // here, so all three cases go to the common handler before the bar is touched.
    if (!window || at == 0 || third != 0) return handleCommonRequest(request, call, result);
    if (answerNumberAndUse(request, at, result)) return;
    // The order is the place in the bar, from 1: the third menu answers 3.
    if (first == kOrder && (second == 0 || second == property::kCanUse)) return result.setInt(second == 0 ? at : 1);
    // Name and order can be read but not assigned in a live bar, unlike the title and the enabled
    // state, which answerSetting takes.
    if (second == property::kCanAssign && (first == property::kName || first == kOrder)) return result.setInt(0);
    if (second == 0) {
        switch (first) {
            case property::kValue: return answerItem(result, std::make_unique<WindowMenuItem>(window, m_key));
            case property::kName: return result.setText(menuName(m_key));
            case property::kClass:
            case property::kLibrary: return answerClass(first, result);
            case property::kOwner:
                return answerItem(result, makeItem<PropertyItem>(makeWindowInstanceItem(*window), kWindowMenusGroup));
            default: break;
        }
    }
    // This comes after the switch, which leaves the title and the enabled state alone; a false
    // result means the request was not answered and still needs the common handler.
    if (answerSetting(window->menuBar(), at, request, call, result)) return;
    handleCommonRequest(request, call, result);
}

bool WindowMenuItem::answerSetting(LiveMenuBar& bar, int32_t place, Request request, const CallRecord& call,
                                   Value& result) const {
    const auto [first, second, third] = request.codes;
    if (first != kTitle && first != kEnabled) return false;
    switch (second) {
        case property::kValue:
            if (first == kTitle)
                result.setText(bar.title(place));
            else
                result.setInt(bar.isEnabled(place) ? 1 : 0);
            return true;
        case property::kAssign: {
            // An assignment without a value is left to the common handler and changes nothing in
            // the bar.
            if (call.argumentCount() < 1) return false;
            // The bar may refuse the change, and its answer becomes the result as 1 or 0.
            const bool taken = first == kTitle ? bar.setTitle(place, argumentText(call, 1))
                                               : bar.setEnabled(place, argumentIsSet(call));
            result.setInt(taken ? 1 : 0);
            return true;
        }
        case property::kCanAssign: result.setInt(1); return true;
        default: return false;
    }
}

void WindowMenuItem::answerClass(int16_t property, Value& result) const {
    // A standard menu has no class or library, so both questions answer none, as they do once the
    // library is closed. The pointer is checked against the open libraries before items are made
    // from it.
    if (!m_key.library || !notationHost().isOpenLibrary(m_key.library)) return answerNone(result);
    if (property == property::kLibrary) return answerItem(result, makeLibraryItem(m_key.library));
    answerItem(result, makeItem<GenericClassItem>(makeLibraryItem(m_key.library), ClassRef{m_key.library, m_key.number},
                                                  LibraryClassKind::Menu));
}

// A line of a window class's menu list.

ClassMenuItem::ClassMenuItem(const ClassRef& ref, int32_t position, int16_t propertyCode)
    : NotationItem(ItemClass::ClassMenu, propertyCode, kClassMenuProperties), m_ref(ref), m_position(position) {}

// Two items are equal when they stand for the same line of the same class, whatever menu that line
// names.
bool ClassMenuItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const ClassMenuItem&>(other);
    return sameClass(m_ref, item.m_ref) && m_position == item.m_position;
}

void ClassMenuItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    if (third != 0) return handleCommonRequest(request, call, result);
    // The list is read afresh, so changes made through other items or the group are seen.
    ClassMenuList list(m_ref);
    // From here on the position is known to be in the list, which the indexing below relies on.
    if (!list.isOpen() || !list.holds(m_position)) return handleCommonRequest(request, call, result);
    if (answerNumberAndUse(request, m_position, result)) return;
    if (second == 0) {
        switch (first) {
            case property::kValue: return answerItem(result, std::make_unique<ClassMenuItem>(m_ref, m_position));
            case property::kOwner: return answerItem(result, classMenusOwner(m_ref));
            default: break;
        }
    }
    // Both properties give the same text, and assigning either renames the line.
    if (first == property::kName || first == kClassMenuName) {
        switch (second) {
            case property::kValue:
                return result.setText(ClassMenuList::shownName((*list.names())[static_cast<size_t>(m_position - 1)]));
            case property::kAssign:
                // The count is tested first, so that without an argument nothing is renamed and
                // the answer is false.
                return answerFlag(result, call.argumentCount() >= 1 && list.rename(m_position, argumentText(call, 1)));
            case property::kCanAssign: return result.setInt(1);
            default: break;
        }
    }
    handleCommonRequest(request, call, result);
}

void answerClassMenusGroup(NotationItem& owner, const ClassRef& ref, Request request, const CallRecord& call,
                           Value& result) {
    const GroupRequest group = GroupRequest::of(request);
    const GroupDefaults defaults{.memberClass = ItemClass::ClassMenu,
                                 .addArguments = kAddClassMenuArguments,
                                 .supported = kClassMenuMethods,
                                 .addDescription = kAddMenuDescription,
                                 .removeDescription = kRemoveMenuDescription};
    // The group itself can be asked for without reading the class, so this comes before the list
    // is opened.
    if (group.method == property::kValue && group.asked == 0)
        return answerItem(result, groupParent(call, owner, kWindowMenusGroup));
    if (group.isAdd() && group.asked == property::kCanUse) return answerFlag(result, true);
    ClassMenuList list(ref);
    // When the class can't be read, the result is left as the caller passed it.
    if (!list.isOpen()) return;
    if (group.asked != 0) return answerGroupDefaults(owner, defaults, request, call, result);
    // Makes the item for a line, or answers none outside the list; `always` skips that range test
    // and is used for the first line.
    auto element = [&](int32_t position, bool always = false) {
        if (!always && !list.holds(position)) return answerNone(result);
        auto item = std::make_unique<ClassMenuItem>(ref, position);
        if (group.method == group_method::kFindByNumber) item->setByNumber(true);
        item->setParent(groupParent(call, owner, kWindowMenusGroup));
        answerItem(result, std::move(item));
    };
    // The line that argument 1 stands for, or 0 when it is no item of this class's list or its
    // line is gone.
    const auto member = [&] {
        const auto item = argumentOfClass<ClassMenuItem>(call, 1);
        return item && sameClass(item->ref(), ref) && list.holds(item->position()) ? item->position() : 0;
    };
    const size_t count = list.names() ? list.names()->size() : 0;
    switch (group.method) {
        case group_method::kFindByName: {
            const std::string name = argumentText(call, 1);
            // Names are compared as shown, so a standard menu is found by "*" and title, not by
            // its stored number; the first match wins.
            for (size_t i = 0; i < count; ++i)
                if (ClassMenuList::shownName((*list.names())[i]) == name) return element(static_cast<int32_t>(i) + 1);
            return answerNone(result);
        }
        case group_method::kFindByNumber: return element(argumentInt(call, 1));
        case group_method::kFirst: return element(1, true);
        case group_method::kNext: {
            const int32_t at = member();
            // A missing member must not become 0 + 1, which would start again at the first line.
            // After the last line, the range test in `element` answers none.
            return element(at > 0 ? at + 1 : 0);
        }
        case group_method::kAdd:
            return answerFlag(result, call.argumentCount() == 1 && list.insert(count, argumentText(call, 1)));
        case group_method::kAddBefore:
        case group_method::kAddAfter: {
            const int32_t at = member();
            if (at == 0 || call.argumentCount() != 2) return answerFlag(result, false);
            // The member counts from 1 and the index from 0: for member 2, adding before gives
            // index 1 and adding after gives index 2.
            const size_t index = static_cast<size_t>(group.method == group_method::kAddBefore ? at - 1 : at);
            return answerFlag(result, list.insert(index, argumentText(call, 2)));
        }
        case group_method::kRemove: return answerFlag(result, call.argumentCount() == 1 && list.remove(member()));
        default: break;
    }
    answerGroupDefaults(owner, defaults, request, call, result);
}

void answerWindowMenusGroup(NotationItem& owner, LiveWindow* window, Request request, const CallRecord& call,
                            Value& result) {
    const GroupRequest group = GroupRequest::of(request);
    const GroupDefaults defaults{.memberClass = ItemClass::WindowMenu,
                                 .addArguments = kAddMenuArguments,
                                 .supported = kMenuMethods,
                                 .addDescription = kAddMenuDescription,
                                 .removeDescription = kRemoveMenuDescription};
    if (group.method == property::kValue && group.asked == 0)
        return answerItem(result, groupParent(call, owner, kWindowMenusGroup));
    // Without a window there is no bar to ask, so the defaults answer, as they do for questions
    // about a method.
    if (!window || group.asked != 0) return answerGroupDefaults(owner, defaults, request, call, result);
    LiveMenuBar& bar = window->menuBar();
    auto element = [&](int32_t place) {
        // Places below 1 are not passed to the bar, and a key numbered 0 means no menu.
        // FindByNumber, Next and the add methods count on this to answer none.
        const LiveMenuKey key = place >= 1 ? bar.keyAt(place) : LiveMenuKey{};
        if (key.number == 0) return answerNone(result);
        auto item = std::make_unique<WindowMenuItem>(window, key);
        if (group.method == group_method::kFindByNumber) item->setByNumber(true);
        item->setParent(groupParent(call, owner, kWindowMenusGroup));
        answerItem(result, std::move(item));
    };
    const auto member = [&] {
        const auto item = argumentOfClass<WindowMenuItem>(call, 1);
        // The item must belong to this very window, as a place in another window's bar would point
        // to a different menu here.
        return item && item->liveWindow() == window ? item->place() : 0;
    };
    switch (group.method) {
        case group_method::kFindByName: return element(bar.placeOfTitle(argumentText(call, 1)));
        case group_method::kFindByNumber: return element(argumentInt(call, 1));
        case group_method::kFirst: return element(1);
        case group_method::kNext: {
            const int32_t at = member();
            return element(at > 0 ? at + 1 : 0);
        }
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: {
            const int menuArgument = group.firstAddArgument();
            int32_t position = 0;
            // An argument after the menu is its position: if the menu is argument 2, a third
            // argument gives it. A plain add without one passes 0 to install.
            if (call.argumentCount() > menuArgument) {
                position = argumentInt(call, menuArgument + 1);
            } else if (group.method != group_method::kAdd) {
                // Without a position, the menu goes before or after the member given.
                const int32_t at = member();
                if (at == 0) return answerNone(result);
                // For member 2, adding before installs at 2 and adding after at 3.
                position = group.method == group_method::kAddBefore ? at : at + 1;
            }
            // The menu is resolved before the bar is changed, so a name that gives no menu
            // installs nothing.
            const std::optional<NamedMenu> menu = namedMenu(*window, call, menuArgument);
            if (!menu) return answerNone(result);
            // Install answers with the place, from which the new item is made; an answer of 0
            // gives none.
            return element(bar.install(menu->key, position, menu->standardByName));
        }
        case group_method::kRemove: {
            const int32_t at = member();
            // The bar is asked to remove something only for a real place; otherwise the answer is
            // false.
            return answerFlag(result, at > 0 && bar.remove(at));
        }
        default: break;
    }
    answerGroupDefaults(owner, defaults, request, call, result);
}

}  // namespace pardo::paths
