#include "kesbase/parse/script/ScriptThread.h"

#include <exception>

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
    m_changed.wait(lock, [&] { return m_task != &task; });
}

void ScriptThread::serve() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_task != nullptr || m_stopping; });
        if (m_task == nullptr) return;
        const std::function<void()>& task = *m_task;
        lock.unlock();
        task();
        lock.lock();
        m_task = nullptr;
        m_changed.notify_all();
    }
}

}  // namespace kes
