#include "runtime/shell/app/MainLoop.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/objects/TextCapture.h"

namespace pardo {
namespace {

bool g_recoverySet = false;
bool g_inFatalError = false;
int g_sessionRecoveries = 0;
bool g_sessionEnding = false;

/// Unwinds to the innermost recovery point of the end of the session. Like `MainLoopResume`, no handler of the
/// errors that work reports takes it.
struct SessionEnded {};

/// A recovery point for the end of the session while it lasts.
class SessionRecovery {
public:
    SessionRecovery() { ++g_sessionRecoveries; }
    SessionRecovery(const SessionRecovery&) = delete;
    SessionRecovery& operator=(const SessionRecovery&) = delete;
    ~SessionRecovery() { --g_sessionRecoveries; }
};

/// The quit of an ending session. An error on the way does not keep the program from ending.
void quitForSessionEnd() {
    Application* app = application();
    if (!app) return;
    try {
        (void)app->shutdown(true);
    } catch (const FatalError&) {
    } catch (const std::bad_alloc&) {
    } catch (const MainLoopResume&) {
    } catch (const TrackingAbandoned&) {
    }
}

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
    if (mainEventQueue().hasReadyEvent()) {
        while (mainEventQueue().runOne()) {
        }
        return true;
    }
    if (methodQueue().hasReadyEvent()) {
        Service<MethodQueueHooks>::get().run(methodQueue());
        return true;
    }
    if (updateActivation(true, false)) return true;
    if (Application* app = application(); app && !app->modeFlag() && app->hasFinishedEntry()) {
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

/// One pass with its recovery point. A fatal error is reported once the pass has unwound, outside the handler, so
/// that the end of the session during its alert still reaches the loop.
void runRecoverablePass(const std::function<void()>& beforePass) {
    std::optional<std::pair<int32_t, std::string>> fatal;
    try {
        if (beforePass) beforePass();
        runPass();
    } catch (const MainLoopResume&) {
        // Everything between the loop and this point is abandoned, and so are the methods that it ran, which would
        // otherwise go on from their queue; the next pass goes on.
        methodQueue().clear();
    } catch (const FatalError& error) {
        fatal.emplace(static_cast<int32_t>(error.code()), error.what());
    } catch (const std::bad_alloc&) {
        fatal.emplace(static_cast<int32_t>(ErrorCode::OutOfMemory), std::string());
    }
    if (fatal) reportFatalError(fatal->first, fatal->second);
}

}  // namespace

int runMainLoop(const std::function<void()>& beforePass) {
    g_recoverySet = true;
    const SessionRecovery recovery;
    MessagePump& pump = messagePump();
    while (!pump.quitRequested()) {
        try {
            runRecoverablePass(beforePass);
        } catch (const TrackingAbandoned&) {
            break;
        } catch (const SessionEnded&) {
            quitForSessionEnd();
            break;
        }
    }
    g_recoverySet = false;
    return 0;
}

void endSession() {
    if (g_sessionEnding) return;
    g_sessionEnding = true;
    if (g_sessionRecoveries > 0) throw SessionEnded{};
    quitForSessionEnd();
    windowManager().post({.kind = MessageKind::Quit});
}

bool runUntilSessionEnds(const std::function<void()>& work) {
    try {
        const SessionRecovery recovery;
        work();
        return true;
    } catch (const SessionEnded&) {
        quitForSessionEnd();
        return false;
    }
}

bool isMainLoopRunning() {
    return g_recoverySet;
}

void reportFatalError(int32_t message, std::string_view text) {
    setMethodQueueRedirect(nullptr);
    // Painting reaches the screen again, also when the error came while a capture painted.
    endTextCapture();
    if (g_inFatalError) return;
    const ReportingFatal reporting;
    try {
        runAppEventNow(AppEventCode::Fatal);
        // Inside a host's window nobody sees an alert: the error goes to the log, and the fatal event above has
        // still put the queues and windows in order.
        if (desktop().hasHostWindow()) {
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
