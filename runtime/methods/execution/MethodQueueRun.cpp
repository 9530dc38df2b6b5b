#include "runtime/methods/execution/MethodQueueRun.h"

#include <fmt/format.h>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MessageCommands.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/WaitEvent.h"

namespace pardo {

namespace {

using namespace result_code;

constexpr ErrorCode kMethodErrorMessage{8100};
constexpr int32_t kUnknownError = 1211;
constexpr int32_t kOutOfMemory = 1109;

enum class Step { Next, Stop };

/// Runs the head when it is an event of another kind: false when the run stops there.
Step runOtherEvent(EventQueue& queue, Event& event) {
    if (!event.ready()) return Step::Stop;
    const bool endsRun = event.kind() == EventKind::Wait;
    Event::run(queue.remove(event));
    return endsRun ? Step::Stop : Step::Next;
}

void dropEverything(EventQueue& queue) {
    globalErrorHandlers().clear();
    activeErrorHandlers().clear();
    queue.clear();
}

std::string methodName(const MethodInstance& instance) {
    const std::string className =
        instance.library() ? std::string(instance.library()->className(instance.classNumber()).view()) : "";
    return className.empty() ? fmt::format("{}", instance.methodNumber())
                             : fmt::format("{}/{}", className, instance.methodNumber());
}

/// Starts the handler method for the error in front of the failed instance. False when there is none to start.
bool startHandler(EventQueue& queue, const ErrorHandlerEntry& handler, int32_t depth, const RuntimeError& error) {
    auto instance = std::make_unique<MethodInstance>(handler.owner.library, handler.owner.number, handler.method);
    instance->setHandlerDepth(depth + 1);
    activeErrorHandlers().push({handler.owner, handler.method, error.number, error.text});
    instance->passError(error.number, error.text);
    queue.postFront(std::move(instance));
    return true;
}

/// An error of the instance that no handler takes: the debugger may take it, a temporary class's method goes
/// silently, anything else is reported.
Step report(EventQueue& queue, MethodInstance& instance) {
    RuntimeError error = currentRuntimeError();
    if (error.number == 0) error = {kUnknownError, {}};
    if (methodQueueHost().debuggerTakesError(instance)) return Step::Stop;
    if (instance.classNumber() >= class_number::kFirstTemporary) {
        (void)queue.remove(instance);  // deleted here, or by its owner when it is out of the queue already
        return Step::Stop;
    }
    methodQueueHost().reportError(error.number, fmt::format("{}//{}", methodName(instance), error.text));
    return Step::Stop;
}

Step onError(EventQueue& queue, MethodInstance& instance, int16_t result) {
    if (isErrorNumber(result)) setRuntimeError(result + kStandardErrorBase);
    const RuntimeError error = currentRuntimeError();
    if (errorHandlingEnabled()) {
        std::optional<ErrorHandlerEntry> handler;
        if (instance.handlerDepth() > 0) handler = instance.localHandlers().find(error.number, instance.library());
        if (!handler) handler = globalErrorHandlers().find(error.number, instance.library());
        if (handler && !activeErrorHandlers().isActive(handler->owner, handler->method)) {
            startHandler(queue, *handler, instance.handlerDepth(), error);
            return Step::Next;
        }
    }
    if (result == kLineError) return Step::Next;
    return report(queue, instance);
}

/// The error that a handler method handled, raised again so that the error items show it.
RuntimeError restoreHandledError(MethodInstance& handler) {
    RuntimeError handled;
    if (auto entry = activeErrorHandlers().pop(handler.owner(), static_cast<int16_t>(handler.methodNumber()))) {
        handled = {entry->error, entry->text};
        setRuntimeError(handled.number, handled.text);
        execution().raisedError = 0;
    }
    return handled;
}

std::optional<ErrorHandlerEntry> nextHandler(MethodInstance& handler, int32_t error) {
    const auto method = static_cast<int16_t>(handler.methodNumber());
    if (auto next = handler.localHandlers().findNext(error, handler.library(), handler.owner(), method)) return next;
    return globalErrorHandlers().findNext(error, handler.library(), handler.owner(), method);
}

/// The instance has ended (it is out of its queue and `ended` owns it), or asks for its failing line to run again.
Step onHandlerEnd(EventQueue& queue, std::unique_ptr<Event> ended, int16_t result) {
    auto& instance = static_cast<MethodInstance&>(*ended);
    const int32_t depth = instance.handlerDepth();
    if (depth > 0) {
        const RuntimeError handled = restoreHandledError(instance);
        if (result == kMethodEnded) {
            if (const auto next = nextHandler(instance, handled.number)) {
                ended.reset();
                startHandler(queue, *next, depth - 1, handled);
                return Step::Next;
            }
            if (handled.number >= kStandardErrorBase) result = kHandlerReport;
        }
    }
    if (result == kHandlerReport) {
        if (instance.classNumber() >= class_number::kFirstTemporary) {
            // A temporary class's handler takes the method that failed with it, silently.
            ended.reset();
            if (depth > 0 && queue.first() && queue.first()->kind() == kMethodInstanceKind)
                queue.remove(*queue.first()).reset();
            return Step::Stop;
        }
        return report(queue, instance);
    }
    ended.reset();
    if (result == kHandlerRetry && queue.first() && queue.first()->kind() == kMethodInstanceKind)
        static_cast<MethodInstance*>(queue.first())->rewindLine();
    return Step::Next;
}

Step runInstance(EventQueue& queue, MethodInstance& instance) {
    const int16_t result = instance.execute();
    switch (result) {
        case kGoOn:
        case kInstanceDeleted: return Step::Next;
        case kDebuggerHolds: return Step::Stop;
        case kQuitAll:
        case kUserBreak: dropEverything(queue); return Step::Stop;
        case kMethodEnded:
        case kHandlerContinue:
        case kHandlerReport:
        case kHandlerRetry: return onHandlerEnd(queue, queue.remove(instance), result);
        case kErrorRaised:
        case kLineError: return onError(queue, instance, result);
        default: return isErrorNumber(result) ? onError(queue, instance, result) : Step::Next;
    }
}

/// The queue ran empty while a library is open: the run is over for the application, which tidies up after it.
bool ranEmpty(const EventQueue& queue) {
    const Application* app = application();
    return queue.isEmpty() && app && app->currentLibrary();
}

/// The upkeep once a run ends. A working message that a method opened closes with the last method, also when the
/// method closed the last library.
void endOfRun(const EventQueue& queue) {
    Application* app = application();
    const bool emptied = ranEmpty(queue);
    if (emptied) app->methodsStopping();
    if (queue.isEmpty() && workingMessageHasOwner()) {
        workingMessage().close();
        forgetWorkingMessageOwner();
    }
    if (app) app->methodsEnded(emptied);
    methodQueueHost().afterMethods(emptied);
}

}  // namespace

void MethodQueueHost::reportError(int32_t /*number*/, std::string_view message) {
    fatalError(kMethodErrorMessage, message);
}

void runMethodQueue(EventQueue& queue) {
    if (queue.isEmpty()) return;
    execution().breakPending = false;
    {
        const QueueRedirect redirect(&queue);  // posts to the main queue come here meanwhile
        for (Event* first = queue.first(); first; first = queue.first()) {
            const Step step = first->kind() == kMethodInstanceKind
                                  ? runInstance(queue, static_cast<MethodInstance&>(*first))
                                  : runOtherEvent(queue, *first);
            if (step == Step::Stop) break;
        }
    }
    endOfRun(queue);
}

int32_t runUntil(EventQueue& queue, MethodInstance& target, Value* holder) {
    if (queue.isEmpty()) return kGoOn;
    int32_t outcome = kGoOn;
    {
        const QueueRedirect redirect(&queue);  // posts to the main queue come here meanwhile
        for (Event* first = queue.first(); first; first = queue.first()) {
            if (first->kind() != kMethodInstanceKind) {
                if (runOtherEvent(queue, *first) == Step::Stop) break;
                continue;
            }
            auto& instance = static_cast<MethodInstance&>(*first);
            const bool isTarget = &instance == &target;
            const int16_t result = instance.execute(isTarget ? holder : nullptr);
            if (result == kDebuggerHolds) break;
            if (result == kMethodEnded) {
                if (isTarget) break;
                queue.remove(instance).reset();
                continue;
            }
            if (result == kQuitAll || result == kUserBreak) {
                queue.clear();
                break;
            }
            if (result == kInstanceDeleted && isTarget) break;
            if (result == kErrorRaised) {
                // An error raised by a command stops the run with its number.
                outcome = currentRuntimeError().number;
                break;
            }
            if (isErrorNumber(result)) {
                outcome = result;
                break;
            }
        }
    }
    // A run for a caller that waits on its result tidies up only after the last method.
    if (ranEmpty(queue)) endOfRun(queue);
    return outcome;
}

}  // namespace pardo
