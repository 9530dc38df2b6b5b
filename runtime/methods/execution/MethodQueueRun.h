#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/core/Service.h"

namespace pardo {

class EventQueue;
class MethodInstance;
class Value;

/// What a queue run needs of the tools around it; the application object's own upkeep after a run comes first. The
/// defaults answer as a runtime without a debugger: nothing more to do, and an unhandled error ends the command as a
/// fatal error.
class MethodQueueHost {
public:
    virtual ~MethodQueueHost() = default;

    /// After the application's upkeep of a run: `emptied` when the queue ran empty with a library open.
    virtual void afterMethods(bool /*emptied*/) {}
    /// The method debugger takes an unhandled error of the instance, which then stays queued.
    virtual bool debuggerTakesError(MethodInstance& /*instance*/) { return false; }
    /// An error that no handler took. The default throws the foundation's FatalError with message 8100.
    virtual void reportError(int32_t number, std::string_view message);
};

inline MethodQueueHost& methodQueueHost() {
    return Service<MethodQueueHost>::get();
}

/// Runs the queue's events from its head: each method instance's result takes effect, failed methods get their
/// error handlers, and an error that none takes is reported. Posts to the main queue go to this queue meanwhile.
void runMethodQueue(EventQueue& queue);

/// Runs the queue until the target instance has ended, giving it the holder for its return value. 0, or the error
/// number that a method gave; errors are not offered to handlers here, the caller raises them. The target, when it
/// ended, is still queued, and the caller deletes it.
int32_t runUntil(EventQueue& queue, MethodInstance& target, Value* holder);

}  // namespace pardo
