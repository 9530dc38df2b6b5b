#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dams/protocol/DamProtocol.h"
#include "runtime/sql/DamModule.h"
#include "runtime/sql/SqlTypeMap.h"

namespace pardo::sql {

/// How a session commits.
enum class TransactionMode : uint8_t { Manual = 0, Automatic = 1, Third = 2 };

/// One logon: its connection texts and state, and the module it works through. Cursors share sessions, and sessions
/// that name the same module share it.
class SqlSession {
public:
    static constexpr size_t kMaxConnectionText = 255;
    static constexpr size_t kMaxContextName = 15;

    /// Sends an op to the module for the selected cursor: the only way the runtime calls a module. A session that is
    /// not logged on passes only the ops that a logon needs. The status comes back unmapped.
    int16_t request(uint16_t op, intptr_t argument = 0);

    void setHostName(std::string_view text) { host = clipped(text); }
    void setUserName(std::string_view text) { user = clipped(text); }
    void setPassword(std::string_view text) { password = clipped(text); }

    /// Whether two sessions would log on alike, so that their cursors can share a module connection.
    bool sameLogon(const SqlSession& other) const;

    bool loggedOn = false;
    bool connected = false;
    TransactionMode transactionMode = TransactionMode::Automatic;
    bool moduleAttached = false;
    std::string host;
    std::string user;
    std::string password;
    std::shared_ptr<DamModule> module;
    int16_t lastStatus = 0;
    bool copiedLogon = false;
    SqlTypeMap typeMap;
    std::string contextName;
    /// 1 or 2 from op 31: whether the module pushes large values (1) or the runtime pulls them (2).
    int16_t connectionKind = 0;

private:
    static std::string clipped(std::string_view text) { return std::string(text.substr(0, kMaxConnectionText)); }
};

}  // namespace pardo::sql
