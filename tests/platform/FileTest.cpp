/*
 * Checks byte locks between two openings of one file, the error from a full device, the replacing
 * of a file's whole content, and the handling of path names written with backslashes or in another
 * case.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#include "platform/Path.h"
#include "tests/support/Files.h"

namespace platform {
namespace {

TEST(File, ByteLocksBelongToTheOpenFile) {
    const test::TempDir folder;
    File first(folder / "data", File::Access::ReadWrite, File::Creation::CreateNew);
    File second(folder / "data", File::Access::ReadWrite);
    EXPECT_EQ(first.identity(), second.identity());

    // The lock covers bytes 10 and 11. A request from 11 overlaps it and fails even when shared,
    // while one from 12 succeeds.
    ASSERT_TRUE(first.tryLock(File::Lock::Exclusive, 10, 2));
    // A file's own lock does not count as one held by others.
    EXPECT_FALSE(first.isLockedByOthers(10, 1));
    EXPECT_TRUE(second.isLockedByOthers(11, 1));
    EXPECT_FALSE(second.tryLock(File::Lock::Shared, 11, 5));
    EXPECT_TRUE(second.tryLock(File::Lock::Exclusive, 12, 5));
    first.close();
    // Closing the first file gave up its lock, so the same two bytes are free for the second.
    EXPECT_TRUE(second.tryLock(File::Lock::Exclusive, 10, 2));
}

TEST(File, AFullDiskThrows) {
    EXPECT_THROW(File("/dev/full", File::Access::Write).write(asBytes("x")), std::system_error);
}

TEST(File, ReplacingLeavesOnlyTheNewContent) {
    namespace fs = std::filesystem;
    const test::TempDir folder;
    const std::string content(200'000, 'x');
    test::writeFile(folder / "key", "old");
    replaceFile(folder / "key", content, File::Readers::OwnerOnly);
    EXPECT_EQ(readFile(folder / "key"), content);
    EXPECT_EQ(fs::status(folder / "key").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // One entry in the folder means that no temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
}

TEST(Path, AcceptsBackslashesAndRefusesDrivesAndShares) {
    // The colon stands in a later part of the path, so a:b.csv is an ordinary name here and not a
    // drive.
    EXPECT_EQ(toPath("Daten\\Größe/a:b.csv"), "Daten/Größe/a:b.csv");
    for (const char* name : {"C:\\data", "c:/data", "D:", "\\\\server\\share"}) {
        EXPECT_THROW(toPath(name), std::system_error) << name;
    }
}

TEST(Path, FindsAFileInAnotherCase) {
    const test::TempDir folder;
    test::writeFile(folder / "Default.ini", "");
    EXPECT_EQ(findIgnoringCase(folder.path(), "default.INI"), folder / "Default.ini");
    // A folder that does not exist gives no match instead of an exception.
    EXPECT_FALSE(findIgnoringCase(folder / "missing", "Default.ini"));
}

}  // namespace
}  // namespace platform
