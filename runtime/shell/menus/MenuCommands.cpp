#include "runtime/shell/menus/MenuCommands.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/LineParts.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/menus/MenuItemNames.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

constexpr CommandNumber kFirstPlace = 67;
constexpr CommandNumber kSecondPlace = 69;
constexpr CommandNumber kThirdPlace = 467;
constexpr CommandNumber kInstallMenu = 180;
constexpr CommandNumber kRemoveMenu = 181;
constexpr CommandNumber kRemoveLastMenu = 182;
constexpr CommandNumber kRemoveAllMenus = 183;
constexpr CommandNumber kRefreshMenus = 224;
constexpr CommandNumber kTestLineEnabled = 244;
constexpr CommandNumber kTestLineChecked = 245;
constexpr CommandNumber kTestMenuInstalled = 248;
constexpr CommandNumber kDisableLine = 280;
constexpr CommandNumber kEnableLine = 281;
constexpr CommandNumber kCheckLine = 282;
constexpr CommandNumber kUncheckLine = 283;
constexpr CommandNumber kForceMenuBar = 284;
constexpr CommandNumber kReleaseMenuBar = 285;
constexpr CommandNumber kRemoveStandardMenus = 292;
constexpr CommandNumber kPopupMenu = 490;
constexpr CommandNumber kPopupListMenu = 491;
/// The standard menus that command 292 takes out of the bar.
constexpr int32_t kRemovableStandardMenus[] = {104, 107};

constexpr int16_t kNoSuchClass = 8114;
constexpr int16_t kBadMenuLine = 8116;
constexpr int16_t kPopupWithoutParts = 8213;
/// The temporary menu of a list's lines, and how many lines it shows at most.
constexpr int32_t kListMenuNumber = 9300;
constexpr int32_t kMostListMenuLines = 50;
/// From this number on a line names an application command.
constexpr int32_t kFirstCommandLine = menu_items::kFirstCommandItem;

int16_t succeed(bool flag) {
    execution().commandFlag = flag;
    return result_code::kGoOn;
}

/// The class that the line names; a resolver result other than "nothing to resolve" is the command's result.
struct NamedClass {
    int16_t error = 0;
    OpenLibrary* library = nullptr;
    ClassResolution resolution;
};

NamedClass namedClass(const CommandLine& line, const ItemScope& scope, ClassNameOptions options) {
    const MethodInstance* caller = MethodInstance::fromScope(scope);
    const ClassRef current = caller ? caller->owner() : ClassRef{};
    NamedClass named;
    named.resolution = resolveClassParameter(line, true, current, scope, options);
    const MethodError result = named.resolution.result;
    if (result != MethodError::None && result != MethodError::NothingToDo) {
        if (!named.resolution.message.empty()) setRuntimeError(static_cast<int32_t>(result), named.resolution.message);
        named.error = static_cast<int16_t>(result);
        return named;
    }
    named.library = openLibraryOfFile(named.resolution.owner.library);
    return named;
}

/// Method 0 of the class runs with the line's further parts as its parameters, before the caller goes on.
int16_t runMenuMethod(const NamedClass& named, const ItemScope& scope) {
    const ClassRef& owner = named.resolution.owner;
    auto instance = std::make_unique<MethodInstance>(owner.library, owner.number, 0);
    if (named.resolution.arguments)
        if (const int16_t error = instance->createLocals(scope, *named.resolution.arguments); error != 0) return error;
    const MethodInstance* caller = MethodInstance::fromScope(scope);
    EventQueue* queue = caller && caller->queue() ? caller->queue() : &methodQueue();
    queue->postFront(std::move(instance));
    return result_code::kGoOn;
}

/// A reversible block takes back at its end what a command changed.
void addUndoRecord(const ItemScope& scope, std::function<void()> undo) {
    if (MethodInstance* instance = MethodInstance::fromScope(scope)) instance->addUndoRecord(std::move(undo));
}

/// The menus that a method changed come back only while its library is open: once it has closed, the bar has moved
/// on without it.
void addMenuUndo(const ItemScope& scope, ApplicationMenus::MenuUndo undo) {
    const MethodInstance* instance = MethodInstance::fromScope(scope);
    if (!undo || !instance || !instance->reversible()) return;
    const OpenLibrary* library = openLibraryOfFile(instance->library());
    const int32_t key = library ? applicationMenus().menuKeyOf(*library) : 0;
    addUndoRecord(scope, [key, undo = std::move(undo)] {
        if (key == 0 || applicationMenus().libraryOfMenuKey(key)) undo();
    });
}

int16_t placeCommand(CommandLine& line, const ItemScope& scope) {
    const NamedClass named = namedClass(line, scope, {});
    if (named.error != 0) return named.error;
    ApplicationMenus& menus = applicationMenus();
    const int32_t menuClass = named.library ? named.resolution.owner.number : 0;
    if (named.library && menus.placeHolds(line.command(), named.library, menuClass)) return result_code::kGoOn;
    if (named.library)
        if (const int16_t error = runMenuMethod(named, scope); error != 0) return error;
    addMenuUndo(scope, menus.replaceStandardMenuWithUndo(line.command(), named.library, menuClass));
    return result_code::kGoOn;
}

/// The menu that a class parameter names: the library's menu class, or, for no library, a standard menu by its
/// title; 0 when it names neither.
int32_t namedMenu(const NamedClass& named) {
    if (named.library) return named.resolution.owner.number;
    return menu_items::standardMenuNamed(named.resolution.standardMenu);
}

int16_t installCommand(CommandLine& line, const ItemScope& scope) {
    const NamedClass named = namedClass(line, scope, {.menus = true});
    if (named.error != 0) return named.error;
    const int32_t menu = namedMenu(named);
    if (menu == 0) return kNoSuchClass;
    ApplicationMenus& menus = applicationMenus();
    const bool wasInstalled = menus.menuIsInstalled(named.library, menu);
    if (line.command() == kTestMenuInstalled) return succeed(wasInstalled);
    const bool install = line.command() == kInstallMenu;
    addMenuUndo(scope, menus.installMenuWithUndo(named.library, menu, install));
    const bool changed = menus.menuIsInstalled(named.library, menu) != wasInstalled;
    (void)succeed(changed);
    // A standard menu has no method of its own to run.
    if (!changed || !install || !named.library) return result_code::kGoOn;
    return runMenuMethod(named, scope);
}

int16_t removeCommand(CommandLine& line, const ItemScope& scope) {
    ApplicationMenus& menus = applicationMenus();
    if (line.command() == kRefreshMenus) {
        menus.refreshInstalledMenus();
        menus.refreshReplacedMenus();
        return result_code::kGoOn;
    }
    addMenuUndo(scope, menus.removeInstalledMenusWithUndo(line.command() == kRemoveAllMenus));
    return result_code::kGoOn;
}

/// Takes the standard menus that may go out of the bar; a library menu in their place stays.
int16_t removeStandardMenusCommand(CommandLine& /*line*/, const ItemScope& scope) {
    ApplicationMenus& menus = applicationMenus();
    const std::vector<int32_t> inBar = menus.standardMenusInBar();
    for (const int32_t number : kRemovableStandardMenus)
        if (std::ranges::find(inBar, number) != inBar.end())
            addMenuUndo(scope, menus.installMenuWithUndo(nullptr, number, false));
    updateMenuBar(false);
    return result_code::kGoOn;
}

/// Forcing the menu bar holds it in the state that a modal front window gives it; a reversible block lets it go
/// again.
int16_t forceMenuBarCommand(CommandLine& line, const ItemScope& scope) {
    const bool on = line.command() == kForceMenuBar;
    if (!applicationMenus().setMenuBarForced(on)) return result_code::kGoOn;
    addUndoRecord(scope, [on] {
        (void)applicationMenus().setMenuBarForced(!on);
        updateMenuBar(true);
    });
    updateMenuBar(true);
    return result_code::kGoOn;
}

/// Where a pop-up opens: at the two parts from `first` on, a missing one 0, or at the mouse when both are missing.
ScreenPoint popupPoint(const CommandLine& line, const ItemScope& scope, int first) {
    if (line_parts::count(line) < first) {
        const WindowManager& windows = windowManager();
        const ScreenPoint origin = windows.mainClientOrigin();
        return {windows.cursor().x - origin.x, windows.cursor().y - origin.y};
    }
    const auto part = [&](int n) { return static_cast<int>(line_parts::evaluated(line, scope, n).getInt()); };
    return {part(first), part(first + 1)};
}

/// Shows the menu as a pop-up with the arrow cursor; the chosen line's event, or null.
std::unique_ptr<Event> showPopup(MenuRef& menu, ScreenPoint point) {
    setCursorShape(CursorShape::Save);
    setCursorShape(CursorShape::Arrow);
    std::unique_ptr<Event> chosen = menu.popupAt(nullptr, {}, point);
    setCursorShape(CursorShape::Restore);
    return chosen;
}

/// Popup menu: the lines of a menu class; the chosen one runs.
int16_t popupMenuCommand(CommandLine& line, const ItemScope& scope) {
    execution().commandFlag = false;
    if (line_parts::count(line) < 1) return kPopupWithoutParts;
    const NamedClass named = namedClass(line, scope, {});
    if (named.error != 0) return named.error;
    const ClassRef& owner = named.resolution.owner;
    if (!named.library || owner.library->classKind(owner.number) != LibraryClassKind::Menu) return kNoSuchClass;
    MenuRef menu;
    menu.openFor(applicationMenus().menuKeyOf(*named.library), owner.number);
    std::unique_ptr<Event> chosen = showPopup(menu, popupPoint(line, scope, 2));
    if (!chosen) return result_code::kGoOn;
    Event::run(std::move(chosen));
    return succeed(true);
}

/// Popup menu from list: the texts of the list's first column; the chosen line becomes the current line.
int16_t popupListMenuCommand(CommandLine& line, const ItemScope& scope) {
    execution().commandFlag = false;
    ListRef list;
    list.bindToItem(line.getValue(scope));
    const int32_t lines = std::min(list.rowCount(), kMostListMenuLines);
    if (lines == 0) return result_code::kGoOn;
    MenuRef menu;
    menu.create(kListMenuNumber, {});
    // An item's command is its line's number, by which the chosen line is known.
    for (int32_t row = 1; row <= lines; ++row) menu.addItem(row, list.list()->getRowText(row).view());
    const std::unique_ptr<Event> chosen = showPopup(menu, popupPoint(line, scope, 1));
    menu.release();
    if (!chosen) return result_code::kGoOn;
    (void)list.setCurrentRow(chosen->tellCommand());
    return succeed(true);
}

/// The menu and the command of the item that the line names: an application command from 11001 on, else a line
/// of the class's menu.
struct NamedLine {
    MenuRef menu;
    int32_t command = 0;
};

std::optional<NamedLine> namedLine(const NamedClass& named) {
    int32_t number = named.resolution.method;
    if (!named.library && !named.resolution.standardMenu.empty() && number < kFirstCommandLine) {
        // A line of a standard menu, by its place, stands for the application command of that item.
        const auto item = menu_items::itemAt(menu_items::standardMenuNamed(named.resolution.standardMenu), number);
        if (!item) return std::nullopt;
        number = item->number;
    }
    NamedLine found;
    if (!named.library && number > kFirstCommandLine) {
        found.command = number - kFirstCommandLine;
        for (uint16_t index = 1; index <= menuTable().highestIndex(); ++index) {
            MenuRecord* menu = menuTable().record(index);
            if (menu && menu->number != menu::kClassMenu && menu->findCommand(found.command)) {
                found.menu = MenuRef(index);
                break;
            }
        }
        return found;
    }
    if (!named.library) return std::nullopt;
    found.command = number;
    (void)found.menu.findFor(applicationMenus().menuKeyOf(*named.library), named.resolution.owner.number);
    return found;
}

/// Enables, disables, checks or unchecks the line; a reversible block puts back a state that changed, while the
/// menu is still there.
void setLineState(MenuRef& menu, int32_t command, CommandNumber number, const ItemScope& scope) {
    MenuRecord& record = *menu.record();
    const MenuItem* item = command == 0 ? &record.self : record.findCommand(command);
    if (!item) return;
    const bool enabling = number == kDisableLine || number == kEnableLine;
    const bool on = number == kEnableLine || number == kCheckLine;
    // The line's own state, which the method sets; the application may grey it besides.
    const bool was = enabling ? !item->greyedByProgram : item->checked;
    if (was == on) return;
    const auto set = [enabling, command](MenuRef& target, bool state) {
        if (enabling) {
            target.enableItem(command, state);
        } else {
            target.checkItem(command, state);
        }
    };
    set(menu, on);
    // A class menu is known by its library's key and its class, any other menu by its number.
    const int32_t key = record.ownerKey;
    addMenuUndo(scope, [key, which = key != 0 ? record.ownerClass : record.number, set, was] {
        if (MenuRef again; again.findFor(key, which)) set(again, was);
        updateMenuBar(false);
    });
}

int16_t lineCommand(CommandLine& line, const ItemScope& scope) {
    const NamedClass named = namedClass(line, scope, {.number = true, .menus = true});
    if (named.error != 0) return named.error;
    if (named.resolution.method < 0) return kBadMenuLine;
    const std::optional<NamedLine> target = namedLine(named);
    if (!target) return kNoSuchClass;
    MenuRef menu = target->menu;
    const int32_t command = target->command;
    const CommandNumber number = line.command();
    if (number == kTestLineEnabled || number == kTestLineChecked) {
        if (menu.empty()) {
            const CommandItemState state = menuHost().commandState(command);
            return succeed(number == kTestLineEnabled ? !state.greyed : state.checked);
        }
        return succeed(number == kTestLineEnabled ? menu.isItemEnabled(command) : menu.isItemChecked(command));
    }
    if (menu.empty()) return result_code::kGoOn;
    setLineState(menu, command, number, scope);
    updateMenuBar(false);
    return result_code::kGoOn;
}

constexpr CommandRow kMenuCommands[] = {
    {kFirstPlace, kFirstPlace, placeCommand},
    {kSecondPlace, kSecondPlace, placeCommand},
    {kInstallMenu, kRemoveMenu, installCommand},
    {kRemoveLastMenu, kRemoveAllMenus, removeCommand},
    {kRefreshMenus, kRefreshMenus, removeCommand},
    {kTestLineEnabled, kTestLineChecked, lineCommand},
    {kTestMenuInstalled, kTestMenuInstalled, installCommand},
    {kDisableLine, kUncheckLine, lineCommand},
    {kThirdPlace, kThirdPlace, placeCommand},
    {kRemoveStandardMenus, kRemoveStandardMenus, removeStandardMenusCommand},
    {kForceMenuBar, kReleaseMenuBar, forceMenuBarCommand},
    {kPopupMenu, kPopupMenu, popupMenuCommand},
    {kPopupListMenu, kPopupListMenu, popupListMenuCommand},
};

}  // namespace

void registerMenuCommands() {
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kMenuCommands);
}

}  // namespace pardo
