#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kes {

/// The thread that an engine's context is bound to. One caller at a time hands it a task and waits for the end.
class ScriptThread {
public:
    ScriptThread();
    ScriptThread(const ScriptThread&) = delete;
    ScriptThread& operator=(const ScriptThread&) = delete;
    ~ScriptThread();

    /// What the task throws is thrown here. On the thread itself it runs at once, so tasks may nest. The task sees the
    /// caller's kes::StopSignal as its own.
    void run(const std::function<void()>& task);

private:
    void handOver(const std::function<void()>& task);
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::function<void()>* m_task = nullptr;
    bool m_wakeEntering = false;  ///< the caller waits inside an external, serving its calls
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace kes
