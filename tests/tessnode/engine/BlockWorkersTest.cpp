#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "tessnode/engine/flow/BlockWorkers.h"

namespace QRNClasses {
namespace {

constexpr size_t kWorkers = 8;
constexpr size_t kWarmUpTasks = 4;

/// One task at a time, as a component does whose input comes slowly: each new task must find an idle worker that may
/// take it, although the workers that wait for their turn are woken with it.
TEST(BlockWorkers, ATaskGivenWhileAllAreIdleRuns) {
    BlockWorkers workers(kWorkers, kWarmUpTasks);
    std::atomic<size_t> done = 0;
    constexpr size_t kTasks = 2000;
    for (size_t task = 0; task < kTasks; ++task) {
        workers.submit([&](size_t) { ++done; });
        workers.takeOldest();
    }
    EXPECT_EQ(done, kTasks);
}

/// Once every worker has had its turn, the tasks given at once run at once: each of these waits until all run.
TEST(BlockWorkers, AfterTheWarmUpEveryWorkerTakesATask) {
    BlockWorkers workers(kWorkers, kWarmUpTasks);
    for (size_t task = 0; task < (kWorkers - 1) * kWarmUpTasks; ++task) {
        workers.submit([](size_t) {});
        workers.takeOldest();
    }
    std::mutex mutex;
    std::condition_variable changed;
    size_t running = 0;
    std::atomic<size_t> metTheOthers = 0;
    for (size_t task = 0; task < kWorkers; ++task) {
        workers.submit([&](size_t) {
            std::unique_lock lock(mutex);
            ++running;
            changed.notify_all();
            if (changed.wait_for(lock, std::chrono::minutes(1), [&] { return running == kWorkers; })) ++metTheOthers;
        });
    }
    for (size_t task = 0; task < kWorkers; ++task) workers.takeOldest();
    EXPECT_EQ(metTheOthers, kWorkers);
}

TEST(BlockWorkers, ResultsComeBackInTheOrderOfTheTasksWithTheirFailures) {
    BlockWorkers workers(kWorkers);
    std::vector<size_t> finished(3 * kWorkers, 0);
    for (size_t task = 0; task < finished.size(); ++task) {
        workers.submit([&, task](size_t) {
            finished[task] = task + 1;
            if (task + 1 == finished.size()) throw std::runtime_error("last");
        });
    }
    for (size_t task = 0; task + 1 < finished.size(); ++task) {
        workers.takeOldest();
        EXPECT_EQ(finished[task], task + 1);
    }
    EXPECT_THROW(workers.takeOldest(), std::runtime_error);
}

/// A worker's tasks run where its host runs the worker's loop; a host that cannot take the loop leaves it to the
/// worker's own thread. Threads are told apart by a mark that each host thread sets, not by their ids: a host thread
/// that starts after another thread has ended may take over its id.
TEST(BlockWorkers, RunTheirTasksWhereTheHostRunsTheirLoop) {
    constexpr size_t kNoHost = SIZE_MAX;
    static thread_local size_t hostedWorker = kNoHost;
    BlockWorkers workers(kWorkers);
    workers.setHost([&](size_t worker, const std::function<void()>& loop) {
        if (worker == 0) throw std::runtime_error("no room");
        std::thread host([&, worker] {
            hostedWorker = worker;
            loop();
        });
        host.join();
    });
    std::vector<std::pair<size_t, size_t>> ran(4 * kWorkers);
    for (auto& place : ran) workers.submit([&place](size_t worker) { place = {worker, hostedWorker}; });
    for (size_t task = 0; task < ran.size(); ++task) workers.takeOldest();
    workers.stop();
    for (const auto& [worker, host] : ran) EXPECT_EQ(host, worker == 0 ? kNoHost : worker) << worker;
}

}  // namespace
}  // namespace QRNClasses
