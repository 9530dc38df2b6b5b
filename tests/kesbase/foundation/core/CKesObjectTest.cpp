/*
 * Checks what the base object gives to its subclasses: an error text of its own, log output and a
 * lock that one thread may take repeatedly. The last test covers the separate mutex, whose lock is
 * shared by its copies.
 */
#include "kesbase/foundation/core/CKesObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kesbase/foundation/core/KesException.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/Thrown.h"

namespace {

TEST(CKesObject, KeepsItsOwnError) {
    CKesObject object;
    object.setError(u"5 €");
    EXPECT_TRUE(object.hasError());
    EXPECT_EQ(object.getLastErrorText(), u"5 €");
    // A copy starts without the error of its source.
    EXPECT_FALSE(CKesObject(object).hasError());
    object.clearError();
    EXPECT_TRUE(!object.hasError() && object.getLastErrorText().isEmpty());
    EXPECT_EQ(test::thrown<KesException>([&] { object = CKesObject(); }), "15: CKesObject::operator= is illegal");
}

TEST(CKesObject, TracesErrorsFromLevelThreeWithoutSecrets) {
    // Returns what setting an error writes to the log at the given level: nothing at 2, the call
    // with its password masked at 3.
    const auto logAt = [](int16_t level) {
        const test::ProcessLog log(level);
        CKesObject().setError("PWD=x;");
        return log.text();
    };
    EXPECT_EQ(logAt(2), "");
    EXPECT_THAT(logAt(3), testing::HasSubstr("CKesObject::setError('PWD=***;')"));
}

TEST(CKesObject, FillsMissingLogArgumentsWithEmptyTexts) {
    EXPECT_EQ(CKesObject::write("M", "F", 1, "f", eLogType::Info, 0, "%s|%d|%s", "a", 2), "a|2|\n");
    // The argument is not read here, so the placeholder is filled with an empty text.
    EXPECT_EQ(CKesObject::message("M", "F", 1, "f", eLogType::Info, 0, "<%s>", "unread"), "<>\n");
}

TEST(CKesObject, LocksAreNestedAndExclusive) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    CKesObject object;
    EXPECT_FALSE(object.release());
    int counter = 0;
    const auto count = [&] {
        for (int round = 0; round < kRounds; ++round) {
            object.release();  // Must not free another thread's lock.
            const CKesAutoLock outer(&object);
            // Reading and writing are separate steps, so two threads inside at once would lose
            // counts. The inner lock ends between them and must not free the outer one.
            const int seen = counter;
            { const CKesAutoLock inner(&object); }
            counter = seen + 1;
        }
    };
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(count);
    // Destroying the threads joins them, so the counter is final afterwards.
    threads.clear();
    EXPECT_EQ(counter, kThreads * kRounds);
    EXPECT_TRUE(object.release());
}

TEST(CKesMutex, TheLastSharerFreesIt) {
    CKesMutex mutex;
    CKesMutexLock first = mutex.acquireLock();
    CKesMutexLock second = first;
    int shared = 0;
    std::jthread waiter([&] {
        const CKesMutexLock lock = mutex.acquireLock();
        EXPECT_EQ(shared, 1);
    });
    // The result is the number of sharers left. Releasing the same lock again gives 0 and must not
    // take away the share of the second.
    EXPECT_EQ(first.release(), 1);
    EXPECT_EQ(first.release(), 0);
    // Set while the second lock still holds the mutex, so the waiter must see 1 once it gets in.
    shared = 1;
    EXPECT_EQ(second.release(), 0);
}

}  // namespace
