/*
 * Prints listings through an OutputRuntime and checks them where a reader would see them, in the
 * pages of the print file. The fixture opens that file in the test's folder; a test begins a job,
 * prints lines, ends it and then reads the pages back, which closes the file, so reading comes
 * last. Jobs belong to the runtime, and its list of jobs shows when one is gone. The remaining
 * tests follow the working message and the ways a listing fails: a file that takes no more bytes,
 * a set-up that is cancelled and a PDF that cannot be finished.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <limits>
#include <sstream>

#include "../destinations/RecordingHost.h"
#include "../support/PrintedPages.h"
#include "platform/Path.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/output/OutputRuntime.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

constexpr uint32_t kPagesOf66WithFormFeed = 66 | 1u << 10;
// Text id zero goes with a title given as a string, and that string is what the page heading
// shows.
constexpr TextId kNoTitle{0};
/// Listings keep half an inch above and below; text destinations count six lines an inch unless set otherwise.
constexpr size_t kTopLines = 3;

/// Listings written to the print file of a run's output.
class Listings : public test::DataFileTest {
protected:
    void SetUp() override {
        // A break limit this high is out of reach for the lines printed here, so no listing is cut
        // short.
        host.breakAfter = std::numeric_limits<int>::max();
        ASSERT_EQ(output.destinations().openReportDestination(DestinationCode::File, path.string()), OutputError::None);
        output.destinations().setPageSettingsWord(DestinationCode::File, kPagesOf66WithFormFeed);
    }

    // The runtime owns the job. Outside a batch the reference is good only until endListing, which
    // takes the job off the list.
    ListingJob& begin(std::string_view title) {
        OutputError error = OutputError::None;
        ListingJob* job = output.beginListing(DestinationCode::File, kNoTitle, title, error);
        EXPECT_EQ(error, OutputError::None);
        return *job;
    }

    /// The pages of the file, cut at its form feeds.
    std::vector<std::vector<std::string>> pages() {
        // The file is closed before it is read, so call this after the listings have ended;
        // printing again needs the destination opened anew.
        output.destinations().closeReportDestination(DestinationCode::File);
        return test::printedPages(path);
    }

    // Columns count from zero: "1" with "field" at 6 gives five spaces between them. With `right`
    // the second text ends at the column instead, so "b" with "right" at 10 gives a line of ten
    // characters.
    static std::string tabbed(std::string_view first, int column, std::string_view second, bool right = false) {
        CountedString line(first);
        line.putAtColumn(second, column, right, true);
        return std::string(line.view());
    }

    // The host is declared before the runtime that refers to it, so it is also destroyed after it.
    test::RecordingHost host;
    OutputRuntime output{host};
    std::filesystem::path path = folder / "listing.txt";
};

TEST_F(Listings, EveryPageOfAFileListingBeginsWithItsHeading) {
    ListingJob& job = begin("Fields of Orders");
    job.setColumnHeadings(CountedString(tabbed("No", 6, "Name")));
    // A hundred lines overflow one page: 55 go on the first and the other 45 on the second.
    for (int line = 1; line <= 100; ++line) ASSERT_TRUE(job.printLine(tabbed(std::to_string(line), 6, "field")));
    output.endListing(job);
    EXPECT_EQ(output.jobs().size(), 0u);

    const auto printed = pages();
    ASSERT_EQ(printed.size(), 2u);
    const std::string rule(78, '-');
    for (size_t page = 0; page < printed.size(); ++page) {
        const auto& lines = printed[page];
        // With column headings set the heading takes five lines: rule, title, blank, columns,
        // rule.
        ASSERT_GE(lines.size(), kTopLines + 5);
        for (size_t line = 0; line < kTopLines; ++line) EXPECT_EQ(lines[line], "");
        const auto* heading = &lines[kTopLines];
        EXPECT_EQ(heading[0], rule);
        const std::string number = "Page " + std::to_string(page + 1);
        EXPECT_EQ(heading[1].rfind("Fields of Orders", 0), 0u) << heading[1];
        EXPECT_EQ(heading[1].substr(heading[1].size() - number.size()), number);
        EXPECT_EQ(heading[1].size(), 78u);  // the page number ends at column 78
        EXPECT_EQ(heading[2], "");
        EXPECT_EQ(heading[3], "No    Name");
        EXPECT_EQ(heading[4], rule);
    }
    EXPECT_EQ(printed[0][kTopLines + 5], "1     field");
    // Three lines above, five of heading and 55 printed make 63; the three lines of the lower
    // margin are not written as blanks.
    EXPECT_EQ(printed[0].size(), 63u) << "the form feed comes at the bottom margin";
    // 66 lines less both margins leave 60 a page, 55 of them below the heading.
    EXPECT_EQ(printed[1][kTopLines + 5], "56    field");
}

TEST_F(Listings, ABatchKeepsOneJobForItsListingsEachUnderItsOwnTitle) {
    // While a batch is open, endListing keeps the job for the next listing; only closing the batch
    // removes it.
    ASSERT_EQ(output.openListingBatch(DestinationCode::File, kNoTitle), OutputError::None);
    ListingJob& first = begin("First");
    first.printLine("a");
    output.endListing(first);
    ListingJob& second = begin("Second");
    EXPECT_EQ(&first, &second);
    second.printLine(tabbed("b", 10, "right", true));
    output.endListing(second);
    EXPECT_EQ(output.jobs().size(), 1u);
    output.closeListingBatch();
    EXPECT_EQ(output.jobs().size(), 0u);

    const auto printed = pages();
    // One line would leave plenty of room, yet the second listing starts on a page of its own.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0][kTopLines + 1].rfind("First", 0), 0u);
    EXPECT_EQ(printed[1][kTopLines + 1].rfind("Second", 0), 0u);
    EXPECT_NE(printed[1][kTopLines + 1].find("Page 1"), std::string::npos);  // each listing counts its own pages
    // Without column headings the heading is three lines, so the first printed line follows three
    // below the top margin, not five.
    EXPECT_EQ(printed[1][kTopLines + 3], "b    right");
}

TEST_F(Listings, TheWorkingMessageShowsUntilTheListingOrItsBatchEnds) {
    // Remembers the text id of the open message, with zero for none, so one number tells both
    // whether a message shows and which.
    struct WorkingHost : Host {
        bool isWorkingMessageOpen() const override { return shown != 0; }
        void openWorkingMessage(TextId text) override { shown = static_cast<int32_t>(text); }
        void closeWorkingMessage() override { shown = 0; }
        int32_t shown = 0;
    } working;
    // Installs this host as the current one for the length of the test. It is declared after the
    // host it refers to, so it is undone first.
    const Service<Host>::Scope scope(working);
    constexpr int32_t kWritingTheFile = 9103;
    ListingJob& job = begin("One");
    EXPECT_EQ(working.shown, kWritingTheFile);
    output.endListing(job);
    EXPECT_EQ(working.shown, 0);

    ASSERT_EQ(output.openListingBatch(DestinationCode::File, kNoTitle), OutputError::None);
    output.endListing(begin("First"));
    EXPECT_EQ(working.shown, kWritingTheFile) << "the batch goes on";
    output.closeListingBatch();
    EXPECT_EQ(working.shown, 0);
}

/// The last lines wait in the print file's buffer until the listing ends: a file that does not take them, as on a
/// full disk, leaves the listing not printed.
TEST_F(Listings, AFileListingWhoseLastLinesCannotBeWrittenIsNotPrinted) {
    ListingJob& job = begin("Fields of Orders");
    ASSERT_TRUE(job.printLine("code"));
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit drops to zero. The hard limit stays as it was, because an unprivileged
    // process could not raise it again afterwards.
    const rlimit none{.rlim_cur = 0, .rlim_max = limit.rlim_max};
    // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets
    // the write fail with an error that the runtime can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    // The result is kept and checked after the limit is restored, since the test's own messages
    // may also go to a file.
    const bool printed = output.endListing(job);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(printed);
    // The failure is shown once, and the job leaves the list although its listing was not printed.
    EXPECT_EQ(host.shown, std::vector{OutputError::FileWriteFailed});
    EXPECT_EQ(output.jobs().size(), 0u);
}

TEST_F(Listings, APrinterListingWhoseSetUpIsCancelledIsNotMade) {
    ::setenv("QUELVANE_FILE_CHOICES", "\n", 1);  // an empty line cancels the set-up
    OutputError error = OutputError::None;
    // A cancel gives no job, so a caller has to test for null before printing; the error tells
    // why.
    EXPECT_EQ(output.beginListing(DestinationCode::Printer, kNoTitle, "Fields", error), nullptr);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    EXPECT_EQ(error, OutputError::EndOfData);
    EXPECT_EQ(output.jobs().size(), 0u);
    EXPECT_TRUE(host.shown.empty()) << "a cancel is quiet";
}

TEST_F(Listings, APrinterListingWhosePdfCannotBeFinishedIsNotPrinted) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    // With no queues and no default, the built-in PDF printer is the one that the listing goes to.
    struct NoQueues : PrintQueues {
        std::vector<std::string> queues() override { return {}; }
        std::string defaultQueue() override { return {}; }
    } none;
    OutputRuntime onPdf{host, &none};
    const auto home = folder / "home";
    ::setenv(platform::kHomeVariable, home.c_str(), 1);
    // The print folder goes once the document is begun, as the first page prints.
    host.onBreakCheck = [&] { test::blockPrintFolder(home, folder / "aside"); };
    OutputError error = OutputError::None;
    ListingJob* job = onPdf.beginListing(DestinationCode::Printer, kNoTitle, "Fields", error);
    ASSERT_NE(job, nullptr) << static_cast<int>(error);
    constexpr int kLines = 30;
    // Lines are still accepted after the folder has gone; the loss comes out only when endListing
    // finishes the document.
    for (int line = 1; line <= kLines; ++line) EXPECT_TRUE(job->printLine("field " + std::to_string(line)));
    EXPECT_FALSE(onPdf.endListing(*job));
    ::unsetenv(platform::kHomeVariable);
    EXPECT_EQ(host.shown, std::vector{OutputError::DocumentNotFinished});
    // The folder set aside proves that the break check ran, so the failure did not come from a
    // document that never began.
    EXPECT_TRUE(std::filesystem::exists(folder / "aside")) << "the folder went while the document was open";
    EXPECT_TRUE(test::printedPdfs(folder / "aside").empty());
}

}  // namespace
}  // namespace pardo
