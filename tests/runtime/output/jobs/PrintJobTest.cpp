/*
 * Drives single print jobs from opening to closing and compares the exact bytes that reach a text
 * file or the recording host. Lines and placed items go into pages held by the job, which are
 * written out when they are flushed or the job closes. The fixture opens the file destination
 * before each test, and its finish helper ends the last page, closes job and file and reads the
 * text back. Other tests check stretched boxes, unit conversion, failed writes and refused
 * destinations.
 */
#include "runtime/output/jobs/PrintJob.h"

#include <fstream>
#include <sstream>

#include "../destinations/RecordingHost.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using Code = DestinationCode;

class TextJobs : public test::DataFileTest {
protected:
    void SetUp() override {
        ASSERT_EQ(destinations.openReportDestination(Code::File, output.string()), OutputError::None);
    }

    /// The file's text once the job has handed on its last page and closed.
    std::string finish(PrintJob& job) {
        // The order matters: the last page must be ended before it can be flushed, and the file is
        // closed before it is read, so that buffered text has arrived.
        job.endPage();
        job.flushPages();
        // Starts false so that the check below proves close() set it.
        bool deleteJob = false;
        job.close(deleteJob);
        EXPECT_TRUE(deleteJob);
        destinations.closeReportDestination(Code::File);
        // Binary mode keeps the \r\n pairs as written; text mode on Windows would turn them into
        // \n.
        std::ifstream in(output, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static PageItem textAt(int16_t top, int16_t left) {
        PageItem item;
        item.top = top;
        item.left = left;
        return item;
    }

    // The declaration order is needed: destinations is built on host, and job on destinations, so
    // each must exist before the next and outlive it.
    test::RecordingHost host;
    OutputDestinations destinations{host};
    std::filesystem::path output = folder / "print.txt";
    PrintJob job{PrintJob::Kind::Listing, Code::File, destinations};
};

TEST_F(TextJobs, PagesOfAFileEndWithOneFormFeedOrArePaddedToTheirLines) {
    // The low bits of the word give the lines per page, bit 10 the form feed and the bits from 16
    // the width. With 3 lines, "dxyz" opens a second page: padding adds two empty lines after it,
    // while a form feed follows it directly.
    const struct {
        uint32_t settingsWord;
        std::string text;
    } cases[] = {
        {3 | 1u << 10, "a\r\nb\r\nc\r\n\fdxyz\r\n\f"},           // three lines, form feed
        {3, "a\r\nb\r\nc\r\ndxyz\r\n\r\n\r\n"},                  // three lines, padded
        {0, "a\r\nb\r\nc\r\ndxyz\r\n"},                          // one endless page
        {3 | 1u << 10 | 2u << 16, "a\r\nb\r\nc\r\n\fdx\r\n\f"},  // lines cut at a width of 2
    };
    for (const auto& [word, text] : cases) {
        // finish() closes the file, so each case opens it again; the exact comparison also needs
        // it to start empty.
        ASSERT_EQ(destinations.openReportDestination(Code::File, output.string()), OutputError::None);
        PrintJob lines{PrintJob::Kind::Listing, Code::File, destinations};
        ASSERT_EQ(lines.open(TextPageSettings::fromWord(word)), OutputError::None);
        for (const char* line : {"a", "b", "c", "dxyz"}) lines.printLine(line);
        EXPECT_EQ(finish(lines), text) << word;
        EXPECT_EQ(lines.pagesBegun(), word == 0 ? 1 : 2) << word;
    }
}

TEST_F(TextJobs, MarginsLeaveLinesAndColumnsAndTextsAreCutAtTheBody) {
    // Left 2, top 1 and bottom 1: of the page's 5 lines, 5 - 1 - 1 = 3 remain for the body.
    job.setMargins(2, 1, 1);
    ASSERT_EQ(job.open(TextPageSettings::fromWord(5)), OutputError::None);
    // Moves the position down one line, and the items' tops count from there: top 0 lands on the
    // second body line, top 1 on the third and top 2 below the body.
    job.printLine({});
    job.addItem(textAt(0, 3), "wide text");
    job.addItem(textAt(0, 0), "ab");             // placed before it on the same line
    job.addItem(textAt(1, 400), "beyond");       // starts beyond the body: dropped
    job.addItem(textAt(1, 297), "cut at body");  // cut at the body width of 301
    job.addItem(textAt(2, 0), "below");          // below the body: not written
    EXPECT_EQ(finish(job), "\r\n\r\n  ab wide text\r\n" + std::string(299, ' ') + "cu\r\n\r\n");
    EXPECT_EQ(job.bodyHeight(), 3);
}

TEST_F(TextJobs, AnItemTallerThanFortyPagesContinuesOnEveryOne) {
    ASSERT_EQ(job.open(TextPageSettings::fromWord(2 | 1u << 10)), OutputError::None);
    constexpr int kPages = 45;
    PageItem tall = textAt(0, 0);
    tall.kind = PageItem::kLineText;
    tall.section = 2;
    // 90 lines on pages of 2 lines reach over 45 pages.
    tall.height = 2 * kPages;
    job.setPageBands(0, 0, 0);
    job.addItem(tall, "x");
    // Announcing a page's bands is enough to have it held, before any line is printed on it.
    for (int page = 1; page < kPages; ++page) job.setPageBands(page, 0, 0);
    EXPECT_EQ(job.pagesHeld(), static_cast<size_t>(kPages));
    // Moves the position through the 45 pages. The second line of each stays blank and, as a form
    // feed ends the page, is not written.
    for (int line = 0; line < 2 * kPages; ++line) job.printLine({});
    std::string expected;
    for (int page = 0; page < kPages; ++page) expected += "x\r\n\f";
    EXPECT_EQ(finish(job), expected);
}

/// A job whose pages and position a test sets as the report engine would.
class LaidOutJob : public PrintJob {
public:
    using PrintJob::pageAt;
    using PrintJob::PrintJob;
    using PrintJob::setPosition;
};

PageItem pendingBox(int16_t top, int16_t section) {
    PageItem box;
    box.top = top;
    // A negative kind marks an item whose height is still open; stretching makes it positive, here
    // 30.
    box.kind = -30;
    box.section = section;
    return box;
}

TEST_F(TextJobs, PendingItemsGrowToThePositionAndContinueBelowTheNextHeader) {
    LaidOutJob boxes{PrintJob::Kind::Report, Code::File, destinations};
    ASSERT_EQ(boxes.open(TextPageSettings::fromWord(20)), OutputError::None);
    boxes.setPageBands(0, 0, 2);
    boxes.setPageBands(1, 3, 2);
    boxes.addItem(pendingBox(2, 5), {});
    boxes.addItem(pendingBox(15, 6), {});
    boxes.addItem(pendingBox(4, 7), {});  // another section: left pending

    boxes.setPosition({0, 9});
    boxes.stretchPendingItems({0, 2}, {0, 2}, 5);
    // The second box runs from line 15 of the first page to line 4 of the second: three lines of the first body,
    // then one below the second page's header.
    boxes.setPosition({1, 4});
    // The section is passed as -6, yet the box of section 6 is the one that grows.
    boxes.stretchPendingItems({0, 15}, {0, 15}, -6);

    const auto& first = boxes.pageAt(0).objects();
    ASSERT_EQ(first.size(), 3u);
    // The section must be on the first page, as the search result is dereferenced without a check.
    const auto find = [&](int16_t section) {
        return *std::find_if(first.begin(), first.end(), [&](const PageItem& item) { return item.section == section; });
    };
    EXPECT_EQ(find(5).kind, 30);
    EXPECT_EQ(find(5).height, 7);
    // The first page's item keeps the whole height, 3 + 1 lines; the continuation on the second
    // page holds only its own line.
    EXPECT_EQ(find(6).height, 4);
    EXPECT_EQ(find(7).kind, -30);
    const auto& second = boxes.pageAt(1).objects();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].top, 3);
    EXPECT_EQ(second[0].height, 1);
    EXPECT_EQ(second[0].section, 6);
}

TEST_F(TextJobs, TheOemOptionWritesFileLinesInCodePage850) {
    job.setOemText(true);
    ASSERT_EQ(job.open(TextPageSettings::fromWord(0)), OutputError::None);
    // In Windows-1252 these bytes are an accented e and the euro sign. Code page 850 has the first
    // at 0x82 and lacks the second, which becomes a question mark.
    job.printLine("caf\xE9 \x80");
    EXPECT_EQ(finish(job), "caf\x82 ?\r\n");
}

TEST_F(TextJobs, AFailedWriteIsShownAndCancelsTheJob) {
    ASSERT_EQ(job.open(TextPageSettings::fromWord(0)), OutputError::None);
    // Closing the file under an open job makes the next write fail.
    destinations.closeReportDestination(Code::File);
    job.printLine("lost");
    EXPECT_TRUE(job.isCancelled());
    EXPECT_EQ(host.shown, std::vector<OutputError>{OutputError::FileNotOpen});
    // A cancelled job drops further lines, so the error is not shown a second time.
    job.printLine("also lost");
    EXPECT_EQ(host.shown.size(), 1u);
}

TEST_F(TextJobs, TheClipboardGetsTheLinesWhenTheJobCloses) {
    PrintJob clip{PrintJob::Kind::Report, Code::Clipboard, destinations};
    ASSERT_EQ(clip.open(), OutputError::None);
    clip.printLine("one");
    clip.printLine("two");
    bool deleteJob = false;
    clip.close(deleteJob);
    // One entry holds both lines, each with its own line end, not one entry per line.
    EXPECT_EQ(host.clipboard, std::vector<std::string>{"one\r\ntwo\r\n"});
}

TEST_F(TextJobs, LengthsBecomeUnitsOfTheirDestination) {
    // The pairs are x and y resolutions per inch for screen, printer and file.
    job.setResolutions({96, 96}, {600, 300}, {10, 6});
    const struct {
        Code code;
        // Points use the y resolution: on the printer 12 points give 300 * 12 / 72 = 50, where x
        // would give 100.
        int32_t thousandths, x, y, points, fromPoints;
    } cases[] = {
        {Code::Printer, 500, 300, 150, 12, 50},  // a left margin of 500 is half an inch
        {Code::Screen, 1001, 96, 96, 10, 13},    // (96 * 1001 + 500) / 1000; (10 * 96 + 36) / 72
        {Code::File, 1000, 10, 6, 0, 0},
    };
    for (const auto& [code, thousandths, x, y, points, fromPoints] : cases) {
        EXPECT_EQ(job.toDeviceX(code, thousandths), x) << static_cast<int>(code);
        EXPECT_EQ(job.toDeviceY(code, thousandths), y) << static_cast<int>(code);
        EXPECT_EQ(job.pointsToDevice(code, points), fromPoints) << static_cast<int>(code);
    }
}

TEST_F(TextJobs, TheImportFileAndNoOutputTakeNoJobs) {
    for (const Code code : {Code::ImportFile, Code::NoOutput, Code::Printer, Code::ScreenPreview}) {
        PrintJob none{PrintJob::Kind::Report, code, destinations};
        EXPECT_EQ(none.open(), OutputError::EndOfData) << static_cast<int>(code);
    }
    // The answer follows from the destination alone; the job is never opened.
    EXPECT_TRUE(PrintJob(PrintJob::Kind::Report, Code::ScreenPreview, destinations).isPreview());
}

}  // namespace
}  // namespace pardo
