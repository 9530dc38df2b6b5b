#include "kesbase/foundation/log/Log.h"

#include <cstdlib>

#include "kesbase/foundation/app/ModuleInfoRecord.h"
#include "kesbase/foundation/core/KesException.h"
#include "platform/Immortal.h"
#include "platform/Process.h"

namespace {

/// The process log, which writes its last entries when the process exits.
struct ProcessLog {
    ProcessLog() { std::atexit(finish); }

    static ProcessLog& instance() {
        static platform::Immortal<ProcessLog> processLog;
        return processLog.value;
    }

    static void finish() {
        // A forked child has no flusher to join, and the queued entries are its parent's.
        if (instance().owner != platform::processId()) return;
        KES_TRACE(1, "Process detach (%x)", getOwnModuleInfo());
        instance().log.stopFlusher();
    }

    CKesLog log;
    const int owner = platform::processId();
};

}  // namespace

CKesLog& globalLog() {
    return ProcessLog::instance().log;
}

void kes::reportUnknownError() {
    if (CKesLog::sAllowFatalDialog != 1) return;
    kes_raise_debug();
    // A library shows no dialogs: the box's title and text become an error entry.
    KES_LOG_ERROR("%s: %s", "Quelvane - Unknown System Error",
                  "An unknown system error has occured.\nThe error has been detected but the application may be in an "
                  "unknown state.\nIt may be safe to continue working but it is recommended to close all active "
                  "projects and to restart the application.");
}
