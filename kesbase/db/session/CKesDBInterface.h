#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "kesbase/db/plugin/CKesDatabase.h"
#include "kesbase/db/session/CStateMachine.h"
#include "kesbase/db/session/SessionState.h"
#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/table/CKesMemTable.h"

/// A database session: it loads a database interface plug-in by name and forwards each operation to it, once its state
/// machine has allowed the operation. The usual order is attachInterface(), connect(), and for each statement
/// prepare(), bind(), execute(), and bind() and fetch() until getState() is "finished".
///
/// Failures, exceptions of the plug-in included, come back as false with the reason in getLastError(). After an
/// exception other than KesException the session rolls back, replaces the plug-in object and connects again.
///
/// setOptionValue() and getOptionValue() act on the session's own options (SHOW_ERROR_LOCATION, QUOTE_IDENTIFIERS,
/// LOG_STATEMENTS and what the plug-in publishes); setOption() and getOption() reach the plug-in's. A session is used
/// by one thread at a time, but for interrupt().
class KES_API CKesDBInterface : public CKesDatabase {
public:
    CKesDBInterface();
    /// Also attaches; a failure leaves the session "detached". Throws KesException for an empty name.
    explicit CKesDBInterface(const KesString& name);
    ~CKesDBInterface() override;

    // Plug-ins

    /// The folder of the plug-ins, relative to the application's; "lib" for an empty path.
    void setDBIPath(const KesString& path);
    /// Loads "name.dbi", once for the process. "dqintern", "dbtemp" and "dbpersistent" are served by dqsqlite.
    bool attachInterface(const KesString& name);
    void detachInterface();
    /// A kes::InterfaceList. The folder is searched once for the process.
    bool getInterfaces(CKesMemTable& list);
    /// One of kes::SessionState.
    KesString getState() const { return m_states.getCurrentState(); }

    bool connect(const KesString& host, const KesString& database, const KesString& user, const KesString& password,
                 CKesMemTable& settings) override;
    bool disconnect() override;
    /// Forgets the bound table and has the plug-in start afresh; the state stays.
    bool reInit() override;
    /// The plug-in's answers, from "connected" on; the state stays. A plug-in whose every execution ends its own
    /// transaction has nothing open and answers true.
    bool commit() override;
    bool rollback() override;

    // Statements. When the plug-in's option USE_SCHEMA is set, a statement's table gets that schema unless it has one.

    bool prepare(const KesString& statement) override;
    /// Refuses unicode columns unless the plug-in's option UNICODE is set.
    bool bind(CKesMemTable* data, CKesMemTable* mapping, CKesMemTable* conversion) override;
    /// The error text names the statement and, with SHOW_ERROR_LOCATION, the rows that failed.
    bool execute(int64_t rows, int64_t* affected) override;
    /// Look at the result before the state: a fetch that fails may also leave the session "finished".
    bool fetch(int64_t rows, int64_t* fetched) override;
    bool executeDirect(const KesString& statement) override;
    /// This form does not apply USE_SCHEMA.
    bool executeDirect(const KesString& statement, KesString& result) override;
    /// Runs the statements between the semicolons. One that the plug-in rejects makes the result false, but the rest
    /// still run.
    bool executeScript(const KesString& script);
    /// The plug-in's; false without one.
    bool getErrorRows(CKesMemTable& table) const;

    /// Holds for good, also for a plug-in that is attached later, and ends a script at its current statement.
    void interrupt() override;

    /// Not supported: these log an error and answer false.
    bool cancel() override;
    static bool executeAsync(int64_t rows, int64_t* affected);
    static bool fetchAsync(int64_t rows, int64_t* fetched);

    // Catalogue

    bool getHosts(CKesMemTable& hosts) override;
    bool getDatabases(CKesMemTable* databases) override;
    bool listSchemas(CKesMemTable& schemas) override;
    /// Lists the tables of `schema`, else of USE_SCHEMA, else all, as UTF-8 bytes. The schema is remembered for bulk
    /// transfers.
    bool getSchemas(CKesMemTable* tables, const char* schema, int32_t kinds) override;
    /// Like getSchemas(), this writes over the caller's table without emptying it.
    bool getColumns(const KesString& table, CKesMemTable* columns) override;
    bool getTypes(CKesMemTable& types) override;
    bool getProcedures(CKesMemTable& procedures) override;
    /// Appends every feature of the group as "false", then lets the plug-in answer.
    bool getInfo(eInfoTypes group, CKesMemTable& features) override;

    // Whole tables

    bool bulkOut(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t* rowsDone) override;
    bool bulkIn(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t blockSize,
                size_t* rowsDone) override;
    /// Chooses this database's type for each row of a kes::ColumnList, and writes a kes::TableLayout.
    bool proposeTable(CKesMemTable& request, CKesMemTable& layout);
    bool createTable(const KesString& table, CKesMemTable& layout);
    /// Falls back on TRUNCATE TABLE, and then on DELETE, when the plug-in has no way of its own.
    bool truncateTable(const KesString& table) override;

    // The plug-in's options and errors

    bool setOption(const KesString& name, const KesString& value);
    bool getOption(const KesString& name, KesString& value);
    bool getOptionList(CKesMemTable& list) override;
    bool getInfoList(CKesMemTable& list) override;
    /// The session's last error, which nothing clears, then ":", a line feed and the plug-in's if it has one.
    KesString getLastError() override;
    KesString getDBErrorCode() override;

private:
    static constexpr size_t kMostFailureArguments = 3;
    using Body = std::function<bool()>;

    /// What it takes to connect again.
    struct Login {
        KesString host;
        KesString database;
        KesString user;
        KesString password;
        CKesMemTable settings;
    };

    void init();

    // The call frame
    bool accepts(const char* input);
    void feed(const char* input);
    bool guarded(const Body& body);
    bool guarded(const char* input, const Body& body) { return accepts(input) && guarded(body); }
    void recordFailure(const KesString& text);
    void recoverFrom(const KesString& text);
    void errorCleanup();
    void abandonPlugin();
    void replacePlugin(std::unique_ptr<CKesDatabase> replacement);

    /// Throws KesException when none is attached.
    CKesDatabase& plugin();
    KesString pluginError();
    /// Logs the text, with the plug-in's error as its last argument, unless `succeeded` or interrupted; answers
    /// `succeeded`.
    template <typename... Arguments>
    bool reported(bool succeeded, const char* text, const Arguments&... arguments) {
        if (!succeeded && !m_interrupted) logFailure(text, {arguments..., pluginError()});
        return succeeded;
    }
    static void logFailure(const char* text, const std::array<CKesVariant, kMostFailureArguments>& arguments);

    KesString int_mangleQuery(const KesString& statement);
    void int_log(const char* operation, const KesString& statement);
    void requireUnicodeSupport(const CKesMemTable& data);
    [[noreturn]] void throwExecutionFailure(const KesString& reason);
    KesString bulkTableName(const KesString& table, const CKesMemTable* data);

    std::filesystem::path m_dbiPath;
    std::unique_ptr<CKesDatabase> m_plugin;
    std::mutex m_pluginMutex;  ///< keeps interrupt() away while m_plugin is replaced
    std::atomic<bool> m_interrupted = false;
    CStateMachine m_states;
    KesString m_interfaceName;
    KesString m_schema;
    Login m_login;
    KesString m_connectionText;  ///< user@host:database, for the statement log
    KesString m_statement;
    CKesMemTable* m_boundData = nullptr;
    CKesMemTable m_boundMapping;
    CKesMemTable m_types;
    bool m_recoveryBarred = false;  ///< while recovering or detaching
};
