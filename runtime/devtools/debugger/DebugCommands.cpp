#include "runtime/devtools/debugger/DebugCommands.h"

#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {
namespace {

constexpr CommandNumber kBreakpoint = 388;
constexpr CommandNumber kTraceOn = 389;
constexpr CommandNumber kTraceOff = 390;
constexpr CommandNumber kSendToTrace = 391;
constexpr CommandNumber kLastDebuggerCommand = 393;
/// Trace on: empty the trace list first.
constexpr int kEmptyTraceOption = 1;

int16_t debuggerCommand(CommandLine& line, const ItemScope& scope) {
    MethodDebugger& debugger = methodDebugger();
    if (!debugger.isActive() || debugger.options().flags[DebugOptions::kIgnoreCommands]) return result_code::kGoOn;
    MethodInstance* instance = MethodInstance::fromScope(scope);
    switch (line.command()) {
        case kBreakpoint:
            if (instance) debugger.commandBreak(*instance, line.getTextParameter(scope, true).view());
            break;
        case kTraceOn: debugger.traceOn(instance, line.testOption(kEmptyTraceOption)); break;
        case kTraceOff: debugger.traceOff(); break;
        case kSendToTrace: debugger.sendToTrace(line.getTextParameter(scope, true).view()); break;
        default: break;
    }
    return result_code::kGoOn;
}

constexpr CommandRow kDebuggerCommands[] = {{kBreakpoint, kLastDebuggerCommand, debuggerCommand}};

}  // namespace

void registerDebuggerCommands() {
    static const bool registered = (command_table::registerFamily(kDebuggerCommands), true);
    (void)registered;
}

}  // namespace pardo
