/*
 * Writes small files, reads them with CKesFileSplitter and compares the table, or writes a table
 * and compares the bytes. Options given as text choose the format, and a splitter opens its file
 * by itself when a read or write comes first. A read answers false at the end of the file as well
 * as after a failure, so the tests look at the error text to tell the two apart. Bad definitions
 * and characters that do not fit the target encoding are thrown as KesException instead.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "kesbase/parse/split/CKesFileSplitter.h"
#include "kesbase/table/CKesTableView.h"
#include "tests/support/Files.h"
#include "tests/support/Tables.h"

using namespace std::literals;
using namespace test;
using testing::HasSubstr;

namespace {

using Options = std::vector<std::pair<const char*, const char*>>;

class RecordFile : public testing::Test {
protected:
    // The options are set in the order given, after the file is named but before it is opened, so
    // bad values show up later, in open, read or write.
    std::unique_ptr<CKesFileSplitter> splitterFor(const Options& options, const std::filesystem::path& name = "data") {
        auto splitter = std::make_unique<CKesFileSplitter>();
        splitter->setFile(KesString::fromUtf8((folder / name).string()));
        for (const auto& [option, value] : options) splitter->setOption(option, KesString::fromUtf8(value));
        return splitter;
    }
    std::unique_ptr<CKesFileSplitter> readerOf(const std::string& text, const Options& options) {
        writeFile(folder / "data", text);
        return splitterFor(options);
    }
    std::string content() const { return readFile(folder / "data"); }

    /// Copies the text in blocks of 1000 rows, and answers the copy.
    std::string copyInBlocks(const std::string& text, const Options& options) {
        const auto reader = readerOf(text, options);
        // Reader and writer share the options. The column names reach the copy through the table,
        // which the reader fills from the header.
        const auto writer = splitterFor(options, "copy");
        while (reader->read(table, 1000)) EXPECT_TRUE(writer->write(table, 0));
        // The loop also ends when a read fails, and a copy cut short that way must not pass for a
        // complete one.
        EXPECT_FALSE(reader->hasError());
        writer->close();
        return readFile(folder / "copy");
    }

    TempDir folder;
    CKesMemTable table;
};

TEST_F(RecordFile, ReadsEveryFormat) {
    // A field missing at the end of a row is null, while one that is present but empty is "":
    // ";ü;" gives "" and "ü", and the closing delimiter adds no third field. A row longer than the
    // header widens the table. Positions count from 1 and include both ends, so "1-2;4-5;6" cuts
    // ABCDEF into AB, DE and F. A single row range such as "1-2" is repeated to the end of the
    // file, but a list is used once.
    const struct {
        Options options;
        std::string text;
        Rows rows;
    } cases[] = {
        {{}, "a;b\n\n;ü;\n1;2", {{"a", "b"}, {kNullCell, kNullCell}, {"", "ü"}, {"1", "2"}}},
        {{{"header", "1"}}, "x;y\n1;2;3\n4\n", {{"1", "2", "3"}, {"4", kNullCell, kNullCell}}},
        {{{"byteskip", "3"}, {"lineskip", "1"}, {"header", "on"}}, "\xEF\xBB\xBF# note\nx\n1\n", {{"1"}}},
        {{{"rowdelim", "\r\n"}, {"coldelim", "\t"}}, "a\nb\tc\r\n", {{"a\nb", "c"}}},
        {{{"userowquote", "1"}, {"usecolquote", "1"}}, "\"x\ny\";\"z;\"\n", {{"x\ny", "z;"}}},
        {{{"nullmode", "replace"}, {"nullsubst", "?"}}, "a\0b;c"s, {{"a?b", "c"}}},
        {{{"nullmode", "DELETE"}}, "a\0b;c"s, {{"ab", "c"}}},
        {{{"encoding", "UTF-16"}, {"UNICODE", "1"}}, "\xFF\xFE\xAC\x20;\0a\0"s, {{"€", "a"}}},
        {{{"colmode", "fixed"}, {"coldef", "1-2;4-5;6"}},
         "ABCDEF\nABC\n",
         {{"AB", "DE", "F"}, {"AB", kNullCell, kNullCell}}},
        {{{"rowmode", "fixed"}, {"rowdef", "3"}}, "a;bc;de", {{"a", "b"}, {"c", "d"}, {"e", kNullCell}}},
        {{{"rowmode", "fixed"}, {"rowdef", "1-2"}}, "abcd", {{"ab"}, {"cd"}}},
        {{{"rowmode", "fixed"}, {"rowdef", "1-2;;4-6"}}, "abcdefgh", {{"ab"}, {"def"}}},
    };
    for (const auto& [options, text, rows] : cases) {
        // A row count of 0 reads all that is left.
        EXPECT_TRUE(readerOf(text, options)->read(table, 0)) << text;
        EXPECT_EQ(rowsOf(table), rows) << text;
        table.init();
    }
}

TEST_F(RecordFile, ReadsBlocksWithNamedColumns) {
    const auto reader = readerOf("größe;b\n1;2\n3;4\n5\n", {{"header", "1"}, {"UNICODE", "1"}});
    ASSERT_TRUE(reader->read(table, 2));
    EXPECT_EQ(table.getColLogName(0).toUtf8(), "größe");
    EXPECT_EQ(table.getColPhysName(0).bytes(), "größe");
    EXPECT_EQ(table.getPhysDataType(1), eColumnDataType::Unicode);
    // Three rows in blocks of two: the second block is short but still a success, and the next
    // read answers false with an empty table and no error.
    ASSERT_TRUE(reader->read(table, 2));
    EXPECT_EQ(rowsOf(table), (Rows{{"5", kNullCell}}));
    EXPECT_FALSE(reader->read(table, 2));
    EXPECT_EQ(table.getRowCount(), 0U);
    EXPECT_EQ(reader->getLastErrorText(), "");

    reader->getColumns(table);
    EXPECT_EQ(rowsOf(table), (Rows{{"größe"}, {"b"}}));
}

TEST_F(RecordFile, MovesThroughTheFile) {
    const auto reader = readerOf("x\n1\n2\n3\n", {{"header", "1"}});
    EXPECT_FALSE(reader->rewind());
    EXPECT_EQ(reader->getLastErrorText(), "rewind on closed file");
    ASSERT_TRUE(reader->open());
    // With the header x out of the way, goToLine(2) passes 1 and 2, so 3 is all that is left to
    // read.
    ASSERT_TRUE(reader->goToLine(2) && reader->read(table, 0));
    EXPECT_EQ(rowsOf(table), (Rows{{"3"}}));
    // Rewinding goes back to the first byte without taking the header again, so x now comes as
    // data.
    ASSERT_TRUE(reader->rewind() && reader->read(table, 1));
    EXPECT_EQ(rowsOf(table), (Rows{{"x"}}));
    EXPECT_FALSE(reader->goToLine(4));
    EXPECT_EQ(reader->getLastErrorText(), "could not advance line");
    EXPECT_TRUE(reader->truncate());
    EXPECT_EQ(content(), "");

    // The file has just been emptied, so there is no line to skip, and open reports that by its
    // result, not by an exception.
    reader->setOption("lineskip", "1");
    EXPECT_FALSE(reader->open());
    EXPECT_EQ(reader->getLastErrorText(), "EOF reached while skipping");
}

TEST_F(RecordFile, AListOfRangesEndsAfterTheLastHoweverLongTheFileIs) {
    // The long tail puts the end of the file far behind the last range, so the list has to end the
    // reading. The second pass shows that rewind starts the list over.
    const auto reader = readerOf("abcd" + std::string(200000, 'x'), {{"rowmode", "fixed"}, {"rowdef", "1-2;3-4"}});
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(reader->read(table, 1000));
        EXPECT_EQ(rowsOf(table), (Rows{{"ab"}, {"cd"}}));
        EXPECT_FALSE(reader->read(table, 1000));
        ASSERT_TRUE(reader->rewind());
    }
}

TEST_F(RecordFile, RefusesBadDefinitions) {
    // Messages about columns count from 0, so "5-3" is reported as 4 -> 2. An empty range between
    // two semicolons is refused in a column list, though a row list passes over it.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"rowdef", "", "The line length is invalid"},
        {"rowdef", "0-5", "The row definition is invalid (invalid index)"},
        {"rowdef", "1-1", "The row definition is invalid (zero length row)"},
        {"rowdef", "5-80", "must start at 1"},
        {"rowdef", ";", "No lines defined"},
        {"coldef", "1-5;;6-8", "Invalid column definition (invalid index): -1 -> -1"},
        {"coldef", "5-3", "Invalid column definition (zero length column): 4 -> 2"},
        {"coldef", "", "No columns defined"},
    };
    for (const auto& [option, definition, message] : cases) {
        // The first letter of the option picks the mode that makes its definition count. The file
        // is empty, so the refusal cannot come from a record.
        const auto reader = readerOf("", {{option[0] == 'r' ? "rowmode" : "colmode", "fixed"}, {option, definition}});
        EXPECT_THAT([&] { reader->open(); }, failsWith<KesException>(message));
    }
}

TEST_F(RecordFile, ADecodingFailureIsNoEndOfFile) {
    const struct {
        Options options;
        std::string text;
        // Rows read before the failure stay in the table although read answers false. The record
        // number in the message includes the header and skipped lines: in x, 1, 2\xFF the bad one
        // is record 3.
        size_t rows;
        const char* error;
    } cases[] = {
        {{{"header", "1"}}, "x\n1\n2\xFF\n3\n", 1, "record 3"},
        {{{"header", "1"}}, "\xFF\n1\n", 0, "record 1"},
        {{{"lineskip", "2"}}, "a\n\xFF\n1\n", 0, "record 2"},
        {{{"encoding", "no such"}}, "1\n", 0, "'no such' is not known"},
    };
    for (const auto& [options, text, rows, error] : cases) {
        const auto reader = readerOf(text, options);
        EXPECT_FALSE(reader->read(table, 0));
        EXPECT_EQ(table.getRowCount(), rows);
        // Asking again must not continue with the record after the bad one, nor lose the error.
        EXPECT_FALSE(reader->read(table, 0));
        EXPECT_THAT(reader->getLastErrorText().toUtf8(), HasSubstr(error));
    }
}

TEST_F(RecordFile, ARecordOutsideLatin1IsRefusedWithoutUnicode) {
    const auto reader = readerOf("a;b\nc;€\nd;e\n", {});
    EXPECT_THAT([&] { reader->read(table, 0); }, failsWith<KesException>("target codepage 'ISO-8859-1'"));
    EXPECT_EQ(rowsOf(table), (Rows{{"a", "b"}}));
    // Unlike a decoding failure, this one concerns a single record: the reader has already passed
    // "c;€", so the next read goes on with "d;e".
    ASSERT_TRUE(reader->read(table, 0));
    EXPECT_EQ(rowsOf(table), (Rows{{"d", "e"}}));
}

TEST_F(RecordFile, WritesAndPreviewsEveryFormat) {
    table = tableOf({{"1", kNullCell}, {"a;\"", "€uro"}}, {"A", "B"});
    // Null is written like an empty text, and a quote inside a field is not doubled. Fixed columns
    // are written without the gap between them: "1-3;7-8" gives 3 + 2 characters. With fixed rows
    // of 4, "1;" is padded and the longer row is cut, while the text of writeheader goes out as it
    // is.
    const std::pair<Options, std::string> cases[] = {
        {{}, "1;\na;\";€uro\n"},
        {{{"byteskip", "3"}, {"lineskip", "2"}}, "1;\na;\";€uro\n"},  // nothing to skip in a new file
        {{{"header", "1"}, {"writeheader", "# €"}}, "# €\nA;B\n1;\na;\";€uro\n"},
        {{{"usecolquote", "1"}, {"colquote", "'"}, {"coldelim", ", "}}, "'1', ''\n'a;\"', '€uro'\n"},
        {{{"userowquote", "1"}, {"rowquote", "|"}}, "|1;|\n|a;\";€uro|\n"},
        {{{"colmode", "fixed"}, {"coldef", "1-3;7-8"}}, "1    \na;\"€u\n"},
        {{{"rowmode", "fixed"}, {"rowdef", "4"}, {"writeheader", "top"}}, "top1;  a;\";"},
    };
    for (const auto& [options, text] : cases) {
        const auto writer = splitterFor(options);
        EXPECT_TRUE(writer->write(CKesTableView(&table), 0));
        // The old text must be replaced, not added to.
        KesString preview = "old";
        EXPECT_TRUE(writer->preview(table, preview, 100));
        EXPECT_EQ(content(), text);
        EXPECT_EQ(preview.toUtf8(), text);
    }
}

TEST_F(RecordFile, WritesTheHeaderAndTheByteOrderMarkOnce) {
    table = tableOf({{"1"}, {"2"}}, {"A"});
    const auto writer = splitterFor({{"header", "1"}, {"writeheader", "#"}, {"encoding", "UTF-16"}, {"append", "1"}});
    // This table has no columns, so the line with the column name can only come with the next
    // block. The 1 in the following writes limits each to the first row, and 0 writes both.
    EXPECT_TRUE(writer->write(CKesMemTable(), 0));
    EXPECT_TRUE(writer->write(table, 1));
    EXPECT_TRUE(writer->write(table, 1));
    writer->close();
    // Writing after close opens the file again. As it appends to a file with content, mark and
    // header are not repeated.
    EXPECT_TRUE(writer->write(table, 0));
    writer->close();
    const std::u16string expected = u"\uFEFF#\nA\n1\n1\n1\n2\n";
    EXPECT_EQ(content(), std::string(reinterpret_cast<const char*>(expected.data()), 2 * expected.size()));

    // Both bytes of the mark are swapped here, and the appended row has to follow the byte order
    // found in the file. In the expected text \000 ends after three octal digits, so the 1 behind
    // it is a character.
    writeFile(folder / "data", "\xFE\xFF\0A\0\n"s);
    EXPECT_TRUE(writer->write(table, 1) && writer->close());
    EXPECT_EQ(content(), "\xFE\xFF\0A\0\n\0001\0\n"s);
}

TEST_F(RecordFile, AFailedWriteLeavesWholeRows) {
    table = tableOf({{"a", "b"}, {"c", "d€"}, {"e", "f"}});
    auto writer = splitterFor({{"encoding", "ISO-8859-1"}});
    EXPECT_THAT([&] { writer->write(table, 0); }, failsWith<KesException>("target encoding 'ISO-8859-1'"));
    writer->close();
    // The second row failed at its last character, yet not even its "c;" is in the file.
    EXPECT_EQ(content(), "a;b\n");

    // Two ranges leave no place for the third row. The second row is cut to its two characters,
    // "c;".
    writer = splitterFor({{"rowmode", "fixed"}, {"rowdef", "1-3;4-5"}});
    EXPECT_FALSE(writer->write(table, 0));
    EXPECT_EQ(writer->getLastErrorText(), "Could not write row");
    writer->close();
    EXPECT_EQ(content(), "a;bc;");

    writer = splitterFor({{"colmode", "fixed"}, {"coldef", "1-3"}, {"header", "1"}});
    EXPECT_FALSE(writer->write(table, 0));
    EXPECT_EQ(writer->getLastErrorText(), "Could not write column");

    writer = splitterFor({}, "/dev/full");
    // /dev/full takes an open but fails writes for lack of space. A buffered write may show that
    // as late as close, so both calls stand in one expression.
    EXPECT_THROW((writer->write(table, 0), writer->close()), KesException);
}

constexpr int kMillion = 1000000;

TEST_F(RecordFile, CopiesAMillionDelimitedRows) {
    std::string text = "\"größe\",\"b\"\n";
    for (int row = 0; row < kMillion; ++row)
        text.append("\"").append(fmt::format_int(row).c_str()).append("\",\"€,😀\"\n");
    const Options options = {{"header", "1"}, {"coldelim", ","}, {"usecolquote", "1"}, {"UNICODE", "1"}};
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of many megabytes.
    EXPECT_TRUE(copyInBlocks(text, options) == text);
}

TEST_F(RecordFile, CopiesAMillionFixedWidthRows) {
    std::string text = "number €  ";
    // Widths count UTF-16 units: seven digits, one for € and two for 😀 make the 10 of rowdef.
    // Starting at kMillion keeps the number at seven digits.
    for (int row = 0; row < kMillion; ++row) text.append(fmt::format_int(kMillion + row).c_str()).append("€😀");
    const Options options = {{"header", "1"},      {"rowmode", "fixed"},   {"rowdef", "10"},
                             {"colmode", "fixed"}, {"coldef", "1-7;8-10"}, {"UNICODE", "1"}};
    EXPECT_TRUE(copyInBlocks(text, options) == text);
}

}  // namespace
