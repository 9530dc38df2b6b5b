#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "dbi/odbc/connection/CODBCConn.h"
#include "dbi/odbc/connection/CODBCDM.h"
#include "dbi/odbc/result/ReadSettings.h"
#include "dbi/odbc/statement/CODBCStmt.h"
#include "kesbase/db/plugin/CKesDatabase.h"
#include "kesbase/db/plugin/StatementBindings.h"

/// The database interface to ODBC data sources, attached as "dqodbc" or "dqdb2". It keeps what lies between the
/// operations: the connection, the prepared statement and the bound tables. Failures are thrown as KesException;
/// operations that it does not offer answer false. docs/odbc.md lists its options.
class CKesOdbc final : public CKesDatabase {
public:
    enum class TransactionStatement { None, Begin, Commit, Rollback };

    CKesOdbc();

    /// NATIVE_DATA, BLOCKSIZE and LOB_MODE. They are for a program that holds this object itself: a session's settings
    /// cannot reach them. BLOCKSIZE takes effect with the next connect(), the others with the next result.
    CKesOptions& odbcOptions() { return m_odbcOptions; }

    /// The host is the name of a data source, with or without "USER." or "SYSTEM." before it.
    bool connect(const KesString& host, const KesString& database, const KesString& user, const KesString& password,
                 CKesMemTable& settings) override;
    bool disconnect() override;
    void interrupt() override { m_dm.interruption().interrupt(); }

    bool getHosts(CKesMemTable& hosts) override;
    bool getDatabases(CKesMemTable* databases) override;
    bool listSchemas(CKesMemTable& schemas) override;
    /// Appends the tables of all schemas.
    bool getSchemas(CKesMemTable* tables, const char* schema, int32_t kinds) override;
    bool getColumns(const KesString& table, CKesMemTable* columns) override;
    bool getTypes(CKesMemTable& types) override;
    bool getProcedures(CKesMemTable& procedures) override;
    bool getInfo(eInfoTypes group, CKesMemTable& features) override;

    bool prepare(const KesString& statement) override;
    /// After a table without rows a statement with markers sends nothing, unless it is a query whose values are bound
    /// and still unsent: then that table is the one to fetch into.
    bool bind(CKesMemTable* data, CKesMemTable* mapping, CKesMemTable* conversion) override;
    /// The first row that fails ends the execution and becomes the one error row.
    bool execute(int64_t rows, int64_t* affected) override;
    /// The result is closed by the fetch that meets its end, or fails.
    bool fetch(int64_t rows, int64_t* fetched) override;
    /// A statement that begins or ends a transaction (BEGIN, COMMIT, ROLLBACK and their longer forms), directly or
    /// prepared, is done by the calls of the interface, since a driver that commits by itself would end the
    /// transaction at once.
    bool executeDirect(const KesString& statement) override;
    /// The values go as text, whatever CONVERT says. Columns that a mapping leaves out take their defaults.
    bool bulkOut(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t* rowsDone) override;

    /// End the transaction that a BEGIN opened. Without one, every execution has ended its own transaction, and both
    /// answer false.
    bool commit() override;
    bool rollback() override;

    // Not offered.

    bool executeDirect(const KesString& /*statement*/, KesString& /*result*/) override { return false; }
    bool bulkIn(const KesString& /*table*/, CKesMemTable* /*data*/, CKesMemTable* /*mapping*/, size_t /*blockSize*/,
                size_t* /*rowsDone*/) override {
        return false;
    }
    bool cancel() override { return false; }
    bool reInit() override { return false; }
    bool canConvert() override { return false; }
    static bool executeAsync(int64_t /*rows*/) { return false; }
    static bool fetchAsync(int64_t /*rows*/) { return false; }
    static bool getFormats(char** /*date*/, char** /*time*/, char** /*timestamp*/) { return false; }

private:
    void int_cleanup();
    dqodbc::ConnectionParameters connectionParameters(const KesString& database, const KesString& user,
                                                      const KesString& password);
    void openConnection(const KesString& host, const dqodbc::ConnectionParameters& parameters);
    void publishDriver();
    void enableWorkarounds();
    void probeOracleCharacterSet();
    /// Throws without one.
    dqodbc::CODBCConn& connection();

    dqodbc::WriteSettings writeSettings();
    dqodbc::ReadSettings readSettings();
    void sendBoundRows(size_t limit);
    void closeResult();
    bool perform(TransactionStatement statement);

    CKesOptions m_odbcOptions;  ///< between the environment's options and this object's
    dqodbc::CODBCDM m_dm;
    std::unique_ptr<dqodbc::CODBCConn> m_conn;
    std::unique_ptr<dqodbc::CODBCStmt> m_stmt;
    kes::StatementBindings m_bindings;
    size_t m_fixedBlockSize = 0;
    TransactionStatement m_preparedTransaction =
        TransactionStatement::None;  ///< the prepared statement's, if any  ///< with FIX_BLOCK_SIZE, the row limit of
                                     ///< the statement's first fetch
};
