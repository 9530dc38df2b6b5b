/*
 * Ends report jobs and takes listing jobs from set-up to close. A new listing is first added to
 * the print jobs and then set up; a failed set-up closes it again, so a caller gets a started job,
 * or null with an error. A batch is one shared ListingJob: while m_listingBatch points to it, each
 * new listing retitles it, and ending a listing leaves it open.
 */
#include "runtime/output/OutputRuntime.h"

#include <utility>

namespace pardo {

void OutputRuntime::endRunningReport(std::optional<DestinationCode> onlyOn) {
    PrintJob* job = m_jobs.current();
    if (job == nullptr || job->kind() != PrintJob::Kind::Report) return;
    if (onlyOn && job->code() != *onlyOn) return;
    // A cancelled job skips its last page and the completion mark, yet its counts are still
    // recorded and it is still closed.
    if (!job->isCancelled()) {
        job->endPage();
        job->flushPages();
        job->setComplete(true);
    }
    m_jobs.setLastReportCounts(job->pagesBegun(), job->recordsPrinted());
    m_jobs.closePrintJob(*job, false);
}

ListingJob* OutputRuntime::beginListing(DestinationCode code, TextId title, std::string_view titleOverride,
                                        OutputError& error, const ClassRef& owner) {
    error = OutputError::None;
    // An open batch wins over `code`: the listing joins the batch's job, whichever destination was
    // asked for.
    if (m_listingBatch != nullptr) {
        m_listingBatch->retitle(title, titleOverride, owner);
        return m_listingBatch;
    }
    m_jobs.closeCurrentPrintJob(true);
    PageDevice* device = code == DestinationCode::Printer ? &m_printerDevice : nullptr;
    auto& job = static_cast<ListingJob&>(
        m_jobs.add(std::make_unique<ListingJob>(code, m_destinations, device, title, titleOverride, owner)));
    error = openListing(job, owner);
    if (error != OutputError::None) {
        m_jobs.closePrintJob(job, true);
        return nullptr;
    }
    return &job;
}

OutputError OutputRuntime::openListing(ListingJob& job, const ClassRef& owner) {
    const DestinationCode code = job.code();
    // The printer's set-up comes first; without a printer the destination's check says so.
    if (code == DestinationCode::Printer && m_printers.hasPrinter()) {
        if (const OutputError error = m_printerDevice.preparePrinterMetrics(job, true); error != OutputError::None)
            return error;
    }
    if (code == DestinationCode::Screen && owner.library) m_jobs.closeJobsOfOwner(owner, true, false, &job);
    if (const OutputError error = m_destinations.checkReportDestination(code, true); error != OutputError::None)
        return error;
    job.setOemText(m_oemText);
    return job.start(m_jobs, TextPageSettings::fromWord(m_destinations.pageSettingsWord(code)));
}

bool OutputRuntime::endListing(ListingJob& job) {
    job.finish();
    if (&job == m_listingBatch) return true;
    job.closeWorkingMessage();
    return m_jobs.closePrintJob(job, true);
}

OutputError OutputRuntime::openListingBatch(DestinationCode code, TextId title) {
    // Without this, beginListing would find the old batch and retitle it instead of making a new
    // job.
    closeListingBatch();
    OutputError error = OutputError::None;
    m_listingBatch = beginListing(code, title, {}, error);
    return error;
}

ListingJob* OutputRuntime::beginListingShown(DestinationCode code, TextId title, std::string_view titleOverride,
                                             const ClassRef& owner) {
    OutputError error = OutputError::None;
    ListingJob* job = beginListing(code, title, titleOverride, error, owner);
    if (!job && hasMessage(error)) m_destinations.host().showError(error);
    return job;
}

void OutputRuntime::closeListingBatch() {
    // The pointer is cleared first because endListing compares the job with it and would otherwise
    // leave the batch's job open.
    ListingJob* batch = std::exchange(m_listingBatch, nullptr);
    if (batch != nullptr) endListing(*batch);
}

}  // namespace pardo
