#include "runtime/notation/live/MenuItems.h"

#include <array>
#include <optional>
#include <string>

#include "runtime/foundation/items/ItemScope.h"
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
constexpr TextId kAddMenuDescription{939};
constexpr TextId kRemoveMenuDescription{940};

constexpr char kStandardMenuMark = '*';

/// A menu that an add method names, and whether it was named as a standard menu, whose installing runs nothing.
struct NamedMenu {
    LiveMenuKey key;
    bool standardByName = false;
};

/// The menu class that a class item names.
std::optional<LiveMenuKey> menuOfClassItem(const NotationItem& item) {
    const auto of = [](const ClassRef& ref, LibraryClassKind kind) -> std::optional<LiveMenuKey> {
        if (kind != LibraryClassKind::Menu || !notationHost().isOpenLibrary(ref.library)) return std::nullopt;
        return LiveMenuKey{ref.library, ref.number};
    };
    if (const auto* generic = dynamic_cast<const GenericClassItem*>(&item)) return of(generic->ref(), generic->kind());
    if (const auto* library = dynamic_cast<const LibraryClassItem*>(&item)) return of(library->ref(), library->kind());
    return std::nullopt;
}

/// The menu that argument n names: a menu class item, "*" and the title of a standard menu, or the name of a menu
/// class in the window's library.
std::optional<NamedMenu> namedMenu(LiveWindow& window, const CallRecord& call, int n) {
    if (const std::unique_ptr<NotationItem> item = argumentItem(call, n)) {
        const std::optional<LiveMenuKey> key = menuOfClassItem(*item);
        if (!key) return std::nullopt;
        return NamedMenu{*key, false};
    }
    const std::string name = argumentText(call, n);
    if (name.empty()) return std::nullopt;
    if (name.front() == kStandardMenuMark) {
        const int32_t standard = window.menuBar().standardMenuNamed(name);
        if (standard == 0) return std::nullopt;
        return NamedMenu{{nullptr, standard}, true};
    }
    const ClassRef current{window.library(), window.classNumber()};
    const ClassResolution found = resolveClassName(name, current, makeScopeRef(window.library(), window.classNumber()),
                                                   {.kinds = {.first = static_cast<int32_t>(LibraryClassKind::Menu)}});
    if (found.result != MethodError::None || !found.owner.library ||
        found.owner.library->classKind(found.owner.number) != LibraryClassKind::Menu)
        return std::nullopt;
    return NamedMenu{{found.owner.library, found.owner.number}, false};
}

}  // namespace

WindowMenuItem::WindowMenuItem(LiveWindow* window, const LiveMenuKey& key, int16_t propertyCode)
    : NotationItem(ItemClass::WindowMenu, propertyCode, kMenuProperties), m_window(window), m_key(key) {}

bool WindowMenuItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const WindowMenuItem&>(other);
    return m_window == item.m_window && m_key == item.m_key;
}

int32_t WindowMenuItem::place() const {
    LiveWindow* window = liveWindow();
    return window ? window->menuBar().placeOf(m_key) : 0;
}

void WindowMenuItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    LiveWindow* window = liveWindow();
    const int32_t at = place();
    if (!window || at == 0 || third != 0) return handleCommonRequest(request, call, result);
    if (answerNumberAndUse(request, at, result)) return;
    if (first == kOrder && (second == 0 || second == property::kCanUse)) return result.setInt(second == 0 ? at : 1);
    if (second == property::kCanAssign && (first == property::kName || first == kOrder)) return result.setInt(0);
    if (second == 0) {
        switch (first) {
            case property::kValue: return answerItem(result, std::make_unique<WindowMenuItem>(window, m_key));
            case property::kName: return result.setText(window->menuBar().menuName(m_key));
            case property::kClass:
            case property::kLibrary: return answerClass(first, result);
            case property::kOwner:
                return answerItem(result, makeItem<PropertyItem>(makeWindowInstanceItem(*window), kWindowMenusGroup));
            default: break;
        }
    }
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
            if (call.argumentCount() < 1) return false;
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
    if (!m_key.library || !notationHost().isOpenLibrary(m_key.library)) return answerNone(result);
    if (property == property::kLibrary) return answerItem(result, makeLibraryItem(m_key.library));
    answerItem(result, makeItem<GenericClassItem>(makeLibraryItem(m_key.library), ClassRef{m_key.library, m_key.number},
                                                  LibraryClassKind::Menu));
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
    if (!window || group.asked != 0) return answerGroupDefaults(owner, defaults, request, call, result);
    LiveMenuBar& bar = window->menuBar();
    auto element = [&](int32_t place) {
        const LiveMenuKey key = place >= 1 ? bar.keyAt(place) : LiveMenuKey{};
        if (key.number == 0) return answerNone(result);
        auto item = std::make_unique<WindowMenuItem>(window, key);
        if (group.method == group_method::kFindByNumber) item->setByNumber(true);
        item->setParent(groupParent(call, owner, kWindowMenusGroup));
        answerItem(result, std::move(item));
    };
    const auto member = [&] {
        const auto item = argumentOfClass<WindowMenuItem>(call, 1);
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
            if (call.argumentCount() > menuArgument) {
                position = argumentInt(call, menuArgument + 1);
            } else if (group.method != group_method::kAdd) {
                // Without a position, the menu goes before or after the member given.
                const int32_t at = member();
                if (at == 0) return answerNone(result);
                position = group.method == group_method::kAddBefore ? at : at + 1;
            }
            const std::optional<NamedMenu> menu = namedMenu(*window, call, menuArgument);
            if (!menu) return answerNone(result);
            return element(bar.install(menu->key, position, menu->standardByName));
        }
        case group_method::kRemove: {
            const int32_t at = member();
            return answerFlag(result, at > 0 && bar.remove(at));
        }
        default: break;
    }
    answerGroupDefaults(owner, defaults, request, call, result);
}

}  // namespace pardo::paths
