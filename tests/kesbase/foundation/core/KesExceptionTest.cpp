/*
 * Checks the two exception types: how their text is filled in and logged, which code they carry
 * and what a failed assertion says.
 */
#include "kesbase/foundation/core/KesException.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "tests/support/ProcessLog.h"
#include "tests/support/Thrown.h"

namespace {

// Neither type derives from the other, so a handler for one does not catch the other and code that
// wants both must name both.
static_assert(!std::is_base_of_v<KesException, KesSystemException> &&
              !std::is_base_of_v<KesSystemException, KesException>);

TEST(KesException, LogsOnceAndKeepsTheFilledText) {
    const test::ProcessLog log;
    const KesException original("Module", 7, "File.cpp", 12, "%s of %d, 100%n", u"€", 2);
    // Copying must not log again, and an exception without text logs nothing; the pattern at the
    // end allows one entry only.
    const std::vector<KesException> copies{original, KesException()};

    EXPECT_STREQ(copies[0].what(), "€ of 2, 100%n\n");
    EXPECT_STREQ(copies[0].message(), "&#x20AC; of 2, 100%n\n");
    EXPECT_STREQ(copies[0].file(), "File.cpp");
    EXPECT_EQ(copies[0].line(), 12);
    EXPECT_EQ(copies[0].code(), 7);
    EXPECT_STREQ(copies[1].message(), "");
    EXPECT_THAT(log.text(), testing::MatchesRegex("[^\n]* ERROR +Module .File.cpp:Exception:12.: € of 2, 100%n\n+"));
}

TEST(KesException, OnlyTheLongFormKeepsCodeZero) {
    // The short form replaces code 0 with 5124, while the long form, which also takes a log type,
    // keeps it.
    EXPECT_EQ(KesException("M", 0, "F", 1, "x").code(), 5124);
    EXPECT_EQ(KesException("M", "F", 1, "f", eLogType::Warn, 0, "x").code(), 0);
    EXPECT_EQ(KesSystemException("M", "F", 1, "x").code(), 5124);
}

TEST(KesException, AssertionsNameTheirCondition) {
    const int count = 3;
    EXPECT_EQ(test::thrown<KesException>([&] { KES_ASSERT(count % 2 == 0); }),
              "10001: Assertion failed: count % 2 == 0");
}

}  // namespace
