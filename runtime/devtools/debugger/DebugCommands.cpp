/*
 * Carries out the debugger's commands when a method runs them. One handler, debuggerCommand,
 * serves the whole number range: it checks that the debugger wants commands, then passes the
 * parameters on to the method debugger or its watches. Its result is the same in every case, so a
 * method goes on whether or not the command had an effect.
 */
#include "runtime/devtools/debugger/DebugCommands.h"

#include <algorithm>
#include <vector>

#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {
namespace {

constexpr CommandNumber kBreakpoint = 388;
constexpr CommandNumber kTraceOn = 389;
constexpr CommandNumber kTraceOff = 390;
constexpr CommandNumber kSendToTrace = 391;
constexpr CommandNumber kWatch = 392;
constexpr CommandNumber kSetBreakCalculation = 393;
constexpr int32_t kSetCalculationCode = 199;
constexpr CommandNumber kLastDebuggerCommand = 393;
/// Trace on: empty the trace list first.
constexpr int kEmptyTraceOption = 1;

/// The main parameter as it was written.
std::string writtenText(const CommandLine& line, const ItemScope& scope) {
    return std::string(asText(line.getParameterText(0, scope, false, false).bytes()));
}

/// The items that a field list names, in its order; names of no item are left out.
std::vector<ItemRef> listedItems(std::string_view list, const ItemScope& scope) {
    std::vector<ItemRef> items;
    // The list is cut at its commas. For "A, B" the first name ends at 1 and the next start is 2;
    // the second finds no comma, ends at the size 4 and sets start to 5, which ends the loop.
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view name = trimmed(list.substr(start, comma - start));
        // Empty entries, as between two commas, are passed over without a lookup.
        if (!name.empty())
            if (const auto item = itemNames().findItemByName(scope, name, {})) items.push_back(*item);
        start = comma + 1;
    }
    return items;
}

int16_t debuggerCommand(CommandLine& line, const ItemScope& scope) {
    MethodDebugger& debugger = methodDebugger();
    if (!debugger.isActive() || debugger.options().flags[DebugOptions::kIgnoreCommands]) return result_code::kGoOn;
    MethodInstance* instance = MethodInstance::fromScope(scope);
    switch (line.command()) {
        case kBreakpoint:
            // A break needs the method instance behind the scope; without one the command does
            // nothing. Trace on, in contrast, is passed the pointer even when it is null.
            if (instance) debugger.commandBreak(*instance, line.getTextParameter(scope, true).view());
            break;
        case kTraceOn: debugger.traceOn(instance, line.testOption(kEmptyTraceOption)); break;
        case kTraceOff: debugger.traceOff(); break;
        case kSendToTrace: debugger.sendToTrace(line.getTextParameter(scope, true).view()); break;
        case kWatch:
            // The field list is taken as written, not evaluated, since the names themselves are
            // looked up as items.
            debugger.watchCommand(line.evaluateNumberParameter(scope), listedItems(writtenText(line, scope), scope));
            break;
        case kSetBreakCalculation: {
            ItemRef item;
            // The calculation is set only for a reference that resolves to an item with a type.
            // Its text is passed on unevaluated.
            if (line.getReferenceParameter(scope, item) && currentItems().getItemType(item) != TypeDesc{})
                debugger.watches().apply(kSetCalculationCode, item, writtenText(line, scope));
            break;
        }
        default: break;
    }
    return result_code::kGoOn;
}

// One row covers 388 to 393. A command added past the end needs kLastDebuggerCommand raised as
// well as a case in the switch.
constexpr CommandRow kDebuggerCommands[] = {{kBreakpoint, kLastDebuggerCommand, debuggerCommand}};

}  // namespace

void registerDebuggerCommands() {
    // The static's initialiser runs once, so later calls do not register the family again.
    static const bool registered = (command_table::registerFamily(kDebuggerCommands), true);
    (void)registered;
}

}  // namespace pardo
