#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/table/CKesMemTable.h"

/// The groups of SQL features that getInfo() reports.
enum class eInfoTypes : int32_t { FUNCTIONS = 0, PREDICATES = 1, JOINS = 2, UNIONS = 3, SUBQUERIES = 4 };

/// Thrown by an interface that leaves truncateTable() to the session.
class KES_API ENotImplemented {};

/// The operations on a database. Every database interface plug-in implements them, and so does the session,
/// CKesDBInterface, which applications hold and which forwards to one plug-in object. The base keeps what all share:
/// the options, the information set, the last error, the data-available flag and the rows that failed.
///
/// A plug-in is a module "name.dbi" that exports createDBInstance (see KES_DATABASE_FACTORY) and getVersionInfo. It is
/// called by one thread at a time, in the order that the session's states allow. It reports a failure by answering
/// false with setLastError(), or by throwing KesException; any other exception makes the session start afresh and
/// reconnect.
///
/// Tables stay the caller's. Catalog.h has the layouts of the lists. Pointers to counts may be null.
class KES_API CKesDatabase : public CKesObject {
public:
    CKesDatabase();
    CKesDatabase(const CKesDatabase&) = delete;
    CKesDatabase& operator=(const CKesDatabase&) = delete;
    ~CKesDatabase() override;

    /// The settings are rows of option name and value.
    virtual bool connect(const KesString& host, const KesString& database, const KesString& user,
                         const KesString& password, CKesMemTable& settings) = 0;
    virtual bool disconnect() = 0;

    // Catalogue

    virtual bool getHosts(CKesMemTable& hosts) = 0;
    virtual bool getDatabases(CKesMemTable* databases) = 0;
    /// False unless overridden.
    virtual bool listSchemas(CKesMemTable& schemas);
    /// Lists the tables; `kinds` is a set of kes::TableKinds, and `schema` may be null.
    virtual bool getSchemas(CKesMemTable* tables, const char* schema, int32_t kinds) = 0;
    /// The empty name describes the open result.
    virtual bool getColumns(const KesString& table, CKesMemTable* columns) = 0;
    virtual bool getTypes(CKesMemTable& types) = 0;
    virtual bool getProcedures(CKesMemTable& procedures) = 0;
    /// Rows of feature name and answer.
    virtual bool getInfo(eInfoTypes group, CKesMemTable& features) = 0;

    // Statements

    /// Parameter markers are written "?" or ":?".
    virtual bool prepare(const KesString& statement) = 0;
    /// Names the table that execute() sends or fetch() fills, which must live until then; see kes::StatementBindings.
    virtual bool bind(CKesMemTable* data, CKesMemTable* mapping, CKesMemTable* conversion) = 0;
    /// Sends the first `rows` bound rows, or all for 0, and opens the result if there is one.
    virtual bool execute(int64_t rows, int64_t* affected) = 0;
    /// Replaces the rows of the bound table by the next `rows` of the result, or by all for 0.
    virtual bool fetch(int64_t rows, int64_t* fetched) = 0;
    /// True while the open result has rows left.
    virtual bool isDataAvailable();
    /// Both run a statement at once and leave the prepared one alone.
    virtual bool executeDirect(const KesString& statement, KesString& result) = 0;
    virtual bool executeDirect(const KesString& statement) = 0;

    virtual bool bulkOut(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t* rowsDone) = 0;
    virtual bool bulkIn(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t blockSize,
                        size_t* rowsDone) = 0;
    /// Throws ENotImplemented unless overridden.
    virtual bool truncateTable(const KesString& table);

    /// Asks the running operation, and any later one that takes long, to give up and fail; only disconnecting must
    /// still work. This alone may be called from any thread at any time. It does nothing unless overridden.
    virtual void interrupt() {}

    /// These throw KesSystemException unless overridden.
    virtual bool cancel();
    virtual bool reInit();
    virtual bool commit();
    virtual bool rollback();
    virtual bool canConvert();
    virtual bool getOptionValues(const KesString& name, const KesString& values);

    // Options and errors

    /// False for an option that neither this object nor its session has.
    virtual bool setOptionValue(const KesString& name, const KesString& value);
    virtual bool getOptionValue(const KesString& name, KesString& value);
    /// The answer of getOptionValue(); empty for an option that is not set.
    KesString optionText(const KesString& name);
    virtual bool getOptionList(CKesMemTable& list);
    virtual bool getInfoList(CKesMemTable& list);
    virtual bool setDefaultConversion(CKesMemTable* table);

    virtual KesString getLastError();
    /// The database system's own code for the last failure.
    virtual KesString getDBErrorCode();
    /// One column with the numbers, from 0, of the data rows that failed in the last execution.
    bool getErrorRows(CKesMemTable& table) const;

    /// The interface name under which the object was attached.
    bool setSubType(const KesString& subType);
    /// Makes the session's options the parent of this object's. They must outlive it.
    void setSessionOptions(CKesOptions& sessionOptions);

protected:
    /// Throws KesSystemException "Assertion failed: " and the text unless the condition holds.
    static void require(bool condition, const char* conditionText);

    /// Holds TIMEOUT, CONVERT, USE_SCHEMA, ISOLATION_LEVEL, LOCK_RESULT and CONNECT_TIMEOUT; implementations add
    /// theirs.
    CKesOptions& options() { return m_options; }
    /// Facts about the connected database.
    CKesOptions& information() { return m_information; }
    /// Sets an option here and on the session, where those who hold the session read it with getOptionValue().
    void publishOption(const KesString& name, const KesString& value);

    const CKesMemTable& defaultConversion() const { return m_defaultConversion; }
    const KesString& subType() const { return m_subType; }
    std::vector<int32_t>& errorRows() { return m_errorRows; }
    void setDataAvailable(bool available) { m_dataAvailable = available; }
    void setLastError(KesString text) { m_lastError = std::move(text); }
    void setDBErrorCode(KesString code) { m_dbErrorCode = std::move(code); }

private:
    CKesOptions m_options;
    CKesOptions m_information;
    CKesOptions* m_sessionOptions = nullptr;
    CKesMemTable m_defaultConversion;
    KesString m_lastError;
    KesString m_dbErrorCode;
    KesString m_subType;
    std::vector<int32_t> m_errorRows;
    bool m_dataAvailable = false;
};

namespace kes {

/// "1", "true" or "yes" in any case. Unlike CKesOptions::isTrue(), not "on".
inline bool isAffirmative(const KesString& value) {
    return value == "1" || value.equalsIgnoreCase("true") || value.equalsIgnoreCase("yes");
}

}  // namespace kes

/// Defines a plug-in's factory. The session owns the object and deletes it.
#define KES_DATABASE_FACTORY(Class)                       \
    extern "C" KES_API CKesDatabase* createDBInstance() { \
        return new Class();                               \
    }
