#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/tessnode/support/TestProject.h"

namespace test {

/// Runs the project, cancels it once it has had time to get stuck, and expects it to end without an error. A project
/// that the cancel does not reach would never end; the limit only keeps such a fault from hanging the tests.
inline void expectToEndOnCancel(TestProject& project) {
    constexpr std::chrono::milliseconds kHeadStart{300};
    constexpr std::chrono::seconds kHangLimit{60};
    QRNClasses::CProject& loaded = project.load();
    std::future<bool> run = std::async(std::launch::async, [&] { return project.run(); });
    ASSERT_EQ(run.wait_for(kHeadStart), std::future_status::timeout) << project.error();
    loaded.cancel();
    ASSERT_EQ(run.wait_for(kHangLimit), std::future_status::ready);
    EXPECT_FALSE(run.get());
    EXPECT_EQ(project.error(), "");
}

}  // namespace test
