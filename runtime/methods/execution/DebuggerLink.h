#pragma once

#include "runtime/foundation/core/Service.h"

namespace pardo {

class MethodInstance;

/// What the line loop asks of the method debugger. The loop tests `debuggerActive` before each line and calls the
/// link only while it is set, so that a run without the debugger pays one test of a flag a line.
class DebuggerLink {
public:
    virtual ~DebuggerLink() = default;
    /// Before the instance runs its next line: true stops it there, and it stays at the head of its queue to run
    /// that line first when the queue runs again.
    virtual bool stopsBeforeLine(MethodInstance& /*instance*/) { return false; }
    /// Neither stepping nor tracing: lines that do nothing (comments among them) are passed without asking.
    virtual bool allowsFastRun() const { return true; }
};

/// Set by the debugger while it runs.
inline bool debuggerActive = false;

inline DebuggerLink& debuggerLink() {
    return Service<DebuggerLink>::get();
}

}  // namespace pardo
