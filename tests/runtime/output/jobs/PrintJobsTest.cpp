/*
 * Checks the registry that owns print jobs, tracks the current and the pending one and answers
 * questions about them. Jobs are added first, become current only by opening successfully, and
 * leave the registry when closed, except that a screen job stays until its deletion is asked for.
 * With no current job, page and record counts come from the last report.
 */
#include "runtime/output/jobs/PrintJobs.h"

#include <gtest/gtest.h>

#include "../destinations/RecordingHost.h"

namespace pardo {
namespace {

using Code = DestinationCode;
using Kind = PrintJob::Kind;

class Registry : public testing::Test {
protected:
    // The registry owns the job, so the returned reference is valid only until the job is closed
    // and removed.
    PrintJob& make(Kind kind, Code code, ClassRef owner = {}) {
        PrintJob& job = jobs.add(std::make_unique<PrintJob>(kind, code, destinations));
        job.setOwner(owner);
        return job;
    }

    test::RecordingHost host;
    OutputDestinations destinations{host};
    PrintJobs jobs;
};

TEST_F(Registry, TheCurrentJobAnswersAndWithoutOneTheLastReportDoes) {
    jobs.setLastReportCounts(7, 70);
    EXPECT_FALSE(jobs.isPrintJobActive());
    EXPECT_EQ(jobs.currentPrintJobDestination(), Code::Printer);
    EXPECT_TRUE(jobs.isPrintJobCancelled());
    EXPECT_TRUE(jobs.isPrintJobComplete());
    EXPECT_EQ(jobs.currentPageCount(), 7);
    EXPECT_EQ(jobs.currentRecordCount(), 70);
    // Without a current job the new count is ignored and the last report's 70 stays.
    jobs.setCurrentRecordCount(5);
    EXPECT_EQ(jobs.currentRecordCount(), 70);
    EXPECT_EQ(jobs.printLine("nowhere"), OutputError::UserBreak);

    PrintJob& clip = make(Kind::Listing, Code::Clipboard);
    ASSERT_EQ(jobs.open(clip), OutputError::None);
    EXPECT_EQ(jobs.current(), &clip);
    EXPECT_EQ(jobs.currentPrintJobDestination(), Code::Clipboard);
    EXPECT_FALSE(jobs.isPrintJobCancelled());

    EXPECT_EQ(jobs.printLine("one"), OutputError::None);
    EXPECT_EQ(jobs.currentPageCount(), 1);
    jobs.setCurrentRecordCount(5);
    EXPECT_EQ(jobs.currentRecordCount(), 5);

    // Cancelling stops further lines but leaves the job current; only closing removes it.
    jobs.cancelPrintJob(clip);
    EXPECT_TRUE(jobs.isPrintJobCancelled());
    EXPECT_EQ(jobs.printLine("after a break"), OutputError::UserBreak);

    jobs.closeCurrentPrintJob(false);
    EXPECT_FALSE(jobs.isPrintJobActive());
    EXPECT_EQ(jobs.size(), 0u);
    // The line printed before the cancel still reaches the clipboard.
    EXPECT_EQ(host.clipboard, std::vector<std::string>{"one\r\n"});
}

TEST_F(Registry, AJobThatCannotOpenDoesNotBecomeCurrent) {
    PrintJob& none = make(Kind::Report, Code::NoOutput);
    EXPECT_EQ(jobs.open(none), OutputError::EndOfData);
    EXPECT_FALSE(jobs.isPrintJobActive());
}

TEST_F(Registry, AScreenJobStaysForItsWindowsUntilDeleted) {
    PrintJob& screen = make(Kind::Report, Code::Screen);
    // Deleting a pending job must also clear this pointer, or it would dangle.
    jobs.setPending(&screen);
    jobs.closePrintJob(screen, false);
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_FALSE(screen.isClosed());
    jobs.closePrintJob(screen, true);
    EXPECT_EQ(jobs.size(), 0u);
    EXPECT_EQ(jobs.pending(), nullptr);
}

TEST_F(Registry, JobsOfAnOwnerCloseByKind) {
    const ClassRef owner{nullptr, 12};
    const ClassRef other{nullptr, 13};
    make(Kind::Listing, Code::Clipboard, owner);
    PrintJob& kept = make(Kind::Report, Code::Clipboard, owner);
    make(Kind::Report, Code::Clipboard, owner);
    make(Kind::Report, Code::Clipboard, other);
    // The two flags choose listings and reports. Here only reports close, and the excepted one
    // stays, so one of four jobs goes.
    jobs.closeJobsOfOwner(owner, false, true, &kept);
    EXPECT_EQ(jobs.size(), 3u);  // the listing, the excepted report and the other owner's
    jobs.closeJobsOfOwner(owner, true, true);
    EXPECT_EQ(jobs.size(), 1u);
}

}  // namespace
}  // namespace pardo
