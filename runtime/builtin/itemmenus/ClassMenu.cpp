#include "runtime/builtin/itemmenus/ClassMenu.h"

#include <array>
#include <cctype>
#include <string>

#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

using namespace class_menu;

constexpr TextId kMenuTitle{20420};
/// The name of class kind n is text 1510 + n; the activation entry of kind n is text 20030 + n.
constexpr int32_t kKindNames = 1510;
constexpr int32_t kActivationTexts = 20030;
/// The file-class entries follow this text; the mode submenu's own text names it.
constexpr int32_t kFileClassTexts = 20600;
constexpr TextId kDeleteQuestion{1542};
constexpr int16_t kNotMainFile = 8141;

/// The four file modes of the submenu, by command.
constexpr std::array kModes{ClassKind::ReadWrite, ClassKind::ReadOnly, ClassKind::MemoryOnly, ClassKind::Unavailable};

LibraryClassKind kindOf(const ClassRef& ref) {
    return ref.library ? ref.library->classKind(ref.number).value_or(LibraryClassKind::None) : LibraryClassKind::None;
}

int32_t kindCode(LibraryClassKind kind) {
    return static_cast<int32_t>(kind);
}

std::string kindName(LibraryClassKind kind) {
    std::string name(resourceText(TextId{kKindNames + kindCode(kind)}));
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string commandText(int32_t command) {
    return std::string(resourceText(TextId{command}));
}

bool isMainFile(const ClassRef& ref) {
    const ItemRef main = applicationMainFile();
    return main.scope().library == ref.library && main.groupCode() == static_cast<int32_t>(ref.number);
}

/// The command of the submenu item for the mode; the two unsettled modes share the last.
int32_t modeCommand(ClassKind mode) {
    for (size_t n = 0; n < kModes.size(); ++n)
        if (kModes[n] == mode) return kFirstMode + static_cast<int32_t>(n);
    return kLastMode;
}

void addModeMenu(MenuRef& menu, const ClassRef& ref) {
    const ClassKind mode = fileClassMode(*ref.library, ref.number);
    const bool main = isMainFile(ref);
    menu.checkItem(kMainFile, main);
    menu.enableItem(kMainFile, isDataFileKind(mode));
    MenuRef modes;
    if (!modes.find(kModeMenuNumber)) modes.create(kModeMenuNumber, resourceText(TextId{kModeMenuNumber}));
    modes.clearItems();
    for (int32_t command = kFirstMode; command <= kLastMode; ++command) {
        const bool refused = main && command >= modeCommand(ClassKind::MemoryOnly);
        modes.addItem(command, commandText(command), {}, !refused, command == modeCommand(mode));
    }
    menu.setItemSubmenu(kModeMenuNumber, modes);
    menu.setItemText(kModeMenuNumber, modes.getItemText(modeCommand(mode)));
}

int16_t classOperation(const ClassRef& ref, int code) {
    ClassRef target = ref;
    return doClassOperation(target, code);
}

int16_t activate(const ClassRef& ref) {
    namespace op = class_operation;
    if (!isClassActive(ref)) return classOperation(ref, op::kDefault);
    switch (kindOf(ref)) {
        case LibraryClassKind::Menu: return classOperation(ref, op::kRemoveMenu);
        case LibraryClassKind::RowTable: return classOperation(ref, op::kClearSearchClass);
        default: return classOperation(ref, op::kDefault);
    }
}

int16_t setMode(const ClassRef& ref, int32_t command) {
    const ClassKind mode = kModes[static_cast<size_t>(command - kFirstMode)];
    if (isMainFile(ref) && !isDataFileKind(mode)) return kNotMainFile;
    return setFileClassMode(*ref.library, ref.number, mode) == DataFileError::None ? 0 : kNotMainFile;
}

int16_t makeMainFile(const ClassRef& ref) {
    if (!isDataFileKind(fileClassMode(*ref.library, ref.number))) return kNotMainFile;
    setApplicationMainFile(ItemRef(ItemScope{.library = ref.library}, static_cast<int32_t>(ref.number), 0));
    return 0;
}

int16_t runCommand(int32_t command, const ClassRef& ref) {
    namespace op = class_operation;
    switch (command) {
        case kModify: return classOperation(ref, op::kDesign);
        case kCloseEditors: return classOperation(ref, op::kCloseDesign);
        case kActivate: return activate(ref);
        case class_menu::kRename: return classOperation(ref, op::kRename);
        case class_menu::kDuplicate: return classOperation(ref, op::kDuplicate);
        case class_menu::kDelete:
            if (!askYesNo(static_cast<int32_t>(kDeleteQuestion), ref.library->className(ref.number).view())) return 0;
            return classOperation(ref, op::kDelete);
        case kMethods: return classOperation(ref, op::kMethodDesign);
        case kCreate: return classOperation(ref, op::kCreateBase + kindCode(kindOf(ref)));
        case kMainFile: return makeMainFile(ref);
        default:
            if (command >= kFirstMode && command <= kLastMode) return setMode(ref, command);
            return 0;
    }
}

}  // namespace

bool isClassActive(const ClassRef& ref) {
    ClassOperationHost& host = classOperationHost();
    switch (kindOf(ref)) {
        case LibraryClassKind::Window: return host.hasOpenWindows(ref);
        case LibraryClassKind::RowTable: {
            const ClassRef current = host.currentFileClass();
            return current.library == ref.library && current.number == ref.number;
        }
        case LibraryClassKind::Menu: return host.isMenuInstalled(ref);
        default: return false;
    }
}

/// The entries that change or activate the class.
constexpr int32_t kChangingCommands[] = {kModify, kActivate, kRename, kDuplicate, kDelete, kMethods, kCreate};

void buildClassMenu(MenuRef& menu, const ClassRef& ref, bool enabled) {
    if (!menu.find(kMenuNumber)) menu.create(kMenuNumber, resourceText(kMenuTitle));
    menu.clearItems();
    if (!ref.library) return;
    const LibraryClassKind kind = kindOf(ref);
    const std::string kindText = kindName(kind);
    menu.addItem(kKindAndName, kindText + "  " + std::string(ref.library->className(ref.number).view()));
    menu.addItem(kMethods, commandText(kMethods), {}, kind == LibraryClassKind::Window);
    menu.addItem(kActivate, commandText(kActivationTexts + kindCode(kind)), {}, enabled, isClassActive(ref));
    menu.addItem(kModify, commandText(kModify));
    menu.addItem(kRename, commandText(kRename));
    menu.addItem(kDuplicate, commandText(kDuplicate));
    menu.addItem(kCreate, fillText(TextId{kCreate}, kindText).view());
    // Nothing tells here whether an editor of the class is open; closing none does nothing.
    menu.addItem(kCloseEditors, commandText(kCloseEditors));
    menu.addItem(kDelete, commandText(kDelete), {}, kind != LibraryClassKind::File);
    if (kind == LibraryClassKind::File && ref.number >= 1) {
        menu.buildFromTexts(kFileClassTexts, false);
        addModeMenu(menu, ref);
    }
    // A restricted runtime leaves the class as it is.
    if (menuHost().barModes().restricted)
        for (const int32_t command : kChangingCommands) menu.enableItem(command, false);
}

void runClassMenuCommand(int32_t command, const ClassRef& ref) {
    if (!ref.library || command < kFirstCommand || command > kLastCommand) return;
    const int16_t error = runCommand(command, ref);
    if (error != 0 && error != class_operation_error::kShown) alertMessage(error);
}

int32_t trackMenuCommand(const MenuRef& menu, NativeWindow& window, ScreenPoint point) {
    const MenuChoice choice = MenuTracker::trackPopup(menu.index(), window.toMainClient(point));
    const MenuItem* item = choice.identifier != 0 ? itemOfIdentifier(choice.identifier) : nullptr;
    return item ? item->command : 0;
}

void popupClassMenu(NativeWindow& window, const ClassRef& ref, ScreenPoint point) {
    MenuRef menu;
    buildClassMenu(menu, ref, true);
    const int32_t command = trackMenuCommand(menu, window, point);
    menu.release();
    runClassMenuCommand(command, ref);
}

}  // namespace pardo
