#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "tessnode/engine/Export.h"

namespace QRNClasses {

/// A component's helpers for work on a block that does not depend on the blocks before it: a few threads of its own
/// run several such tasks at once, and the results are taken back in the order in which the tasks were given.
///
/// One thread gives the tasks and takes the results. Each task gets the number of the worker that runs it, from 0, and
/// no worker runs two tasks at once, so that what a worker keeps for itself (a script context) has one user at a time.
/// A task sees the kes::StopSignal of the thread that gave it.
/// The threads start with the first task and end with stop() or the destructor.
class TESS_API BlockWorkers {
public:
    using Task = std::function<void(size_t worker)>;
    /// Runs the loop of a worker, from 0, on the thread where its tasks must run, and returns when the loop ends.
    using Host = std::function<void(size_t worker, const std::function<void()>& loop)>;

    /// How many workers a component may use: one for each core of the machine, or fewer where the setting Workers of
    /// the section Engine says so. 1 keeps all work of a component on the component's own thread.
    static size_t configuredCount();

    /// A worker whose start is costly may wait for its turn: worker n then takes its first task only once the others
    /// have finished n times `warmUpTasks`, so that a short input does not pay for workers that it barely needs.
    explicit BlockWorkers(size_t count, size_t warmUpTasks = 0);
    BlockWorkers(const BlockWorkers&) = delete;
    BlockWorkers& operator=(const BlockWorkers&) = delete;
    /// As stop().
    ~BlockWorkers();

    /// Before the first task: each worker's tasks run where the host runs the worker's loop, not on a thread that
    /// would hand each of them over once more.
    void setHost(Host host) { m_host = std::move(host); }

    size_t count() const { return m_count; }
    /// Tasks given and not taken back. Beyond about two per worker, more only cost memory.
    size_t pending() const { return m_order.size(); }
    bool isFull() const { return pending() >= 2 * m_count; }

    void submit(Task task);
    /// Waits for the oldest task that was given and not taken back, and throws what it threw.
    void takeOldest();
    /// Drops the tasks that have not begun, waits for those that run, and ends the threads.
    void stop();

private:
    struct Job {
        Task task;
        bool done = false;
        std::exception_ptr failure;
    };

    void start();
    void serveOnHost(size_t worker);
    void serve(size_t worker);
    /// Whether some worker still waits for its first turn.
    bool isWarmingUp() const;
    bool mayTake(size_t worker, bool hasStarted) const;

    size_t m_count;
    size_t m_warmUpTasks;
    Host m_host;
    std::vector<std::thread> m_threads;
    std::deque<std::shared_ptr<Job>> m_order;  ///< the giver's; every job not taken back

    std::mutex m_mutex;  ///< guards the members below and each job's state
    std::condition_variable m_queued;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Job>> m_waiting;
    size_t m_finishedTasks = 0;
    const Job* m_awaited = nullptr;  ///< the job that takeOldest() waits for, which alone needs to wake the giver
    bool m_stopping = false;
};

}  // namespace QRNClasses
