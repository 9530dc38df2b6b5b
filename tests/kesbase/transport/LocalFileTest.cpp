#include <ctime>
#include <vector>

#include "kesbase/table/CKesMemTable.h"
#include "platform/ScopeExit.h"
#include "tests/support/FileTesting.h"

namespace {

namespace fs = std::filesystem;
using test::nameOf;
using testing::ElementsAre;

class LocalFile : public testing::Test {
protected:
    void openWith(std::string_view content, eFileMode mode = eFileMode::Read) {
        m_file.close();
        test::writeFile(m_path, content);
        m_file.open(nameOf(m_path), mode);
    }

    std::string read(size_t count) {
        CKesBuffer bytes;
        m_file.read(bytes, count);
        return std::string(bytes.view());
    }

    test::TempDir m_folder;
    fs::path m_path = m_folder / "data";
    CKesFile m_file;
};

TEST(FileName, SelectsTheBackend) {
    using enum kes::FileKind;
    const std::pair<const char*, kes::FileKind> cases[] = {
        {"http://h/a", Http},    {"ftp://h/a", Ftp}, {"pipe://a", Pipe},   {"pipe", Pipe},        {"", Local},
        {"pipeline.csv", Local}, {"ftp/a", Local},   {"file:///a", Local}, {"HTTP://h/a", Local}, {"a/ftp://", Local},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(kes::classifyFileName(name), kind) << name;
}

TEST_F(LocalFile, RefusesNamesThatNobodyServesAndCreatesNothing) {
    const platform::ScopeExit restore([before = fs::current_path()] { fs::current_path(before); });
    fs::current_path(m_folder.path());
    const std::pair<const char*, const char*> cases[] = {
        {"https://me:s3cret@host/a/b.csv", "'https://me:***@host/a/b.csv': 'https://' is none of"},
        {"HTTP://host/a/b.csv", "'HTTP://' is none of"},
        {"C:\\data\\in.csv", "drive letter"},
        {"\\\\server\\share\\in.csv", "UNC name"},
    };
    for (const auto& each : cases) EXPECT_FAILURE(m_file.open(each.first, eFileMode::Write), each.second);
    EXPECT_FAILURE(CKesFile("https://host/a").exists(), "is none of");
    EXPECT_TRUE(fs::is_empty(m_folder.path()));
}

TEST_F(LocalFile, WritingCreatesFoldersAndAppendingKeepsTheContent) {
    const KesString name = kes::concat("file://", nameOf(m_folder.path()), "\\a/b\\c.txt");
    test::store(name, eFileMode::Write, "old");
    test::store(name, eFileMode::Write, "1\r\n");
    m_file.open(name, eFileMode::Append);
    m_file.seek(0);
    m_file.write(KesString("2"));
    EXPECT_EQ(m_file.size(), 4u);
    m_file.setFile("");
    EXPECT_EQ(test::readFile(m_folder / "a/b/c.txt"), "1\r\n2");
}

TEST_F(LocalFile, TheReadThatMeetsTheEndStillAnswersTrue) {
    const auto pieces = [this](size_t size, size_t count) {
        openWith(std::string(size, 'x'));
        EXPECT_FALSE(m_file.eof());
        std::vector<size_t> lengths;
        for (CKesBuffer bytes; m_file.read(bytes, count);) lengths.push_back(bytes.length());
        EXPECT_TRUE(m_file.eof());
        return lengths;
    };
    EXPECT_THAT(pieces(10, 4), ElementsAre(4, 4, 2));
    EXPECT_THAT(pieces(8, 4), ElementsAre(4, 4, 0));
    EXPECT_THAT(pieces(0, 0), ElementsAre(0));
    EXPECT_THAT(pieces(1 << 20, 0), ElementsAre(1 << 20));
    EXPECT_THAT(pieces(1000000, 600000), ElementsAre(600000, 400000));
    EXPECT_THAT(pieces(5, size_t{1} << 60), ElementsAre(5));
}

TEST_F(LocalFile, ReadsLines) {
    const std::string longLine(600000, 'x');
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a\r\nb", {"a", "b"}}, {"x\n", {"x"}}, {"\n\n", {"", ""}},
        {"a\rb\n", {"ab"}},     {"", {}},       {longLine + "\nz", {longLine, "z"}},
    };
    for (const auto& [content, expected] : cases) {
        openWith(content);
        std::vector<std::string> lines;
        for (KesString line; m_file.readLine(line);) lines.emplace_back(line.bytes());
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(LocalFile, SeeksAndTruncates) {
    openWith("0123456789", eFileMode::ReadWrite);
    EXPECT_EQ(read(2), "01");
    m_file.writeBytes("ab");
    m_file.seekEnd(-7);
    EXPECT_EQ(read(0), "b456789");
    EXPECT_FAILURE(m_file.seekEnd(-11), "Error in seek");

    const uint64_t beyond32Bits = uint64_t{5} << 30;
    m_file.seek(beyond32Bits);
    EXPECT_FALSE(m_file.eof());
    m_file.writeBytes("z");
    EXPECT_EQ(m_file.size(), beyond32Bits + 1);

    m_file.truncate();
    m_file.writeBytes("new");
    m_file.close();
    EXPECT_EQ(test::readFile(m_path), "new");
}

TEST_F(LocalFile, AFullDiskIsAnError) {
    m_file.open("/dev/full", eFileMode::Write);
    m_file.writeBytes("little");
    EXPECT_FAILURE(m_file.close(), "No space left");
    EXPECT_FALSE(m_file.isOpen());

    m_file.open();
    EXPECT_FAILURE(m_file.writeBytes(std::string(1 << 20, 'x')), "Error during file write");
    EXPECT_THROW(m_file.close(), KesException);
}

TEST_F(LocalFile, RefusesWhatItsStateDoesNotAllow) {
    EXPECT_THROW(m_file.open(), KesSystemException);
    EXPECT_FAILURE(m_file.setLevel(3), "Requested file functionality is invalid");
    EXPECT_FAILURE(m_file.open(nameOf(m_path), eFileMode::ReadWrite), "Could not open the file");
    EXPECT_FAILURE(m_file.open(nameOf(m_folder.path()), eFileMode::Read), "Is a directory");
    EXPECT_FAILURE(m_file.open(nameOf(m_path), eFileMode{7}), "no such open mode");
    EXPECT_FAILURE(read(1), "Cannot read when closed");
    EXPECT_FAILURE(m_file.writeBytes("x"), "Can not write to closed file");
    EXPECT_FAILURE(m_file.seek(0), "Can not seek in closed file");
    openWith("x", eFileMode::Append);
    EXPECT_FAILURE(read(1), "File is opened write only");
    openWith("x");
    EXPECT_FAILURE(m_file.writeBytes("x"), "File is opened read only");
}

TEST_F(LocalFile, AnswersForAClosedFileByItsName) {
    test::writeFile(m_path, "12345");
    fs::last_write_time(m_path, fs::last_write_time(m_path) - std::chrono::hours(24));
    m_file.setFile(nameOf(m_path));
    EXPECT_TRUE(m_file.exists());
    EXPECT_EQ(m_file.size(), 5u);
    EXPECT_NEAR(m_file.ctime() - m_file.mtime(), 24 * 3600, 600);
    EXPECT_NEAR(m_file.atime(), std::time(nullptr), 600);

    m_file.remove();
    EXPECT_FALSE(m_file.exists());
    EXPECT_FAILURE(m_file.remove(), "Delete failed: No such file");
    EXPECT_FAILURE(m_file.size(), "Could not determine the file size");
    EXPECT_FAILURE(CKesFile("").exists(), "No file known");
}

TEST_F(LocalFile, RawTextEndsAtAZeroByteAndKeepsItsMode) {
    openWith(
        std::string("\xE4"
                    "A\0rest",
                    7));
    KesString text(u"old");
    EXPECT_TRUE(m_file.fileToString(text));
    EXPECT_TRUE(text.isUnicode());
    EXPECT_EQ(text.toUtf8(), "äA");
    EXPECT_FALSE(m_file.isOpen());

    openWith("", eFileMode::Write);
    EXPECT_FAILURE(m_file.write(text), "Can not write Unicode String data to raw stream");
}

TEST_F(LocalFile, ReadsADelimitedList) {
    CKesMemTable table;
    table.setValue(2, 2, "kept");
    openWith("a;;\"b\r\nc\nd;\r\n");
    ASSERT_TRUE(m_file.readDelimitedList(table, 0, ";", "\r\n"));
    std::vector<std::string> cells;
    for (size_t row = 0; row < table.getRowCount(); ++row) {
        for (size_t column = 0; column < table.getColumnCount(); ++column)
            cells.push_back(table.getStringValue(column, row));
    }
    EXPECT_THAT(cells, ElementsAre("a", "", "\"b", "c\nd", "", "", "", "", "kept"));

    read(0);
    EXPECT_FAILURE(m_file.readDelimitedList(table, 0, ";", "\n"), "Read Error");
    EXPECT_FAILURE(m_file.readDelimitedList(table, 0, "", "\n"), "must not be empty");
}

TEST_F(LocalFile, ListsWhatMatchesAPattern) {
    for (const char* name : {"a.csv", "ü日.csv", "c.txt"}) test::writeFile(m_folder / name, "");
    const KesString folder = kes::concat("file://", nameOf(m_folder.path()));
    CKesMemTable table;
    EXPECT_FALSE(m_file.expandGlob(kes::concat(folder, "/*.csv"), table));
    EXPECT_EQ(m_file.getLastErrorText(), "Unknown file type");

    m_file.setFile(folder);
    EXPECT_FALSE(m_file.expandGlob(kes::concat(folder, "/*.xml"), table));
    ASSERT_TRUE(m_file.expandGlob(kes::concat(folder, "/*.csv"), table));
    ASSERT_EQ(table.getRowCount(), 2u);
    EXPECT_EQ(table.getStringValue(0, 1), folder.bytes());
    EXPECT_THAT((std::vector{table.getKesStringValue(1, 0).toUtf8(), table.getKesStringValue(1, 1).toUtf8()}),
                testing::UnorderedElementsAre("a.csv", "ü日.csv"));
}

TEST(PipeFile, MovesNothing) {
    CKesFile file;
    file.open("pipe://a", eFileMode::Write);
    file.writeBytes("dropped");
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(file.size(), 0u);
    EXPECT_FALSE(file.exists());
    EXPECT_FAILURE(file.truncate(), "truncate not supported");
}

}  // namespace
