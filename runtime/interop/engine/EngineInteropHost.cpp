#include "runtime/interop/engine/EngineInteropHost.h"

#include "base/protocol/ExternalProtocol.h"
#include "platform/ScopeExit.h"

#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/LetterCase.h"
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
#include "runtime/notation/NotationItem.h"
#include "runtime/notation/PathParser.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/windows/DevTools.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo::interop {
namespace {

/// The value word of an item that op 46 gives: its data name's group, four times, with its two state flags.
constexpr int32_t kGroupFactor = 4;
constexpr int32_t kFlagABit = 1;
constexpr int32_t kFlagBBit = 2;

bool isQueriedClass(WindowInstance& window, const WindowObjectQuery& query) {
    if (query.className.empty()) return true;
    if (!query.library.empty() && paths::notationHost().libraryName(&window.library()) != query.library) return false;
    return sameText(window.library().className(window.classNumber()).view(), query.className, true);
}

void describeField(const FieldObject& field, WindowObjectQuery& query) {
    const FieldDefinition& definition = field.definition();
    if (!field.valueItem().isEmpty()) {
        query.dataName = field.valueItem();
        query.name = itemNames().getItemName(field.valueItem()).view();
    }
    query.kind = field.itemKind();
    const ScreenRect& stored = definition.rect;
    query.defined = {static_cast<int16_t>(stored.left), static_cast<int16_t>(stored.top),
                     static_cast<int16_t>(stored.right - stored.left),
                     static_cast<int16_t>(stored.bottom - stored.top)};
    // Object fields are no field objects of a window instance, so none has a record to give.
    query.value = query.objectRecord ? 0
                                     : field.valueItem().groupCode() * kGroupFactor | (field.flagA() ? kFlagABit : 0) |
                                           (field.flagB() ? kFlagBBit : 0);
    const ScreenRect& shown = field.rect();
    query.shown = {shown.left, shown.top, shown.right, shown.bottom};
    const DrawingAttributes& look = field.attributes();
    query.textColour = look.textColour;
    query.background = look.background;
    query.frameColour = look.frameColour;
    query.fontSize = look.font.size;
}

}  // namespace

bool EngineInteropHost::describeWindowObject(WindowObjectQuery& query) {
    for (WindowInstance* window : windowInstances()) {
        if (!isQueriedClass(*window, query)) continue;
        if (query.countItems) {
            query.itemCount = static_cast<int32_t>(window->fields().size());
            return true;
        }
        const FieldObject* field = window->findField(query.field);
        if (!field) return false;
        describeField(*field, query);
        return true;
    }
    return false;
}

ItemScope EngineInteropHost::scope() {
    if (const std::optional<ItemScope> context = callFrames().currentContext()) return *context;
    const ItemScope& running = execution().currentCommandScope;
    if (MethodInstance::fromScope(running)) return running;
    return {.library = paths::notationHost().currentLibrary()};
}

namespace {

ItemScope scopeOfCall(const ItemRef& base) {
    return callFrames().currentContext().value_or(base.scope());
}

/// The item at a notation path below the base, resolved; null when the path does not resolve completely.
std::unique_ptr<paths::NotationItem> itemBelow(const ItemRef& base, std::string_view path, const ItemScope& scope) {
    const MaybeOwned<NotationObject> object = base.objectFor();
    const auto* start = dynamic_cast<const paths::NotationItem*>(object.get());
    if (!start || path.empty()) return nullptr;
    paths::ParsedPath parsed = paths::parseNotationPath(start->cloneItemChain(), scope, path, 0, {});
    if (!parsed.last || parsed.end != path.size()) return nullptr;
    return std::move(parsed.last->resolveChain(scope).item);
}

/// The name under which externals read a list's current line; the notation itself calls it "$currentline".
constexpr std::string_view kListLinePath = "$line";

/// The current line of the list that the item holds; nothing when it holds no list.
std::optional<int32_t> currentLineOf(ItemAccess& items, const ItemRef& base) {
    const ItemRef item = items.resolveIndirectItem(base);
    Value* held = item.isEmpty() ? nullptr : items.itemValuePointer(item, false);
    const ListValue* list = held ? held->heldList() : nullptr;
    return list ? std::optional(list->currentLine()) : std::nullopt;
}

}  // namespace

bool EngineInteropHost::readPath(const ItemRef& base, std::string_view path, Value& value) {
    if (sameText(path, kListLinePath, true))
        if (const std::optional<int32_t> line = currentLineOf(items(), base)) return value.setInt(*line), true;
    const ItemScope scope = scopeOfCall(base);
    const std::unique_ptr<paths::NotationItem> item = itemBelow(base, path, scope);
    if (!item) return false;
    paths::CallRecord call;
    call.scope = scope;
    item->sendRequest(paths::Request{}, call, value);
    return true;
}

bool EngineInteropHost::writePath(const ItemRef& base, std::string_view path, const Value& value) {
    const ItemScope scope = scopeOfCall(base);
    const std::unique_ptr<paths::NotationItem> item = itemBelow(base, path, scope);
    if (!item) return false;
    paths::CallRecord call;
    call.scope = scope;
    call.values = std::span<const Value>(&value, 1);
    Value answer;
    item->sendRequest(paths::Request{{paths::property::kAssign}}, call, answer);
    return true;
}

intptr_t EngineInteropHost::mainWindow() {
    return ::external::kMainWindow;
}

intptr_t EngineInteropHost::frontWindow() {
    const NativeWindow* front = pardo::frontWindow();
    return front ? static_cast<intptr_t>(front->handle()) : 0;
}

bool EngineInteropHost::runPendingEvents() {
    MessagePump& pump = messagePump();
    const bool broke = host().checkUserBreak(false) || pump.isBreakPending();
    pump.clearBreakPending();
    if (broke) execution().breakPending = true;
    return broke;
}

std::optional<ItemRef> EngineInteropHost::findItem(const ItemScope& scope, std::string_view name) {
    if (std::optional<ItemRef> item = itemNames().findItemByName(scope, name, {})) return item;
    return itemNames().resolveItemName(scope, name);
}

bool EngineInteropHost::runDerivedCommand(const CommandRequest& request) {
    const ItemScope scope = callFrames().currentContext().value_or(ItemScope{});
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

ItemRef EngineInteropHost::currentList() {
    return applicationCurrentList();
}

void EngineInteropHost::setCurrentList(const ItemRef& list) {
    setApplicationCurrentList(list);
}

bool EngineInteropHost::evaluate(std::string_view calculation, Value& result) {
    return evaluateIn(callFrames().currentContext().value_or(ItemScope{}), calculation, result);
}

bool EngineInteropHost::evaluateIn(const ItemScope& scope, std::string_view calculation, Value& result) {
    if (evaluateCalculationText(scope, calculation, result)) return true;
    result.setText("");
    return false;
}

bool EngineInteropHost::userBroke() {
    return host().checkUserBreak(true);
}

void EngineInteropHost::addWorking(int count) {
    if (workingMessage().isOpen()) workingMessage().setCount(count, true);
}

bool EngineInteropHost::tracesExternalCalls() {
    return devTools().tracesExternalCalls();
}

void EngineInteropHost::addTraceLine(std::string_view line) {
    devTools().addTraceLine(line, {});
}

namespace {

/// A method text is compiled into this method of a class of its own.
constexpr int kCompiledMethod = 0;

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
    const ItemScope scope = callFrames().currentContext().value_or(ItemScope{});
    Library* library = scope.library ? scope.library : paths::notationHost().currentLibrary();
    if (!library) return kMethodTextRefused;
    ClassRef compiled;
    const CompileResult compile = compileMethodText(*library, text, compiled);
    const bool listed = paths::notationHost().isOpenLibrary(library);
    // Dropping the class drops the method read for it too. A line that closed its own library took the class along.
    const auto drop = [&] {
        if (!compiled.library || (listed && !paths::notationHost().isOpenLibrary(library))) return;
        forgetClassInUse(compiled);
    };
    if (compile.error != 0) {
        message = compile.message;
        drop();
        return kMethodTextRefused;
    }
    EventQueue& queue = queueOfCaller(scope);
    auto instance = std::make_unique<MethodInstance>(library, compiled.number, kCompiledMethod);
    MethodInstance& started = *instance;
    queue.postFront(std::move(instance));
    int32_t outcome = 0;
    {
        // Also when the line's work is given up on the way back to the main loop.
        const platform::ScopeExit finished([&] {
            removeIfQueued(queue, &started);
            drop();
        });
        outcome = runUntil(queue, started, nullptr);
    }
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

bool EngineInteropHost::printerSettings(std::vector<uint8_t>& block) {
    OutputRuntime* output = OutputRuntime::installed();
    return output && output->printers().getPrinterSettings(block) == 0;
}

bool EngineInteropHost::mapThroughSqlCursor(std::string& text, bool outbound) {
    const sql::SqlCursor* cursor = sql::sqlCursors().selected();
    if (!cursor) return false;
    if (outbound)
        cursor->mapOutBuffer(text);
    else
        cursor->mapInBuffer(text);
    return true;
}

}  // namespace pardo::interop
