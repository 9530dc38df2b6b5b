#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string_view>

#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace test {

/// Builds a library from its text with pardolib and runs it in pardorun as a user would, without a screen, in the
/// folder and with a home of its own there. A text that does not build fails the test and gives the builder's
/// outcome; otherwise the run's, whose standard error holds the alerts. A run that does not end within the limit fails.
inline Outcome runLibraryProgram(const std::filesystem::path& folder, std::string_view text,
                                 std::chrono::milliseconds limit = kPatience) {
    const auto source = folder / "program.txt";
    const auto library = folder / "program.lbs";
    writeFile(source, text);
    const Outcome built = run({{installedPath("pardolib").string(), "build", source.string(), "-o", library.string()}});
    EXPECT_EQ(built.exitCode, 0) << built.errors;
    if (built.exitCode != 0) return built;
    return run({{installedPath("pardorun").string(), library.string()},
                {{"QUELVANE_HOME", (folder / "home").string()},
                 {"XDG_DATA_HOME", (folder / "share").string()},
                 {"QT_QPA_PLATFORM", "offscreen"}},
                folder},
               limit);
}

}  // namespace test
