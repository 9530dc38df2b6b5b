#pragma once

#include <cstdint>

#include "externals/dqlink/Sessions.h"
#include "kesbase/bridge/CallbackGlue.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"

/// The commands of the database external. Every row of dqlink.rows names runCommand, whose table finds the handler,
/// checks the session where the command needs one, and wraps a handler's failure in code 15 with the session's text.
namespace dqlink {

inline constexpr int16_t kParameter = external::field::kFirstParameter;

/// The codes that handlers fail with; the dispatcher reports them all as kRefused.
enum ErrorCode : int32_t {
    TableFull = 1,
    kRefused = 15,
    Failed = 123,
    CountMismatch = 1011,
    NoDatabaseList = 10000,
};

/// One command's view of its call: the parameters and the handle in use.
struct Call {
    RuntimeCallback cb;
    Handle handle;  ///< the session's, or kReservedHandle; DB Connect changes it

    unsigned parameterCount() const { return KesCBWrapper::parameterCount(cb); }
    /// Parameter k, counted from 1.
    KesString text(int k) const { return KesCBString(field(k), cb).getValue(); }
    int32_t number(int k) const { return KesCBLong(field(k), cb).getValue(); }
    void setText(int k, const KesString& value) const { KesCBString(field(k), cb).setValue(value); }
    void setNumber(int k, int64_t value) const { KesCBLong(field(k), cb).setValue(static_cast<int32_t>(value)); }
    static int16_t field(int k) { return static_cast<int16_t>(kParameter + k - 1); }

    DbSession& session() const { return *findSession(handle); }
    CKesDBInterface& database() const { return *session().database; }
    /// The session's last error, which failures of its operations add to their texts.
    KesString lastError() const { return database().getLastError(); }

    /// Throws CountMismatch unless exactly `count` parameters were passed.
    void requireExactly(unsigned count) const;
    /// Throws CountMismatch when fewer than `count` were passed.
    void requireAtLeast(unsigned count) const { KesCBWrapper::checkParameterCount(count, cb, CountMismatch); }
};

using Handler = void (*)(Call&);

/// Copies a result table into the list of parameter k, replacing its lines.
void setList(const Call& call, int k, CKesMemTable& table);
/// Copies the list of parameter k into a table.
void getList(const Call& call, int k, CKesMemTable& table);

void runCommand(RuntimeCallback cb);

// Connection, session and catalogue
void connect(Call& call);
void disconnect(Call& call);
void getHosts(Call& call);
void getDatabases(Call& call);
void getInterfaces(Call& call);
void getDbState(Call& call);
void getSchemas(Call& call);
void getColumns(Call& call);
void getStatus(Call& call);
void closeAllSessions(Call& call);
void getTypes(Call& call);
void getFeatures(Call& call);
void getProcedures(Call& call);
void getInternalTypes(Call& call);
void listSchemas(Call& call);

// Statements, data transfer and conversion
void prepare(Call& call);
void bind(Call& call);
void execute(Call& call);
void executeAsync(Call& call);
void fetch(Call& call);
void fetchAsync(Call& call);
void reInit(Call& call);
void commit(Call& call);
void rollback(Call& call);
void bulkOut(Call& call);
void bulkIn(Call& call);
void executeDirect(Call& call);
void setDefaultConversion(Call& call);
void getErrorRows(Call& call);
void executeScript(Call& call);

// Options, error texts and table definitions
void setOptionValue(Call& call);
void getOptionValue(Call& call);
void getOptionList(Call& call);
void getLastErrorText(Call& call);
void getLastErrorCode(Call& call);
void proposeTable(Call& call);
void createTable(Call& call);
void truncateTable(Call& call);
void getInfoList(Call& call);

bool attach();
bool detach();

}  // namespace dqlink
