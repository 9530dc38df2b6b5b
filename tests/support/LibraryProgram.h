#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace test {

// Libraries built from their text and run as users build and run theirs, with the installed pardolib and pardorun,
// each in a process of its own.

/// Builds the library file from the text file with pardolib; a failure carries what pardolib said.
[[nodiscard]] inline testing::AssertionResult buildLibraryFile(const std::filesystem::path& text,
                                                               const std::filesystem::path& library) {
    const Outcome built = run({{installedPath("pardolib").string(), "build", text.string(), "-o", library.string()}});
    if (built.exitCode == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pardolib could not build " << text << ": " << built.errors;
}

/// Writes the text to NAME.txt in the folder and builds it with pardolib into NAME.lbs there, whose path it gives. A
/// text that does not build fails the test, not fatally, with what pardolib said.
inline std::filesystem::path builtLibrary(const std::filesystem::path& folder, std::string_view name,
                                          std::string_view text) {
    const auto source = folder / (std::string(name) + ".txt");
    const auto library = folder / (std::string(name) + ".lbs");
    writeFile(source, text);
    EXPECT_TRUE(buildLibraryFile(source, library));
    return library;
}

/// Builds a library from its text with pardolib and runs it in pardorun as a user would, without a screen, in the
/// folder and with a home of its own there: the run's outcome, whose standard error holds the alerts. A text that does
/// not build fails the test and gives the builder's message as the errors, with an exit code that no process gives. A
/// run that does not end within the limit fails.
inline Outcome runLibraryProgram(const std::filesystem::path& folder, std::string_view text,
                                 std::chrono::milliseconds limit = kPatience) {
    const auto source = folder / "program.txt";
    const auto library = folder / "program.lbs";
    writeFile(source, text);
    constexpr int kNotBuilt = -1;
    const testing::AssertionResult built = buildLibraryFile(source, library);
    EXPECT_TRUE(built);
    if (!built) return {.exitCode = kNotBuilt, .errors = built.message()};
    return run({{installedPath("pardorun").string(), library.string()},
                {{"QUELVANE_HOME", (folder / "home").string()},
                 {"XDG_DATA_HOME", (folder / "share").string()},
                 {"QT_QPA_PLATFORM", "offscreen"}},
                folder},
               limit);
}

}  // namespace test
