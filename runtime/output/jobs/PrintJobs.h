#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string_view>

#include "runtime/library/LibraryClass.h"
#include "runtime/output/jobs/PrintJob.h"

namespace pardo {

/// Every print job that exists, newest first, and the one that is current: one at most, which reports, listings
/// and written text go to. One registry serves the whole run; it owns the jobs and deletes them.
class PrintJobs {
public:
    /// The job is kept until it is closed for good.
    PrintJob& add(std::unique_ptr<PrintJob> job);

    /// Opens the job on its destination and makes it the current one.
    OutputError open(PrintJob& job, TextPageSettings textSettings = {});

    PrintJob* current() const { return m_current; }
    bool isPrintJobActive() const { return m_current != nullptr; }
    /// The printer's code without a current job.
    DestinationCode currentPrintJobDestination() const;
    /// Both are true without a current job.
    bool isPrintJobCancelled() const;
    bool isPrintJobComplete() const;
    /// No job is still printing: each one exists only for its windows.
    bool isEveryJobComplete() const;
    /// The current job's, else those of the last finished report.
    int32_t currentPageCount() const;
    int32_t currentRecordCount() const;
    /// Does nothing without a current job.
    void setCurrentRecordCount(int32_t count);
    void setLastReportCounts(int32_t pages, int32_t records);

    /// Stops the job's output: a user break or a failed write.
    void cancelPrintJob(PrintJob& job) { job.cancel(); }

    /// A line of written text for the current job; UserBreak without one or when it is cancelled.
    OutputError printLine(std::string_view text);

    /// Does nothing for a closed job. A job whose destination lets it go, or `deleteJob`, is deleted. False when
    /// the job's output could not be finished.
    bool closePrintJob(PrintJob& job, bool deleteJob);
    void closeCurrentPrintJob(bool deleteJob);
    /// Closes the job, when it is not yet, and deletes it: a screen job whose last window went.
    void deletePrintJob(PrintJob& job);
    /// Every job of the destination goes: the device that shows them is going.
    void deleteJobsOn(DestinationCode code);
    /// Closes and deletes the listings, the reports or both that print for `owner`, all but `except`.
    void closeJobsOfOwner(const ClassRef& owner, bool listings, bool reports, const PrintJob* except = nullptr);

    /// A report job built and not yet finished, or a screen job whose last window closed.
    PrintJob* pending() const { return m_pending; }
    void setPending(PrintJob* job) { m_pending = job; }

    size_t size() const { return m_jobs.size(); }

private:
    void destroy(PrintJob& job);

    std::list<std::unique_ptr<PrintJob>> m_jobs;
    PrintJob* m_current = nullptr;
    PrintJob* m_pending = nullptr;
    int32_t m_lastPageCount = 0;
    int32_t m_lastRecordCount = 0;
};

}  // namespace pardo
