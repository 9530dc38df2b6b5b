#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dbi/odbc/core/CODBCBase.h"
#include "dbi/odbc/core/Column.h"
#include "dbi/odbc/core/Diagnostics.h"
#include "dbi/odbc/core/Interruption.h"
#include "dbi/odbc/statement/Parameter.h"

namespace dqodbc {

class CODBCConn;
class CODBCResult;

/// One statement handle: a prepared SQL text or a catalogue query, and the result that it has produced.
///
/// Where commits are the connection's to make, each execution is one transaction: committed when it succeeds and rolled
/// back when it fails. A commit that would close or unlock the result waits for closeResult().
class CODBCStmt final : public CODBCBase {
public:
    explicit CODBCStmt(CODBCConn& connection);
    ~CODBCStmt() override;

    /// Sets the feature SETPOS when the driver grants a cursor that can be positioned.
    void prepare(const KesString& text);
    bool isPrepared() const { return m_prepared; }
    /// Closes the result and starts afresh with a new handle, on which nothing is prepared.
    void doFinish();
    size_t getParamCount() const { return m_paramCount; }
    /// The descriptions of the markers: the driver's, or else the catalogue's. The caller may replace them.
    std::vector<_column>& getColDef() { return m_colDef; }
    /// Describes marker k as the column of the statement's table that row k names, from 1, in column 1 of the mapping.
    /// A mapping without that column changes nothing.
    void redescribe(CKesMemTable& mapping);

    /// Runs a statement without markers.
    void execute();
    /// Runs it once for each of the first `rows` rows, marker k taking its values from `columns[k]` of the data.
    void execute(const CKesTable& data, std::span<const size_t> columns, size_t rows, const WriteSettings& settings);
    /// The row, from 0, at which the last execution failed.
    std::optional<size_t> failedRow() const { return m_failedRow; }
    /// Whether the driver has counted the rows that the last execution changed. It does not for a query.
    bool hasCount() const { return m_rowCount.has_value(); }
    int64_t retrieveCount() const { return m_rowCount.value_or(0); }

    /// False when the driver has said that there are no result columns.
    bool mayHaveResults() const { return m_columnCount != 0; }
    /// Whether an execution or a catalogue query has opened a result that is not closed yet.
    bool hasResults() const { return m_cursorOpen; }
    /// The result, described on first use. It stays the statement's, until the next execution or closeResult().
    CODBCResult& retrieveResult();
    void closeResult();
    /// Reads the whole result as text, and closes it.
    void fetchTable(CKesMemTable& table);

    // Catalogue queries. Their results have the columns that ODBC defines.

    /// The columns of a table, "name" or "schema.name" with or without quotes. Answers the bare name.
    KesString describe(const KesString& table);
    /// A list such as "'TABLE','VIEW'"; empty for all.
    void tables(const KesString& tableTypes);
    void tables(const KesString& catalog, const KesString& schema, const KesString& table);
    void privileges(const KesString& catalog, const KesString& schema, const KesString& table);
    void types(SQLSMALLINT dataType);
    /// A null string stands for all catalogs.
    void procedures(const KesString& catalog);
    void catalogs();
    void schemas();

    // For the markers and the result

    SQLHSTMT handle() const { return m_hStmt; }
    bool usesWideCalls() const;
    Interruption& interruption() const;
    Diagnostics diagnostics() const { return {SQL_HANDLE_STMT, m_hStmt, usesWideCalls()}; }
    KesString int_lastError(SQLRETURN returnCode, bool log) const override {
        return diagnostics().text(returnCode, log);
    }

private:
    static constexpr SQLSMALLINT kUnknownColumnCount = -1;

    void int_init();
    void int_cleanup() noexcept;
    void chooseCursor();
    void describeMarkers();
    void int_describe();
    void int_describeParsed();
    void int_describeMapped(CKesMemTable& mapping);

    template <typename Work>
    void inTransaction(Work work);
    void attachParameters(const CKesTable& data, std::span<const size_t> columns, const WriteSettings& settings);
    void executeOnce();
    SQLRETURN sendDeferredValues();
    SQLSMALLINT countColumns(SQLSMALLINT fallback) const;
    /// Closes the cursor and drops its result; a commit that waits for that stays pending.
    void int_reinit() noexcept;
    Diagnostics::Record int_lastState() const;
    template <typename Call>
    void runCatalogQuery(const char* errorText, Call call);

    CODBCConn& m_conn;
    SQLHSTMT m_hStmt = nullptr;
    std::string m_statement;  ///< UTF-8
    bool m_prepared = false;
    bool m_changesRows = false;  ///< an INSERT, UPDATE or DELETE
    bool m_commitKeepsResult;
    size_t m_paramCount = 0;
    SQLSMALLINT m_columnCount = 0;
    std::vector<_column> m_colDef;
    std::vector<int64_t> m_describedPositions;  ///< of the mapping that m_colDef follows
    std::deque<Parameter> m_parameters;

    std::optional<size_t> m_failedRow;
    std::optional<int64_t> m_rowCount;
    bool m_cursorOpen = false;
    bool m_commitPending = false;
    std::unique_ptr<CODBCResult> m_result;
};

}  // namespace dqodbc
