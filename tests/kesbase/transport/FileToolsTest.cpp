#include <array>

#include "kesbase/transport/file/CKesFileTools.h"
#include "tests/support/FileTesting.h"

namespace {

using test::nameOf;

TEST(FileTools, SplitsPaths) {
    const std::pair<const char*, std::array<const char*, 6>> cases[] = {
        {"C:\\data\\in.csv", {"C:", "\\data\\", "C:\\data\\", "in.csv", "in", ".csv"}},
        {"/日本.d/größe", {"", "/日本.d/", "/日本.d/", "größe", "größe", ""}},
        {"archive.tar.gz", {"", "", "", "archive.tar.gz", "archive.tar", ".gz"}},
        {"data/", {"", "data/", "data/", "", "", ""}},
    };
    for (const auto& [path, parts] : cases) {
        for (int part = 0; part < std::ssize(parts); ++part)
            EXPECT_EQ(CKesFileTools::getFilePart(nameOf(path), EFilePart{part}).toUtf8(), parts[part]) << path;
    }
}

TEST(FileTools, CreatesFoldersAndFindsFiles) {
    const test::TempDir folder;
    EXPECT_TRUE(CKesFileTools::createPath(nameOf(folder / "a/b/")));
    EXPECT_TRUE(CKesFileTools::createPath(nameOf(folder / "a/b")));
    EXPECT_FALSE(CKesFileTools::doesFileExist(nameOf(folder / "a/b"), false));
    EXPECT_FALSE(CKesFileTools::doesFileExist("", false));

    test::writeFile(folder / "file", "");
    EXPECT_TRUE(CKesFileTools::doesFileExist(nameOf(folder / "file"), true));
    EXPECT_FALSE(CKesFileTools::createPath(nameOf(folder / "file/below")));
}

TEST(FileTools, JudgesAndRepairsNames) {
    EXPECT_TRUE(CKesFileTools::isValidFileName("(1)$ report~"));
    EXPECT_THROW(CKesFileTools::isValidFileName(nullptr), KesException);
    std::string name = "a:b*\xE4.txt";
    EXPECT_FALSE(CKesFileTools::isValidFileName(name.c_str()));
    CKesFileTools::makeValidFileName(name.data(), '_');
    EXPECT_EQ(name, "a_b___txt");
}

}  // namespace
