// Preparing, executing and fetching, and bulk output.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/plugin/CKesOdbc.h"
#include "dbi/odbc/result/CODBCResult.h"
#include "kesbase/db/plugin/BulkInsert.h"
#include "kesbase/db/plugin/IdentifierQuotes.h"
#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/log/Log.h"
#include "platform/Ascii.h"

using dqodbc::LobMode;
using dqodbc::ODBCException;

namespace {

/// The statements that begin or end a transaction. A driver that commits by itself keeps no transaction open across
/// them: only the calls of the ODBC interface do that.
CKesOdbc::TransactionStatement transactionStatementOf(const KesString& statement) {
    using TransactionStatement = CKesOdbc::TransactionStatement;
    // Entries must be in upper case with single blanks between their words, because the text they
    // are compared with has been brought into that form.
    static constexpr std::pair<std::string_view, TransactionStatement> kStatements[] = {
        {"BEGIN", TransactionStatement::Begin},
        {"BEGIN WORK", TransactionStatement::Begin},
        {"BEGIN TRANSACTION", TransactionStatement::Begin},
        {"START TRANSACTION", TransactionStatement::Begin},
        {"COMMIT", TransactionStatement::Commit},
        {"COMMIT WORK", TransactionStatement::Commit},
        {"COMMIT TRANSACTION", TransactionStatement::Commit},
        {"END", TransactionStatement::Commit},
        {"ROLLBACK", TransactionStatement::Rollback},
        {"ROLLBACK WORK", TransactionStatement::Rollback},
        {"ROLLBACK TRANSACTION", TransactionStatement::Rollback}};
    // The length of ROLLBACK TRANSACTION, the longest entry: 8 + 1 + 11. A longer entry needs a
    // larger limit here, or it could never match.
    constexpr size_t kLongest = 20;
    const std::string text = statement.toUtf8();
    std::string_view words = platform::ascii::trim(text);
    // One closing semicolon is dropped, and the second trim removes what stood before it, so
    // "commit ;" becomes "commit".
    if (words.ends_with(';')) words = platform::ascii::trim(words.substr(0, words.size() - 1));
    if (words.size() > kLongest) return TransactionStatement::None;
    std::string spaced;
    // Runs of white space shrink to one blank and letters become upper case, so "begin" and "work"
    // on two lines still match BEGIN WORK.
    for (const char c : words) {
        if (!platform::ascii::isSpace(c))
            spaced += platform::ascii::toUpper(c);
        else if (!spaced.ends_with(' '))
            spaced += ' ';
    }
    // Whole texts are compared, not beginnings. A ROLLBACK TO with a savepoint matches no entry
    // and goes to the driver like other SQL.
    for (const auto& [words, kind] : kStatements)
        if (spaced == words) return kind;
    return TransactionStatement::None;
}

// A name other than these three throws. HANDLE passes here and is refused later, by
// ResultColumn::requireDeliverable().
LobMode lobModeNamed(const KesString& name) {
    if (name == "INLINE") return LobMode::Inline;
    if (name == "TRUNCATE") return LobMode::Truncate;
    if (name == "HANDLE") return LobMode::Handle;
    KES_THROW("LOB mode '%s' not supported", name);
}

}  // namespace

dqodbc::WriteSettings CKesOdbc::writeSettings() {
    return {.convert = options().isTrue("CONVERT"),
            .numericStruct = connection().hasFeature("NUMERIC_STRUCT"),
            .forceNumericChar = options().isTrue("FORCE_NUMERIC_CHAR"),
            .deferLongData = !options().isTrue("WA_ORACLE_LOB_UPDATE")};
}

// fetch() asks for these when it opens a result, so an option changed later counts from the next
// result on. Decimals are read as text either by option or because the driver lacks the numeric
// structure.
dqodbc::ReadSettings CKesOdbc::readSettings() {
    return {.convert = options().isTrue("CONVERT"),
            .unicode = options().isTrue("UNICODE"),
            .forceUnicode = options().isTrue("FORCE_UNICODE"),
            .forceNumericChar = options().isTrue("FORCE_NUMERIC_CHAR"),
            .numericsAsText = options().isTrue("WA_DB2_NUMERIC_GD") || !connection().hasFeature("NUMERIC_STRUCT"),
            .blankIsEmpty = options().isTrue("WA_SYBASE_EMPTY"),
            .nativeData = m_odbcOptions.isTrue("NATIVE_DATA"),
            .lobMode = lobModeNamed(m_odbcOptions.getText("LOB_MODE"))};
}

// A transaction statement is not prepared at the driver. Its kind is kept for execute(), which
// hands it to perform().
bool CKesOdbc::prepare(const KesString& statement) {
    KES_TRACE_CALL();
    if (!m_conn) throw ODBCException("Can not prepare a statement on an invalid connection");
    if (m_stmt) closeResult();
    int_cleanup();
    m_preparedTransaction = transactionStatementOf(statement);
    if (m_preparedTransaction == TransactionStatement::None)
        m_stmt = m_conn->prepare(KesString::fromUtf8(kes::withPlainSqlMarkers(statement.toUtf8())));
    return true;
}

bool CKesOdbc::bind(CKesMemTable* data, CKesMemTable* mapping, CKesMemTable* /*conversion*/) {
    KES_TRACE_CALL();
    require(data != nullptr, "pDataTable != NULL");
    // execute() later takes the table to send from these bindings, and fetch() the table to fill.
    // The last argument tells them whether a result is waiting.
    m_bindings.bind(*data, mapping, isDataAvailable());
    return true;
}

bool CKesOdbc::execute(int64_t rows, int64_t* affected) {
    KES_TRACE_CALL();
    errorRows().clear();
    if (affected != nullptr) *affected = 0;
    // This has to come before the test of m_stmt, since prepare() makes no statement for these
    // kinds. The count of affected rows stays 0.
    if (m_preparedTransaction != TransactionStatement::None) return perform(m_preparedTransaction);
    if (!m_stmt) throw ODBCException("Can not operate on invalid statement");
    // ODBC refuses to execute a statement whose cursor is still open, so a result that was not
    // read to its end is given up here.
    closeResult();
    // Success without a call of the driver: the count stays 0 and no result is announced.
    if (m_bindings.sendsNothing(m_stmt->getParamCount(), m_stmt->mayHaveResults())) return true;

    if (m_bindings.writeTable() != nullptr) {
        sendBoundRows(static_cast<size_t>(rows));
    } else {
        m_stmt->execute();
    }
    if (affected != nullptr) *affected = m_stmt->retrieveCount();
    if (m_stmt->hasResults()) KES_TRACE(3, "The statement returned a result set.");
    setDataAvailable(m_stmt->hasResults());
    return true;
}

// Needs a bound table for writing. A limit of 0 sends the whole table, and a larger one than the
// table has is cut down: 10 with 4 rows sends 4.
void CKesOdbc::sendBoundRows(size_t limit) {
    const CKesMemTable& data = *m_bindings.writeTable();
    const std::vector<size_t> columns = m_bindings.parameterColumns(m_stmt->getParamCount());
    if (m_bindings.writeMapping().getRowCount() > 0) {
        for (size_t marker = 0; marker < columns.size(); ++marker) {
            KES_TRACE(4, "Map: Table %s -> Database %s", columns[marker], marker);
        }
        m_stmt->redescribe(m_bindings.writeMapping());
    }
    // Marked before the sending, so the rows count as sent even when the statement fails.
    m_bindings.markSent();
    try {
        m_stmt->execute(data, columns, limit == 0 ? data.getRowCount() : std::min(limit, data.getRowCount()),
                        writeSettings());
    } catch (const KesException&) {
        // The caller gets the exception and finds the row that caused it in errorRows(), if the
        // statement knows one. execute() has emptied that list beforehand.
        if (const auto row = m_stmt->failedRow()) {
            KES_LOG_INFO("Error in row %d", *row);
            errorRows().push_back(static_cast<int32_t>(*row));
        }
        throw;
    }
}

bool CKesOdbc::fetch(int64_t rows, int64_t* fetched) {
    KES_TRACE_CALL();
    if (fetched != nullptr) *fetched = 0;
    if (!isDataAvailable()) throw ODBCException("Can not operate on an invalid result set");
    CKesMemTable* table = m_bindings.readTable();
    if (table == nullptr) throw ODBCException("Could not bind table for reading: No table found");

    auto limit = static_cast<size_t>(rows);
    if (options().isTrue("FIX_BLOCK_SIZE")) {
        // The first limit other than 0 is kept for later fetches: after a fetch of 100 rows, one
        // that asks for 500 gets at most 100.
        if (m_fixedBlockSize == 0) m_fixedBlockSize = limit;
        limit = m_fixedBlockSize;
    }
    try {
        dqodbc::CODBCResult& result = m_stmt->retrieveResult();
        // The opening waits for the first fetch because the limit decides the size of the blocks.
        if (!result.isOpen()) result.open(readSettings(), limit);
        const size_t total = result.fetch(*table, m_bindings.resultTargets(result.getColCount()), limit);
        KES_TRACE(3, "Fetch resulted in %d rows total", total);
        if (fetched != nullptr) *fetched = static_cast<int64_t>(total);
        // The end shows only when a row is asked for beyond the last. Ten rows fetched with a
        // limit of 10 leave the result open; the next fetch delivers 0 rows and closes it, and one
        // after that throws.
        if (result.eof()) closeResult();
    } catch (...) {
        // Rows may be lost by now, so no later fetch must seem to go on from here.
        setDataAvailable(false);
        throw;
    }
    return true;
}

// Needs a statement. After a failed fetch the cursor is still open at the driver, and the next
// prepare() or execute() closes it through this method.
void CKesOdbc::closeResult() {
    setDataAvailable(false);
    m_stmt->closeResult();
}

bool CKesOdbc::executeDirect(const KesString& statement) {
    KES_TRACE_CALL();
    if (const TransactionStatement kind = transactionStatementOf(statement); kind != TransactionStatement::None)
        return perform(kind);
    // A statement of its own leaves the prepared one and its bindings as they are. Rows that it
    // returns are discarded.
    const auto direct = connection().prepare(statement);
    direct->execute();
    direct->closeResult();
    return true;
}

bool CKesOdbc::bulkOut(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t* rowsDone) {
    KES_TRACE_CALL("'%s', table, table, long", table);
    if (rowsDone != nullptr) *rowsDone = 0;
    if (m_stmt) closeResult();
    int_cleanup();
    const std::vector<dqodbc::_column> tableColumns = connection().describeTable(table);
    if (data->getRowCount() == 0) return true;

    const auto quotes = kes::IdentifierQuotes::of(*this);
    std::vector<KesString> names;
    std::vector<dqodbc::_column> markers;
    std::vector<size_t> sources;
    // The three lists run in parallel: entry i holds the quoted name, the description and the
    // source column of marker i. Their order must stay the same, since values are matched to
    // markers by position.
    for (const kes::BulkColumn& column : kes::bulkColumns(mapping, data->getColumnCount(), tableColumns.size())) {
        names.push_back(quotes.quote(tableColumns[column.target].name));
        markers.push_back(tableColumns[column.target]);
        sources.push_back(column.data);
    }
    const auto insert = m_conn->prepare(kes::bulkInsertStatement(table, names));
    insert->getColDef() = std::move(markers);
    dqodbc::WriteSettings settings = writeSettings();
    // Bulk output never converts, whatever the option CONVERT says.
    settings.convert = false;
    insert->execute(*data, sources, data->getRowCount(), settings);
    // Set after the sending, so that a failure leaves the 0 from above.
    if (rowsDone != nullptr) *rowsDone = data->getRowCount();
    return true;
}

// Answers true even if the connection had no transaction of the caller, unless it throws. commit()
// and rollback() answer false in that case.
bool CKesOdbc::perform(TransactionStatement statement) {
    switch (statement) {
        case TransactionStatement::Begin: connection().beginTransaction(); break;
        case TransactionStatement::Commit: connection().endCallersTransaction(SQL_COMMIT); break;
        case TransactionStatement::Rollback: connection().endCallersTransaction(SQL_ROLLBACK); break;
        case TransactionStatement::None: break;
    }
    return true;
}

bool CKesOdbc::commit() {
    KES_TRACE_CALL();
    if (!m_conn || !m_conn->inCallersTransaction()) return false;
    m_conn->endCallersTransaction(SQL_COMMIT);
    return true;
}

bool CKesOdbc::rollback() {
    KES_TRACE_CALL();
    if (!m_conn || !m_conn->inCallersTransaction()) return false;
    m_conn->endCallersTransaction(SQL_ROLLBACK);
    return true;
}
