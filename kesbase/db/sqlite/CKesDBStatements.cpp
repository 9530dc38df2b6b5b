/*
 * Takes SQL text through compiling, binding, running and reading on one connection. execute() runs
 * a statement without result columns at once, whereas a query is just rewound and does its work in
 * fetch() or fetchBlock(), which read through readResult() into a writer. Between calls
 * m_statement keeps the pending row and the position among the parameter rows, so the order
 * prepare, bind, execute, fetch matters.
 */
#include <algorithm>
#include <numeric>

#include "kesbase/db/sql/SqlText.h"
#include "kesbase/db/sqlite/CKesDB.h"
#include "kesbase/db/sqlite/SqliteConnection.h"
#include "kesbase/db/sqlite/SqliteResult.h"
#include "kesbase/db/sqlite/SqliteResultWriter.h"
#include "kesbase/db/sqlite/SqliteStatement.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"
#include "kesbase/table/CKesMemTable.h"
#include "platform/ScopeExit.h"

namespace {

constexpr size_t kResultNameColumn = 1;

// The mapping that leaves columns where they are: a count of 3 gives 0, 1, 2.
template <typename Index>
std::vector<Index> inOrder(size_t count) {
    std::vector<Index> indexes(count);
    std::iota(indexes.begin(), indexes.end(), size_t{0});
    return indexes;
}

std::string textOrEmpty(const char* text) {
    return text == nullptr ? "" : text;
}

}  // namespace

bool CKesDB::prepare(const KesString& text, KesString& rest) {
    // exec() passes one object as both text and rest, so the text is copied before rest is
    // assigned. The view sql points into this copy.
    const std::string utf8 = text.toUtf8();
    KES_TRACE(1, "CKesDB::prepare '%s'", kes::maskSqlPasswords(utf8));
    reset();
    std::string_view sql = utf8;
    if (!check(m_statement->prepare(sql))) return false;
    rest = KesString::fromUtf8(sql);
    return true;
}

bool CKesDB::prepare(const KesString& text) {
    KesString rest;
    if (!prepare(text, rest)) return false;
    if (!rest.isEmpty()) setErrorText("Only one statement at the time is allowed.");
    return rest.isEmpty();
}

bool CKesDB::exec(const KesString& text, size_t /*unused*/, size_t /*unused*/) {
    KES_TRACE_CALL("'%s'", kes::maskSqlPasswords(text.toUtf8()));
    finish();
    // Statements before a failing one keep their effect, as no transaction is opened around the
    // loop. An empty text succeeds without running anything.
    for (KesString rest = text; !rest.isEmpty();) {
        KES_TRACE(3, "Preparing...");
        if (!prepare(rest, rest)) return false;
        KES_TRACE(3, "Executing...");
        if (!execute()) return false;
        KES_TRACE(3, "Execute successfull.");
    }
    return true;
}

bool CKesDB::select(const KesString& text, CKesMemTable* table) {
    KES_ASSERT(table != nullptr);
    // The table stays bound as the read table, so it must outlive later calls of fetch().
    return exec(text) && bindRead(*table) && fetch(0, 0, nullptr, false);
}

bool CKesDB::finish() {
    reset();
    return true;
}

bool CKesDB::bindWrite(const CKesTable& table) {
    KES_TRACE_CALL();
    m_statement->copyParameters(table, inOrder<size_t>(table.getColumnCount()), table.getRowCount());
    return true;
}

void CKesDB::bindWriteColumns(const CKesTable& table, std::span<const size_t> columns, size_t rows) {
    KES_TRACE_CALL();
    // A query reads its parameters as late as fetch(), when the caller's table may have changed,
    // so it needs a copy. The statement must be prepared before this test means anything.
    if (readColumnCount() > 0) {
        m_statement->copyParameters(table, columns, rows);
    } else {
        m_statement->borrowParameters(table, columns, rows);
    }
}

bool CKesDB::bindRead(CKesMemTable& table) {
    KES_TRACE_CALL_AT(3);
    m_readTable = &table;
    return true;
}

bool CKesDB::execute() {
    KES_TRACE_CALL();
    m_failedRow.reset();
    m_changedRows = 0;
    m_statement->rewind();
    if (readColumnCount() > 0) {
        KES_TRACE(3, "execute(): read parameters found. Deferring execution to fetch()");
        return true;
    }
    m_statement->requireParameters();
    // An INSERT without markers but with 3 bound rows runs three times; with neither markers nor
    // rows it runs once.
    const bool perRow = writeColumnCount() > 0 || m_statement->parameterRowCount() > 0;
    const bool succeeded = perRow ? executeBlock() : check(m_statement->run(m_changedRows));
    m_statement->skipToEnd();
    return succeeded;
}

bool CKesDB::executeBlock() {
    // SQLite commits a single statement by itself, and it cannot nest BEGIN. Inside a transaction
    // of the caller's, the caller decides what becomes of the rows.
    if (m_statement->parameterRowCount() <= 1 || isInTransaction()) return executeParameterRows();

    if (!check(m_connection->run("BEGIN"))) return false;
    // Runs on failure and on an exception: when row 2 fails, rows 0 and 1 are committed. The
    // statement is ended first because SQLite refuses a COMMIT while a write is in progress. The
    // result bypasses check(), so the row's own error stays recorded.
    platform::ScopeExit keepRowsBeforeFailure([&] {
        m_statement->skipToEnd();
        if (kes::isSqliteError(m_connection->run("COMMIT"))) discardBlock();
    });
    if (!executeParameterRows()) return false;
    keepRowsBeforeFailure.dismiss();

    // check() comes before the rollback, which could replace SQLite's message. failedRow() is
    // empty in this case, since the rows themselves went through.
    if (check(m_connection->run("COMMIT"))) return true;
    discardBlock();
    return false;
}

bool CKesDB::executeParameterRows() {
    m_statement->rewindParameters();
    // The counter doubles as the report: leaving the loop early keeps the index of the failing
    // row, and a full pass clears it below.
    for (m_failedRow = 0; m_statement->hasParameterRowsLeft(); ++*m_failedRow) {
        if (!check(m_statement->startNextParameterRow()) || !check(m_statement->run(m_changedRows))) return false;
    }
    m_failedRow.reset();
    return true;
}

/// Some failures, a full disk among them, make SQLite roll the transaction back itself.
void CKesDB::discardBlock() {
    m_changedRows = 0;
    if (isInTransaction()) m_connection->run("ROLLBACK");
}

int CKesDB::affectedRows() const {
    return m_connection->handle() == nullptr ? 0 : sqlite3_changes(m_connection->handle());
}

bool CKesDB::isInTransaction() const {
    return m_connection->isInTransaction();
}

bool CKesDB::fetch(size_t start, size_t maxRows, size_t* rows, bool unicode) {
    KES_TRACE_CALL("%s, %s, ptr, bool", start, maxRows);
    KES_ASSERT(m_readTable != nullptr);
    m_statement->requireParameters();
    // Must be worked out before readResult(), which moves on to the next parameter row.
    const bool parameterRowsDone =
        writeColumnCount() > 0 && !m_statement->hasPendingRow() && !m_statement->hasParameterRowsLeft();
    const size_t columns = readColumnCount();
    kes::SqliteResultWriter writer(*m_readTable, columns, inOrder<std::optional<size_t>>(columns), maxRows, unicode);
    const bool succeeded = readResult(writer);
    writer.finish();

    if (rows != nullptr) *rows = writer.rowCount();
    // With 2 parameter rows and no row limit, the first two fetches leave true, and the third,
    // which finds the parameter rows used up, leaves false. Without markers, a fetch that meets
    // the end still leaves true.
    m_hasData = succeeded && (writer.isFull() ? m_statement->hasPendingRow() : !parameterRowsDone);
    if (writer.isFull()) KES_TRACE(1, "Returning after partial result");
    if (!writer.isFull() && m_hasData) KES_TRACE(3, "Still data to return");
    KES_TRACE(4, "Bound fetch table after read: %s", dumpTable(*m_readTable, 0));
    return succeeded;
}

bool CKesDB::fetchBlock(CKesMemTable& table, std::span<const std::optional<size_t>> targets, size_t maxRows,
                        bool unicode) {
    KES_TRACE_CALL("%s", maxRows);
    m_statement->requireParameters();
    size_t columns = 0;
    // The width is one more than the highest target: targets 2, none and 0 give 3 columns, of
    // which column 1 receives no result.
    for (const std::optional<size_t>& target : targets) columns = std::max(columns, target ? *target + 1 : 0);

    kes::SqliteResultWriter writer(table, columns, targets, maxRows, unicode);
    bool succeeded = true;
    // Reading on behind a full block finds the next row, or that the remaining parameter rows have none.
    while (succeeded && !isAtEnd() && !(writer.isFull() && m_statement->hasPendingRow()))
        succeeded = readResult(writer);
    writer.finish();
    return succeeded;
}

/// Reads on in the current result or, when that is over, in the result of the next parameter row.
bool CKesDB::readResult(kes::SqliteResultWriter& writer) {
    int result = SQLITE_OK;
    // A pending row means that a full block cut the current result short, so reading goes on there
    // instead of starting the next parameter row.
    if (writeColumnCount() > 0 && !m_statement->hasPendingRow()) {
        KES_TRACE(3, "fetch(): this statement has write parameters");
        KES_TRACE(3, "%s write rows found (in bound table)", m_statement->parameterRowCount());
        KES_TRACE(3, "fetch() Outside of fetch");
        if (!m_statement->hasParameterRowsLeft()) {
            KES_TRACE(3, "fetch() - finished");
            m_statement->skipToEnd();
            return true;
        }
        result = m_statement->startNextParameterRow();
    }
    if (check(result) && check(m_statement->read(writer))) return true;
    m_statement->skipToEnd();
    return false;
}

bool CKesDB::isAtEnd() const {
    return m_statement->isAtEnd();
}

size_t CKesDB::writeColumnCount() const {
    return m_statement->markerCount();
}

size_t CKesDB::readColumnCount() const {
    return m_statement->columnCount();
}

bool CKesDB::getResultSetColumns(CKesMemTable* table) const {
    KES_ASSERT(table != nullptr);
    CKesMemTable names;
    for (const kes::SqliteResultColumn& column : describeResult()) {
        names.setValue(kResultNameColumn, names.getRowCount(), KesString::fromUtf8(column.name));
    }
    table->assign(&names);
    return true;
}

std::vector<kes::SqliteResultColumn> CKesDB::describeResult() const {
    sqlite3_stmt* statement = m_statement->handle();
    std::vector<kes::SqliteResultColumn> columns;
    // Without a prepared statement the handle is null, for which SQLite counts 0 columns. The
    // names are copied because SQLite's pointers do not outlive the statement.
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        columns.push_back({.name = textOrEmpty(sqlite3_column_name(statement, i)),
                           .schema = textOrEmpty(sqlite3_column_database_name(statement, i)),
                           .table = textOrEmpty(sqlite3_column_table_name(statement, i)),
                           .declaredType = textOrEmpty(sqlite3_column_decltype(statement, i))});
    }
    return columns;
}
