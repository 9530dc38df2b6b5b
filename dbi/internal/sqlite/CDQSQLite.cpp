#include "dbi/internal/sqlite/CDQSQLite.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "dbi/internal/sqlite/SqliteCatalog.h"
#include "dbi/internal/sqlite/SqliteTypes.h"
#include "kesbase/db/plugin/BulkInsert.h"
#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/Log.h"

using dqsqlite::SqliteCatalog;
using dqsqlite::TableName;

namespace {

constexpr const char* kDatabaseReference = "DB_REF";
/// Each checkpoint waits for the disk twice; at SQLite's 1000 pages that is a sixth of the time of a load.
constexpr int kPagesBetweenCheckpoints = 8000;

bool holdsStatement(const KesString& text) {
    return !kes::isEmptySql(text.toUtf8());
}

KesString openFailure(const KesString& name) {
    if (!name.isEmpty()) return kes::format("Could not open the database '{}'", name);
    return kes::format("Could not create a temporary database in the folder '{}'",
                       kes::folderPath(kes::Folder::Temp).string());
}

/// Reads the prepared query to its end and keeps its first value.
bool readFirstValue(CKesDB& query, KesString& value) {
    const std::optional<size_t> firstColumn[] = {0};
    CKesMemTable rows;
    if (!query.fetchBlock(rows, firstColumn, 1, true)) return false;
    if (rows.getRowCount() > 0) value = KesString::fromUtf8(rows.getKesStringValue(0, 0).toUtf8());
    return query.fetchBlock(rows, {}, 0, false);
}

}  // namespace

CDQSQLite::CDQSQLite() {
    options().assignBoolVar("UNICODE", "0", &m_unicode);
    options().add("BUSY_TIMEOUT", "0");
    options().add("QUOTE_START", "\"");
    options().add("QUOTE_END", "\"");
    m_db.attachOptions(options());
    m_db.attachInterruptFlag(m_interrupted);
}

bool CDQSQLite::connect(const KesString& host, const KesString& database, const KesString& /*user*/,
                        const KesString& /*password*/, CKesMemTable& settings) {
    KES_TRACE_CALL();
    disconnect();
    if (!options().addWithCheck(settings))
        return fail(kes::concat("Supplied option not supported: ", options().getLastError()));
    const KesString& name = database.isEmpty() ? host : database;
    if (name.isEmpty() && subType() == "dbpersistent") return fail("A persistent database needs the name of its file.");

    options().setValue(kDatabaseReference, "");
    if (!m_db.open(name) || !configure()) {
        fail(m_db);
        setLastError(kes::concat(openFailure(name), ": ", getLastError()));
        m_db.close();
        return false;
    }
    m_connected = true;
    publishConnection();
    return true;
}

bool CDQSQLite::configure() {
    CKesMemTable rows;
    // A file that cannot be written, or is busy, keeps its journal mode. Whether it is a database shows when it is
    // read.
    m_db.select("PRAGMA journal_mode=WAL", &rows);
    m_db.select(kes::format("PRAGMA wal_autocheckpoint={}", kPagesBetweenCheckpoints), &rows);
    return m_db.select("PRAGMA schema_version", &rows) && m_db.exec("PRAGMA full_column_names=0") &&
           m_db.exec(m_db.isTemporary() ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=NORMAL") && m_db.finish();
}

void CDQSQLite::publishConnection() {
    publishOption(kDatabaseReference, optionText(kDatabaseReference));
    for (CKesOptions* store : {&options(), &information()}) {
        store->setValue("DBMS_NAME", "SQLite");
        store->setValue("DBMS_VER", CKesDB::engineVersion());
    }
}

bool CDQSQLite::disconnect() {
    KES_TRACE_CALL();
    reInit();
    m_db.close();
    m_connected = false;
    return true;
}

bool CDQSQLite::reInit() {
    m_db.finish();
    m_bindings.clear();
    m_prepared = false;
    errorRows().clear();
    setDataAvailable(false);
    return true;
}

bool CDQSQLite::commit() {
    return !m_db.isInTransaction() || executeDirect("COMMIT");
}

bool CDQSQLite::rollback() {
    return !m_db.isInTransaction() || executeDirect("ROLLBACK");
}

bool CDQSQLite::getDatabases(CKesMemTable* databases) {
    databases->resizeTable(0, 0);
    return listSchemas(*databases);
}

bool CDQSQLite::listSchemas(CKesMemTable& schemas) {
    beginOperation();
    SqliteCatalog(m_db).listSchemas(schemas);
    return true;
}

bool CDQSQLite::getSchemas(CKesMemTable* tables, const char* /*schema*/, int32_t kinds) {
    beginOperation();
    SqliteCatalog(m_db).appendTables(kinds, *tables);
    return true;
}

bool CDQSQLite::getColumns(const KesString& table, CKesMemTable* columns) {
    beginOperation();
    if (!table.isEmpty()) {
        SqliteCatalog(m_db).describeTable(TableName::parse(table, optionText("USE_SCHEMA")), *columns);
    } else if (m_db.readColumnCount() > 0) {
        SqliteCatalog::describeResult(m_db, *columns);
    } else {
        return fail("Can not operate on invalid result set");
    }
    return true;
}

bool CDQSQLite::getTypes(CKesMemTable& types) {
    dqsqlite::listTypes(types);
    return true;
}

bool CDQSQLite::getInfo(eInfoTypes /*group*/, CKesMemTable& /*features*/) {
    KES_THROW("getInfo not supported");
}

bool CDQSQLite::prepare(const KesString& statement) {
    beginOperation();
    reInit();
    if (!holdsStatement(statement)) return fail("The SQL statement is empty");
    KesString rest;
    if (!m_db.prepare(KesString::fromUtf8(kes::withPlainSqlMarkers(statement.toUtf8())), rest)) return fail(m_db);
    m_prepared = !holdsStatement(rest);
    return m_prepared || fail("Only one statement at the time is allowed.");
}

bool CDQSQLite::bind(CKesMemTable* data, CKesMemTable* mapping, CKesMemTable* /*conversion*/) {
    const bool takesNoParameters = m_db.readColumnCount() > 0 && m_db.writeColumnCount() == 0;
    m_bindings.bind(*data, mapping, isDataAvailable() || takesNoParameters);
    return true;
}

bool CDQSQLite::execute(int64_t rows, int64_t* affected) {
    beginOperation();
    errorRows().clear();
    setDataAvailable(false);
    if (affected != nullptr) *affected = 0;
    if (!m_prepared) return fail("Can not operate on invalid statement");
    if (m_bindings.sendsNothing(m_db.writeColumnCount(), m_db.readColumnCount() > 0)) return true;

    const std::vector<size_t> columns = m_bindings.parameterColumns(m_db.writeColumnCount());
    if (const CKesMemTable* data = m_bindings.writeTable()) {
        const size_t available = data->getRowCount();
        m_db.bindWriteColumns(*data, columns, rows == 0 ? available : std::min(available, static_cast<size_t>(rows)));
        m_bindings.markSent();
    }
    const bool succeeded = send(m_db);
    if (affected != nullptr) *affected = m_db.changedRows();
    setDataAvailable(succeeded && m_db.readColumnCount() > 0);
    return succeeded;
}

/// Executes, and notes the failing row, whether SQLite refuses it or one of its cells cannot be read.
bool CDQSQLite::send(CKesDB& statement) {
    bool succeeded = false;
    try {
        succeeded = statement.execute() || fail(statement);
    } catch (const KesException& error) {
        fail(error.text());
    }
    if (const std::optional<size_t> row = statement.failedRow()) errorRows().push_back(static_cast<int32_t>(*row));
    return succeeded;
}

bool CDQSQLite::fetch(int64_t rows, int64_t* fetched) {
    beginOperation();
    if (fetched != nullptr) *fetched = 0;
    if (!isDataAvailable()) return fail("Can not operate on an invalid result set");
    CKesMemTable* table = m_bindings.readTable();
    if (table == nullptr) return fail("Could not bind table for reading: No table found");

    const bool succeeded =
        m_db.fetchBlock(*table, m_bindings.resultTargets(m_db.readColumnCount()), static_cast<size_t>(rows), m_unicode);
    if (fetched != nullptr) *fetched = static_cast<int64_t>(table->getRowCount());
    setDataAvailable(!m_db.isAtEnd());
    return succeeded || fail(m_db);
}

bool CDQSQLite::executeDirect(const KesString& statement, KesString& result) {
    beginOperation();
    CKesDB direct(m_db);
    result.reset();
    for (KesString rest = statement; holdsStatement(rest);) {
        result.reset();
        if (!direct.prepare(rest, rest)) return fail(direct);
        if (direct.writeColumnCount() > 0)
            return fail("A statement with parameter markers cannot be executed directly.");
        if (!direct.execute() || (direct.readColumnCount() > 0 && !readFirstValue(direct, result))) return fail(direct);
    }
    return true;
}

bool CDQSQLite::executeDirect(const KesString& statement) {
    KesString unused;
    return executeDirect(statement, unused);
}

bool CDQSQLite::bulkOut(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t* rowsDone) {
    beginOperation();
    errorRows().clear();
    if (rowsDone != nullptr) *rowsDone = 0;
    const TableName name = TableName::parse(table, optionText("USE_SCHEMA"));
    CKesMemTable targetColumns;
    SqliteCatalog(m_db).describeTable(name, targetColumns);
    if (data->getRowCount() == 0) return true;

    std::vector<KesString> names;
    std::vector<size_t> sources;
    for (const kes::BulkColumn& column :
         kes::bulkColumns(mapping, data->getColumnCount(), targetColumns.getRowCount())) {
        names.push_back(dqsqlite::quotedName(targetColumns.getKesStringValue(kes::ColumnList::kName, column.target)));
        sources.push_back(column.data);
    }
    CKesDB insert(m_db);
    if (!insert.prepare(kes::bulkInsertStatement(name.quoted(), names))) return fail(insert);
    insert.bindWriteColumns(*data, sources, data->getRowCount());
    const bool succeeded = send(insert);
    if (rowsDone != nullptr) *rowsDone = static_cast<size_t>(insert.changedRows());
    return succeeded;
}

bool CDQSQLite::bulkIn(const KesString& /*table*/, CKesMemTable* /*data*/, CKesMemTable* /*mapping*/,
                       size_t /*blockSize*/, size_t* /*rowsDone*/) {
    return fail("This interface has no bulk input; fetch the result of a query instead.");
}

bool CDQSQLite::truncateTable(const KesString& table) {
    return executeDirect(kes::concat("DELETE FROM ", TableName::parse(table, optionText("USE_SCHEMA")).quoted()));
}

void CDQSQLite::beginOperation() {
    setLastError({});
    setDBErrorCode({});
    if (!m_connected) KES_THROW("Can not operate on invalid connection");
}

bool CDQSQLite::fail(KesString text) {
    setLastError(std::move(text));
    return false;
}

bool CDQSQLite::fail(const CKesDB& failed) {
    setDBErrorCode(kes::format("{}", failed.getLastResult()));
    return fail(KesString::fromUtf8(failed.getEngineMessage()));
}
