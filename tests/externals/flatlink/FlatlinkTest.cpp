/*
 * Exercises the installed flatlink library, which writes, reads, counts and inspects flat text
 * files with delimited or fixed-width lines and columns. A test opens a numbered session, sets its
 * delimiters or line length, and passes lists of the runtime for the rows to write or to fill. A
 * session keeps its position in the file, so the order of reads matters and a fresh look at the
 * same file needs a new session. Forgetting the library's state after a test lets session and
 * mapping numbers start at 1 again.
 */
#include <gtest/gtest.h>

#include "tests/externals/ExternalTesting.h"
#include "tests/externals/ListTesting.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

// The values count up from New = 2 to SimulationBuffer = 15 and select the function in the
// library. Inserting or removing a name in the middle shifts all that follow.
enum Command : int16_t {
    New = 2,
    Close,
    Read,
    Write,
    Count,
    ErrorText,
    SetColumnDefinitions,
    Definitions,
    StringMappingNew,
    CharMappingNew,
    LineNumber,
    ReadRaw,
    FindFormat,
    SimulationBuffer,
};

class Flatlink : public ListExternalTest {
protected:
    Flatlink() : ListExternalTest(test::installedPath("external/flatlink.so")) {}
    // The library would otherwise keep its sessions and mappings for the next test, and several
    // tests expect the first number to be 1.
    void TearDown() override { forgetModuleState("flatlinkForget"); }

    std::string path(const std::string& name) { return (folder / name).string(); }

    /// A new session; -1 when New failed.
    int open(const std::string& file, const std::string& mode, const std::string& lineType = "D",
             const std::string& columnType = "D") {
        // In the tests "D" goes with delimited and "F" with fixed-width lines or columns. The
        // session number is read only after success.
        run(New, {text(file), text(mode), text(lineType), text(columnType), out("session")});
        return errorCode() == 0 ? std::stoi(variable("session")) : -1;
    }
    // Checks nothing itself, so that tests can also close an invalid session and look at the
    // error.
    void close(int session) { run(Close, {number(session)}); }
    void define(int session, const std::string& lineLength, const std::string& rowDelimiter,
                const std::string& columnDelimiter, const std::string& quote = "") {
        run(Definitions,
            {number(session), text(lineLength), text(rowDelimiter), text(columnDelimiter), text(""), text(quote)});
    }

    pardo::ListValue& list(const std::string& name, const Rows& rows, std::vector<std::string> columns = {}) {
        const size_t width = rows.empty() ? columns.size() : rows.front().size();
        // Columns without a given name are numbered after the list: two cells in "out" give out_c1
        // and out_c2. For a list without rows the names have to be given, as there is no first row
        // to take the width from.
        for (size_t c = columns.size(); c < width; ++c) columns.push_back(name + "_c" + std::to_string(c + 1));
        return fillList(name, rows, columns);
    }
    Rows read(int session, Command command, int columns, int lines = 0, int skip = 0) {
        // A new name for every call, read1, read2 and so on, so a result cannot contain rows of an
        // earlier read.
        const std::string name = "read" + std::to_string(++m_reads);
        std::vector<std::string> names;
        for (int c = 1; c <= columns; ++c) names.push_back(name + "_" + std::to_string(c));
        list(name, {}, names);
        // Zero lines means reading to the end of the file.
        run(command, {number(session), runtime.passVariable(name), number(lines), number(skip)});
        return rowsOf(name);
    }
    std::string readText(int session, int lines = 0) {
        // Cleared first, so the result holds nothing from an earlier call. The same Read command
        // serves here; it is given a plain variable instead of a list.
        runtime.value("text").setText("");
        run(Read, {number(session), runtime.passVariable("text"), number(lines), number(0)});
        return variable("text");
    }
    // For the commands that take a session and give one answer. The answer stays text, so numbers
    // are compared as "2" and not 2.
    std::string query(Command command, int session) {
        run(command, {number(session), out("answer")});
        return variable("answer");
    }

    test::TempDir folder;

private:
    int m_reads = 0;
};

TEST_F(Flatlink, WritesAndReadsDelimitedLines) {
    const std::string file = path("two.txt");
    const int writing = open(file, "w");
    EXPECT_EQ(writing, 1);
    define(writing, "0", "", ";");
    list("out", {{"x", "y"}, {"z", "w"}});
    run(Write, {number(writing), runtime.passVariable("out")});
    expectSuccess();
    // The file is closed before it is read back, so that its content is complete.
    close(writing);
    expectSuccess();
    EXPECT_EQ(test::readFile(file), "x;y\r\nz;w\r\n");

    const int reading = open(file, "r");
    define(reading, "0", "", ";");
    EXPECT_EQ(read(reading, Read, 2), (Rows{{"x", "y"}, {"z", "w"}}));
    EXPECT_EQ(query(LineNumber, reading), "3");  // the end of the file counts once more
    // Count covers the lines from the current position on, and the read before has used up both.
    EXPECT_EQ(query(Count, reading), "0");
    close(reading);
}

TEST_F(Flatlink, ReadsLinesRawAsTextByCountAndSkipping) {
    const std::string file = path("ab.txt");
    test::writeFile(file, "a;b\r\nc;d");
    // Reading and counting move a session forward, so each check of the whole file opens its own.
    const auto fresh = [&] {
        const int session = open(file, "r");
        define(session, "0", "", ";");
        return session;
    };
    int session = fresh();
    EXPECT_EQ(read(session, ReadRaw, 1), (Rows{{"a;b"}, {"c;d"}}));
    session = fresh();
    // The lines are joined without their delimiter: "a;b" and "c;d" become "a;bc;d".
    EXPECT_EQ(readText(session), "a;bc;d");
    session = fresh();
    EXPECT_EQ(query(Count, session), "2");
    session = fresh();
    // One line at a time: each call goes on where the last stopped, and the third finds nothing
    // left.
    EXPECT_EQ(read(session, Read, 2, 1), (Rows{{"a", "b"}}));
    EXPECT_EQ(read(session, Read, 2, 1), (Rows{{"c", "d"}}));
    EXPECT_EQ(read(session, Read, 2, 1), Rows{});
    session = fresh();
    // The skipped line counts towards the limit of one, so no row comes back, but the position
    // moves on. The next read therefore gives "c;d", with its missing third column left empty.
    EXPECT_EQ(read(session, Read, 2, 1, 1), Rows{});
    EXPECT_EQ(read(session, Read, 3, 1), (Rows{{"c", "d", ""}}));
}

TEST_F(Flatlink, WritesFixedWidthsWithMappingsAndReadsThemBack) {
    list("mapping", {{"ae", "\xE4"}, {"-", "+"}}, {"from", "to"});
    run(StringMappingNew, {runtime.passVariable("mapping"), out("smap")});
    EXPECT_EQ(variable("smap"), "1");
    std::string upper;
    // Place n - 1 holds the replacement for byte n, so the string needs all 255 characters. Byte
    // 97, "a", is replaced by 97 - 32 = 65, "A".
    for (int byte = 1; byte <= 255; ++byte) upper += static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte);
    run(CharMappingNew, {text(upper), out("cmap")});
    expectSuccess();
    EXPECT_EQ(variable("cmap"), "1");

    const std::string file = path("fixed.txt");
    const int session = open(file, "w", "F", "F");
    define(session, "12", "", "");
    // The first column is 4 wide, filled with "_" on the right and uses the character mapping. The
    // second is 6 wide, filled with "0" on the left and uses the string mapping.
    list("definitions", {{"1", "1", "4", "", "", "", "_", "1", "0"}, {"2", "1", "6", "", "", "0", "", "0", "1"}},
         {"no", "enabled", "length", "ltrim", "rtrim", "lstuff", "rstuff", "cmap", "smap"});
    run(SetColumnDefinitions, {number(session), runtime.passVariable("definitions")});
    expectSuccess();
    list("data", {{"ab", "7-1"}, {"xyzzy", "2"}});
    run(Write, {number(session), runtime.passVariable("data")});
    close(session);
    // "ab" becomes "AB__" and "7-1" becomes "0007+1"; two spaces fill the ten characters up to the
    // line length of 12. "xyzzy" is cut to its four characters "XYZZ". No line break separates the
    // two lines.
    EXPECT_EQ(test::readFile(file), "AB__0007+1  XYZZ000002  ");

    const int reading = open(file, "r", "F", "F");
    define(reading, "12", "", "");
    // Trimming undoes the filling: "_" goes from the right of the first column, "0" from the left
    // of the second. The mappings are off, so the "+" stays.
    list("trims", {{"1", "1", "4", "", "_", "", "", "0", "0"}, {"2", "1", "6", "0", "", "", "", "0", "0"}},
         {"no", "enabled", "length", "ltrim", "rtrim", "lstuff", "rstuff", "cmap", "smap"});
    run(SetColumnDefinitions, {number(reading), runtime.passVariable("trims")});
    EXPECT_EQ(read(reading, Read, 2), (Rows{{"AB", "7+1"}, {"XYZZ", "2"}}));
}

TEST_F(Flatlink, FindsTheFormatOfAFile) {
    // The column delimiter found earliest in the first line wins: tab in "a\tb,c", comma in
    // "a,b\tc". An empty first line gives none. With a limit of 5 bytes just "abc;d" is examined,
    // so the line feed behind it is not found.
    const struct {
        std::string content;
        std::string maxBytes;
        std::vector<std::string> expected;  // LineType, ColType, LineDel, ColDel
    } cases[] = {
        {"a;b\r\nc;d\r\n", "0", {"D", "D", "\r\n", ";"}}, {"a\tb,c\nd", "0", {"D", "D", "\n", "\t"}},
        {"a,b\tc\rd", "0", {"D", "D", "\r", ","}},        {"plain line\n", "0", {"D", "F", "\n", ""}},
        {"no end;here", "0", {"F", "D", "", ";"}},        {"\r\nx;y", "0", {"D", "F", "\r\n", ""}},
        {"abc;def\ngh", "5", {"F", "D", "", ";"}},        {"", "0", {"F", "F", "", ""}},
    };
    for (const auto& sample : cases) {
        const std::string file = path("sample.txt");
        test::writeFile(file, sample.content);
        run(FindFormat,
            {text(file), out("lt"), out("ct"), out("ld"), out("cd"), text(""), text(""), text(sample.maxBytes)});
        expectSuccess();
        EXPECT_EQ((std::vector<std::string>{variable("lt"), variable("ct"), variable("ld"), variable("cd")}),
                  sample.expected)
            << sample.content;
    }
    test::writeFile(path("own.txt"), "a|b#c|d");
    list("rowCandidates", {{"#"}});
    // An empty candidate list is not replaced by the usual delimiters, and "|" is no candidate
    // either, so the columns count as fixed.
    list("columnCandidates", {}, {"candidate"});
    run(FindFormat, {text(path("own.txt")), out("lt"), out("ct"), out("ld"), out("cd"),
                     runtime.passVariable("rowCandidates"), runtime.passVariable("columnCandidates"), text("0")});
    EXPECT_EQ((std::vector<std::string>{variable("lt"), variable("ct"), variable("ld"), variable("cd")}),
              (std::vector<std::string>{"D", "F", "#", ""}));
}

TEST_F(Flatlink, CountsBeyondSixteenBits) {
    const std::string file = path("many.txt");
    std::string lines;
    // More than 65535 lines: a count kept in sixteen bits would wrap to 100000 - 65536 = 34464.
    for (int n = 0; n < 100'000; ++n) lines += std::to_string(n) + "\n";
    test::writeFile(file, lines);
    const int session = open(file, "r");
    define(session, "0", "\n", "");
    EXPECT_EQ(query(Count, session), "100000");
    // Counting has read to the end, which counts as one more line.
    EXPECT_EQ(query(LineNumber, session), "100001");
}

TEST_F(Flatlink, ReportsFailedWritesAndKeepsFilesOnBadSettings) {
    // Linux lets this device be opened, but writing to it fails for lack of space. The error has
    // to come from Write itself, not from the later close.
    const int full = open("/dev/full", "w");
    list("rows", {{"a", "b"}});
    run(Write, {number(full), runtime.passVariable("rows")});
    expectError(123, "Cannot write file. No space left on device");
    close(full);

    const std::string file = path("keep.txt");
    test::writeFile(file, "precious");
    const int reading = open(file, "r");
    run(Write, {number(reading), runtime.passVariable("rows")});
    EXPECT_EQ(errorCode(), 123);
    close(reading);

    // Mode "w" would empty an existing file, so the types have to be checked before it is opened;
    // the content read below must be unchanged.
    EXPECT_EQ(open(file, "w", "X"), -1);
    expectError(123, "Invalid line type");
    EXPECT_EQ(open(file, "w", "D", ""), -1);
    expectError(123, "Invalid coltype");
    EXPECT_EQ(test::readFile(file), "precious");
    EXPECT_EQ(open(path("missing/none.txt"), "r"), -1);
    expectError(123, "Cannot open file (" + path("missing/none.txt") + "). No such file or directory");
}

TEST_F(Flatlink, ReusesTheHighestEmptySessionAndRefusesOthers) {
    const std::string file = path("s.txt");
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(open(file, "s"), n);
    close(1);
    close(3);
    // With 1 and 3 free, the higher number is given out first, then 1. A new number, 4, follows
    // when no gap is left.
    EXPECT_EQ(open(file, "s"), 3);
    EXPECT_EQ(open(file, "s"), 1);
    EXPECT_EQ(open(file, "s"), 4);
    close(0);
    expectError(1015, "Invalid session number (0)");
    close(4);
    // The second close of the same session must fail, as the first has already freed it.
    close(4);
    expectError(1015, "Invalid session number (4)");
}

TEST_F(Flatlink, SessionsWithoutAReadableFileGiveNoLines) {
    const int simulation = open(path("sim.txt"), "s");
    list("rows", {{"a", "b"}});
    run(Write, {number(simulation), runtime.passVariable("rows")});
    // Mode "s" collects the output instead of writing a file. Without a Definitions call, a tab
    // separates the columns and CR LF ends the line.
    EXPECT_EQ(query(SimulationBuffer, simulation), "a\tb\r\n");
    EXPECT_EQ(read(simulation, Read, 2), Rows{});
    EXPECT_EQ(read(0, Read, 2), Rows{});

    const std::string file = path("zero.txt");
    test::writeFile(file, "abcdef");
    const int fixed = open(file, "r", "F", "F");
    EXPECT_EQ(read(fixed, ReadRaw, 1), Rows{});  // line length 0
    define(fixed, "4", "", "");
    // The read with length 0 has used up nothing, so this one starts at "a". The remaining "ef" is
    // shorter than a line and gives no row.
    EXPECT_EQ(read(fixed, ReadRaw, 1), (Rows{{"abcd"}}));

    const int writeOnly = open(path("w.txt"), "w");
    EXPECT_EQ(read(writeOnly, Read, 2), Rows{});
    EXPECT_EQ(query(Count, writeOnly), "0");
}

TEST_F(Flatlink, ChecksItsParametersAndDefinitions) {
    run(New, {text("x"), text("r")});
    EXPECT_EQ(errorCode(), 10000);
    const int session = open(path("d.txt"), "s", "D", "F");
    list("narrow", {{"1", "1", "4"}});
    run(SetColumnDefinitions, {number(session), runtime.passVariable("narrow")});
    expectError(10000, "Column definition list has not enough columns (3)");
    // The message names column 2 although this is the first row: the number comes from the first
    // cell, not from the row's position.
    list("zero", {{"2", "1", "0", "", "", "", "", "0", "0"}});
    run(SetColumnDefinitions, {number(session), runtime.passVariable("zero")});
    expectError(10000, "Column length must be a positive natural number. (column 2)");
    // One character short of the 255 that a character mapping takes.
    run(CharMappingNew, {text(std::string(254, 'x')), out("cmap")});
    expectError(123, "Cannot create new mapping.");
    list("single", {{"a"}});
    run(StringMappingNew, {runtime.passVariable("single"), out("smap")});
    expectError(123, "Mapping list needs to have at least two columns.");
}

}  // namespace
}  // namespace externals::testing
