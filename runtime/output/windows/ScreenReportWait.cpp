#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/windows/ReportWindow.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

/// Windows closed meanwhile go, and the window in front is the active one.
void settleWindows() {
    destroyPendingWindows();
    updateActivation(true, false);
}

}  // namespace

void ScreenDevice::setReportWaitState(bool waiting) {
    if (AppDialogs* app = appDialogs()) app->setLibraryMenuState(waiting);
}

bool ScreenDevice::isJobWindowInFront(const PrintJob& job) const {
    NativeWindow* front = frontWindow();
    // The working message of a whole report stands above its window while the report waits.
    if (front != nullptr && front->windowId() == kWorkingMessageWindowId) {
        front = nullptr;
        for (NativeWindow* cursor = nullptr; front == nullptr && nextWindow(cursor);)
            if (cursor->windowId() != kWorkingMessageWindowId) front = cursor;
    }
    const auto* window = front != nullptr ? dynamic_cast<const ReportWindow*>(front->windowObject()) : nullptr;
    return window != nullptr && window->job() == &job;
}

bool ScreenDevice::waitForScreenReport(bool& cancelled) {
    PrintJobs& jobs = m_output.jobs();
    const PrintJob* job = jobs.current();
    if (m_waiting || job == nullptr || job->code() != DestinationCode::Screen) return false;
    settleWindows();
    if (!isJobWindowInFront(*job)) return false;
    m_waiting = true;
    m_messagesRun = 0;
    setReportWaitState(true);
    MessagePump& pump = messagePump();
    pump.holdTypeAhead(false);
    // The job may go while its messages run: only the registry is asked from here on.
    for (bool settled = jobs.isEveryJobComplete(); pump.pumpOneMessage(settled); settled = jobs.isEveryJobComplete()) {
        ++m_messagesRun;
        settleWindows();
        if (settled || jobs.isEveryJobComplete()) break;
    }
    m_waiting = false;
    cancelled = jobs.current() == nullptr || jobs.current()->isCancelled();
    return true;
}

void ScreenDevice::waitForWindows(const PrintJob& job) {
    refreshWindows(job);
    PrintJobs& jobs = m_output.jobs();
    for (bool cancelled = false; jobs.current() == &job && !job.isCancelled();) {
        if (!waitForScreenReport(cancelled) || cancelled || m_messagesRun == 0) return;
    }
}

}  // namespace pardo
