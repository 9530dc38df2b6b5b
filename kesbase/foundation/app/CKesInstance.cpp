/*
 * Runs an application object: it installs the signal handlers, reads the options, executes the
 * application and turns its exceptions into result codes. A service host's events arrive in
 * onEvent and end in the same run and terminate methods that a direct start or a signal uses.
 * Every constructed object enters a shared, locked list, through which an ending process asks the
 * applications to terminate. init belongs before run, as it sets up signals, options and the trace
 * level.
 */
#include "kesbase/foundation/app/CKesInstance.h"

#include <algorithm>
#include <csignal>
#include <mutex>

#include "kesbase/foundation/app/ProcessExit.h"
#include "kesbase/foundation/app/SignalHandlers.h"
#include "kesbase/foundation/app/service/CKesSystemService.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "platform/Immortal.h"
#include "platform/ScopeExit.h"
#include "platform/service/Signals.h"

namespace {

using Kind = CKesSystemLog::Kind;

/// The application objects of the process, in the order of their construction.
struct InstanceList {
    // Recursive, because terminateAllInstances holds it while it calls terminate, and an
    // application that creates or destroys an instance there locks it again on the same thread.
    std::recursive_mutex mutex;
    // Not owned; the pointers are only used to reach the objects.
    std::vector<CKesInstance*> instances;
};

InstanceList& instanceList() {
    static platform::Immortal<InstanceList> list;
    return list.value;
}

// Orderly end: the applications are asked to terminate before the process exits with the given
// status.
[[noreturn]] void endApplication(Kind kind, const char* reason, int status) {
    CKesSystemLog::write(kind, reason);
    CKesInstance::terminateAllInstances();
    kes::exitAtOnce(status);
}

// After a crash the state of the process is unknown, so no application code is called here. The
// queued log entries are written out, and the process ends with the signal that caused the crash.
[[noreturn]] void reportCrash(const char* reason, int signal) {
    CKesSystemLog::write(Kind::Fatal, reason);
    globalLog().queue_flush();
    platform::endWithSignal(signal);
}

void defaultSignalHandler(int signal, void* /*application*/) {
    switch (signal) {
        // The called functions do not return, so this case and the next ones need no break.
        case SIGINT: endApplication(Kind::Fatal, "Application interrupted (CTRL-C).", CKesInstance::kInterruptedStatus);
        case SIGILL: reportCrash("Illegal Instruction.", signal);
        case SIGFPE: reportCrash("Floating Point Exception.", signal);
        case SIGSEGV: reportCrash("Segmentation Fault.", signal);
        case SIGTERM:
            // For a service this is the stop request, which the service host's handler answers.
            if (CKesSystemService::isRunningAsService()) return;
            endApplication(Kind::Info, "Application terminated.", CKesInstance::kTerminatedStatus);
        default: return;
    }
}

}  // namespace

CKesInstance::CKesInstance() {
    const std::lock_guard lock(instanceList().mutex);
    instanceList().instances.push_back(this);
}

CKesInstance::~CKesInstance() {
    {
        const std::lock_guard lock(instanceList().mutex);
        instanceList().instances.clear();
    }
    // The lock is already released here, so the list is not blocked while the queue is written.
    globalLog().queue_flush();
}

void CKesInstance::setApplicationInfo(const char* name, const char* description) {
    m_name = name;
    m_description = description;
}

bool CKesInstance::init(int argc, char** argv) {
    platform::ignoreBrokenPipes();
    // Comes before the command line is read, so that a signal during the rest of the start is
    // already handled.
    registerHandler(defaultSignalHandler, this, {SIGFPE, SIGSEGV, SIGILL, SIGINT, SIGTERM});
    if (!readCommandLine(argc, argv)) return false;

    const KesString configuredLevel = CKesINIFile().readString("Logging", "Tracelevel", "0");
    // The command line wins over the INI file, whose value is only the default here; without
    // either the level is 0.
    setTraceLevel(static_cast<int32_t>(m_options.get("TRACELEVEL", configuredLevel)));
    if (m_options.isTrue("CONSOLE")) globalLog().addOutput("console");
    return true;
}

bool CKesInstance::readCommandLine(int argc, char** argv) {
    CmdLineOptions table;
    if (!getCmdOpts(table)) {
        KES_LOG_ERROR("Could not get options.");
        // Lacking an option table is no reason to stop: getCmdOpts answers false unless a derived
        // class overrides it, and such an application still starts. Only a command line that does
        // not fit the table makes init fail.
        return true;
    }
    KES_TRACE(4, "Options read");
    if (m_options.addCmdLine(table, argc, argv)) return true;
    KES_LOG_ERROR("%s", m_options.getLastError());
    CKesOptions::showCmdLineUsage(table);
    return false;
}

int CKesInstance::run() {
    // A stop request that came while the application was being loaded has reached nobody.
    const int result = CKesSystemService::isStopping() ? 0 : executeGuarded();
    // Waits before the flush, so that what running signal handlers still log is written as well.
    kes::SignalHandlers::instance().waitUntilIdle();
    globalLog().queue_flush();
    // The last error is preferred as the text. An execute that merely returns 3 without setting an
    // error is reported as "Failed with result 3."
    if (result != 0)
        CKesSystemLog::error(hasError() ? getLastErrorText().toUtf8() : fmt::format("Failed with result {}.", result));
    return result;
}

// Keeps exceptions from leaving run. The clauses are tried from the top, so the general ones must
// stay last; each sets the last error, which run then reports, and returns its own result code.
int CKesInstance::executeGuarded() {
    try {
        m_running = true;
        // Resets the flag on a normal return and on an exception alike. It lives inside the try
        // block, so the flag is already false when a catch clause runs.
        const platform::ScopeExit stopped([this] { m_running = false; });
        return execute();
    } catch (const KesException& failure) {
        setError(KES_LOG_ERROR("%s", failure.text()));
        return kKesException;
    } catch (const KesSystemException& failure) {
        setError(KES_LOG_ERROR("Internal Error. %s", failure.text()));
        return kSystemException;
    } catch (const std::exception& failure) {
        setError(KES_LOG_ERROR("Standard Exception: %s. Internal Error.", failure.what()));
        return kStandardException;
    } catch (...) {
        kes::reportUnknownError();
        setError(KES_LOG_ERROR("Internal System Error."));
        return kUnknownException;
    }
}

bool CKesInstance::canTerminate() {
    return false;
}

// Default for applications with nothing to stop. Any value but 0 means consent, which the stop and
// shutdown events report as success.
int CKesInstance::terminate(bool /*processEnds*/) {
    return 1;
}

bool CKesInstance::getCmdOpts(CmdLineOptions& /*table*/) {
    return false;
}

// Meant to be overridden: the default of 1 makes run report a failure.
int CKesInstance::execute() {
    return 1;
}

bool CKesInstance::onEvent(EEvent event, uint32_t value) {
    switch (event) {
        case EEvent::Run: return onEventRun();
        case EEvent::Init: return onEventInit();
        case EEvent::Stop: return onEventStop();
        case EEvent::Interrogate: return onEventInterrogate();
        case EEvent::Pause: return onEventPause();
        case EEvent::Continue: return onEventContinue();
        case EEvent::Shutdown: return onEventShutdown();
        case EEvent::User: return onEventUser(value);
    }
    // Each case returns, so only a value outside the listed events gets here.
    KES_THROW("Unhandled event recieved,");
}

bool CKesInstance::onEventRun() {
    KES_TRACE(3, "CKesInstance::onEventRun()");
    return run() == 0;
}

bool CKesInstance::onEventInit() {
    KES_TRACE(3, "CKesInstance::onEventInit()");
    return true;
}

bool CKesInstance::onEventStop() {
    KES_TRACE(3, "CKesInstance::onEventStop()");
    // The false tells the application that the process goes on; terminateAllInstances passes true.
    return terminate(false) != 0;
}

bool CKesInstance::onEventInterrogate() {
    KES_TRACE(3, "CKesInstance::onEventInterrogate()");
    return false;
}

bool CKesInstance::onEventPause() {
    KES_TRACE(3, "CKesInstance::onEventPause()");
    return false;
}

bool CKesInstance::onEventContinue() {
    KES_TRACE(3, "CKesInstance::onEventContinue()");
    return false;
}

bool CKesInstance::onEventShutdown() {
    KES_TRACE(3, "CKesInstance::onEventShutdown()");
    terminate(false);  // A shutdown asks twice, and the second answer counts.
    return terminate(false) != 0;
}

bool CKesInstance::onEventUser(uint32_t value) {
    KES_TRACE(3, "CKesInstance::onEventUser(%s)", value);
    return false;
}

void CKesInstance::setTraceLevel(int level) {
    // Traced before the change, while the former level is still in force.
    KES_TRACE(1, "setTraceLevel(%d)", level);
    // The level is kept in 16 bits, so a value beyond 32767 wraps: 70000 would arrive as 4464.
    CKesLog::fixTraceLevel(static_cast<int16_t>(level));
}

int16_t CKesInstance::getTraceLevel() {
    return CKesLog::sTraceLevel;
}

bool CKesInstance::registerHandler(SignalHandler handler, void* data, int signal) {
    return kes::SignalHandlers::instance().add(signal, handler, data);
}

bool CKesInstance::registerHandler(SignalHandler handler, void* data, const std::vector<int>& signals) {
    // Stops at the first signal that cannot be registered and returns false; the signals before it
    // stay registered. An empty list gives true.
    return std::all_of(signals.begin(), signals.end(), [&](int one) { return registerHandler(handler, data, one); });
}

void CKesInstance::handleSignal(int signal) {
    kes::SignalHandlers::instance().dispatch(signal);
}

void CKesInstance::terminateAllInstances() {
    CKesSystemLog::info("Terminating application...");
    const std::lock_guard lock(instanceList().mutex);
    // Goes by index and reads the size anew each time, because a terminate call may change the
    // list, which would invalidate iterators.
    for (size_t i = 0; i < instanceList().instances.size(); ++i) {
        // Inside the loop, so that a standard exception from one application does not keep the
        // later ones from being asked.
        try {
            instanceList().instances[i]->terminate(true);
        } catch (const std::exception& failure) {
            KES_LOG_ERROR("The application failed to terminate: %s", failure.what());
        }
    }
}
