#pragma once

#include "kesbase/db/session/CStateMachine.h"

namespace kes {

/// The inputs of a session's state machine.
struct SessionInput {
    static constexpr const char* kAttach = "attachInterface";
    static constexpr const char* kConnect = "connect";
    static constexpr const char* kDisconnect = "disconnect";
    static constexpr const char* kPrepare = "prepare";
    static constexpr const char* kBind = "bind";
    static constexpr const char* kExecute = "execute";
    static constexpr const char* kFetch = "fetch";
    static constexpr const char* kFinish = "finish";
    static constexpr const char* kFatalError = "fatalerror";
    static constexpr const char* kBulk = "bulk";
    static constexpr const char* kExecuteDirect = "executeDirect";
    static constexpr const char* kGetColumns = "getColumns";
    static constexpr const char* kGetDatabases = "getDatabases";
    static constexpr const char* kGetProcedures = "getProcedures";
    static constexpr const char* kGetSchemas = "getSchemas";
    static constexpr const char* kGetTypes = "getTypes";
    static constexpr const char* kListSchemas = "listSchemas";
    static constexpr const char* kTransaction = "transaction";  ///< commit and rollback
};

/// Fills an empty machine with what a session may do in which state. It starts in, and resets to, "detached".
void addSessionRules(CStateMachine& machine);

}  // namespace kes
