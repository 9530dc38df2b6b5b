/*
 * Checks the command that makes a runtime library, both with the builder library on the loader
 * path and without it. The case with the builder runs in a child process: BuildsOrSaysWhyNot
 * starts this same program again with a marker variable and a loader path, and
 * InAProcessThatFindsTheBuilder does its work only when it sees the marker. The case without the
 * builder runs in the parent and skips itself in a marked process.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace externals::testing {
namespace {

constexpr int16_t kMakeRuntime = 8;
constexpr const char* kChildMarker = "CORECMD_BUILDER_CHILD";

class RuntimeBuilder : public ExternalTest {
protected:
    RuntimeBuilder() : ExternalTest(test::installedPath("external/corecmd.so")) {}
};

/// Runs in a process of its own whose loader path has the builder: the loader reads that path only at the start.
TEST_F(RuntimeBuilder, InAProcessThatFindsTheBuilder) {
    if (!std::getenv(kChildMarker)) GTEST_SKIP() << "run by BuildsOrSaysWhyNot";
    run(kMakeRuntime, {text("/some/library.lbr")});
    expectSuccess();
    run(kMakeRuntime, {text("/some/library.fail")});
    // The builder's nonzero result for a path ending in "fail" comes back as error 12.
    expectError(12, "Cannot make runtime version.");
    run(kMakeRuntime, {text("")});
    expectError(9, "Filepath missing");
}

TEST(RuntimeBuilderProcess, BuildsOrSaysWhyNot) {
    const test::Outcome outcome =
        test::run({{"/proc/self/exe", "--gtest_filter=RuntimeBuilder.InAProcessThatFindsTheBuilder"},
                   {{kChildMarker, "1"}, {"LD_LIBRARY_PATH", QUELVANE_RUNTIME_BUILDER_FOLDER}}});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output << outcome.errors;
    // A skipped test also exits with 0, so the exit code alone would not show that the marker
    // arrived; the summary line must count one passed test.
    EXPECT_NE(outcome.output.find("[  PASSED  ] 1 test"), std::string::npos) << outcome.output;
}

TEST_F(RuntimeBuilder, AMissingBuilderIsSaidToBeSo) {
    if (std::getenv(kChildMarker)) GTEST_SKIP();
    run(kMakeRuntime, {text("/some/library.lbr")});
    expectError(10, "Unable to load mkrt.dll");
}

}  // namespace
}  // namespace externals::testing
