#include "runtime/interop/engine/EngineInteropHost.h"

#include "runtime/foundation/core/Host.h"
#include "runtime/interop/CallFrame.h"
#include "runtime/interop/engine/PropertySheetWindow.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/windows/DevTools.h"

namespace pardo::interop {

std::optional<ItemRef> EngineInteropHost::findItem(const ItemScope& scope, std::string_view name) {
    if (std::optional<ItemRef> item = itemNames().findItemByName(scope, name, {})) return item;
    return itemNames().resolveItemName(scope, name);
}

bool EngineInteropHost::runCommand(const CommandRequest& request) {
    const CallFrame* frame = callFrames().current();
    const ItemScope scope = frame ? frame->scope : ItemScope{};
    EditableCommandLine line(static_cast<CommandNumber>(request.number));
    for (size_t part = 0; part < request.parameters.size(); ++part) {
        const std::string& text = request.parameters[part];
        if (text.empty()) continue;
        if (line.setParameterFromText(scope, static_cast<int>(part), kindByte(ParameterKind::NameText), text))
            return false;
    }
    for (size_t option = 0; option < request.options.size(); ++option)
        if (request.options[option]) line.setOption(static_cast<int>(option + 1));
    execution().commandFlag = false;
    const int16_t result = commandHandler(line.command())(line, scope);
    if (result_code::isErrorNumber(result)) setRuntimeError(result);
    return execution().commandFlag;
}

bool EngineInteropHost::flag() {
    return execution().commandFlag;
}

bool EngineInteropHost::evaluate(std::string_view calculation, Value& result) {
    const CallFrame* frame = callFrames().current();
    const ItemScope scope = frame ? frame->scope : ItemScope{};
    MemHandle tokens;
    const TextError error = tokenizeParameter(scope, kindByte(ParameterKind::Calculation), calculation, tokens);
    if (error.code != ErrorCode::None) {
        result.setText("");
        return false;
    }
    const Calculation tokenized{static_cast<CalculationKind>(kindByte(ParameterKind::Calculation)), tokens.bytes()};
    evaluator().evaluateParameter(currentItems(), scope, tokenized, result);
    result.makeOwned();
    return true;
}

bool EngineInteropHost::userBroke() {
    return host().checkUserBreak(true);
}

bool EngineInteropHost::tracesExternalCalls() {
    return devTools().tracesExternalCalls();
}

void EngineInteropHost::addTraceLine(std::string_view line) {
    devTools().addTraceLine(line, {});
}

namespace {

/// The queue of the method that runs the external, where the text's method runs in its turn.
EventQueue& queueOfCaller(const ItemScope& scope) {
    MethodInstance* caller = MethodInstance::fromScope(scope);
    return caller && caller->queue() ? *caller->queue() : methodQueue();
}

/// The target stays queued once it has ended; one that a quit of all methods took along is gone already, so it is
/// found by its address alone.
void removeIfQueued(EventQueue& queue, const Event* target) {
    for (Event* event = queue.first(); event; event = event->next())
        if (event == target) return queue.remove(*event).reset();
}

}  // namespace

int16_t EngineInteropHost::runMethodText(std::string_view text, std::string& message) {
    const CallFrame* frame = callFrames().current();
    const ItemScope scope = frame ? frame->scope : ItemScope{};
    Library* library = scope.library ? scope.library : paths::notationHost().currentLibrary();
    if (!library) return kMethodTextRefused;
    ClassRef compiled;
    const CompileResult compile = compileMethodText(*library, text, compiled);
    const auto drop = [&] { forgetClassInUse(compiled); };
    if (compile.error != 0) {
        message = compile.message;
        drop();
        return kMethodTextRefused;
    }
    EventQueue& queue = queueOfCaller(scope);
    auto instance = std::make_unique<MethodInstance>(library, compiled.number, 0);
    MethodInstance& started = *instance;
    queue.postFront(std::move(instance));
    const int32_t outcome = runUntil(queue, started, nullptr);
    removeIfQueued(queue, &started);
    drop();
    if (!result_code::isErrorNumber(outcome)) return kMethodTextRan;
    alertMessage(outcome);
    return kMethodTextFailed;
}

bool EngineInteropHost::showHelp(std::string_view file, uint32_t command, std::string_view data) {
    HelpManager& help = HelpManager::instance();
    help.setHelpFileName(file);
    return help.callHelp(command, data);
}

bool EngineInteropHost::showPropertySheet(external::PropertySheet& sheet) {
    return interop::showPropertySheet(sheet);
}

}  // namespace pardo::interop
