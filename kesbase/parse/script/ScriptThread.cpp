/*
 * Runs tasks on one dedicated thread while their callers block. The two sides meet in a single
 * slot, m_task, guarded by m_mutex: handOver() fills it, serve() runs the task and empties it, and
 * one condition variable announces every change. run() wraps the task so that an exception is
 * carried back to the caller.
 */
#include "kesbase/parse/script/ScriptThread.h"

#include <exception>

#include "kesbase/bridge/ExternalCall.h"
#include "kesbase/foundation/core/StopSignal.h"

namespace kes {

ScriptThread::ScriptThread() : m_thread([this] { serve(); }) {}

ScriptThread::~ScriptThread() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ScriptThread::run(const std::function<void()>& task) {
    // Handing over from the thread itself would wait forever for the slot that the outer task
    // occupies.
    if (std::this_thread::get_id() == m_thread.get_id()) return task();

    std::exception_ptr failure;
    handOver([&, stop = StopSignal::current()] {
        const StopSignal::Scope callersWork(stop);
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) std::rethrow_exception(failure);
}

void ScriptThread::handOver(const std::function<void()>& task) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_task == nullptr; });
    m_task = &task;
    m_changed.notify_all();
    // The test is for this task's address, not for null, because another caller may have filled
    // the slot before this one wakes.
    if (!ExternalCall::isEntering()) return m_changed.wait(lock, [&] { return m_task != &task; });
    // A thread inside an external serves the calls that the script's natives make to the runtime while it waits.
    m_wakeEntering = true;
    lock.unlock();
    ExternalCall::waitServing([&] {
        const std::lock_guard check(m_mutex);
        return m_task != &task;
    });
}

void ScriptThread::serve() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_task != nullptr || m_stopping; });
        // A task that is already in the slot still runs when stopping begins.
        if (m_task == nullptr) return;
        const std::function<void()>& task = *m_task;
        lock.unlock();
        task();
        lock.lock();
        m_task = nullptr;
        m_changed.notify_all();
        if (std::exchange(m_wakeEntering, false)) {
            lock.unlock();
            ExternalCall::wake();
            lock.lock();
        }
    }
}

}  // namespace kes
