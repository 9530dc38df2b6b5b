#include "kesbase/foundation/core/Waiting.h"

#include <gtest/gtest.h>

using kes::WaitResult;

namespace {

TEST(Waiting, TimesOutUntilTheOtherThreadIsDone) {
    std::recursive_timed_mutex mutex;
    std::counting_semaphore<> locked(0);
    kes::Event proceed;
    const std::shared_future<int> thread = std::async(std::launch::async, [&] {
        const std::scoped_lock lock(mutex);
        locked.release();
        WaitForEvent(proceed, kes::kNoTimeLimit);
        return 5;
    });
    WaitForSemaphore(locked);

    int exitCode = 0;
    EXPECT_EQ(WaitForMutex(mutex, 0), WaitResult::TimedOut);
    EXPECT_EQ(WaitForEvent(proceed, 1), WaitResult::TimedOut);
    EXPECT_EQ(WaitForThread(thread, 1, &exitCode), WaitResult::TimedOut);
    EXPECT_EQ(exitCode, kes::kStillActive);

    proceed.set();
    EXPECT_EQ(WaitForThread(thread, kes::kNoTimeLimit, &exitCode), WaitResult::Signalled);
    EXPECT_EQ(exitCode, 5);
    ASSERT_EQ(WaitForMutex(mutex, kes::kNoTimeLimit), WaitResult::Signalled);
    mutex.unlock();
}

}  // namespace
