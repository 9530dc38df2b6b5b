#include "externals/dqlink/Sessions.h"

#include "kesbase/foundation/log/Log.h"

namespace dqlink {
namespace {

constexpr Handle kMostSessions = 0x3FFFFFFF;
constexpr const char* kDisconnectTimeout = "15";

}  // namespace

std::map<Handle, std::unique_ptr<DbSession>>& dbSessions() {
    static std::map<Handle, std::unique_ptr<DbSession>> sessions;
    return sessions;
}

DbSession* findSession(Handle handle) {
    const auto found = dbSessions().find(handle);
    return found == dbSessions().end() ? nullptr : found->second.get();
}

DbSession& reservedSession() {
    auto& entry = dbSessions()[kReservedHandle];
    if (!entry) entry = std::make_unique<DbSession>();
    return *entry;
}

Handle addSession(std::unique_ptr<DbSession> session) {
    auto& sessions = dbSessions();
    if (sessions.size() >= kMostSessions) return 0;
    Handle free = kReservedHandle;
    for (const auto& [handle, entry] : sessions) {
        if (handle != free) break;
        ++free;
    }
    sessions.emplace(free, std::move(session));
    return free;
}

bool initSessions() {
    dbSessions().clear();
    (void)addSession(std::make_unique<DbSession>());
    return true;
}

bool deleteAllSessions() {
    auto& sessions = dbSessions();
    KES_TRACE(1, "Deleting all sessions: %d.", static_cast<int64_t>(sessions.size()));
    for (auto& [handle, session] : sessions) {
        KES_TRACE(1, "Deleting session %u.", static_cast<int64_t>(handle));
        if (session->database) {
            session->database->setOptionValue("DISCONNECT_TIMEOUT", kDisconnectTimeout);
            (void)session->database->disconnect();
            session->database.reset();
        }
        session->dataTable.resizeTable(0, 0);
        session->mappingTable.resizeTable(0, 0);
    }
    sessions.clear();
    return true;
}

}  // namespace dqlink
