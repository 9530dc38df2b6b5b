// The records example as a user runs it: pardolib builds the library, and the runtime program runs its start-up,
// which checks the record and list commands against a model of its own and says how that went.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace {

TEST(RecordsExample, EveryCheckOfTheStartUpPasses) {
    const test::TempDir folder;
    const auto library = folder / "records.lbs";
    ASSERT_TRUE(test::buildLibraryFile(test::sourcePath("examples/records/records.txt"), library));

    // Without a screen an alert takes its default button, which confirms the delete, and its text goes to the
    // standard error.
    const test::Outcome ran = test::run(test::pardorunCommand(folder.path(), library));
    EXPECT_EQ(ran.exitCode, 0) << ran.errors;
    EXPECT_NE(ran.errors.find("Records example: every check passed"), std::string::npos) << ran.errors;
    EXPECT_EQ(ran.errors.find("Records example failed"), std::string::npos) << ran.errors;
    EXPECT_TRUE(std::filesystem::exists(folder / "records.df"));
}

}  // namespace
