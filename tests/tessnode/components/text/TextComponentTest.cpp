/*
 * Runs the text reader and writer components in small projects and compares files with rows in
 * both directions. The first fixture supplies a parameter set and adds a reader or writer on one
 * file in a temporary folder; tests append further parameters to vary it. The second fixture
 * repeats a run at one worker and at eight, taking the result of the single worker as the
 * reference. Failures count as results too: the message, and what was delivered or written before
 * it, are compared as well.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "tests/support/FileTesting.h"
#include "tests/support/Files.h"
#include "tests/tessnode/support/Cancelling.h"

namespace {

using namespace test;
using testing::HasSubstr;

const Names kColumns = {"id", "name"};

class TextComponent : public testing::Test {
protected:
    // Tests append their own parameters to this text, and a name given again replaces the earlier
    // value: an added empty ColQuote, for example, makes the writer drop the quotes.
    static std::string delimited() {
        return xml::parameter("RowLength", "") + xml::parameter("RowDelimiter", "\n") +
               xml::parameter("ColDelimiter", ",") + xml::parameter("ColQuote", "\"") +
               xml::parameter("ColHeader", "1") + xml::parameter("Encoding", "UTF-8") + xml::parameter("UNICODE", "1") +
               xml::tableParameter("ColDefinition", R"(<COLDEF NAME="id" FROM="" TO=""/><COLDEF NAME="name"/>)");
    }

    // The parameters follow Source, so a case can name another file by giving Source again.
    void addReader(TestProject& project, const std::string& parameters) const {
        project.add(xml::instance("read", "TEXTDATAPROVIDER", "SOURCE",
                                  xml::parameter("Source", m_file) + parameters + xml::output("out", kColumns)));
        project.sink("result", kColumns).connect("out", "result");
    }

    void addWriter(TestProject& project, const std::string& parameters, const Rows& rows) const {
        project.add(xml::instance("write", "TEXTDATASINK", "DESTINATION",
                                  xml::parameter("Destination", m_file) + parameters + xml::input("in", kColumns)));
        project.source("rows", kColumns, rows).connect("rows", "in");
    }

    // The folder must be declared before the file name, because members are initialised in this
    // order and m_file is built from m_folder.
    const TempDir m_folder;
    const std::string m_file = m_folder / "größe €.csv";
};

TEST_F(TextComponent, WritesAndReadsDelimitedFiles) {
    for (const size_t count : kRowCounts) {
        // Odd rows hold the column delimiter inside a value, so they survive the round trip only
        // if the quotes are written and understood.
        const Rows rows = makeRows(count, [](size_t n) { return Row{std::to_string(n), n % 2 ? "a,€" : "b"}; });
        // A run without rows writes no header either, so its file must end up empty.
        std::string text = count == 0 ? "" : "\"id\",\"name\"\n";
        for (const Row& row : rows) text += fmt::format("\"{}\",\"{}\"\n", *row[0], *row[1]);

        // The old content has to vanish for a count of zero too, where no row gives the writer a
        // reason to write.
        writeFile(m_file, "what an earlier run left");
        TestProject writing;
        addWriter(writing, delimited() + xml::parameter("Append", "0"), rows);
        ASSERT_TRUE(writing.run()) << writing.error();
        EXPECT_EQ(readFile(m_file), text);

        TestProject reading;
        addReader(reading, delimited());
        ASSERT_TRUE(reading.run()) << reading.error();
        EXPECT_EQ(reading.collected("result"), rows);
    }
}

using RemoteTextComponent = WithPeers;

TEST_F(RemoteTextComponent, ARunWithoutRowsEmptiesTheFile) {
    writeFile(m_root / "a", "what an earlier run left");
    TestProject project;
    project.add(xml::instance(
        "write", "TEXTDATASINK", "DESTINATION",
        xml::parameter("Destination", ftp("a").toUtf8()) + xml::parameter("Append", "0") + xml::input("in", kColumns)));
    project.source("rows", kColumns, {}).connect("rows", "in");
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(readFile(m_root / "a"), "");
}

TEST_F(RemoteTextComponent, ACancelEndsADownloadFromAServerThatStalls) {
    TestProject project;
    project.add(xml::instance("read", "TEXTDATAPROVIDER", "SOURCE",
                              xml::parameter("Source", http("stalled").toUtf8()) + xml::parameter("RowLength", "") +
                                  xml::parameter("ColDelimiter", ",") + xml::output("out", kColumns)));
    project.sink("result", kColumns).connect("out", "result");
    expectToEndOnCancel(project);
}

TEST_F(TextComponent, AppendsByDefault) {
    // The file already has content, so the new row follows it without a second header, although
    // ColHeader is 1.
    writeFile(m_file, "id,name\n");
    TestProject project;
    addWriter(project, delimited() + xml::parameter("ColQuote", ""), {{"1", "x"}});
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(readFile(m_file), "id,name\n1,x\n");
}

TEST_F(TextComponent, ReadsFixedWidthRecordsAfterSkippedOnes) {
    // Fifteen bytes make three records of five. RowSkip drops "-----", and FROM and TO count from
    // 1 and include both ends, so "01abc" splits into bytes 1 to 2, "01", and bytes 3 to 5, "abc".
    writeFile(m_file, "-----01abc02def");
    TestProject project;
    addReader(project,
              xml::parameter("RowLength", "5") + xml::parameter("RowSkip", "1") + xml::parameter("BlockSize", "1") +
                  xml::tableParameter("ColDefinition",
                                      R"(<COLDEF NAME="id" FROM="1" TO="2"/><COLDEF NAME="name" FROM="3" TO="5"/>)"));
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(project.collected("result"), (Rows{{"01", "abc"}, {"02", "def"}}));
}

TEST_F(TextComponent, AReaderSaysWhatIsWrong) {
    writeFile(m_file, "id,name\n1,a\n2,\xFF\n");
    // Each case is added behind the reader's own Source and may replace it or add a port. In the
    // last one the header counts as record 1, so the line with the byte FF is record 3.
    const std::pair<std::string, const char*> cases[] = {
        {"", "The line length is invalid"},
        {xml::parameter("Source", ""), "Missing filename."},
        {xml::parameter("Class", "TRANSFORM"), "Invalid component type: 'TEXTDATAPROVIDER'"},
        {xml::output("spare", {}), "Not all ports have been connected."},
        {delimited() + xml::parameter("Source", "/no/such.csv"), "/no/such.csv"},
        {delimited(), "ecord 3"},
    };
    for (const auto& [parameters, reason] : cases) {
        TestProject project;
        addReader(project, parameters);
        EXPECT_FALSE(project.run());
        EXPECT_THAT(project.error(), HasSubstr(reason));
    }
}

TEST_F(TextComponent, AFullDiskFailsTheRunEvenForOneRow) {
    TestProject project;
    // On Linux /dev/full refuses each write for lack of space. A single short row may stay in a
    // buffer until the file is flushed or closed, so an error at that late point must fail the run
    // as well.
    addWriter(project, delimited() + xml::parameter("Destination", "/dev/full"), {{"1", "x"}});
    EXPECT_FALSE(project.run());
    EXPECT_THAT(project.error(), HasSubstr("No space left on device"));
}

}  // namespace

namespace {

constexpr size_t kManyWorkers = 8;

/// Reads and writes the same at one worker and at many.
class TextWorkers : public TextComponent {
protected:
    // The rows are what reached the sink even if the run failed; an empty error means that it
    // succeeded.
    struct Outcome {
        Rows rows;
        std::string error;
    };

    Outcome readWith(size_t workers, const std::string& parameters) const {
        // Declared before the project, the setting is destroyed after it and so holds for the
        // project's whole life.
        const WorkerSetting setting(workers);
        TestProject project;
        addReader(project, parameters);
        const bool succeeded = project.run();
        return {project.collected("result"), succeeded ? "" : project.error()};
    }

    std::string writeWith(size_t workers, const std::string& parameters, const Rows& rows, std::string& error) const {
        const WorkerSetting setting(workers);
        // Without this, a run that appends would continue the file of the run before and the two
        // could not be compared.
        std::filesystem::remove(m_file);
        TestProject project;
        addWriter(project, parameters, rows);
        error = project.run() ? "" : project.error();
        // The file is read while the project still exists, so bytes that were written only when
        // the project is destroyed would be missed here.
        return readFile(m_file);
    }
};

std::string numberedLines(size_t count, const std::string& delimiter) {
    std::string text;
    for (size_t n = 0; n < count; ++n) text += fmt::format("{},\"n{}\"{}", n, n, delimiter);
    return text;
}

TEST_F(TextWorkers, ReadTheRecordsOfOneWorker) {
    const std::string lines = numberedLines(2500, "\n");
    const std::pair<std::string, std::string> cases[] = {
        {"id,name\n" + lines + "last,one", ""},
        {"skipped\nskipped too\nid,name\n" + numberedLines(2500, "\r\n"),
         xml::parameter("RowSkip", "2") + xml::parameter("RowDelimiter", "\r\n")},
        {"id,name\n" + lines.substr(0, 30000) + "\n\n" + lines.substr(30000), ""},
        {"id,name\n" + lines.substr(0, 30000) + "\xFF" + lines.substr(30000), ""},
        {"id,name\n" + lines.substr(0, 30000) + "\xC3", ""},
        {"id,name\n" + lines.substr(0, 30000) + "\xE9t\xE9\n" + lines, xml::parameter("Encoding", "ISO-8859-1")},
        {"id,name\n" + lines + "größe,\"a\0b\"\n", xml::parameter("UNICODE", "0")},
        {"", ""},
        {"id,name", ""},
        {"id,\xFF\n" + lines, ""},
        {"one line", xml::parameter("RowSkip", "3")},
        {"id,name\n" + lines + std::string(10001, ',') + "\n" + lines, ""},
    };
    for (const auto& [content, parameters] : cases) {
        writeFile(m_file, content);
        // No expected rows are spelled out: the single worker defines them, for broken input too.
        // Both the message and the rows delivered before it have to agree.
        const Outcome serial = readWith(1, delimited() + parameters);
        const Outcome parallel = readWith(kManyWorkers, delimited() + parameters);
        EXPECT_EQ(parallel.error, serial.error) << parameters;
        EXPECT_TRUE(parallel.rows == serial.rows) << parameters;
    }
}

TEST_F(TextWorkers, AFailureNamesItsRecordAndComesAfterTheRowsBeforeIt) {
    writeFile(m_file, "id,name\n" + numberedLines(2500, "\n").substr(0, 30000) + "\xFF\n");
    const Outcome outcome = readWith(kManyWorkers, delimited());
    // The header, 2478 lines of 7 to 13 bytes, and the line that the bad byte breaks.
    EXPECT_THAT(outcome.error, HasSubstr("Could not read record 2480: The data is not valid in the encoding 'UTF-8'"));
}

TEST_F(TextWorkers, WriteTheBytesOfOneWorker) {
    // ISO-8859-1 has no euro sign, so row 1500 makes the third case fail. Its partial file and its
    // message must then be the same at both worker counts.
    const Rows rows = makeRows(2500, [](size_t n) { return Row{std::to_string(n), n == 1500 ? "€" : "größe"}; });
    const std::string cases[] = {
        delimited() + xml::parameter("Append", "0"),
        delimited() + xml::parameter("RowDelimiter", "\r\n") + xml::parameter("ColQuote", ""),
        delimited() + xml::parameter("Encoding", "ISO-8859-1") + xml::parameter("Append", "0"),
    };
    for (const std::string& parameters : cases) {
        std::string serialError;
        std::string error;
        const std::string serial = writeWith(1, parameters, rows, serialError);
        EXPECT_EQ(writeWith(kManyWorkers, parameters, rows, error), serial) << parameters;
        EXPECT_EQ(error, serialError);
    }
}

/// The file holds the rows before the one that it cannot take as soon as the run has failed, not only once the project
/// is gone.
TEST_F(TextWorkers, ACharacterThatTheEncodingLacksKeepsTheRowsBeforeIt) {
    // As a constant expression it can be read in the lambda below without being captured.
    constexpr size_t kBadRow = 1500;
    const Rows rows = makeRows(2500, [](size_t n) { return Row{std::to_string(n), n == kBadRow ? "€" : "größe"}; });
    std::string before;
    // These are the bytes of rows 0 to 1499 in ISO-8859-1. The literal is split before the e
    // because a hexadecimal escape would otherwise take it as another digit.
    for (size_t n = 0; n < kBadRow; ++n)
        before += fmt::format(
            "\"{}\",\"gr\xF6\xDF"
            "e\"\n",
            n);
    // writeWith removes the file first, so the header is expected for both values of Append.
    for (const char* append : {"0", "1"}) {
        for (const size_t workers : {size_t{1}, kManyWorkers}) {
            SCOPED_TRACE(fmt::format("Append {} at {} workers", append, workers));
            std::string error;
            const std::string written = writeWith(
                workers, delimited() + xml::parameter("Encoding", "ISO-8859-1") + xml::parameter("Append", append),
                rows, error);
            EXPECT_THAT(error, HasSubstr("Data could not be converted to target encoding 'ISO-8859-1'"));
            // The comparison stands inside EXPECT_TRUE so that a mismatch reports the size and not
            // some thousand lines that are not UTF-8.
            EXPECT_TRUE(written == "\"id\",\"name\"\n" + before) << written.size() << " bytes";
        }
    }
}

}  // namespace
