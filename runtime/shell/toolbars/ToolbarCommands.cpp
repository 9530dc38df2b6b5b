/*
 * Carries out five method commands that show and hide toolbar docks and install, remove and redraw
 * the toolbars of classes. dockCommand works from a dock number, classCommand from a class name,
 * and both act through the one toolbarManager(). They report by setting the command flag and
 * letting the method go on; an unknown class instead gives a result code and leaves the flag
 * alone. Nothing reaches the handlers until registerToolbarCommands() has put their table into the
 * command table.
 */
#include "runtime/shell/toolbars/ToolbarCommands.h"

#include <charconv>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"

namespace pardo {
namespace toolbar_commands {

constexpr CommandNumber kShowDock = 1805;
constexpr CommandNumber kHideDock = 1806;
constexpr CommandNumber kInstall = 1807;
constexpr CommandNumber kRemove = 1808;
constexpr CommandNumber kRedraw = 1809;
constexpr int kLargeButtonsOption = 1;
constexpr int kCombosOnlyOption = 4;
constexpr int16_t kNoSuchClass = 8114;
constexpr char kDockSeparator = '/';

int16_t succeed(bool flag) {
    execution().commandFlag = flag;
    return result_code::kGoOn;
}

// The range is checked before the cast, so a calculation that gives 0, a negative number or one
// past Tooltip yields nothing, and the command then clears the flag.
std::optional<ToolbarPosition> dockOf(int32_t number) {
    if (number < 1 || number > static_cast<int32_t>(ToolbarPosition::Tooltip)) return std::nullopt;
    return static_cast<ToolbarPosition>(number);
}

/// The dock number, a calculation.
int32_t dockNumber(CommandLine& line, const ItemScope& scope) {
    Value result;
    evaluator().evaluateParameter(currentItems(), scope, line.getParameter(0, true).asCalculation(), result);
    return result.getInt();
}

int16_t dockCommand(CommandLine& line, const ItemScope& scope) {
    const auto dock = dockOf(dockNumber(line, scope));
    if (!dock) return succeed(false);
    ToolbarManager& manager = toolbarManager();
    manager.closeDropDown();
    if (line.command() == kHideDock) {
        manager.hideDock(*dock);
        return succeed(true);
    }
    // Showing a dock without the option sets it back to small buttons, even if it had large ones
    // before.
    manager.setLargeButtons(*dock, line.testOption(kLargeButtonsOption));
    manager.showDock(*dock);
    return succeed(true);
}

/// The class that the text names, "/" and a dock number behind it for the install command.
int16_t classCommand(CommandLine& line, const ItemScope& scope) {
    const CountedString text = line.getTextParameter(scope, true);
    std::string_view name = text.view();
    int dock = 0;
    if (const size_t slash = name.rfind(kDockSeparator);
        line.command() == kInstall && slash != std::string_view::npos) {
        // "Tools/2" gives the name "Tools" and dock 2. With nothing readable behind the slash, as
        // in "Tools/", dock becomes -1, which the install case refuses. Without a slash it stays
        // 0.
        const std::string_view number = name.substr(slash + 1);
        if (std::from_chars(number.data(), number.data() + number.size(), dock).ec != std::errc()) dock = -1;
        name = name.substr(0, slash);
    }
    Library* library = scope.library;
    const auto owner = library ? findToolbarClass(*library, name) : std::nullopt;
    // The class is looked up before the dock is checked, so an unknown class gives this code even
    // when the dock number is bad too.
    if (!owner) return kNoSuchClass;
    ToolbarManager& manager = toolbarManager();
    if (line.command() != kInstall) manager.closeDropDown();
    switch (line.command()) {
        case kInstall:
            // Unlike dockOf(), this lets 0 through, the value for a text that names no dock, and
            // leaves it to the manager.
            if (dock < 0 || dock > static_cast<int>(ToolbarPosition::Tooltip)) return succeed(false);
            return succeed(manager.installClassToolbar(*library, owner->number, dock) != nullptr);
        case kRemove: manager.removeClassToolbar(*library, owner->number); return succeed(true);
        default:
            manager.refreshControls(*library, owner->number, line.testOption(kCombosOnlyOption));
            return succeed(true);
    }
}

// Each row covers a range with both ends included: 1805 to 1806 and 1807 to 1809. A new command
// inside a range needs its own case in the handler, since classCommand treats whatever is neither
// install nor remove as a redraw.
constexpr CommandRow kToolbarCommands[] = {
    {kShowDock, kHideDock, dockCommand},
    {kInstall, kRedraw, classCommand},
};

}  // namespace toolbar_commands

void registerToolbarCommands() {
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(toolbar_commands::kToolbarCommands);
}

}  // namespace pardo
