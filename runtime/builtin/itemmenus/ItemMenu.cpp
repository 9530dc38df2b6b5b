#include "runtime/builtin/itemmenus/ItemMenu.h"

#include <algorithm>
#include <string>

#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/builtin/values/ValueWindow.h"
#include "runtime/builtin/values/ValueWindowHooks.h"
#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/types/DataTypeTexts.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/windows/DevTools.h"

namespace pardo {
namespace {

using namespace item_menu;

constexpr TextId kNewMenuTitle{20445};
constexpr TextId kRefreshText{20441};
constexpr TextId kOpenValueText{20029};
constexpr TextId kValueText{20026};
constexpr TextId kNoItemText{20053};
constexpr TextId kNullText{25015};
constexpr TextId kFieldGroupText{20022};
constexpr TextId kLocalGroupText{20040};
constexpr TextId kMethodLocalsText{20042};
constexpr TextId kClassGroupText{20041};
constexpr TextId kLibraryGroupText{20039};
constexpr TextId kSystemGroupText{20043};
constexpr TextId kOtherGroupText{25014};
constexpr TextId kRefersToText{20091};
constexpr TextId kRefersToNothingText{20092};
constexpr TextId kRefersToItselfText{20093};
constexpr TextId kIndexedText{20024};
constexpr TextId kShownValueTitle{20057};
constexpr std::string_view kMore = "...";
constexpr size_t kLongestTitle = 32;
constexpr size_t kLongestValue = 40;
/// How much of a value the debugger's display shows.
constexpr int kLongestShownValue = 200;

/// The list submenus being built at this moment, across every menu: the item menu of a list hangs its own menu
/// under the value again, one level deeper each time, until this many are being built.
constexpr int kMostListSubmenus = 20;
int s_listSubmenus = 0;

class ListSubmenuLevel {
public:
    ListSubmenuLevel() { ++s_listSubmenus; }
    ~ListSubmenuLevel() { --s_listSubmenus; }
    ListSubmenuLevel(const ListSubmenuLevel&) = delete;
    ListSubmenuLevel& operator=(const ListSubmenuLevel&) = delete;
};

bool isFileClassGroup(int32_t group) {
    using namespace item_group;
    return group != kNone && !isSystem(group) && group != kConstants && group != kLibraryVariables &&
           group != kClassVariables && group != kLocalVariables;
}

/// An item-reference variable exists whether or not what it refers to does.
bool exists(const ItemRef& item) {
    return currentItems().getDeclaredType(item) != TypeDesc{};
}

ClassRef fileClassOf(const ItemRef& item) {
    if (!isFileClassGroup(item.groupCode())) return {};
    return {item.scope().library, static_cast<ClassNumber>(item.groupCode())};
}

/// What the value entry shows in place of "$", and whether that is the item's value.
struct ShownValue {
    std::string text;
    bool isValue = false;
};

ShownValue standIn(TextId text) {
    return {std::string(resourceText(text))};
}

/// An item-reference variable shows what it refers to instead of a value.
ShownValue referenceShown(const ItemRef& item) {
    const Value* held = currentItems().itemValuePointer(item, false);
    const ItemRef* named = held ? held->heldItemReference() : nullptr;
    if (named && !named->isEmpty() && named->sameItem(item, true)) return standIn(kRefersToItselfText);
    if (!named || named->isEmpty() || !exists(*named)) return standIn(kRefersToNothingText);
    return {std::string(fillText(kRefersToText, itemNames().getItemName(*named).view()).view())};
}

ShownValue shownValue(const ItemRef& item) {
    if (currentItems().getDeclaredType(item).type == DataType::Reference) return referenceShown(item);
    if (!exists(item)) return standIn(kNoItemText);
    Value value;
    currentItems().getItemValue(item, DataType::Character, 0, value);
    std::string text = value.isNull() ? std::string(resourceText(kNullText)) : ValueWindow::shownText(value);
    if (text.size() > kLongestValue) text.resize(kLongestValue);
    return {std::move(text), true};
}

bool holdsList(const ItemRef& item) {
    const DataType type = currentItems().getItemType(item).type;
    return type == DataType::List || type == DataType::Row;
}

/// The locals of a method name its number when the item still knows the method.
std::string localsEntry(const ItemRef& item) {
    const MethodScope* method = MethodScope::fromItemScope(item.scope());
    if (!method) return std::string(resourceText(kLocalGroupText));
    return std::string(fillText(kMethodLocalsText, std::to_string(method->methodNumber())).view());
}

std::string groupEntry(const ItemRef& item) {
    using namespace item_group;
    const int32_t group = item.groupCode();
    std::string text;
    if (const ClassRef owner = fileClassOf(item); owner.library)
        text = fillText(kFieldGroupText, owner.library->className(owner.number).view()).view();
    else if (group == kLocalVariables)
        text = localsEntry(item);
    else if (group == kClassVariables)
        text = resourceText(kClassGroupText);
    else if (group == kLibraryVariables)
        text = resourceText(kLibraryGroupText);
    else if (isSystem(group))
        text = resourceText(kSystemGroupText);
    else
        text = resourceText(kOtherGroupText);
    return text + std::string(kMore);
}

/// A field of a file class whose definitions have an index that begins with it.
bool beginsAnIndex(const ItemRef& item) {
    const ClassRef owner = fileClassOf(item);
    const std::unique_ptr<DefinitionList> fields = fileClassDefinitions(*owner.library, owner.number);
    if (!fields) return false;
    for (int index = 1; index <= fields->indexCount(); ++index)
        if (!fields->isIndexEmpty(index) && fields->getIndexComponent(index, 1).field == item.itemNumber()) return true;
    return false;
}

std::string definitionEntry(const ItemRef& item) {
    std::string text(describeDataType(currentItems().getItemType(item), item.scope().library).view());
    if (!fileClassOf(item).library) return text;
    if (beginsAnIndex(item)) text += "  " + std::string(resourceText(kIndexedText));
    text += kMore;
    return text;
}

/// Every entry of the menu, and of its submenus, runs its command on the item.
void sendCommandsToItem(MenuRef& menu, const ItemRef& item) {
    for (int32_t command = 0; menu.nextCommand(command);) {
        menu.setItemEvent(command, std::make_unique<ItemCommandEvent>(item, command));
        if (const uint16_t submenu = menu.getItemSubmenu(command); submenu != 0) {
            MenuRef cascade(submenu);
            sendCommandsToItem(cascade, item);
        }
    }
}

/// The debugger's display of values shows the item's value under its name.
void showInDebugger(const ItemRef& item) {
    if (!devTools().isDebugMode()) return;
    Value value;
    currentItems().getItemValue(item, DataType::AsStored, kNoSubtype, value);
    const CountedString title = fillText(kShownValueTitle, itemNames().getItemName(item).view());
    devTools().showValue(title.view(), value.toDisplayText(kLongestShownValue).text.view(), item);
}

bool isClassCommand(int32_t command) {
    return command >= class_menu::kFirstCommand && command <= class_menu::kLastCommand;
}

}  // namespace

ItemCommandEvent::ItemCommandEvent(ItemRef item, int32_t command)
    : Event(EventKind::BuiltInWindow), m_item(std::move(item)), m_command(command) {}

std::unique_ptr<Event> ItemCommandEvent::clone() const {
    return std::make_unique<ItemCommandEvent>(m_item, m_command);
}

void ItemCommandEvent::perform(std::unique_ptr<Event>& /*self*/) {
    if (isClassCommand(m_command))
        runClassMenuCommand(m_command, fileClassOf(m_item));
    else
        runItemCommand(m_command, m_item);
}

int32_t itemMenuNumber(int32_t level) {
    level = std::clamp(level, 0, kDeepestLevel);
    return level < kFirstDeepLevel ? kFirstMenuNumber + level : kFirstDeepMenuNumber + (level - kFirstDeepLevel);
}

void buildItemMenu(MenuRef& menu, const ItemRef& item, bool windowOwn, int32_t level) {
    std::string name(itemNames().getItemName(item).view());
    if (name.size() > kLongestTitle) name.resize(kLongestTitle);
    const int32_t number = itemMenuNumber(level);
    if (!menu.find(number)) menu.create(number, resourceText(kNewMenuTitle));
    menu.clearItems();
    const bool found = exists(item);
    if (windowOwn) menu.addItem(kRefresh, resourceText(kRefreshText));
    menu.addItem(kOpenValue, fillText(kOpenValueText, name).view(), {}, found && !menuHost().barModes().restricted);
    const ShownValue value = shownValue(item);
    menu.addItem(kShowValue, fillText(kValueText, value.text).view(), {}, found && value.isValue);
    if (found && holdsList(item) && s_listSubmenus < kMostListSubmenus) {
        const ListSubmenuLevel deeper;
        MenuRef listMenu;
        buildItemMenu(listMenu, item, false, level + 1);
        menu.setItemSubmenu(kShowValue, listMenu);
    }
    menu.addItem(kOpenGroup, groupEntry(item), {}, found && item.groupCode() != item_group::kNone);
    menu.addItem(kDefinition, definitionEntry(item), {}, found);
    if (const ClassRef owner = fileClassOf(item); owner.library && found) {
        MenuRef classMenu;
        buildClassMenu(classMenu, owner, true);
        menu.setItemSubmenu(kOpenGroup, classMenu);
    }
    // While the debugger runs, every item's menu can watch it, whichever window it was opened from.
    if (found && devTools().isDebugMode()) devTools().addWatchEntries(menu, item);
    sendCommandsToItem(menu, item);
}

void runItemCommand(int32_t command, const ItemRef& item) {
    switch (command) {
        case kRefresh: ValueWindowHooks::refreshValueWindows(); break;
        case kOpenValue: (void)ValueWindow::openValueWindow(item); break;
        case kShowValue: showInDebugger(item); break;
        case kOpenGroup: (void)ValuesWindow::openValuesWindow(item); break;
        case kDefinition:
            if (ClassRef owner = fileClassOf(item); owner.library) {
                const int16_t error = doClassOperation(owner, class_operation::kDesign);
                if (error != 0 && error != class_operation_error::kShown) alertMessage(error);
            }
            break;
        default:
            if (devTools().isDebugMode()) (void)devTools().runWatchEntry(command, item);
            break;
    }
}

void popupItemMenu(NativeWindow& window, const ItemRef& item, ScreenPoint point, ItemMenuSource source) {
    MenuRef menu;
    buildItemMenu(menu, item, source == ItemMenuSource::ValueWindow);
    const int32_t command = trackMenuCommand(menu, window, point);
    menu.release();
    if (command != 0) Event::run(std::make_unique<ItemCommandEvent>(item, command));
}

}  // namespace pardo
