#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/windows/ReportWindow.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

/// Windows closed meanwhile go, and the window in front is the active one.
void settleWindows() {
    destroyPendingWindows();
    updateActivation(true, false);
}

/// What the windows left to paint shows on the screen.
void paintAndShow() {
    flushWindowUpdates();
    windowManager().updateScreen();
}

/// The events that a message posted run before the next message is taken.
void runPostedEvents() {
    while (mainEventQueue().runOne()) {
    }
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
    for (;;) {
        const bool settled = jobs.isEveryJobComplete();
        // Before it waits for the user, the user sees what there is.
        if (settled) paintAndShow();
        if (!pump.pumpOneMessage(settled)) break;
        ++m_messagesRun;
        runPostedEvents();
        settleWindows();
        if (settled || jobs.isEveryJobComplete()) break;
    }
    paintAndShow();
    m_waiting = false;
    cancelled = jobs.current() == nullptr || jobs.current()->isCancelled();
    return true;
}

void ScreenDevice::waitForWindows(const PrintJob& job) {
    refreshWindows(job);
    PrintJobs& jobs = m_output.jobs();
    MessagePump& pump = messagePump();
    for (bool cancelled = false; jobs.current() == &job && !job.isCancelled();) {
        if (waitForScreenReport(cancelled)) {
            if (cancelled || m_messagesRun == 0) return;
            continue;
        }
        // Another window is in front: the interface runs for it, and the report holds until its window closes.
        paintAndShow();
        if (!pump.pumpOneMessage(true)) return;
        runPostedEvents();
        settleWindows();
    }
}

}  // namespace pardo
