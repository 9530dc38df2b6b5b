/*
 * Checks how delimited and fixed-width flat files are cut into records and fields, written and
 * reported on when the file fails. The tokenizer is tested alone on short texts; the other tests
 * go through files. Those that read set up the format, let the fixture write and open a file in
 * its temporary folder, then step with nextRecord and take fields until endOfRecord. Mappings and
 * replacement tables are not held by one file object but reached through CFlatfile itself, and
 * columns refer to them by number.
 */
#include <gmock/gmock.h>

#include "base/srcpool/flatfile/CDelimitedFile.h"
#include "base/srcpool/flatfile/CFixedFile.h"
#include "kesbase/foundation/util/CStringMapping.h"
#include "tests/support/Files.h"

namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using Texts = std::vector<std::string>;

TEST(Tokenizer, CutsAtTheDelimiterOutsideQuotes) {
    // A quote counts only at the start of a token, so "z'" keeps its own, and one that is never
    // closed stays in the text. An empty delimiter cuts at the blank, and ";;" matches only as a
    // whole. Empty text still gives one empty token.
    const struct {
        const char* text;
        const char* delimiter;
        const char* quote;
        Texts tokens;
    } cases[] = {
        {"a;b;;c;", ";", "", {"a", "b", "", "c", ""}},
        {"", ";", "", {""}},
        {"a;b;;c", ";;", "", {"a;b", "c"}},
        {"a b", "", "", {"a", "b"}},
        {";'x;y';z'", ";", "'", {"", "x;y", "z'"}},
        {"';x';'open;end", ";", "'", {";x", "'open;end"}},
        {"<<a;b<<;<<<<", ";", "<<", {"a;b", ""}},
    };
    for (const auto& [text, delimiter, quote, expected] : cases) {
        CTokenizer tokenizer(text);
        tokenizer.setDelimiter(delimiter);
        tokenizer.setQuoteCharacter(quote);
        Texts tokens;
        while (!tokenizer.eos()) tokens.emplace_back(*tokenizer.getNextToken(true));
        EXPECT_EQ(tokens, expected) << text;
        EXPECT_FALSE(tokenizer.getNextToken(true));
    }
}

class Flatfile : public testing::Test {
protected:
    void openWith(CFlatfile& file, const std::string& content) {
        test::writeFile(m_folder / "data", content);
        ASSERT_TRUE(file.open(m_folder / "data", "r"));
    }

    const test::TempDir m_folder;
};

TEST_F(Flatfile, RecordsSurviveBlockBoundariesQuotesAndZeroBytes) {
    // The first record is one byte short of 1 MiB, so its "\r" is the last byte of that MiB and
    // its "\n" the first of the next. Quoted row delimiters, as in the sixth record, must not end
    // a record.
    Texts records = {std::string((1 << 20) - 1, 'x'),
                     "zero\0byte"s,
                     std::string(3 << 20, 'y'),
                     "",
                     "'first';1",
                     "'a';'b\r\nc';2",
                     "'5' tall'"};
    for (int n = 0; n < 100'000; ++n) records.push_back("'two\r\nlines " + std::to_string(n) + "'");
    std::string content;
    for (const auto& record : records) content += record + "\r\n";

    // The second text lacks the final "\r\n", so the end of the file has to close the last record
    // with the same result.
    for (const std::string& text : {content, content.substr(0, content.size() - 2)}) {
        CFlatfile file;
        file.setRowDelimiter("\r\n");
        file.setQuote("'");
        openWith(file, text);
        Texts read;
        while (file.nextRecord() && !file.eof()) read.emplace_back(*file.getRecord());
        // EXPECT_EQ would print the records on failure, among them strings of one and three
        // megabytes.
        EXPECT_TRUE(read == records);
        EXPECT_EQ(file.getRecord(), "");
        EXPECT_FALSE(file.nextRecord());
        EXPECT_EQ(file.getLastError(), "");
    }
}

TEST_F(Flatfile, ReadsAndFormatsDelimitedFields) {
    CStringMapping mapping;
    mapping.addPair("b", "bee");
    CFlatfile::mappings().push_back(&mapping);
    // The table turns each character into '#', so "xy" is read as "##".
    CFlatfile::replacementTables().emplace_back(255, '#');
    CDelimitedFile file;
    file.setColumnDelimiter(";");
    file.setQuote("'");
    file.setNulSubstitute('0');
    // "  7" loses its blanks and is then filled from the left to four characters: "0007".
    file.addColumn(1, {.width = 4, .leftTrim = " ", .leftPad = "0"});
    // Numbers count from one, so the size after adding is the number of the entry just added.
    file.addColumn(2, {.mappingNumber = CFlatfile::mappings().size()});
    file.addColumn(3, {.replacementNumber = CFlatfile::replacementTables().size()});
    // The s suffix keeps the zero byte, which would otherwise end the text. The delimiter before
    // the line feed leaves an empty fifth field.
    openWith(file, "  7;'a;b';xy;\0;\nnext\n"s);

    ASSERT_TRUE(file.nextRecord());
    Texts fields;
    while (!file.endOfRecord()) fields.emplace_back(*file.getNext());
    EXPECT_EQ(fields, (Texts{"0007", "a;bee", "##", "0", ""}));
    EXPECT_EQ(file.countRecords(), 1U);
}

TEST_F(Flatfile, ReadsFixedRecordsAndLeavesAShortRest) {
    for (const char* content : {"ABCDEFGHabcdefgh12345678", "ABCDEFGHabcdefgh12345678\n"}) {
        CFixedFile file;
        file.setDelimitedRows(false);
        file.setRowLength(8);
        file.addColumn(1, {.width = 3});
        file.addColumn(2, {.width = 4});
        openWith(file, content);
        ASSERT_TRUE(file.nextRecord());
        Texts fields;
        while (!file.endOfRecord()) fields.emplace_back(*file.getNext());
        EXPECT_EQ(fields, (Texts{"ABC", "DEFG", ""}));
        // 24 bytes are three records of 8; one has been read and two are ahead. A 25th byte is too
        // short for a record and is no error.
        EXPECT_EQ(file.countRecords(), 2U);
        EXPECT_EQ(file.getLastError(), "");
    }
}

TEST_F(Flatfile, SimulatesWriting) {
    CFixedFile fixed;
    fixed.setDelimitedRows(false);
    fixed.setRowLength(8);
    fixed.addColumn(1, {.width = 2});
    fixed.addColumn(2, {.width = 3});
    CDelimitedFile delimited;
    for (CFlatfile* file : std::initializer_list<CFlatfile*>{&fixed, &delimited}) {
        ASSERT_TRUE(file->open(m_folder / "untouched", "s"));
        EXPECT_TRUE(file->putField(1, "abc") && file->putField(2, "d") && file->writeRecord() && file->close());
    }
    // "abc" is cut to two characters, "d" is filled to three, and blanks bring the record to its
    // length of 8.
    EXPECT_EQ(fixed.getSimulationBuffer(), "abd     ");
    EXPECT_EQ(delimited.getSimulationBuffer(), "abc\td\n");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "untouched"));
}

TEST_F(Flatfile, ReportsFailuresOfTheFile) {
    CDelimitedFile file;
    EXPECT_FALSE(file.close());
    EXPECT_FALSE(file.open("/no/such", "r"));
    EXPECT_EQ(file.getLastError(), "Cannot open file (/no/such). No such file or directory");

    for (const bool delimited : {true, false}) {
        // Linux lets a directory be opened for reading and fails only at the read, which leads
        // both ways of reading into their error path.
        ASSERT_TRUE(file.open(m_folder.path(), "r"));
        file.setDelimitedRows(delimited);
        file.setRowLength(1);
        // Clears the text of the failure before, so that the message below must come from this
        // round.
        file.setError("");
        EXPECT_FALSE(file.nextRecord());
        EXPECT_EQ(file.getLastError(), "File error");
    }

    ASSERT_TRUE(file.open("/dev/full", "w"));
    EXPECT_FALSE(file.putField(1, std::string(100'000, 'x')) && file.writeRecord());
    // One character may wait in a buffer, so the failure may show only when close writes it out.
    EXPECT_FALSE(file.writeText("x") && file.close());
    EXPECT_THAT(file.getLastError(), HasSubstr("No space left on device"));
}

}  // namespace
