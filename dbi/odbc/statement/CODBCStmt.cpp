// Preparing and executing. CODBCStmtMarkers.cpp describes the markers; CODBCStmtCatalog.cpp has the catalogue queries.
#include "dbi/odbc/statement/CODBCStmt.h"

#include <algorithm>
#include <utility>

#include "dbi/odbc/connection/CODBCConn.h"
#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/result/CODBCResult.h"
#include "kesbase/db/sql/SqlScanner.h"
#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/log/Log.h"
#include "platform/ScopeExit.h"

namespace dqodbc {
namespace {

bool changesRows(std::string_view sql) {
    const kes::SqlToken command = kes::SqlScanner(sql).nextSignificant();
    return command.isKeyword("INSERT") || command.isKeyword("UPDATE") || command.isKeyword("DELETE");
}

}  // namespace

CODBCStmt::CODBCStmt(CODBCConn& connection)
    : m_conn(connection),
      m_commitKeepsResult(connection.getFeature("COMMIT_BEHAVIOUR") == "PRESERVE" &&
                          !connection.isOptionTrue("LOCK_RESULT")) {
    KES_TRACE_CALL();
    inheritFrom(connection);
    int_init();
}

CODBCStmt::~CODBCStmt() {
    KES_TRACE_CALL();
    try {
        closeResult();
    } catch (const ODBCException& error) {
        KES_LOG_WARN("Error while cleaning up: %s", error.text());
    }
    int_cleanup();
    KES_TRACE(3, "Statement instance destroyed");
}

void CODBCStmt::doFinish() {
    KES_TRACE_CALL();
    closeResult();
    int_cleanup();
    int_init();
}

void CODBCStmt::int_cleanup() noexcept {
    if (m_hStmt == nullptr) return;
    if (const SQLRETURN result = SQLFreeHandle(SQL_HANDLE_STMT, m_hStmt); !succeeded(result)) {
        KES_LOG_WARN("Deallocating handle failed: %s", diagnostics().text(result, true));
    }
    m_hStmt = nullptr;
}

void CODBCStmt::int_init() {
    KES_TRACE(3, "Allocating statement handle");
    m_features.add("SETPOS", "FALSE");
    m_prepared = false;
    m_rowCount.reset();
    if (const SQLRETURN result = SQLAllocHandle(SQL_HANDLE_STMT, m_conn.handle(), &m_hStmt); !succeeded(result)) {
        KES_LOG_ERROR("Could not allocate a statement handle");
        m_conn.fail(result, "Failed to allocate a statement handle");
    }
    const KesString name = kes::format("{}", reinterpret_cast<uintptr_t>(this));
    const bool named = SQLSetCursorName(m_hStmt, narrowText(name).data(), SQL_NTS) == SQL_SUCCESS;
    KES_TRACE(3, named ? "Cursor name set to '%s'" : "Could not set the cursor name", name);
}

bool CODBCStmt::usesWideCalls() const {
    return m_conn.usesWideCalls();
}

Interruption& CODBCStmt::interruption() const {
    return m_conn.interruption();
}

void CODBCStmt::prepare(const KesString& text) {
    std::string sql = text.toUtf8();
    KES_TRACE_CALL("'%s'", KesString::fromUtf8(kes::maskSqlPasswords(sql)));
    closeResult();
    m_changesRows = changesRows(sql);
    chooseCursor();
    KES_TRACE(3, usesWideCalls() ? "Preparing UNICODE statement: '%s'" : "Preparing ASCII statement: '%s'",
              KesString::fromUtf8(kes::maskSqlPasswords(sql)));
    check(withCalls(usesWideCalls(),
                    [&](auto calls) { return calls.prepare(m_hStmt, CallText(calls, text).data(), SQL_NTS); }),
          "Could not prepare statement");
    KES_TRACE(3, "Statement successfully prepared");
    m_prepared = true;
    m_statement = std::move(sql);

    m_columnCount = countColumns(kUnknownColumnCount);
    if (m_columnCount == kUnknownColumnCount) {
        KES_TRACE(1, "The result set columns are unknown and will be available after execute");
    } else {
        KES_TRACE(3, "The result set has %s columns after prepare", m_columnCount);
    }
    SQLSMALLINT markers = 0;
    m_paramCount = succeeded(SQLNumParams(m_hStmt, &markers)) ? static_cast<size_t>(markers) : 0;
    KES_TRACE(3, "Statement has %s parameters", m_paramCount);
    describeMarkers();
}

void CODBCStmt::chooseCursor() {
    if (m_changesRows) {
        KES_TRACE(3, "Result set type setting disabled for DELETE statement");
    } else {
        const bool scrolls =
            succeeded(hasFeature("WA_SCROLLABLE_CURSOR")
                          ? SQLSetStmtAttr(m_hStmt, SQL_ATTR_CURSOR_SCROLLABLE, attributeValue(SQL_SCROLLABLE), 0)
                          : SQLSetStmtAttr(m_hStmt, SQL_ATTR_CURSOR_TYPE, attributeValue(SQL_CURSOR_STATIC), 0));
        KES_TRACE(3, scrolls ? "This driver supports scrolling withing rowsets"
                             : "This driver does not support scrolling within rowsets");
        m_features.setValue("SETPOS", scrolls ? "true" : "false");
    }
    if (isOptionTrue("LOCK_RESULT")) {
        check(SQLSetStmtAttr(m_hStmt, SQL_ATTR_CONCURRENCY, attributeValue(SQL_CONCUR_LOCK), 0),
              "Failed to enable locking of results");
        KES_TRACE(3, "This statement will lock its result set");
    }
}

SQLSMALLINT CODBCStmt::countColumns(SQLSMALLINT fallback) const {
    SQLSMALLINT count = 0;
    if (!succeeded(SQLNumResultCols(m_hStmt, &count))) return fallback;
    return count;
}

template <typename Work>
void CODBCStmt::inTransaction(Work work) {
    if (!m_prepared) throw ODBCException("Can not execute an unprepared statement");
    m_failedRow.reset();
    closeResult();
    m_rowCount.reset();
    KES_TRACE(3, "Executing prepared statement");
    try {
        work();
        m_failedRow.reset();
        KES_TRACE(3, "Execution succeeded");
        m_commitPending = m_cursorOpen && !m_commitKeepsResult;
        if (!m_commitPending) m_conn.commit();
    } catch (...) {
        int_reinit();
        m_rowCount.reset();
        try {
            m_conn.rollback();
        } catch (const ODBCException&) {
            // That has been logged, and the first failure is the one to report.
        }
        throw;
    }
}

void CODBCStmt::execute() {
    KES_TRACE_CALL();
    if (m_paramCount != 0) throw ODBCException("No parameters supplied for a statement with parameters");
    inTransaction([&] { executeOnce(); });
}

void CODBCStmt::execute(const CKesTable& data, std::span<const size_t> columns, size_t rows,
                        const WriteSettings& settings) {
    KES_TRACE_CALL("table, %s", rows);
    inTransaction([&] {
        attachParameters(data, columns, settings);
        for (size_t row = 0; row < rows; ++row) {
            m_failedRow = row;
            for (Parameter& parameter : m_parameters) parameter.convert(row);
        }
        if (!isOptionTrue("AUTO_COMMIT")) {
            KES_TRACE(3, hasFeature("MANUAL_COMMIT") ? "Blockwise commit enabled"
                                                     : "Blockwise commit requested but not available");
        }
        KES_TRACE(3, "Executing linewise");
        for (size_t row = 0; row < rows; ++row) {
            m_failedRow = row;
            int_reinit();
            for (Parameter& parameter : m_parameters) parameter.load(row);
            executeOnce();
        }
    });
}

void CODBCStmt::attachParameters(const CKesTable& data, std::span<const size_t> columns,
                                 const WriteSettings& settings) {
    if (columns.size() < m_paramCount) {
        KES_LOG_ERROR("Only %s data columns for %s insert parameters supplied", columns.size(), m_paramCount);
        throw ODBCException("Not enough actual data columns supplied");
    }
    if (m_colDef.size() < m_paramCount) {
        throw ODBCException("Could not describe the statement", "The types of its parameters are not known");
    }
    while (m_parameters.size() < m_paramCount) {
        m_parameters.emplace_back(*this, static_cast<SQLUSMALLINT>(m_parameters.size() + 1));
    }
    for (size_t marker = 0; marker < m_paramCount; ++marker) {
        m_parameters[marker].attach(m_colDef[marker], data.columnForReading(columns[marker]), settings);
    }
}

void CODBCStmt::executeOnce() {
    SQLRETURN result = interruption().run(m_hStmt, [&] { return SQLExecute(m_hStmt); });
    if (result == SQL_NEED_DATA) result = sendDeferredValues();
    if (result == SQL_NO_DATA) {
        KES_TRACE(3, "Execute returned no data.");
    } else {
        check(result, "Could not execute the statement");
    }
    if (result == SQL_SUCCESS_WITH_INFO && m_paramCount > 0) {
        const Diagnostics::Record notice = int_lastState();
        KES_LOG_INFO("ODBC Success with additional information: [%s] '%s'", notice.state, notice.message);
    }

    m_columnCount = countColumns(0);
    m_cursorOpen = m_columnCount > 0;
    if (SQLLEN changed = 0; (m_changesRows || !m_cursorOpen) && succeeded(SQLRowCount(m_hStmt, &changed))) {
        if (changed >= 0) m_rowCount = retrieveCount() + changed;
    }
}

/// Answers the outcome of the execution, which goes on when the last value has been sent.
SQLRETURN CODBCStmt::sendDeferredValues() {
    KES_TRACE(4, "Got NEED_DATA request after execute");
    platform::ScopeExit stopWaitingForData([&] { SQLCancel(m_hStmt); });
    for (;;) {
        SQLPOINTER token = nullptr;
        const SQLRETURN result = interruption().run(m_hStmt, [&] { return SQLParamData(m_hStmt, &token); });
        if (result != SQL_NEED_DATA) {
            stopWaitingForData.dismiss();
            return result;
        }
        const auto asked =
            std::ranges::find_if(m_parameters, [&](const Parameter& parameter) { return parameter.isAskedFor(token); });
        if (asked == m_parameters.end()) {
            throw ODBCException("Sending DataAtExec data failed", "The driver asks for an unknown parameter");
        }
        asked->putData();
    }
}

CODBCResult& CODBCStmt::retrieveResult() {
    KES_TRACE_CALL();
    if (m_columnCount == 0) throw ODBCException("No result set available");
    if (m_columnCount == kUnknownColumnCount) {
        KES_LOG_WARN("The result set size is unknown before execute. This call will probably fail.");
    }
    if (m_result) return *m_result;
    try {
        m_result = std::make_unique<CODBCResult>(*this);
    } catch (const ODBCException&) {
        KES_LOG_ERROR("Error creating the result set");
        throw;
    }
    KES_TRACE(3, "Result set created");
    return *m_result;
}

void CODBCStmt::fetchTable(CKesMemTable& table) {
    retrieveResult().fetchTable(table);
    closeResult();
}

void CODBCStmt::closeResult() {
    int_reinit();
    if (std::exchange(m_commitPending, false)) m_conn.commit();
}

void CODBCStmt::int_reinit() noexcept {
    if (std::exchange(m_cursorOpen, false)) {
        KES_TRACE(3, "Closing cursor");
        if (const SQLRETURN result = SQLFreeStmt(m_hStmt, SQL_CLOSE); !succeeded(result)) {
            KES_LOG_WARN("Could not close a (assumed to be open) cursor: %s", diagnostics().text(result, true));
        }
    }
    m_result.reset();
}

Diagnostics::Record CODBCStmt::int_lastState() const {
    Diagnostics::Record record = diagnostics().first();
    KES_TRACE(3, "ODBC Diag: [%s] '%s'", record.state, record.message);
    return record;
}

}  // namespace dqodbc
