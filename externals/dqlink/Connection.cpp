// Opening and closing sessions, and the catalogue lists.
#include <array>
#include <memory>
#include <new>
#include <string_view>

#include "externals/dqlink/Commands.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"

namespace dqlink {
namespace {

constexpr int kHandleParameter = 6;
constexpr int kSettingsParameter = 7;
constexpr int32_t kAllTableKinds = 1;
constexpr int kColumnDumpLevel = 3;
/// The flag columns of a column description, counted from 0.
constexpr std::array<size_t, 4> kFlagColumns = {7, 8, 10, 11};
constexpr std::array<const char*, 6> kInternalTypes = {"string", "unicode", "integer", "float", "binary", "datetime"};

struct Feature {
    std::string_view name;
    eInfoTypes kind;
};
constexpr Feature kFeatures[] = {{"FUNCTIONS", eInfoTypes::FUNCTIONS},
                                 {"PREDICATES", eInfoTypes::PREDICATES},
                                 {"JOINS", eInfoTypes::JOINS},
                                 {"UNIONS", eInfoTypes::UNIONS},
                                 {"SUBQUERIES", eInfoTypes::SUBQUERIES}};

/// Settings for connect(): the first two columns of each line, when the list is the seventh and last parameter.
CKesMemTable settingsOf(const Call& call) {
    KesCBList list(Call::field(kSettingsParameter), call.cb);
    CKesMemTable settings(list.getNoOfColumns());
    if (call.parameterCount() != kSettingsParameter) return settings;
    const unsigned lines = list.getNoOfRows();
    const size_t columns = std::min<size_t>(2, settings.getColumnCount());
    settings.resizeTable(settings.getColumnCount(), lines);
    for (unsigned line = 0; line < lines; ++line)
        for (size_t column = 0; column < columns; ++column)
            settings.setValue(column, line, list.getStringValue(line, static_cast<unsigned>(column)));
    return settings;
}

constexpr int32_t kMemoryCode = 1000;
constexpr int32_t kDatabaseCode = 1032;

/// A new object; when there is no memory for it, the failure is logged, kept for DB Get Last Error Text and raised.
template <typename Object>
std::unique_ptr<Object> madeOrFailed(int32_t code, const char* failure) {
    try {
        return std::make_unique<Object>();
    } catch (const std::bad_alloc&) {
        reservedSession().errorText = KES_LOG_ERROR("%s", failure);
        KES_THROW_CODE(code, "%s", failure);
    }
}

/// Takes a session that did not come up out of the table, keeping its error text for DB Get Last Error Text.
void abandon(Call& call, Handle handle) {
    DbSession* session = findSession(handle);
    reservedSession().errorText = session->database->getLastError();
    dbSessions().erase(handle);
    call.handle = 0;
    call.setNumber(kHandleParameter, 0);
}

/// A database object for one command that needs no session.
class TemporaryDatabase {
public:
    CKesDBInterface* operator->() { return &m_database; }
    /// Throws code 15 with the object's error unless `succeeded`.
    void require(bool succeeded) {
        if (!succeeded) KES_THROW_CODE(kRefused, "%s", m_database.getLastError());
    }

private:
    CKesDBInterface m_database;
};

/// A catalogue list of the session into the list of parameter 2.
void copyCatalogue(Call& call, bool (CKesDBInterface::*list)(CKesMemTable&), const char* failure) {
    call.requireExactly(2);
    CKesMemTable table;
    if (!(call.database().*list)(table)) KES_THROW_CODE(Failed, "%s", failure);
    setList(call, 2, table);
}

bool isTrue(KesString text) {
    text.toUpperCase();
    return text == "1" || text == "TRUE" || text == "YES";
}

}  // namespace

void connect(Call& call) {
    call.handle = kReservedHandle;
    const unsigned count = call.parameterCount();
    if (count < kHandleParameter)
        KES_THROW_CODE(CountMismatch, "Wrong parameter count. Got %d parameters but expected %d.",
                       static_cast<int64_t>(count), static_cast<int64_t>(kHandleParameter));
    std::unique_ptr<DbSession> session = madeOrFailed<DbSession>(kMemoryCode, "Allocating memory failed.");
    session->database = madeOrFailed<CKesDBInterface>(kDatabaseCode, "Creating database module instance failed.");
    CKesDBInterface& database = *session->database;
    const Handle handle = addSession(std::move(session));
    if (handle == 0) {
        reservedSession().errorText = KES_LOG_ERROR("Adding new session failed.");
        KES_THROW_CODE(TableFull, "Adding new session failed.");
    }
    call.handle = handle;
    call.setNumber(kHandleParameter, handle);
    CKesMemTable settings = settingsOf(call);
    if (!database.attachInterface(call.text(1))) {
        const KesString reason = database.getLastError();
        abandon(call, handle);
        KES_THROW_CODE(kRefused, "%s", reason);
    }
    if (!database.connect(call.text(2), call.text(3), call.text(4), call.text(5), settings)) {
        abandon(call, handle);
        KES_THROW_CODE(Failed, "Connect failed.");
    }
    KES_TRACE(1, "Session %d is connected.", static_cast<int64_t>(handle));
}

void disconnect(Call& call) {
    KES_TRACE(1, "Disconnecting session %d.", static_cast<int64_t>(call.handle));
    (void)call.database().disconnect();
    dbSessions().erase(call.handle);
    KES_TRACE(1, "Session %d closed.", static_cast<int64_t>(call.handle));
}

void closeAllSessions(Call& /*call*/) {
    deleteAllSessions();
    initSessions();
}

void getHosts(Call& call) {
    call.requireAtLeast(2);
    TemporaryDatabase database;
    database.require(database->attachInterface(call.text(1)));
    CKesMemTable hosts;
    database.require(database->getHosts(hosts));
    setList(call, 2, hosts);
}

void getInterfaces(Call& call) {
    call.requireAtLeast(1);
    TemporaryDatabase database;
    CKesMemTable interfaces;
    database.require(database->getInterfaces(interfaces));
    setList(call, 1, interfaces);
}

void getDatabases(Call& call) {
    call.requireExactly(2);
    CKesMemTable databases;
    if (!call.database().getDatabases(&databases)) KES_THROW_CODE(NoDatabaseList, "Failed getting database list.");
    KesCBList list(Call::field(2), call.cb);
    for (size_t row = 0; row < databases.getRowCount(); ++row)
        for (size_t column = 0; column < databases.getColumnCount(); ++column)
            list.setValue(static_cast<unsigned>(row), static_cast<unsigned>(column),
                          databases.getKesStringValue(column, row));
}

void getSchemas(Call& call) {
    const std::string schema = call.text(3).toUtf8();
    const int16_t kinds = KesCBShort(Call::field(4), call.cb).getValue();
    CKesMemTable tables;
    if (!call.database().getSchemas(&tables, schema.c_str(), kinds == 0 ? kAllTableKinds : kinds))
        KES_THROW_CODE(Failed, "Getting schema list failed.");
    setList(call, 2, tables);
}

void listSchemas(Call& call) {
    copyCatalogue(call, &CKesDBInterface::listSchemas, "Listing schemas failed.");
}

void getColumns(Call& call) {
    call.requireExactly(3);
    CKesMemTable columns;
    if (!call.database().getColumns(call.text(2), &columns))
        KES_THROW_CODE(Failed, "Could not read column description");
    for (size_t row = 0; row < columns.getRowCount(); ++row) {
        for (const size_t column : kFlagColumns) {
            if (column < columns.getColumnCount())
                columns.setValue(column, row, isTrue(columns.getKesStringValue(column, row)) ? "1" : "0");
        }
    }
    if (kes::isTracing(kColumnDumpLevel)) KES_TRACE(kColumnDumpLevel, "dqlink getColumns: %s", dumpTable(columns));
    setList(call, 3, columns);
}

void getTypes(Call& call) {
    copyCatalogue(call, &CKesDBInterface::getTypes, "Could not read table catalogue.");
}

void getProcedures(Call& call) {
    copyCatalogue(call, &CKesDBInterface::getProcedures, "Could not read procedure list.");
}

void getFeatures(Call& call) {
    call.requireExactly(3);
    const KesString type = call.text(2);
    CKesMemTable features;
    if (type.isEmpty()) {
        features.resizeTable(1, std::size(kFeatures));
        for (size_t row = 0; row < std::size(kFeatures); ++row)
            features.setValue(0, row, KesString(kFeatures[row].name));
    } else {
        for (const Feature& feature : kFeatures) {
            if (type.bytes() != feature.name) continue;
            if (!call.database().getInfo(feature.kind, features))
                KES_THROW_CODE(Failed, "Could not read feature list.");
        }
    }
    setList(call, 3, features);
}

void getInternalTypes(Call& call) {
    CKesMemTable types(1, kInternalTypes.size());
    for (size_t row = 0; row < kInternalTypes.size(); ++row) types.setValue(0, row, kInternalTypes[row]);
    setList(call, 1, types);
}

void getStatus(Call& call) {
    call.requireAtLeast(2);
    KesString state = call.database().getState();
    state.toUpperCase();
    call.setText(2, state);
}

void getDbState(Call& /*call*/) {
    KES_THROW_CODE(kRefused, "Function call not supported.");
}

}  // namespace dqlink
