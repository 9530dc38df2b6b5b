#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

class CKesMemTable;
class CKesOptions;
class CKesTable;

namespace kes {

class SqliteConnection;
class SqliteResultWriter;
class SqliteStatement;

/// A column of a query's result, in UTF-8. Only the name is known of a column that is computed.
struct SqliteResultColumn {
    std::string name;
    std::string schema;
    std::string table;
    std::string declaredType;
};

}  // namespace kes

/// One connection to the embedded SQLite engine with at most one prepared statement; the only way in which the product
/// reaches SQLite. Rows come and go in tables. Every value crosses as text, and NULL as a null cell.
///
/// The order of calls is prepare() or exec(), the bindings, execute(), and for a query fetch() while rows remain. A
/// query runs only when it is fetched. Operations that fail answer false and leave the reason in getLastError().
/// An object and its copies are used by one thread at a time.
class KES_API CKesDB {
public:
    CKesDB();
    /// Shares the other's connection, to run statements of its own on it. Nothing else is copied.
    CKesDB(const CKesDB& other);
    CKesDB& operator=(const CKesDB&) = delete;
    virtual ~CKesDB();

    /// The store from which open() reads BUSY_TIMEOUT and into which it writes DB_REF. It must outlive every open().
    void attachOptions(CKesOptions& options) { m_options = &options; }

    /// While this flag is set, by whichever thread, long statements and waits for a lock fail. It takes effect with the
    /// next open(), and must outlive the connection.
    void attachInterruptFlag(const std::atomic<bool>& flag) { m_interrupted = &flag; }

    /// Opens or creates a database. "MEMORY" in any case and ":memory:" give a private one in memory; "\name" is
    /// name.db in the database folder; any other name is a path. The empty name gives a file in the temp folder that
    /// close() deletes, and whose name is published as DB_REF. The flag has no effect.
    bool open(const KesString& name, bool flag = false);
    void close();
    /// Deletes the file last opened, with its journals. False when there is none.
    bool deleteDatabase();
    bool isTemporary() const { return m_temporary; }

    /// UTF-8, valid until the next call. Each call appends SQLite's own message again.
    const char* getLastError();
    /// SQLite's own message for the last failure, in UTF-8.
    const std::string& getEngineMessage() const { return m_engineMessage; }
    /// SQLite's result code of the last operation.
    int getLastResult() const { return m_lastResult; }

    /// Compiles the first statement of the text, and drops the previous one with its bindings. `rest` receives what
    /// follows.
    bool prepare(const KesString& text, KesString& rest);
    /// Fails when anything, even a blank, follows the statement.
    bool prepare(const KesString& text);
    /// Prepares and executes each statement in turn; the last stays prepared. Nothing may follow it. The numbers are
    /// unused.
    bool exec(const KesString& text, size_t = 0, size_t = 0);
    /// exec(), then all rows into the table, as text in the process encoding.
    bool select(const KesString& text, CKesMemTable* table);
    /// Drops the statement and its bindings. Always true.
    bool finish();

    /// Takes a copy of the parameter rows: column j fills marker j, and a marker without a column is NULL. Always true.
    bool bindWrite(const CKesTable& table);
    /// The same for the first `rows` rows, with marker j filled from columns[j]. Only a query takes a copy: for any
    /// other statement the table must stay unchanged until execute() has returned, and it runs for each row even
    /// without markers.
    void bindWriteColumns(const CKesTable& table, std::span<const size_t> columns, size_t rows);
    /// The table that fetch() fills; it stays the caller's. Always true.
    bool bindRead(CKesMemTable& table);

    /// Runs the statement, once for each parameter row, or rewinds a query. The rows go in as one transaction unless
    /// one is open already; those before a failing row are kept. Markers without parameter rows throw KesException.
    bool execute();
    /// The parameter row at which the last execute() failed.
    std::optional<size_t> failedRow() const { return m_failedRow; }
    /// SQLite's count for the latest INSERT, UPDATE or DELETE of the connection, and so for one parameter row.
    int affectedRows() const;
    /// The rows that the last execute() changed, over all its parameter rows.
    int64_t changedRows() const { return m_changedRows; }
    bool isInTransaction() const;

    /// Replaces the read table's rows by the next ones, at most `maxRows` unless that is 0. A query with markers gives
    /// the result of one parameter row, and then, after execute(), that of the next. With `unicode` the columns become
    /// UTF-16. The first number is only traced; `rows` may be null.
    bool fetch(size_t start, size_t maxRows, size_t* rows, bool unicode);
    /// After fetch(): true when a row is waiting, but also when the fetch met the end of a result, unless the parameter
    /// rows were used up before it began. isAtEnd() is the plain answer.
    bool hasData() const { return m_hasData; }

    /// Like fetch(), but runs on through all parameter rows, and puts result column i into column targets[i] of the
    /// table, if it has a target. The table gets the shape that this needs.
    bool fetchBlock(CKesMemTable& table, std::span<const std::optional<size_t>> targets, size_t maxRows, bool unicode);
    /// True once every row for every parameter row has been delivered, or the query has failed.
    bool isAtEnd() const;

    /// The number of "?" markers in the text last prepared.
    size_t writeColumnCount() const;
    /// The number of result columns; 0 unless the statement is a query.
    size_t readColumnCount() const;
    /// One row for each result column, with its name in column 1. Always true.
    bool getResultSetColumns(CKesMemTable* table) const;
    std::vector<kes::SqliteResultColumn> describeResult() const;

    /// Traces a statement that SQLite starts.
    static void trace(void* unused, const char* sql);
    static const char* engineVersion();

private:
    KesString nameTemporaryDatabase();
    bool configureConnection();
    void reset();

    bool hasError(int result);
    void setErrorText(std::string_view text);
    /// Answers whether the result is a success, and records it as the last error if not.
    bool check(int result, std::string_view text = {});
    static std::string_view getErrorCodeText(int code);

    bool executeBlock();
    bool executeParameterRows();
    void discardBlock();
    bool readResult(kes::SqliteResultWriter& writer);

    std::shared_ptr<kes::SqliteConnection> m_connection;
    std::unique_ptr<kes::SqliteStatement> m_statement;  ///< never null; without a handle while nothing is prepared
    CKesOptions* m_options = nullptr;
    const std::atomic<bool>* m_interrupted = nullptr;
    CKesMemTable* m_readTable = nullptr;
    std::filesystem::path m_file;  ///< absolute; empty for a database in memory
    std::string m_error;
    std::string m_engineMessage;  ///< SQLite's message for m_error, taken before later calls could replace it
    std::optional<size_t> m_failedRow;
    int64_t m_changedRows = 0;
    int m_lastResult = 0;
    bool m_temporary = false;
    bool m_hasData = false;
};
