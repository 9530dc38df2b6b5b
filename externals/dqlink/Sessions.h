#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/protocol/ExternalProtocol.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/table/CKesMemTable.h"

namespace dqlink {

using Handle = uint32_t;

/// The entry that stands for no session: commands that need none work on it, and DB Connect keeps the text of its
/// failures there. Real sessions therefore have handles from 2 on.
inline constexpr Handle kReservedHandle = 1;

/// One database session and what its last DB Bind left for DB Fetch.
struct DbSession {
    std::unique_ptr<CKesDBInterface> database;  ///< null in the reserved entry
    CKesMemTable dataTable;                     ///< the bound data, into which fetches also write
    CKesMemTable mappingTable;
    KesCBList dataList;  ///< the runtime list of the last DB Bind, followed until the next one
    CKesMemTable conversionTable;
    CKesMemTable defaultConversionTable;
    KesString errorText;  ///< the reserved entry's: the last DB Connect that failed
};

/// The sessions by handle, in ascending order; handle 1 is the reserved entry while the module is loaded.
std::map<Handle, std::unique_ptr<DbSession>>& dbSessions();
DbSession* findSession(Handle handle);
DbSession& reservedSession();

/// Registers a session under the smallest free handle from 1; 0 when the table is full.
Handle addSession(std::unique_ptr<DbSession> session);

/// Leaves the reserved entry alone in the table.
bool initSessions();
/// Disconnects and removes every session, the reserved one too.
bool deleteAllSessions();

}  // namespace dqlink
