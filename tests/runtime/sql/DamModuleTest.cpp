/*
 * Checks how a module's name or path leads to its shared object, and how a module is then loaded
 * and dropped. The search is judged by the folder and file name it returns. Loading goes through a
 * DamModule, whose result, file flags and entry are compared. QUELVANE_TEST_DAMS is the folder
 * that holds the recording module.
 */
#include "runtime/sql/DamModule.h"

#include <gtest/gtest.h>

#include "RecordingDam.h"
#include "tests/support/Files.h"

namespace pardo::sql {
namespace {

TEST(DamModuleTest, AModuleFoundInTheExternalsFolderRecordsThatFolderEndingInASlash) {
    const auto location = locateDamFile(test::RecordingDam::kName, QUELVANE_TEST_DAMS);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->folder, std::string(QUELVANE_TEST_DAMS) + "/");
    // The upper-cased logon name finds the file in its own case, with this system's extension.
    EXPECT_EQ(location->fileName, "recordingdam.so");
    // An ending of .DLL in the name does not hinder the search, although the file in the folder
    // ends in .so.
    EXPECT_TRUE(locateDamFile("RecordingDam.DLL", QUELVANE_TEST_DAMS));
}

TEST(DamModuleTest, AModuleGivenByAPathIsFoundThereAndAMissingOneNowhere) {
    const auto byPath = locateDamFile(test::RecordingDam::path().string(), "/nonexistent");
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->folder, std::string(QUELVANE_TEST_DAMS) + "/");
    EXPECT_FALSE(locateDamFile("nosuchgate", QUELVANE_TEST_DAMS));
}

TEST(DamModuleTest, AFileThatIsNoSharedObjectOfThisMachineIsRefusedAsTheOldKind) {
    test::TempDir folder;
    // The name fits what is looked for, so the refusal comes from the contents, which are plain
    // text and no shared object.
    test::writeFile(folder / "oldgate.so", "MZ this is a module of another kind");
    DamModule module("OLDGATE");
    EXPECT_EQ(module.load(folder.path()), DamModule::LoadResult::Failed);
    EXPECT_EQ(module.fileFlags(), DamModule::kSixteenBitFile);
}

TEST(DamModuleTest, AModuleLoadsWithItsEntryAndForgetsItOnUnload) {
    DamModule module("RECORDINGDAM");
    ASSERT_EQ(module.load(QUELVANE_TEST_DAMS), DamModule::LoadResult::Loaded);
    EXPECT_NE(module.entry(), nullptr);
    module.unload();
    EXPECT_EQ(module.entry(), nullptr);
}

}  // namespace
}  // namespace pardo::sql
