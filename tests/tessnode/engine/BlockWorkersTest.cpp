#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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

}  // namespace
}  // namespace QRNClasses
