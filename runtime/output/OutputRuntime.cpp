#include "runtime/output/OutputRuntime.h"

namespace pardo {

void OutputRuntime::endRunningReport(std::optional<DestinationCode> onlyOn) {
    PrintJob* job = m_jobs.current();
    if (job == nullptr || job->kind() != PrintJob::Kind::Report) return;
    if (onlyOn && job->code() != *onlyOn) return;
    if (!job->isCancelled()) {
        job->endPage();
        job->flushPages();
        job->setComplete(true);
    }
    m_jobs.setLastReportCounts(job->pagesBegun(), job->recordsPrinted());
    m_jobs.closePrintJob(*job, false);
}

}  // namespace pardo
