/*
 * Drives OutputDestinations through its report codes: opening, checking, writing or reading, and
 * closing. The fixture joins it to a RecordingHost, whose fields the tests set to play the
 * surroundings (a DDE link, arriving data, a current job) and read back to see what was handed
 * over. Files are real ones in the test's folder, so buffering shows as the difference between
 * what was written and what is on disk. Steps within a test build on each other, since a code
 * keeps its open state and unread data between calls.
 */
#include "runtime/output/destinations/OutputDestinations.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "RecordingHost.h"
#include "platform/Descriptor.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Streams.h"

namespace pardo {
namespace {

using enum OutputError;
using Code = DestinationCode;

// GoogleTest builds a new fixture for each test, so open destinations, settings and the host's
// records never carry over from one test to another.
class Destinations : public test::DataFileTest {
protected:
    // Binary mode keeps the line end bytes as they are on disk. A file that cannot be opened reads
    // as empty text.
    std::string fileText(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk when this
    // returns.
    void writeFile(const std::filesystem::path& file, std::string_view text) const {
        std::ofstream(file, std::ios::binary) << text;
    }

    // Must stay declared before destinations, which is constructed with it and follows later
    // changes to its fields.
    test::RecordingHost host;
    OutputDestinations destinations{host};
    std::filesystem::path output = folder / "print.txt";
};

TEST_F(Destinations, TheFileReplacesAnOldOneAndEndsLinesWithCarriageReturnLineFeed) {
    writeFile(output, "old contents");
    ASSERT_EQ(destinations.checkReportDestination(Code::File, true), FileNotOpen);
    ASSERT_EQ(destinations.openReportDestination(Code::File, output.string()), None);
    EXPECT_EQ(destinations.checkReportDestination(Code::File, true), None);
    EXPECT_EQ(destinations.writeDestination(Code::File, "first", true), None);
    EXPECT_EQ(destinations.writeDestination(Code::File, "sec", false), None);
    // "sec" was written without a line end, so this write completes the same line.
    EXPECT_EQ(destinations.writeDestination(Code::File, "ond", true), None);
    // The old contents are gone as soon as the file is opened, before any new text reaches the
    // disk.
    EXPECT_EQ(fileText(output), "");  // still in the buffer
    destinations.closeReportDestination(Code::File);
    EXPECT_EQ(fileText(output), "first\r\nsecond\r\n");
    EXPECT_EQ(destinations.writeDestination(Code::File, "late", true), FileNotOpen);
}

TEST_F(Destinations, TheFileBufferHoldsLinesUntilTheNextWouldFillIt) {
    const struct {
        size_t length;
        size_t onDisk;    // after the write
        size_t buffered;  // after the write
    } cases[] = {
        {9997, 0, 9999},  // 9997 + 2 stays below 10000
        {9998, 9998, 2},  // reaches it: the data goes out directly, only the line end stays
        {20000, 20000, 2},
    };
    for (const auto& [length, onDisk, buffered] : cases) {
        // Each pass opens the same path again, which replaces the file, so the sizes count from
        // zero.
        ASSERT_EQ(destinations.openReportDestination(Code::File, output.string()), None);
        EXPECT_EQ(destinations.writeDestination(Code::File, std::string(length, 'x'), true), None);
        EXPECT_EQ(std::filesystem::file_size(output), onDisk) << length;
        EXPECT_EQ(destinations.fileBuffer().used(), buffered) << length;
        EXPECT_EQ(destinations.flushDestination(Code::File), None);
        // A flush gives up the buffer's memory as well as its contents.
        EXPECT_FALSE(destinations.fileBuffer().isAllocated());
        EXPECT_EQ(std::filesystem::file_size(output), length + 2) << length;
        destinations.closeReportDestination(Code::File);
    }
}

TEST_F(Destinations, AFullBufferIsWrittenBeforeTheLineThatWouldOverflowIt) {
    ASSERT_EQ(destinations.openReportDestination(Code::File, output.string()), None);
    EXPECT_EQ(destinations.writeDestination(Code::File, std::string(6000, 'a'), true), None);
    EXPECT_EQ(destinations.writeDestination(Code::File, std::string(6000, 'b'), true), None);
    // The first line takes 6000 + 2 = 6002 bytes. The second would bring the buffer to 12004, past
    // 10000, so the first goes to disk alone and the second waits for the close.
    EXPECT_EQ(std::filesystem::file_size(output), 6002u);
    destinations.closeReportDestination(Code::File);
    EXPECT_EQ(fileText(output), std::string(6000, 'a') + "\r\n" + std::string(6000, 'b') + "\r\n");
}

TEST_F(Destinations, AnOldFileThatCannotBeDeletedStopsTheOpen) {
    // A directory with an entry in it cannot be removed by a plain delete, which makes the open
    // fail whatever rights the test runs with.
    std::filesystem::create_directory(output);
    std::filesystem::path inside = output / "keep";
    writeFile(inside, "x");
    EXPECT_EQ(destinations.openReportDestination(Code::File, output.string()), OldFileNotDeleted);
    EXPECT_EQ(destinations.checkReportDestination(Code::File, true), FileNotOpen);
}

TEST_F(Destinations, TheMemoryBlockGoesToTheClipboardOrTheFeatureTargetWhenClosed) {
    // The memory block exists only after an open, so there is nothing to write into yet.
    EXPECT_EQ(destinations.writeDestination(Code::Clipboard, "x", true), BufferUnavailable);
    ASSERT_EQ(destinations.openReportDestination(Code::Clipboard), None);
    EXPECT_EQ(destinations.writeDestination(Code::Clipboard, "a", true), None);
    EXPECT_EQ(destinations.writeDestination(Code::Clipboard, "b", false), None);
    destinations.closeReportDestination(Code::Clipboard);
    // The block arrives as a single text at the close, with no line end added after "b".
    EXPECT_EQ(host.clipboard, std::vector<std::string>{"a\r\nb"});
    EXPECT_FALSE(destinations.memoryBlock());

    ASSERT_EQ(destinations.openReportDestination(Code::Clipboard), None);
    destinations.closeReportDestination(Code::Clipboard);
    EXPECT_EQ(host.clipboard.size(), 1u);  // an empty block is not queued

    host.featureTargetAnswer = static_cast<OutputError>(1239);
    ASSERT_EQ(destinations.openReportDestination(Code::FeatureTarget), None);
    EXPECT_EQ(destinations.writeDestination(Code::FeatureTarget, "t", true), None);
    destinations.closeReportDestination(Code::FeatureTarget);
    EXPECT_EQ(host.featureTarget, std::vector<std::string>{"t\r\n"});
    // The target's error answer is looked for in what the host was told to show, and the text was
    // still handed over.
    EXPECT_EQ(host.shown, std::vector<OutputError>{WrongDirection});
}

TEST_F(Destinations, DdeNeedsAConnectedLink) {
    EXPECT_EQ(destinations.openReportDestination(Code::Dde), NoDdeLink);
    // Without a link the check gives a different error from the open just above.
    EXPECT_EQ(destinations.checkReportDestination(Code::Dde, true), WrongDirection);
    host.ddeConnected = true;
    EXPECT_EQ(destinations.openReportDestination(Code::Dde), None);
    EXPECT_EQ(destinations.checkReportDestination(Code::Dde, false), None);

    EXPECT_EQ(destinations.writeDestination(Code::Dde, "sent", false), None);
    EXPECT_EQ(destinations.sendDdeDestination(Code::Dde, "Item"), None);
    EXPECT_EQ(host.ddeSent, std::vector<std::string>{"Item=sent"});
    // Sending uses up the block, so later writes do not repeat "sent".
    EXPECT_FALSE(destinations.memoryBlock());
    EXPECT_EQ(destinations.sendDdeDestination(Code::Clipboard, "Item"), None);  // only DDE sends

    // The second line is split between two arrivals: "tw" is held until "o\r" completes it.
    host.ddeArrivals = {"one\rtw", "o\r"};
    std::string line;
    EXPECT_EQ(destinations.readDestination(Code::Dde, 0, false, false, line), None);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(destinations.readDestination(Code::Dde, 0, false, false, line), None);
    EXPECT_EQ(line, "two");
    EXPECT_EQ(destinations.readDestination(Code::Dde, 0, false, false, line), EndOfData);

    host.ddeArrivals = {"unread\r"};
    EXPECT_EQ(destinations.readDestination(Code::Dde, 2, false, false, line), None);
    // The counted read took "un"; the reset drops the remaining "read\r", so the next read finds
    // nothing.
    destinations.resetDdeReceive(Code::Dde);
    EXPECT_EQ(destinations.readDestination(Code::Dde, 0, false, false, line), EndOfData);
    // The link is looked at again on each send, so losing it after a good open is still noticed.
    host.ddeConnected = false;
    EXPECT_EQ(destinations.sendDdeDestination(Code::Dde, "Item"), WrongDirection);
}

TEST_F(Destinations, SettingsTakeThePageWordOfTheFileOrThePort) {
    destinations.setPageSettingsWord(Code::File, 66);
    destinations.setPageSettingsWord(Code::Port, 72);
    destinations.setSettingsName("old name");
    const struct {
        Code code;
        uint32_t word;
    } cases[] = {{Code::File, 66}, {Code::Port, 72}, {Code::Clipboard, 0}};
    // Clipboard comes last, with 72 still set from the port pass, so its 0 shows that the word is
    // cleared for codes without one of their own. The old name has to vanish in the first pass.
    for (const auto& [code, word] : cases) {
        destinations.resetDestinationSettings(code);
        EXPECT_EQ(destinations.settings().code, code);
        EXPECT_EQ(destinations.settings().pageSettingsWord, word);
        EXPECT_EQ(destinations.settings().name, "");
    }
    ASSERT_EQ(destinations.openReportDestination(Code::File, output.string()), None);
    // With false the name comes without its folder.
    EXPECT_EQ(destinations.destinationFileName(Code::File, false), "print.txt");
    EXPECT_EQ(destinations.destinationFileName(Code::Clipboard, true), "");
}

TEST_F(Destinations, JobCodesPrintLinesOfTheCurrentJob) {
    for (const Code code : {Code::Printer, Code::Screen, Code::ScreenPreview, Code::NoOutput}) {
        host.jobCurrent = false;
        // A refused line must not reach the job: the count below is 4, one for each code's second
        // write.
        EXPECT_EQ(destinations.writeDestination(code, "line", true), UserBreak);
        host.jobCurrent = true;
        EXPECT_EQ(destinations.writeDestination(code, "line", true), None);
    }
    EXPECT_EQ(host.jobLines.size(), 4u);
    // These codes have nothing to open here and answer EndOfData even though a job is current.
    EXPECT_EQ(destinations.openReportDestination(Code::Printer), EndOfData);
    EXPECT_EQ(destinations.openReportDestination(Code::NoOutput), EndOfData);
}

TEST_F(Destinations, EachCodeAnswersForItsDirection) {
    const struct {
        Code code;
        OutputError output, input;
    } cases[] = {
        {Code::Printer, None, WrongDirection},
        {Code::Screen, None, WrongDirection},
        {Code::File, FileNotOpen, WrongDirection},
        {Code::Port, PortNotOpen, PortNotOpen},
        {Code::Clipboard, None, WrongDirection},
        {Code::ImportFile, WrongDirection, ImportFileNotOpen},
        {Code::NoOutput, WrongDirection, WrongDirection},
    };
    // Nothing is opened beforehand, so these are the answers of closed destinations. Clipboard
    // passes the output check even so, although a write in that state is refused.
    for (const auto& [code, output, input] : cases) {
        EXPECT_EQ(destinations.checkReportDestination(code, true), output) << static_cast<int>(code);
        EXPECT_EQ(destinations.checkReportDestination(code, false), input) << static_cast<int>(code);
    }
}

TEST_F(Destinations, TheImportFileGivesLinesThenEndOfData) {
    const auto input = folder / "in.txt";
    writeFile(input, "alpha\r\nbeta\ngamma");
    std::string line;
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 0, false, false, line), OutOfMemory);
    ASSERT_EQ(destinations.openReportDestination(Code::ImportFile, input.string()), None);
    EXPECT_EQ(destinations.checkReportDestination(Code::ImportFile, false), None);
    // The fourth argument keeps the line unread, so the next read gives "alpha" again.
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 0, false, true, line), None);
    EXPECT_EQ(line, "alpha");
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 0, false, false, line), None);
    EXPECT_EQ(line, "alpha");
    // A count takes bytes from the middle of a line; the line read after it gives only the rest,
    // "ta".
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 2, false, false, line), None);
    EXPECT_EQ(line, "be");
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 0, false, false, line), None);
    EXPECT_EQ(line, "ta");
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 0, false, true, line), None);
    EXPECT_EQ(line, "gamma");  // a last line without its end stays unread as well
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 0, false, false, line), None);
    EXPECT_EQ(line, "gamma");
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 0, false, false, line), EndOfData);
    // The end is lasting: asking again gives the same answer.
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 0, false, false, line), EndOfData);
}

TEST_F(Destinations, LongImportFilesArriveInPieces) {
    const auto input = folder / "long.txt";
    std::string text, expected;
    // The numbers make 16890 bytes with their line ends. Since each line is different, a byte lost
    // or doubled between pieces shows up as a wrong number.
    for (int i = 0; i < 3000; ++i) text += std::to_string(i) + "\r\n";
    writeFile(input, text);
    ASSERT_EQ(destinations.openReportDestination(Code::ImportFile, input.string()), None);
    std::string line;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(destinations.readDestination(Code::ImportFile, 0, false, false, line), None);
        ASSERT_EQ(line, std::to_string(i));
    }
    EXPECT_EQ(destinations.readDestination(Code::ImportFile, 0, false, false, line), EndOfData);
}

/// A pseudo-terminal stands in for the port; the test is the device at its other end.
class PortDestination : public Destinations {
protected:
    void SetUp() override {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal. If
        // none can be had, unlockpt fails on the bad descriptor and the test body is skipped. The
        // unlock has to come before the other end is opened.
        device.reset(::posix_openpt(O_RDWR | O_NOCTTY));
        ASSERT_EQ(::unlockpt(device.get()), 0);
        ASSERT_EQ(destinations.openReportDestination(Code::Port, ::ptsname(device.get())), None);
    }
    platform::Descriptor device;
};

TEST_F(PortDestination, WritesUnbufferedAndReadsLinesUntilABreak) {
    EXPECT_EQ(destinations.checkReportDestination(Code::Port, true), None);
    EXPECT_EQ(destinations.writeDestination(Code::Port, "page", true), None);
    // The six bytes arrive with no flush or close in between.
    EXPECT_EQ(test::receive(device.get(), 6), "page\r\n");
    destinations.setPortTranslate(true);
    EXPECT_EQ(destinations.writeDestination(Code::Port, "\xE9\xC8", true), None);
    // Translation changes the two letters, E9 to 82 and C8 to D4, but leaves the line end alone.
    EXPECT_EQ(test::receive(device.get(), 4), "\x82\xD4\r\n");
    destinations.setPortTranslate(false);

    std::string line;
    // With the third argument false the read does not wait: an idle port gives EndOfData.
    EXPECT_EQ(destinations.readDestination(Code::Port, 0, false, false, line), EndOfData);
    ASSERT_EQ(::write(device.get(), "ok\r", 3), 3);
    EXPECT_EQ(destinations.readDestination(Code::Port, 0, true, false, line), None);
    EXPECT_EQ(line, "ok");
    host.breakAfter = 3;
    // With waiting on and nothing arriving, only the host's break ends the read, here at the third
    // check.
    EXPECT_EQ(destinations.readDestination(Code::Port, 0, true, false, line), UserBreak);
    EXPECT_EQ(host.breakChecks, 3);
}

}  // namespace
}  // namespace pardo
