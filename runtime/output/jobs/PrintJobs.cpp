/*
 * Keeps the list that owns the print jobs, and two bare pointers into it: the current job and the
 * pending one. A job is added first and opened second, and it becomes current when its opening
 * succeeds. Closing it gives up the current place, and destroying it clears both pointers before
 * the job is freed. With no current job, the state queries answer as for a job that is cancelled
 * and complete, and the counts come from the last report.
 */
#include "runtime/output/jobs/PrintJobs.h"

#include <algorithm>

namespace pardo {

PrintJob& PrintJobs::add(std::unique_ptr<PrintJob> job) {
    m_jobs.push_front(std::move(job));
    return *m_jobs.front();
}

OutputError PrintJobs::open(PrintJob& job, TextPageSettings textSettings) {
    const auto error = job.open(textSettings);
    // A job that fails to open stays in the list, and the job that was current before stays
    // current.
    if (error == OutputError::None) m_current = &job;
    return error;
}

DestinationCode PrintJobs::currentPrintJobDestination() const {
    return m_current != nullptr ? m_current->code() : DestinationCode::Printer;
}

bool PrintJobs::isPrintJobCancelled() const {
    return m_current == nullptr || m_current->isCancelled();
}

bool PrintJobs::isPrintJobComplete() const {
    return m_current == nullptr || m_current->isComplete();
}

bool PrintJobs::isEveryJobComplete() const {
    return std::ranges::all_of(m_jobs, [](const std::unique_ptr<PrintJob>& job) { return job->isComplete(); });
}

int32_t PrintJobs::currentPageCount() const {
    return m_current != nullptr ? m_current->pagesBegun() : m_lastPageCount;
}

int32_t PrintJobs::currentRecordCount() const {
    return m_current != nullptr ? m_current->recordsPrinted() : m_lastRecordCount;
}

void PrintJobs::setCurrentRecordCount(int32_t count) {
    if (m_current != nullptr) m_current->setRecordsPrinted(count);
}

void PrintJobs::setLastReportCounts(int32_t pages, int32_t records) {
    m_lastPageCount = pages;
    m_lastRecordCount = records;
}

OutputError PrintJobs::printLine(std::string_view text) {
    if (m_current == nullptr || m_current->isCancelled()) return OutputError::UserBreak;
    // The job's own printLine() gives no result. A write that fails there cancels the job, so the
    // caller learns of it as UserBreak at the next line.
    m_current->printLine(text);
    return OutputError::None;
}

bool PrintJobs::closePrintJob(PrintJob& job, bool deleteJob) {
    if (job.isClosed()) return true;
    // close() takes the flag by reference and may set it, so whether the job goes is known only
    // after this call.
    const bool finished = job.close(deleteJob);
    if (m_current == &job) m_current = nullptr;
    if (deleteJob) destroy(job);
    return finished;
}

void PrintJobs::deletePrintJob(PrintJob& job) {
    if (!job.isClosed()) {
        bool deleteJob = true;
        job.close(deleteJob);
    }
    destroy(job);
}

void PrintJobs::deleteJobsOn(DestinationCode code) {
    const auto onCode = [&](const std::unique_ptr<PrintJob>& job) { return job->code() == code; };
    // Deleting a job removes its list node and with it the iterator's validity, so each round
    // searches again from the front until no job matches.
    for (auto found = std::ranges::find_if(m_jobs, onCode); found != m_jobs.end();
         found = std::ranges::find_if(m_jobs, onCode))
        deletePrintJob(**found);
}

void PrintJobs::closeCurrentPrintJob(bool deleteJob) {
    if (m_current != nullptr) closePrintJob(*m_current, deleteJob);
}

void PrintJobs::closeJobsOfOwner(const ClassRef& owner, bool listings, bool reports, const PrintJob* except) {
    const auto selected = [&](const std::unique_ptr<PrintJob>& job) {
        const ClassRef& jobOwner = job->owner();
        const bool kindSelected = job->kind() == PrintJob::Kind::Listing ? listings : reports;
        return job.get() != except && kindSelected && jobOwner.library == owner.library &&
               jobOwner.number == owner.number;
    };
    for (auto found = std::find_if(m_jobs.begin(), m_jobs.end(), selected); found != m_jobs.end();
         found = std::find_if(m_jobs.begin(), m_jobs.end(), selected)) {
        PrintJob& job = **found;
        if (!job.isClosed()) {
            bool deleteJob = true;
            job.close(deleteJob);
        }
        destroy(job);
    }
}

void PrintJobs::destroy(PrintJob& job) {
    if (m_current == &job) m_current = nullptr;
    if (m_pending == &job) m_pending = nullptr;
    // This frees the job, so neither `job` nor a caller's reference to it may be used afterwards;
    // the comparison needs just its address.
    m_jobs.remove_if([&](const std::unique_ptr<PrintJob>& held) { return held.get() == &job; });
}

}  // namespace pardo
