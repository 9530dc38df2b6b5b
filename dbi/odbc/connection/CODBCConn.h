#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "dbi/odbc/connection/ConnectionString.h"
#include "dbi/odbc/core/CODBCBase.h"
#include "dbi/odbc/core/Column.h"
#include "dbi/odbc/core/Interruption.h"
#include "kesbase/db/plugin/CKesDatabase.h"

namespace dqodbc {

class CODBCDM;
class CODBCStmt;

/// A connection to one data source. Connecting asks the driver what it can do and keeps the answers as features
/// (DriverProbe lists them). Statements must be deleted before their connection.
class CODBCConn final : public CODBCBase {
public:
    explicit CODBCConn(CODBCDM& environment);
    ~CODBCConn() override;

    /// Rows of key, label and "yes" for the parameters that a user is asked for.
    static void enumParameters(CKesMemTable& table);
    void connect(const KesString& source, const ConnectionParameters& parameters);
    /// Waits at most DISCONNECT_TIMEOUT seconds; a driver that needs longer is left to finish on a thread of its own.
    /// With that option empty it waits to the end, and throws when the driver refuses.
    void disconnect();

    std::unique_ptr<CODBCStmt> statement();
    std::unique_ptr<CODBCStmt> prepare(const KesString& sql);
    /// How a statement ends the work it did: both do nothing while the driver commits by itself, or while the
    /// caller's own transaction is open.
    void commit();
    void rollback();

    /// The caller's own transaction: from begin, autocommit is off and statements end nothing, until the caller
    /// commits or rolls back; then the connection works as before. Beginning an open transaction does nothing, and
    /// ending none succeeds: there is nothing to end.
    void beginTransaction();
    void endCallersTransaction(SQLSMALLINT completion);
    bool inCallersTransaction() const { return m_callersTransaction; }

    // Catalogue

    /// A kes::ColumnList of exactly one table, which may be named with schema and quotes. The name is tried as it is,
    /// in upper case and in lower case, first in USE_SCHEMA; throws when none is found.
    void getColumns(const KesString& table, CKesMemTable& columns);
    /// The same as records.
    std::vector<_column> describeTable(const KesString& table);
    /// A kes::TypeList.
    void getTypes(CKesMemTable& types);
    /// FUNCTIONS appends rows of name and subgroup; the other groups write "true" beside the names that are supported.
    void getInfo(eInfoTypes group, CKesMemTable& info) const;
    /// Both are one column of distinct names.
    void getCatalogs(CKesMemTable& catalogs);
    void getSchemas(CKesMemTable& schemas);

    // For the statements and the probe

    SQLHDBC handle() const { return m_hDbc.get(); }
    Interruption& interruption() const { return m_interruption; }
    /// Whether texts are passed to and from the driver as UTF-16.
    bool usesWideCalls() const { return m_wideCalls; }
    /// What SQLGetInfo answers; nothing when the driver does not know.
    std::optional<KesString> askText(SQLUSMALLINT question) const;
    template <typename Number>
    std::optional<Number> askNumber(SQLUSMALLINT question) const {
        Number answer = 0;
        if (!succeeded(SQLGetInfo(handle(), question, &answer, sizeof answer, nullptr))) return std::nullopt;
        return answer;
    }
    KesString int_lastError(SQLRETURN returnCode, bool log) const override;

private:
    void int_init(const std::shared_ptr<void>& environment);
    void setConnectTimeout();
    bool driverTakesUtf16();
    void endTransaction(SQLSMALLINT completion, const char* errorText);
    void setAutocommit(bool on, const char* errorText);
    void findColumns(const KesString& table, CKesMemTable& found);

    Interruption& m_interruption;
    std::shared_ptr<void> m_hDbc;  ///< shared with the disconnect thread
    KesString m_source;            ///< as it may be logged
    bool m_connected = false;
    bool m_wideCalls = false;
    bool m_useCommit = false;           ///< the driver's autocommit is off
    bool m_callersTransaction = false;  ///< begun by the caller, not yet ended
};

}  // namespace dqodbc
