// A library damaged at random, one seeded mutation after another, opened by the real pardorun: its start-up method
// runs on whatever is left, and the runtime ends by itself or at the end of the session, always with 0. A crash, a
// report of AddressSanitizer or a hang fails the test.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "SeededDamage.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace {

constexpr int kMutations = 100;
constexpr int kSettingsMutations = 40;
/// How long a run may take before the session is ended: a library that did not open leaves the runtime waiting.
constexpr std::chrono::seconds kOwnEnd{3};

constexpr std::string_view kLibrary = R"(library variables
    Library variable shelf (List)
class 1 Items
    field code (Long integer) indexed unique
    field name (Character 40) indexed
class 2 Stock
    item 16 8 8 16 200 31 34
        Stock items
    item 0 32 8 20 200 data Items.name
    item 5 64 8 150 200 data shelf
class 3 Price list
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 0 -1 1000 data Items.code
    item 0 1 1000 -1 3000 data Items.name
class 4 Low codes
    settings 0 0 0
    file Items
    line 12 name Items.code
        10
class 5 Startup
    variables
        Class variable step (Long integer) = 0
    method 0 0
        Create data file {./items.df1}
        Set main file {Items}
        For step from 1 to 20 step 1
            Prepare for insert
            Calculate Items.code as step
            Calculate Items.name as con('item ',step)
            Update files
        End for
        Set current list shelf
        Define list {Items.name,Items.code}
        Set search name Low codes
        Build list from file on Items.code (Use search)
        Open window Stock
        OK message {Started with [#LN] lines}
        Quit program
)";

TEST(MutatedRuns, ALibraryDamagedBySeedNeverCrashesOrHangsTheRuntime) {
    test::TempDir folder;
    const auto whole = test::builtLibrary(folder.path(), "whole", kLibrary);
    ASSERT_FALSE(HasFailure());
    const std::string bytes = test::readFile(whole);

    const auto library = folder / "damaged.lbs";
    for (const uint32_t seed : test::drillSeeds(kMutations)) {
        SCOPED_TRACE(seed);
        test::writeFile(library, test::damagedBySeed(bytes, seed));
        std::filesystem::remove_all(folder / "home");
        std::filesystem::remove(folder / "items.df1");

        test::Subprocess runtime(test::pardorunCommand(folder.path(), library));
        if (!test::eventually([&] { return !runtime.isRunning(); }, kOwnEnd)) runtime.signal(SIGTERM);
        const test::Outcome outcome = runtime.wait();
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    }
}

/// Every file that a run left under the folder, by path, with its bytes.
std::map<std::filesystem::path, std::string> filesUnder(const std::filesystem::path& folder) {
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path()] = test::readFile(entry.path());
    return files;
}

/// The settings and the window position that pardorun keeps in its home and its data folder, damaged before it
/// starts: it starts with what it can read of them, runs the library and ends with 0.
TEST(MutatedRuns, SettingsDamagedBySeedNeverKeepTheRuntimeFromStarting) {
    test::TempDir folder;
    const auto library = test::builtLibrary(folder.path(), "start", R"(class 5 Startup
    method 0 0
        OK message {Started}
        Quit program
)");
    ASSERT_FALSE(HasFailure());
    const test::Command command = test::pardorunCommand(folder.path(), library);
    ASSERT_EQ(test::run(command).exitCode, 0);
    std::map<std::filesystem::path, std::string> kept = filesUnder(folder / "home");
    kept.merge(filesUnder(folder / "share"));
    ASSERT_FALSE(kept.empty());

    for (const uint32_t seed : test::drillSeeds(kSettingsMutations)) {
        SCOPED_TRACE(seed);
        uint32_t each = seed * static_cast<uint32_t>(kept.size());
        for (const auto& [path, bytes] : kept) test::writeFile(path, test::damagedTextBySeed(bytes, each++));
        test::Subprocess runtime(command);
        if (!test::eventually([&] { return !runtime.isRunning(); }, kOwnEnd)) runtime.signal(SIGTERM);
        const test::Outcome outcome = runtime.wait();
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_NE(outcome.errors.find("Started"), std::string::npos) << outcome.errors;
    }
}

}  // namespace
