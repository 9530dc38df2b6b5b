#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "kesbase/db/plugin/CKesDatabase.h"
#include "kesbase/db/plugin/StatementBindings.h"
#include "kesbase/db/sqlite/CKesDB.h"

/// The database interface to the embedded SQLite, attached as "dbpersistent", "dbtemp" or "dqintern". The last two make
/// a temporary database when none is named, and publish its name as the option DB_REF.
///
/// Database files are switched to write-ahead logging: a session that reads never holds up one that writes, and
/// committing a block of rows does not wait for the disk.
class CDQSQLite final : public CKesDatabase {
public:
    CDQSQLite();

    /// The database argument names the file, or else the host argument does. There are no users.
    bool connect(const KesString& host, const KesString& database, const KesString& user, const KesString& password,
                 CKesMemTable& settings) override;
    bool disconnect() override;

    /// There are no hosts and no procedures. Databases and schemas are the same: "main", "temp" and those attached.
    bool getHosts(CKesMemTable& /*hosts*/) override { return true; }
    bool getProcedures(CKesMemTable& /*procedures*/) override { return true; }
    bool getDatabases(CKesMemTable* databases) override;
    bool listSchemas(CKesMemTable& schemas) override;
    bool getSchemas(CKesMemTable* tables, const char* schema, int32_t kinds) override;
    bool getColumns(const KesString& table, CKesMemTable* columns) override;
    bool getTypes(CKesMemTable& types) override;
    /// Throws KesException.
    bool getInfo(eInfoTypes group, CKesMemTable& features) override;

    bool prepare(const KesString& statement) override;
    bool bind(CKesMemTable* data, CKesMemTable* mapping, CKesMemTable* conversion) override;
    /// The rows are one transaction. At a row that fails, those before it are kept and it becomes the one error row.
    bool execute(int64_t rows, int64_t* affected) override;
    bool fetch(int64_t rows, int64_t* fetched) override;
    /// The result is the first value that the last statement of the text gives, or empty.
    bool executeDirect(const KesString& statement, KesString& result) override;
    bool executeDirect(const KesString& statement) override;

    /// Columns that a mapping leaves out take their defaults.
    bool bulkOut(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t* rowsDone) override;
    /// Not offered.
    bool bulkIn(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t blockSize,
                size_t* rowsDone) override;
    bool truncateTable(const KesString& table) override;

    /// Drops the prepared statement and its bindings.
    bool reInit() override;
    /// Both end a transaction that a BEGIN statement has opened, if there is one.
    bool commit() override;
    bool rollback() override;
    void interrupt() override { m_interrupted = true; }
    bool cancel() override { return false; }
    bool canConvert() override { return false; }

private:
    bool configure();
    void publishConnection();
    bool send(CKesDB& statement);

    /// Forgets the last error; throws KesException when no database is open.
    void beginOperation();
    /// Both record the last error and answer false.
    bool fail(KesString text);
    bool fail(const CKesDB& failed);

    std::atomic<bool> m_interrupted = false;
    CKesDB m_db;
    kes::StatementBindings m_bindings;
    bool m_connected = false;
    bool m_prepared = false;
    bool m_unicode = false;
};
