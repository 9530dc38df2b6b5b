/*
 * Lets methods install themselves as handlers of runtime errors, and keeps track of which handlers
 * are installed and which are running. The commands resolve a method parameter to a class and
 * method number, then change either the global list or, inside a running handler, that instance's
 * own list. Searches walk a list from its front, where new entries go, so the newest suitable
 * handler wins. An enabled switch goes on with an installation and off once a removal leaves both
 * the changed list and the global one empty. A handler ends with one of three commands, whose
 * result codes tell the caller how to proceed.
 */
#include "runtime/methods/execution/ErrorHandlers.h"

#include <algorithm>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/LineParts.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {

namespace {

constexpr CommandNumber kInstallHandler = 468;
constexpr CommandNumber kRemoveHandler = 469;
constexpr CommandNumber kRaiseError = 480;
constexpr CommandNumber kHandlerContinueCommand = 481;
constexpr CommandNumber kHandlerRetryCommand = 483;
constexpr int16_t kUnknownHandler = 8123;
constexpr int kAllLibrariesOption = 1;

/// The list that a method's handler commands change: its own while it runs as a handler.
ErrorHandlerList& listFor(const ItemScope& scope) {
    // A line run outside any method has no instance and so changes the global list.
    MethodInstance* instance = MethodInstance::fromScope(scope);
    return instance && instance->handlerDepth() > 0 ? instance->localHandlers() : globalErrorHandlers();
}

// When `error` is not 0, it is the command's result and the other fields hold nothing usable.
struct HandlerMethod {
    ClassRef owner;
    int16_t method = 0;
    int16_t error = 0;
};

// Without an instance the parameter is resolved against class number 0 of the scope's library. A
// parameter that resolves without error but yields no library or a negative method number gives
// kUnknownHandler.
HandlerMethod resolveHandler(const CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = MethodInstance::fromScope(scope);
    const ClassRef current = instance ? instance->owner() : ClassRef{scope.library, 0};
    const ClassResolution resolved = resolveMethodParameter(line, current, scope);
    if (resolved.result != MethodError::None) return {{}, 0, static_cast<int16_t>(resolved.result)};
    if (!resolved.owner.library || resolved.method < 0) return {{}, 0, kUnknownHandler};
    return {resolved.owner, resolved.method, 0};
}

int16_t installHandler(CommandLine& line, const ItemScope& scope) {
    ErrorHandlerList& list = listFor(scope);
    MethodInstance* instance = MethodInstance::fromScope(scope);
    if (instance && instance->reversible()) {
        // The copy is taken before the list changes, and undoing puts the whole list back, not
        // just this entry. The lambda is mutable so that it can move the saved entries out.
        instance->addUndoRecord([&list, saved = list.entries()]() mutable { list.restore(std::move(saved)); });
    }
    const HandlerMethod handler = resolveHandler(line, scope);
    if (handler.error != 0) return handler.error;
    const int parts = line_parts::count(line);
    // Missing parts read as 0. With neither bound the handler takes every error; with a lowest of
    // 120 alone, add() makes the range 120 to 120.
    const int32_t lowest = parts >= 2 ? line_parts::evaluated(line, scope, 2).getInt() : 0;
    const int32_t highest = parts >= 3 ? line_parts::evaluated(line, scope, 3).getInt() : 0;
    list.add(handler.owner, handler.method, lowest, highest, line.testOption(kAllLibrariesOption));
    errorHandlingEnabled() = true;
    return result_code::kGoOn;
}

bool anyHandlerInstalled(const ErrorHandlerList& changed) {
    return !changed.empty() || !globalErrorHandlers().empty();
}

int16_t removeHandler(CommandLine& line, const ItemScope& scope) {
    const HandlerMethod handler = resolveHandler(line, scope);
    if (handler.error != 0) return handler.error;
    if (!errorHandlingEnabled()) return result_code::kGoOn;
    ErrorHandlerList& list = listFor(scope);
    // A handler that is not in the list leaves the flag as it was.
    if (list.remove(handler.owner, handler.method)) execution().commandFlag = true;
    // Handling stays on while any list still holds a handler.
    if (!anyHandlerInstalled(list)) errorHandlingEnabled() = false;
    return result_code::kGoOn;
}

int16_t raiseError(CommandLine& line, const ItemScope& scope) {
    // A bracketed list as the first parameter holds the number in part 1 and the text in part 2;
    // otherwise they are parts 2 and 3.
    const bool list = line.getParameter(0).kind == kindByte(ParameterKind::BracketedList);
    const int numberPart = list ? 1 : 2;
    const int32_t number =
        line_parts::count(line) >= numberPart ? line_parts::evaluated(line, scope, numberPart).getInt() : 0;
    const CountedString text = line_parts::evaluated(line, scope, numberPart + 1).toText();
    setRuntimeError(number, text.view());
    // The number itself travels in the execution state as 32 bits, since a handler's result has
    // only 16.
    return result_code::kErrorRaised;
}

int16_t handlerOutcome(CommandLine& line, const ItemScope& /*scope*/) {
    // Maps 481, 482 and 483 to the results 15, 16 and 17, so the commands and the result codes
    // must keep the same order.
    return static_cast<int16_t>(result_code::kHandlerContinue + (line.command() - kHandlerContinueCommand));
}

constexpr CommandRow kHandlerCommands[] = {
    {kInstallHandler, kInstallHandler, installHandler},
    {kRemoveHandler, kRemoveHandler, removeHandler},
    {kRaiseError, kRaiseError, raiseError},
    {kHandlerContinueCommand, kHandlerRetryCommand, handlerOutcome},
};

}  // namespace

void ErrorHandlerList::add(const ClassRef& owner, int16_t method, int32_t lowest, int32_t highest, bool allLibraries) {
    // Done before the comparison, so that 120 with no highest and 120 to 120 count as the same
    // range.
    if (highest == 0) highest = lowest;
    const ErrorHandlerEntry entry{owner, method, lowest, highest, allLibraries};
    const bool present = std::any_of(m_entries.begin(), m_entries.end(), [&](const ErrorHandlerEntry& e) {
        return e.sameHandler(owner, method) && e.lowest == lowest && e.highest == highest;
    });
    // A repeated installation keeps its old place and does not move to the front.
    if (!present) m_entries.insert(m_entries.begin(), entry);
}

bool ErrorHandlerList::remove(const ClassRef& owner, int16_t method) {
    // Takes out the handler's entries for all ranges at once.
    return std::erase_if(m_entries, [&](const ErrorHandlerEntry& e) { return e.sameHandler(owner, method); }) > 0;
}

void ErrorHandlerList::removeLibrary(const Library* library) {
    if (!library) {
        m_entries.clear();
        return;
    }
    std::erase_if(m_entries, [&](const ErrorHandlerEntry& e) { return e.owner.library == library; });
}

std::optional<ErrorHandlerEntry> ErrorHandlerList::find(int32_t error, const Library* current) const {
    // Gives a copy, which stays valid when the list changes afterwards.
    for (const ErrorHandlerEntry& entry : m_entries)
        if (takes(entry, error, current)) return entry;
    return std::nullopt;
}

std::optional<ErrorHandlerEntry> ErrorHandlerList::findNext(int32_t error, const Library* current,
                                                            const ClassRef& owner, int16_t method) const {
    bool passed = false;
    for (const ErrorHandlerEntry& entry : m_entries) {
        if (!takes(entry, error, current)) continue;
        if (passed) return entry;
        // Set only after the test above, so the given handler's first matching entry is itself
        // skipped. With A before B, both taking error 120, asking after A gives B and asking after
        // B gives nothing.
        passed = entry.sameHandler(owner, method);
    }
    return std::nullopt;
}

void ActiveHandlerList::push(const ActiveHandler& handler) {
    // Error and text count too, so one method can be listed twice while it handles two different
    // errors.
    const bool present = std::any_of(m_entries.begin(), m_entries.end(), [&](const ActiveHandler& e) {
        return e.owner.library == handler.owner.library && e.owner.number == handler.owner.number &&
               e.method == handler.method && e.error == handler.error && e.text == handler.text;
    });
    if (!present) m_entries.insert(m_entries.begin(), handler);
}

bool ActiveHandlerList::isActive(const ClassRef& owner, int16_t method) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const ActiveHandler& e) {
        return e.owner.library == owner.library && e.owner.number == owner.number && e.method == method;
    });
}

std::optional<ActiveHandler> ActiveHandlerList::pop(const ClassRef& owner, int16_t method) {
    for (auto at = m_entries.begin(); at != m_entries.end(); ++at) {
        if (at->owner.library == owner.library && at->owner.number == owner.number && at->method == method) {
            // Copied first, because erasing invalidates the iterator. If the method is listed
            // twice, the inner entry goes and the outer one stays.
            ActiveHandler handler = *at;
            m_entries.erase(at);
            return handler;
        }
    }
    return std::nullopt;
}

ErrorHandlerList& globalErrorHandlers() {
    static ErrorHandlerList list;
    return list;
}

ActiveHandlerList& activeErrorHandlers() {
    static ActiveHandlerList list;
    return list;
}

bool& errorHandlingEnabled() {
    static bool enabled = false;
    return enabled;
}

void registerErrorHandlerCommands() {
    command_table::registerFamily(kHandlerCommands);
}

}  // namespace pardo
