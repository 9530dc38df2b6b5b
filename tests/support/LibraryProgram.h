#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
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

/// What pardorun needs to run as a user runs it, with everything it keeps in the folder: a home of the given name and
/// a data folder there. Without a display it runs on the offscreen platform; with one, on that X server.
inline std::map<std::string, std::string> pardorunEnvironment(const std::filesystem::path& folder,
                                                              std::string_view home = "home",
                                                              std::string_view display = {}) {
    std::map<std::string, std::string> variables = {{"QUELVANE_HOME", (folder / home).string()},
                                                    {"XDG_DATA_HOME", (folder / "share").string()},
                                                    {"QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb"}};
    if (!display.empty()) variables["DISPLAY"] = display;
    return variables;
}

/// The installed pardorun running the library without a screen, in the folder and with its home there.
inline Command pardorunCommand(const std::filesystem::path& folder, const std::filesystem::path& library) {
    return {{installedPath("pardorun").string(), library.string()}, pardorunEnvironment(folder), folder};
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
    return run(pardorunCommand(folder, library), limit);
}

}  // namespace test
