/*
 * Describes the columns of an executed statement, then reads its cursor block by block and passes
 * the rows on to tables. open() must come before fetch(): it settles the block size and binds
 * status array, row counter and column buffers, whose addresses the driver keeps. fetch() takes
 * rows from the current block and has receiveBlock() bring the next when that is used up, so a
 * block may serve several fetches. A value that its ResultColumn cannot take from the buffer is
 * read with SQLGetData, if need be after a change to single rows for the rest of the result.
 */
#include "dbi/odbc/result/CODBCResult.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/statement/CODBCStmt.h"
#include "kesbase/foundation/log/Log.h"

namespace dqodbc {
namespace {

constexpr SQLSMALLINT kLongestName = 1024;
// 4,194,304 bytes, the most that the buffers of one block are planned to take.
constexpr size_t kMostBlockBytes = size_t{4} << 20U;

}  // namespace

CODBCResult::CODBCResult(CODBCStmt& statement) : m_stmt(statement) {
    KES_TRACE_CALL();
    inheritFrom(statement);
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(m_stmt.handle(), &count), "Could not determine the number of results");
    // ODBC numbers result columns from 1. A statement without a result reports 0 columns and
    // leaves the list empty.
    for (SQLUSMALLINT number = 1; number <= count; ++number) m_definitions.push_back(int_describe(number));
    KES_TRACE(3, "All %s columns described", count);
}

/// The statement lives on, and must not keep pointers into this object.
CODBCResult::~CODBCResult() {
    if (!isOpen()) return;
    SQLFreeStmt(m_stmt.handle(), SQL_UNBIND);
    SQLSetStmtAttr(m_stmt.handle(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    SQLSetStmtAttr(m_stmt.handle(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
}

KesString CODBCResult::int_lastError(SQLRETURN returnCode, bool log) const {
    return m_stmt.int_lastError(returnCode, log);
}

// Describing

_column CODBCResult::int_describe(SQLUSMALLINT number) const {
    KES_TRACE(4, "Fetching column description for column %d", number);
    _column column;
    withCalls(m_stmt.usesWideCalls(), [&](auto calls) {
        CallText name(calls, kLongestName);
        SQLSMALLINT length = 0;
        SQLULEN size = 0;
        SQLSMALLINT nullable = 0;
        check(calls.describeCol(m_stmt.handle(), number, name.data(), name.capacity(), &length, &column.sqlType, &size,
                                &column.decimalDigits, &nullable),
              "Unable to fetch the column description");
        column.name = name.text();
        column.columnSize = static_cast<SQLLEN>(size);
        column.nullable = nullable == SQL_NULLABLE;
    });
    column.typeName = textAttribute(number, SQL_DESC_TYPE_NAME, "Unable to fetch the data type name");
    check(SQLColAttribute(m_stmt.handle(), number, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &column.displaySize),
          "Unable to fetch the display size");
    column.schema = textAttribute(number, SQL_DESC_SCHEMA_NAME, "Unable to fetch the schema name");
    // Trailing blanks from drivers that pad names would keep equal names from matching.
    column.schema.rtrim();
    column.table = textAttribute(number, SQL_DESC_TABLE_NAME, "Unable to fetch the table name");
    column.table.rtrim();
    KES_TRACE(4, "Retrieved data: name: '%s', type: %s,'%s'", column.name, column.sqlType, column.typeName);
    return column;
}

KesString CODBCResult::textAttribute(SQLUSMALLINT number, SQLUSMALLINT attribute, const char* errorText) const {
    return withCalls(m_stmt.usesWideCalls(), [&](auto calls) {
        CallText text(calls, kLongestName);
        SQLSMALLINT length = 0;
        // SQLColAttribute wants the buffer length in bytes, while SQLDescribeCol above wants it in
        // characters. With wide calls the two differ.
        check(calls.colAttribute(m_stmt.handle(), number, attribute, text.data(), text.capacityInBytes(), &length,
                                 nullptr),
              errorText);
        return text.text();
    });
}

// Setting up the cursor

void CODBCResult::open(const ReadSettings& settings, size_t rows) {
    KES_TRACE_CALL();
    m_readsInBlocks = hasFeature("GD_BLOCK");
    m_readsBound = hasFeature("GD_BOUND");
    m_scrolls = isOptionTrue("USE_ABSOLUTE_OFFSET");
    for (const _column& definition : m_definitions) {
        // The columns keep pointers to their descriptions, so m_definitions must not change from
        // here on. The number is the list's size before the insertion plus 1, which gives 1 for
        // the first column.
        m_columns.emplace_back(m_stmt, static_cast<SQLUSMALLINT>(m_columns.size() + 1), definition, settings);
    }
    if (!settings.convert) KES_TRACE(3, "Will not convert anything since CONVERT not set");
    if (settings.blankIsEmpty) KES_TRACE(3, "Doing Sybase Space -> Empty workaround read conversion");
    const size_t wanted = rows != 0 ? rows : static_cast<size_t>(getNumberOption("BLOCKSIZE"));
    setBlockSize(affordableBlockSize(wanted, settings.lobMode));
}

/// Blocks need a cursor that can return to a row, and with long data one that reads it there.
size_t CODBCResult::affordableBlockSize(size_t rows, LobMode lobMode) const {
    // Without SETPOS no row inside a block can be chosen for SQLGetData, so blocks are given up
    // even if there is no long column. Truncate accepts the risk of blocks and falls back on
    // continueInSingleRows().
    const bool hasLongData = std::ranges::any_of(m_columns, &ResultColumn::isLongData);
    if (lobMode != LobMode::Truncate && (!hasFeature("SETPOS") || (hasLongData && !m_readsInBlocks))) {
        KES_TRACE(3, "To fetch LOBs in %s mode, the cursor size has been set to 1",
                  lobMode == LobMode::Inline ? "INLINE" : "HANDLE");
        return 1;
    }
    size_t rowBytes = sizeof(SQLUSMALLINT);
    for (const ResultColumn& column : m_columns) rowBytes += column.width() + sizeof(SQLLEN);
    // One column of 8000 characters takes 32004 bytes, with length and status 32014 on a 64-bit
    // platform, so 1000 wanted rows become 131. The lower bound of 1 serves rows that exceed the
    // limit on their own.
    return std::max<size_t>(std::min(rows, kMostBlockBytes / rowBytes), 1);
}

void CODBCResult::setBlockSize(size_t rows) {
    // The old buffers are unbound first, since they are about to be resized and the driver must
    // not write to their former place. The size is negotiated before the binding because the
    // arrays are made for what the driver grants.
    SQLFreeStmt(m_stmt.handle(), SQL_UNBIND);
    SQLSetStmtAttr(m_stmt.handle(), SQL_ATTR_ROW_BIND_TYPE, attributeValue(SQL_BIND_BY_COLUMN), 0);
    m_blockSize = negotiateBlockSize(rows);
    KES_TRACE(3, "Block size set to: %s", m_blockSize);
    int_bindStatus();
    int_bindRead();
}

size_t CODBCResult::negotiateBlockSize(size_t rows) {
    KES_TRACE(3, "Trying to set a block size of %s", rows);
    const SQLRETURN set =
        SQLSetStmtAttr(m_stmt.handle(), SQL_ATTR_ROW_ARRAY_SIZE, attributeValue(static_cast<intptr_t>(rows)), 0);
    // A driver may put another value in place of the wanted one and report that as a changed
    // option value. This is no error, and the value is read back below.
    if (set != SQL_SUCCESS && !m_stmt.diagnostics().hasState(Diagnostics::kValueChanged)) {
        KES_LOG_WARN("ODBC seriously misbehaves when trying to query block cursor support. Ignoring.");
    }
    SQLULEN granted = 0;
    const SQLRETURN read = SQLGetStmtAttr(m_stmt.handle(), SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr);
    if (!succeeded(read) || granted == 0) {
        KES_LOG_WARN("ODBC misbehaves: Can not reread the blocksize: %s", int_lastError(read, false));
        return rows;
    }
    KES_TRACE(3, "Block size read back is %s", granted);
    if (granted != rows) KES_TRACE(3, "Block size not supported by the driver. New block size: %s", granted);
    return granted;
}

void CODBCResult::int_bindStatus() {
    KES_TRACE(3, "Binding row status array");
    // The array may move when it is resized, so its address is handed to the driver anew each
    // time.
    m_rowStatus.assign(m_blockSize, SQL_ROW_SUCCESS);
    check(SQLSetStmtAttr(m_stmt.handle(), SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0),
          "Could not bind row status array");
    KES_TRACE(3, "Binding fetched rows indicator");
    check(SQLSetStmtAttr(m_stmt.handle(), SQL_ATTR_ROWS_FETCHED_PTR, &m_rowsFetched, 0),
          "Could not bind fetched rows indicator");
}

/// A driver that cannot read a bound column again gets no buffers for long data, and none at all for single rows,
/// which are the last resort.
void CODBCResult::int_bindRead() {
    // Without this feature SQLGetData reads only columns behind the last bound one. Of a number, a
    // long text and a short text, only the first is then bound in blocks, and the other two are
    // read one by one.
    const bool readsAnyColumn = hasFeature("GD_ANY_COLUMN");
    bool behindLongData = false;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const bool isLong = m_columns[i].isLongData();
        if (m_readsBound || (m_blockSize > 1 && !isLong && (readsAnyColumn || !behindLongData))) {
            m_columns[i].bindColumn(m_blockSize);
        } else {
            KES_TRACE(3, isLong ? "Not binding LOB column %s" : "Column %s is not bound", i);
            // deliver() then answers false for the column, which leads deliverRow() to getData().
            m_columns[i].forgetBinding();
        }
        behindLongData = behindLongData || isLong;
    }
}

// Fetching

size_t CODBCResult::fetch(CKesMemTable& table, std::span<const std::optional<size_t>> targets, size_t limit) {
    KES_TRACE_CALL();
    table.recycle(std::max(table.getColumnCount(), getColCount()), 0);
    // `targets` needs an entry for every result column. A column without a target is still bound,
    // but its values are dropped.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        m_columns[i].attach(targets[i] ? table.columnForWriting(*targets[i]) : nullptr);
    }
    // Types that cannot be delivered are refused only once there is a row, so an empty result
    // passes with any type.
    if (hasNextRow()) std::ranges::for_each(m_columns, &ResultColumn::requireDeliverable);
    size_t rows = 0;
    // The limit is tested first, so no block is fetched for a row that nobody asked for. Rows left
    // in the block wait for the next call: of 100 rows and a limit of 30, that call begins at row
    // 30 of the block.
    for (; (limit == 0 || rows < limit) && hasNextRow(); ++rows) deliverRow(rows);
    table.setRowCount(rows);
    return rows;
}

void CODBCResult::fetchTable(CKesMemTable& table) {
    KES_TRACE(3, "Fetching entire table");
    // CONVERT stays off here, which keeps the driver's own text.
    if (!isOpen()) open({.unicode = true}, 0);
    std::vector<std::optional<size_t>> targets(getColCount());
    std::iota(targets.begin(), targets.end(), size_t{0});
    table.resizeTable(getColCount(), 0);
    fetch(table, targets, 0);
}

bool CODBCResult::hasNextRow() {
    // Both counters start at 0, so the first call fetches the first block. SQL_FETCH_NEXT ignores
    // the position.
    if (!m_eof && m_blockRow == m_rowsFetched) receiveBlock(SQL_FETCH_NEXT, m_position + 1);
    return !m_eof;
}

void CODBCResult::receiveBlock(SQLSMALLINT direction, size_t position) {
    KES_TRACE(3, "Fetching...");
    m_blockRow = 0;
    // Cleared so that a driver which reports no count is noticed below instead of the former block
    // being delivered twice.
    m_rowsFetched = 0;
    const SQLRETURN result = m_stmt.interruption().run(m_stmt.handle(), [&] {
        if (direction == SQL_FETCH_NEXT && !m_scrolls) return SQLFetch(m_stmt.handle());
        return SQLFetchScroll(m_stmt.handle(), direction, static_cast<SQLLEN>(position));
    });
    m_stmt.interruption().check();  // a cancelled cursor may look like one at its end
    m_eof = result == SQL_NO_DATA;
    if (m_eof) return KES_TRACE(3, "Fetch returned NO_DATA");
    check(result, "Fetching data failed");
    // The count is used as an index into buffers made for m_blockSize rows, so a larger one must
    // not get through.
    if (m_rowsFetched == 0 || m_rowsFetched > m_blockSize) {
        throw ODBCException("Fetching data failed", kes::format("The driver reports {} rows", m_rowsFetched));
    }
    KES_TRACE(3, "Fetch resulted in %d rows", m_rowsFetched);

    // A fetch can succeed as a whole and still hold rows in error. One such row fails the whole
    // block.
    for (size_t row = 0; row < m_rowsFetched; ++row) {
        if (m_rowStatus[row] == SQL_ROW_SUCCESS || m_rowStatus[row] == SQL_ROW_SUCCESS_WITH_INFO) continue;
        fail(SQL_ERROR, kes::format("Error fetching row: {}", row));
    }
    // The driver reports lost fractions for the block and not for a cell, so deliver() then
    // distrusts every numeric structure in it.
    m_fractionsLost = result == SQL_SUCCESS_WITH_INFO && m_stmt.diagnostics().hasState(Diagnostics::kFractionLost);
}

void CODBCResult::deliverRow(size_t tableRow) {
    // A single row is already the current one. In a larger block SQLSetPos is called at most once
    // per row, and only if a value has to be read again.
    bool positioned = m_blockSize == 1;
    for (ResultColumn& column : m_columns) {
        if (column.deliver(m_blockRow, tableRow, m_fractionsLost)) continue;
        if (!canReadInPlace(column)) {
            continueInSingleRows();
            // The row starts over from its first column and overwrites what it has written to the
            // same table row. This repeats once at most, because single rows can be read in place.
            return deliverRow(tableRow);
        }
        if (!std::exchange(positioned, true)) {
            check(SQLSetPos(m_stmt.handle(), m_blockRow + 1, SQL_POSITION, SQL_LOCK_NO_CHANGE),
                  "Unable to position inside the rowset");
        }
        column.getData(tableRow);
    }
    // The counters move on only after the whole row, so until then m_position + 1 is the row to
    // come back to.
    ++m_blockRow;
    ++m_position;
}

bool CODBCResult::canReadInPlace(const ResultColumn& column) const {
    return (m_blockSize == 1 || m_readsInBlocks) && (m_readsBound || !column.isBound());
}

void CODBCResult::continueInSingleRows() {
    KES_TRACE(3, "Row %d has a value that overflows its buffer. Fetching single rows from there", m_position + 1);
    setBlockSize(1);
    // Absolute positions start at 1: with 120 rows passed on, row 121 is fetched again and becomes
    // row 0 of the new block. Later rows follow singly with SQL_FETCH_NEXT.
    if (m_blockSize == 1) receiveBlock(SQL_FETCH_ABSOLUTE, m_position + 1);
    if (m_blockSize != 1 || m_eof) throw ODBCException("LONG data in block cursors are not supported by this driver");
}

}  // namespace dqodbc
