#include "kesbase/bridge/ExternalCall.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kes {
/// A call that another thread hands over, with its answer.
struct HandedCall {
    external::EngineCallback callback;
    int32_t op;
    intptr_t arguments[5];
    int16_t answer = 0;
    std::atomic<bool> finished{false};
};

namespace {

/// How often a handing thread looks for its answer before it sleeps: most answers take microseconds.
constexpr int kSpinRounds = 2000;

}  // namespace

struct ExternalCall::Scope {
    std::thread::id thread;
    std::deque<std::shared_ptr<HandedCall>> queue;
};

namespace {

/// What every scope shares: the open scopes innermost last, and one lock and signal for all of them.
struct Scopes {
    std::mutex mutex;
    std::condition_variable served;   ///< a handed call finished, or a scope closed
    std::condition_variable arrived;  ///< a call was handed over, or wake() was called
    std::vector<ExternalCall::Scope*> open;
    uint64_t wakes = 0;
};

/// Scopes open on any thread, and on this one: a call needs the lock only when another thread has one open.
std::atomic<int> s_openScopes{0};
thread_local int t_ownScopes = 0;

Scopes& scopes() {
    static Scopes* shared = new Scopes;  // lives as long as any thread that might hand a call over
    return *shared;
}

void finish(HandedCall& call, int16_t answer) {
    call.answer = answer;
    call.finished.store(true, std::memory_order_release);
}

int16_t run(HandedCall& call) {
    return call.callback(call.op, call.arguments[0], call.arguments[1], call.arguments[2], call.arguments[3],
                         call.arguments[4]);
}

/// Runs the handed calls of the scope; the lock is held on entry and on return, not while a call runs.
void serveQueue(ExternalCall::Scope& scope, std::unique_lock<std::mutex>& lock) {
    Scopes& shared = scopes();
    while (!scope.queue.empty()) {
        const std::shared_ptr<HandedCall> call = scope.queue.front();
        scope.queue.pop_front();
        lock.unlock();
        const int16_t answer = run(*call);
        lock.lock();
        finish(*call, answer);
        shared.served.notify_all();
    }
}

ExternalCall::Scope* innermostOf(std::thread::id thread) {
    const auto& open = scopes().open;
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->thread == thread) return *it;
    return nullptr;
}

}  // namespace

ExternalCall::ExternalCall() : m_scope(new Scope{std::this_thread::get_id(), {}}) {
    Scopes& shared = scopes();
    const std::lock_guard lock(shared.mutex);
    shared.open.push_back(m_scope);
    ++t_ownScopes;
    ++s_openScopes;
}

ExternalCall::~ExternalCall() {
    Scopes& shared = scopes();
    {
        const std::lock_guard lock(shared.mutex);
        for (const auto& call : m_scope->queue) finish(*call, 0);
        std::erase(shared.open, m_scope);
        --t_ownScopes;
        --s_openScopes;
    }
    shared.served.notify_all();
    delete m_scope;
}

bool ExternalCall::waitServing(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline) {
    Scopes& shared = scopes();
    std::unique_lock lock(shared.mutex);
    for (;;) {
        if (Scope* scope = innermostOf(std::this_thread::get_id())) serveQueue(*scope, lock);
        lock.unlock();
        const bool reached = done();
        lock.lock();
        if (reached) return true;
        const Scope* scope = innermostOf(std::this_thread::get_id());
        if (scope && !scope->queue.empty()) continue;
        const uint64_t wakes = shared.wakes;
        const auto ready = [&] {
            const Scope* current = innermostOf(std::this_thread::get_id());
            return shared.wakes != wakes || (current && !current->queue.empty());
        };
        // A wait until the largest time point would overflow inside the library and end at once.
        if (deadline == std::chrono::steady_clock::time_point::max())
            shared.arrived.wait(lock, ready);
        else if (!shared.arrived.wait_until(lock, deadline, ready))
            return false;
    }
}

bool ExternalCall::isEntering() {
    return t_ownScopes > 0;
}

void ExternalCall::wake() {
    Scopes& shared = scopes();
    {
        const std::lock_guard lock(shared.mutex);
        ++shared.wakes;
    }
    shared.arrived.notify_all();
}

int16_t ExternalCall::invoke(external::EngineCallback callback, external::Op op, intptr_t p1, intptr_t p2, intptr_t p3,
                             intptr_t p4, intptr_t p5) {
    if (!callback) return 0;
    if (t_ownScopes > 0 || s_openScopes.load(std::memory_order_acquire) == 0)
        return callback(static_cast<int32_t>(op), p1, p2, p3, p4, p5);
    auto call = std::make_shared<HandedCall>();
    call->callback = callback;
    call->op = static_cast<int32_t>(op);
    const intptr_t arguments[] = {p1, p2, p3, p4, p5};
    std::copy(std::begin(arguments), std::end(arguments), call->arguments);
    Scopes& shared = scopes();
    {
        std::unique_lock lock(shared.mutex);
        Scope* target = shared.open.empty() ? nullptr : shared.open.back();
        if (!target || target->thread == std::this_thread::get_id() || innermostOf(std::this_thread::get_id())) {
            lock.unlock();
            return run(*call);
        }
        target->queue.push_back(call);
    }
    shared.arrived.notify_all();
    for (int round = 0; round < kSpinRounds; ++round) {
        if (call->finished.load(std::memory_order_acquire)) return call->answer;
        std::this_thread::yield();
    }
    std::unique_lock lock(shared.mutex);
    shared.served.wait(lock, [&] { return call->finished.load(std::memory_order_acquire); });
    return call->answer;
}

}  // namespace kes
