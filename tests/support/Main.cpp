#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/Files.h"

/// Every test process gets a home of its own, so that nothing it writes meets another test or the installation.
int main(int argc, char** argv) {
    static const test::TempDir home;  // Static, so that it outlives a log that is flushed at exit.
    ::setenv("QUELVANE_HOME", home.path().c_str(), 1);
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
