#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "dbi/odbc/core/CODBCBase.h"
#include "dbi/odbc/core/Column.h"
#include "dbi/odbc/result/ResultColumn.h"

namespace dqodbc {

class CODBCStmt;

/// The result of a statement. The driver delivers its rows in blocks of up to BLOCKSIZE, from which any number at a
/// time are passed on to a table.
///
/// A value is never passed on cut. One that overflows its buffer is read again in pieces: within the block where the
/// driver can do that, and otherwise by going back to its row and on from there one row at a time.
class CODBCResult final : public CODBCBase {
public:
    /// Describes the columns.
    explicit CODBCResult(CODBCStmt& statement);
    ~CODBCResult() override;

    const std::vector<_column>& getColDef() const { return m_definitions; }
    size_t getColCount() const { return m_definitions.size(); }

    /// Begins the reading, with blocks of `rows` or, for 0, of BLOCKSIZE.
    void open(const ReadSettings& settings, size_t rows);
    bool isOpen() const { return m_blockSize != 0; }
    /// Replaces the table's rows by the next `limit` rows, or by all for 0, and answers their number. Result column i
    /// goes to table column `targets[i]`, if it has a target.
    size_t fetch(CKesMemTable& table, std::span<const std::optional<size_t>> targets, size_t limit);
    /// Reads all rows and columns, in the driver's own text forms.
    void fetchTable(CKesMemTable& table);
    /// True once a fetch has asked for more rows than there were.
    bool eof() const { return m_eof; }
    /// The rows of the block that the driver delivered last, which are always known.
    static bool hasCount() { return true; }
    size_t retrieveCount() const { return m_rowsFetched; }

    // Not offered: a result is read forwards only, and into tables.
    static bool moveTo(size_t /*row*/) { return false; }
    static bool getStringValue(size_t /*column*/, size_t /*row*/, KesString& /*value*/, size_t /*offset*/,
                               size_t /*maxLength*/) {
        return false;
    }

private:
    _column int_describe(SQLUSMALLINT number) const;
    KesString textAttribute(SQLUSMALLINT number, SQLUSMALLINT attribute, const char* errorText) const;

    size_t affordableBlockSize(size_t rows, LobMode lobMode) const;
    void setBlockSize(size_t rows);
    size_t negotiateBlockSize(size_t rows);
    void int_bindStatus();
    void int_bindRead();

    bool hasNextRow();
    void receiveBlock(SQLSMALLINT direction, size_t position);
    void deliverRow(size_t tableRow);
    bool canReadInPlace(const ResultColumn& column) const;
    void continueInSingleRows();
    KesString int_lastError(SQLRETURN returnCode, bool log) const override;

    CODBCStmt& m_stmt;
    std::vector<_column> m_definitions;
    std::vector<ResultColumn> m_columns;
    bool m_readsInBlocks = false;  ///< SQLGetData works on any row of a block,
    bool m_readsBound = false;     ///< and on bound columns
    bool m_scrolls = false;        ///< every fetch is an SQLFetchScroll

    size_t m_blockSize = 0;
    std::vector<SQLUSMALLINT> m_rowStatus;
    SQLULEN m_rowsFetched = 0;  ///< written by the driver
    size_t m_blockRow = 0;      ///< the next to pass on
    size_t m_position = 0;      ///< the rows passed on so far
    bool m_fractionsLost = false;
    bool m_eof = false;
};

}  // namespace dqodbc
