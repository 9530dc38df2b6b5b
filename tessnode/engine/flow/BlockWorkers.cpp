#include "tessnode/engine/flow/BlockWorkers.h"

#include <algorithm>
#include <exception>

#include "kesbase/foundation/core/StopSignal.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"

namespace QRNClasses {
namespace {

/// 0, or a value that is not a positive number, leaves the count to the machine.
constexpr const char* kSection = "Engine";
constexpr const char* kKey = "Workers";

}  // namespace

size_t BlockWorkers::configuredCount() {
    const size_t cores = std::max(std::thread::hardware_concurrency(), 1U);
    const int32_t configured = CKesINIFile().readLong(kSection, kKey, "0");
    return configured > 0 ? std::min(cores, static_cast<size_t>(configured)) : cores;
}

BlockWorkers::BlockWorkers(size_t count, size_t warmUpTasks)
    : m_count(std::max<size_t>(count, 1)), m_warmUpTasks(warmUpTasks) {}

BlockWorkers::~BlockWorkers() {
    stop();
}

void BlockWorkers::start() {
    const std::lock_guard lock(m_mutex);
    m_stopping = false;
    m_finishedTasks = 0;
    for (size_t worker = 0; worker < m_count; ++worker) {
        m_threads.emplace_back([this, worker] { serveOnHost(worker); });
    }
}

/// Without a host, or with one that cannot take the loop, the worker serves on its own thread.
void BlockWorkers::serveOnHost(size_t worker) {
    if (m_host) {
        try {
            return m_host(worker, [this, worker] { serve(worker); });
        } catch (const std::exception& failure) {
            KES_LOG_WARN("Worker %d serves on its own thread: %s", worker, KesString::fromUtf8(failure.what()));
        }
    }
    serve(worker);
}

void BlockWorkers::submit(Task task) {
    if (m_threads.empty()) start();
    auto job = std::make_shared<Job>();
    job->task = [task = std::move(task), stop = kes::StopSignal::current()](size_t worker) {
        const kes::StopSignal::Scope giversWork(stop);
        task(worker);
    };
    m_order.push_back(job);
    bool someWaitForTheirTurn = false;
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(job));
        someWaitForTheirTurn = isWarmingUp();
    }
    // A worker that waits for its turn would take the one wake-up and go back to sleep, with the task left waiting.
    if (someWaitForTheirTurn) {
        m_queued.notify_all();
    } else {
        m_queued.notify_one();
    }
}

void BlockWorkers::takeOldest() {
    const std::shared_ptr<Job> job = std::move(m_order.front());
    m_order.pop_front();
    std::unique_lock lock(m_mutex);
    m_awaited = job.get();
    m_finished.wait(lock, [&] { return job->done; });
    m_awaited = nullptr;
    if (job->failure) std::rethrow_exception(job->failure);
}

void BlockWorkers::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads) thread.join();
    m_threads.clear();
    m_order.clear();
}

bool BlockWorkers::isWarmingUp() const {
    return m_finishedTasks < (m_count - 1) * m_warmUpTasks;
}

bool BlockWorkers::mayTake(size_t worker, bool hasStarted) const {
    return !m_waiting.empty() && (hasStarted || m_finishedTasks >= worker * m_warmUpTasks);
}

void BlockWorkers::serve(size_t worker) {
    std::unique_lock lock(m_mutex);
    for (bool hasStarted = false;; hasStarted = true) {
        m_queued.wait(lock, [&] { return m_stopping || mayTake(worker, hasStarted); });
        if (m_stopping) return;
        const std::shared_ptr<Job> job = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            job->task(worker);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        job->failure = failure;
        job->done = true;
        // Only the last worker's turn comes with the last of these, so later wake-ups would find nobody to let in.
        const bool mayLetOneIn = isWarmingUp();
        ++m_finishedTasks;
        if (job.get() == m_awaited) m_finished.notify_one();
        if (mayLetOneIn) m_queued.notify_all();
    }
}

}  // namespace QRNClasses
