#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "base/protocol/ExternalProtocol.h"
#include "kesbase/foundation/Export.h"

namespace kes {

/// The time during which an external's code runs on the thread that the runtime entered it on. The runtime serves
/// its callback on that thread only, so a call made on another thread (a script native, a network worker) is handed
/// to it: the entering thread runs handed calls while it waits in waitServing(). Once the scope has closed, handed
/// calls answer 0 and change nothing. Scopes nest with the entry calls; handed calls go to the innermost one.
class KES_API ExternalCall {
public:
    /// Opens the scope on the calling thread for one call of an entry.
    ExternalCall();
    ExternalCall(const ExternalCall&) = delete;
    ExternalCall& operator=(const ExternalCall&) = delete;
    /// Answers 0 to every call still handed over or waiting to be.
    ~ExternalCall();

    /// For the entering thread: runs handed calls until `done` answers true (checked after every call and after every
    /// wake()) or the time is up. True when `done` was reached. Without an open scope on this thread it only waits.
    static bool waitServing(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);
    static bool waitServing(const std::function<bool()>& done) {
        return waitServing(done, std::chrono::steady_clock::time_point::max());
    }
    /// Whether this thread has entered an external and not yet left it.
    static bool isEntering();
    /// Tells a waitServing() that what `done` looks at may have changed. Any thread may call it.
    static void wake();

    /// Calls the callback on this thread when it is the entering one (or when no scope is open), else hands the
    /// call over and waits for its answer: until the entering thread serves it or the scope closes. So a thread that
    /// the entry joins must make its last call before it lets the entry's waitServing() end.
    static int16_t invoke(external::EngineCallback callback, external::Op op, intptr_t p1 = 0, intptr_t p2 = 0,
                          intptr_t p3 = 0, intptr_t p4 = 0, intptr_t p5 = 0);

    /// The state of one open scope; opaque outside its source.
    struct Scope;

private:
    Scope* m_scope;
};

}  // namespace kes
