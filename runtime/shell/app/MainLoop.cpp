#include "runtime/shell/app/MainLoop.h"

#include <new>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

bool g_recoverySet = false;
bool g_inFatalError = false;

/// Clears the in-fatal-error flag however the report ends, also when a second error unwinds it.
class ReportingFatal {
public:
    ReportingFatal() { g_inFatalError = true; }
    ReportingFatal(const ReportingFatal&) = delete;
    ReportingFatal& operator=(const ReportingFatal&) = delete;
    ~ReportingFatal() { g_inFatalError = false; }
};

/// One pass: the first piece of work that applies. False when there was none and the loop may wait.
bool runPassWork() {
    if (destroyPendingWindows()) return true;
    if (mainEventQueue().hasReady()) {
        while (mainEventQueue().runOne()) {
        }
        return true;
    }
    if (methodQueue().hasReady()) {
        Service<MethodQueueHooks>::get().run(methodQueue());
        return true;
    }
    if (updateActivation(true, false)) return true;
    if (Application* app = application(); app && !app->modeFlag() && app->runMode() == AppDialogs::kEntryFinished) {
        app->finishDataEntry(false);
        return true;
    }
    MessagePump& pump = messagePump();
    if (pump.isTypingHeld()) pump.holdTypeAhead(false);
    return pump.pumpOneMessage(false);
}

/// The one painting pass of the turn: what objects left pending is painted, then the screen shows it.
void paintAndShow() {
    flushWindowUpdates();
    windowManager().updateScreen();
}

void runPass() {
    if (!runPassWork()) {
        runAppEventNow(AppEventCode::Idle);
        paintAndShow();
        if (!messagePump().quitRequested()) messagePump().pumpOneMessage(true);
    }
    paintAndShow();
}

}  // namespace

int runMainLoop(const std::function<void()>& beforePass) {
    g_recoverySet = true;
    MessagePump& pump = messagePump();
    while (!pump.quitRequested()) {
        try {
            if (beforePass) beforePass();
            runPass();
        } catch (const MainLoopResume&) {
            // Everything between the loop and this point is abandoned; the next pass goes on.
        } catch (const FatalError& error) {
            reportFatalError(static_cast<int32_t>(error.code()), error.what());
        } catch (const std::bad_alloc&) {
            reportFatalError(static_cast<int32_t>(ErrorCode::OutOfMemory), {});
        } catch (const TrackingAbandoned&) {
            break;
        }
    }
    g_recoverySet = false;
    return 0;
}

bool isMainLoopRunning() {
    return g_recoverySet;
}

void reportFatalError(int32_t message, std::string_view text) {
    setMethodQueueRedirect(nullptr);
    if (g_inFatalError) return;
    const ReportingFatal reporting;
    try {
        runAppEventNow(AppEventCode::Fatal);
        // Inside a host's window nobody sees an alert: the error goes to the log, and the fatal event above has
        // still put the queues and windows in order.
        const Application* app = application();
        if (app && app->isHostMode()) {
            logAlertText(message, text);
        } else {
            (void)showAlert({.buttons = AlertButtons::Ok, .beep = true}, message, text);
        }
    } catch (const FatalError&) {
        // A second fatal error while the first is reported is not reported.
    } catch (const std::bad_alloc&) {
    } catch (const MainLoopResume&) {
    }
}

void resumeMainLoop() {
    throw MainLoopResume{};
}

}  // namespace pardo
