/*
 * Exercises file access on real files in the fixture's folder: reading and writing at positions,
 * sharing, byte locks, temporary files, the search for files along folders, and error texts.
 * Results come back as error codes, and the content on disk is checked after the calls that must
 * not change it. The search tests depend on process-wide state, the ZARNO environment variable and
 * the installed host, which are set before the search and withdrawn afterwards.
 */
#include <cstdlib>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/datafiles/io/FileNames.h"
#include "runtime/datafiles/io/RemoteDrives.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using FileObjects = DataFileTest;
using enum DataFileError;

TEST_F(FileObjects, TransferAtOffsetsAndFromTheCurrentPosition) {
    FileObject file;
    std::array<uint8_t, 3> bytes{};
    EXPECT_EQ(file.read({}, 0), FileNotOpen);
    EXPECT_EQ(file.open(path.native(), {}, OpenMode::Shared), FileNotFound);
    // The folder ends in a backslash, and the file still lands at the fixture's path, where it is
    // opened again further down.
    ASSERT_EQ(file.create("Sales.df1", Folder(folder.path().native() + "\\"), OpenMode::Shared), None);
    EXPECT_EQ(file.getName(false), "Sales.df1");
    EXPECT_EQ(file.write(asBytes("abcd"), 0), None);
    // A transfer leaves the position behind its last byte, so this write continues at 4 and the
    // file holds "abcdef".
    EXPECT_EQ(file.write(asBytes("ef"), FileObject::kCurrentPosition), None);

    EXPECT_EQ(file.seek(1), None);
    EXPECT_EQ(file.read(bytes, FileObject::kCurrentPosition), None);
    EXPECT_EQ(asText(bytes), "bcd");
    // Only two of the three bytes exist from offset 4 on. A plain read reports that as an error,
    // while readSome accepts it and returns the count.
    EXPECT_EQ(file.read(bytes, 4), ShortRead);
    size_t count = 0;
    EXPECT_EQ(file.readSome(bytes, 4, count), None);
    EXPECT_EQ(count, 2U);
    EXPECT_EQ(file.setSize(2), None);
    // Cutting the file also brings the position back to the new end.
    EXPECT_EQ(file.position(), 2);

    // Opening an object that is already open moves it to the new mode; the refused write must
    // leave "ab" on disk.
    ASSERT_EQ(file.open(path.native(), {}, OpenMode::ReadOnly), None);
    EXPECT_EQ(file.write(asBytes("x"), 0), AccessDenied);
    EXPECT_EQ(readFile(path), "ab");
    EXPECT_TRUE(querySuspend(false));
}

TEST_F(FileObjects, ShareModesAdmitOrRefuse) {
    using enum OpenMode;
    // Each case names the holder's mode, the newcomer's mode and the newcomer's result. Exclusive
    // fails against any holder listed, even one that only reads, and an exclusive holder keeps
    // readers out.
    const std::tuple<OpenMode, OpenMode, DataFileError> cases[] = {{Shared, Shared, None},
                                                                   {ReadOnly, Shared, None},
                                                                   {Shared, Exclusive, FileInUse},
                                                                   {ReadOnly, Exclusive, FileInUse},
                                                                   {Exclusive, ReadOnly, FileInUse}};
    writeFile(path, "kept");
    for (const auto& [first, second, result] : cases) {
        FileObject holder;
        ASSERT_EQ(holder.open(path.native(), {}, first), None);
        // The unnamed object lives only for this statement, so an open that succeeds is closed
        // again before the next check.
        EXPECT_EQ(FileObject().open(path.native(), {}, second), result);
        // A refused create must not empty the file, which the check for "kept" after the loop
        // confirms.
        EXPECT_EQ(FileObject().create(path.native(), {}, Exclusive), FileInUse);
        EXPECT_EQ(deleteFile(path.native()), DeleteFailed);
    }
    EXPECT_EQ(readFile(path), "kept");
    EXPECT_EQ(deleteFile(path.native()), None);
    EXPECT_EQ(deleteFile(path.native()), FileNotFound);
}

TEST_F(FileObjects, ByteLocksExcludeEvenReaders) {
    writeFile(path, "");
    FileObject first;
    FileObject second;
    ASSERT_EQ(first.open(path.native(), {}, OpenMode::ReadOnly), None);
    ASSERT_EQ(second.open(path.native(), {}, OpenMode::ReadOnly), None);
    // Covers bytes 10 to 14, so 14 is refused to the other object and 15 is free. The file is
    // empty: locks may lie beyond its end.
    EXPECT_TRUE(first.lockRange(10, 5));
    EXPECT_FALSE(second.lockByte(14));
    EXPECT_TRUE(second.lockByte(15));
    EXPECT_EQ(second.probeLocking(), None);
    first.close();
    // Closing gave up the first object's locks without an explicit unlock.
    EXPECT_TRUE(second.lockByte(14));
}

TEST_F(FileObjects, ATemporaryFileGoesWithItsLastCopy) {
    FileObject file;
    ASSERT_EQ(file.openTemporary(), None);
    EXPECT_THAT(file.getName(false), testing::StartsWith("ZA"));
    // Taken before the close, with the folder included, so that the file can still be looked up
    // afterwards.
    const std::string name = file.getName(true);
    // Copies share one open file; closing the original leaves it in place, and the last close
    // deletes it.
    FileObject copy = file;
    file.close();
    EXPECT_TRUE(fileExists(name));
    copy.close();
    EXPECT_FALSE(fileExists(name));
}

TEST_F(FileObjects, NamesWithoutAPathAreSoughtInTheListedFolders) {
    writeFile(folder / "b" / "Only[1].txt", "");
    const std::string root = folder.path().native() + "/";
    ::setenv("ZARNO", (root + "a; ;" + root + "b/").c_str(), 1);
    FileObject file;
    // A name with a path, even "./", is not sought in the listed folders.
    EXPECT_EQ(file.openOnPath("./Only[1].txt", OpenMode::ReadOnly), FileNotFound);
    ASSERT_EQ(file.openOnPath("Only[1].txt", OpenMode::ReadOnly), None);
    create_hard_link(folder / "b" / "Only[1].txt", folder / "link");
    // Compares the files themselves, not their names: a hard link under another name counts as the
    // same file.
    EXPECT_TRUE(file.isSameFile(root + "link"));
    // Only ? and * are wildcards. Brackets stand for themselves; read as a set, [1] would match
    // "Only1.txt" and miss this file.
    EXPECT_TRUE(fileExists(root + "b/On?y[1].*"));
    EXPECT_FALSE(fileExists(root + "b/*.df1"));

    struct Libraries : DataFileHost {
        std::string currentLibraryPath() const override { return "/apps/main.lbr"; }
    } libraries;
    const Service<DataFileHost>::Scope installed(libraries);
    std::vector<std::string> folders;
    size_t counter = 0;
    for (std::string next; nextSearchFolder(counter, next);) folders.push_back(next);
    // The current library's folder comes first, then the entries of ZARNO in their order. The
    // blank entry is skipped, and "a" gets the slash it lacked.
    EXPECT_THAT(folders, testing::ElementsAre("/apps/", root + "a/", root + "b/"));
    ::unsetenv("ZARNO");

    std::vector<std::string> tried;
    // The callback records each name and reports it as missing, so the search has to run through
    // all its candidates. ZARNO is unset by now and adds none.
    EXPECT_EQ(
        openLibraryOnSearchPath("x.lbr", [&](const std::string& name) { return tried.push_back(name), FileNotFound; }),
        FileNotFound);
    EXPECT_THAT(tried,
                testing::ElementsAre("/apps/x.lbr", testing::EndsWith("/tests/x.lbr"), "/usr/share/quelvane/x.lbr"));
}

TEST(FileErrorMessage, NamesTheFileWhereThereIsAText) {
    DataFileError error = ShortRead;
    // This kind of access has no text, so the error stays as it is. For writing, the error passed
    // in is replaced by PreparedMessage, and the original code survives in the result and in the
    // prepared message.
    EXPECT_EQ(fileErrorMessage(error, "Sales.df1", FileAccess::Other), ShortRead);
    EXPECT_EQ(error, ShortRead);
    EXPECT_EQ(fileErrorMessage(error, "Sales.df1", FileAccess::Writing), ShortRead);
    EXPECT_EQ(error, DataFileError::PreparedMessage);
    EXPECT_EQ(preparedMessage().code, ShortRead);
    EXPECT_EQ(preparedMessage().text.view(), "The file Sales.df1 cannot be written.");
}

}  // namespace
}  // namespace pardo
