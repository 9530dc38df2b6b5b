#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/table/CKesTable.h"
#include "kesbase/table/CKesTableColumn.h"

/// One cell of a table, to be read as text or assigned to. It does not own the table.
class CKesMemTableCell {
public:
    CKesMemTableCell(CKesTable& table, size_t column, size_t row) : m_table(table), m_column(column), m_row(row) {}

    operator KesString() const { return m_table.getKesStringValue(m_column, m_row); }
    CKesMemTableCell& operator=(const KesString& text) {
        m_table.setValue(m_column, m_row, text);
        return *this;
    }

private:
    CKesTable& m_table;
    size_t m_column;
    size_t m_row;
};

/// The table that holds its cells in memory, one CKesTableColumn per column.
///
/// Writing a cell outside the table, or reading it as text or number, grows the table to reach it; new cells are null
/// and new columns are named "col_1", "col_2" and so on. A column may be shorter than the table; the rest is null.
/// Bad positions and exceeded limits throw KesSystemException. CKesTable describes the operations and the threads.
class KES_API CKesMemTable final : public CKesTable {
public:
    /// No table has more columns.
    static constexpr size_t kMaxColumns = 10000;

    CKesMemTable() = default;
    explicit CKesMemTable(size_t columns, size_t rows = 0);
    CKesMemTable(size_t columns, size_t rows, size_t width);
    /// A copy of any table, as by assign(); an empty table for a null pointer.
    explicit CKesMemTable(const CKesTable* source);
    CKesMemTable(const CKesMemTable& other);
    CKesMemTable& operator=(const CKesMemTable& other);
    /// Moving keeps the column objects where they are, and leaves `other` without columns and rows.
    CKesMemTable(CKesMemTable&& other) noexcept;
    CKesMemTable& operator=(CKesMemTable&& other) noexcept;
    ~CKesMemTable() override;

    void init() override;
    const KesString& getPhysName() const override { return m_physName; }
    void setPhysName(const KesString& name) override { m_physName = KesString(name); }
    const KesString& getLogName() const override { return m_logName; }
    void setLogName(const KesString& name) override { m_logName = KesString(name); }

    // Shape

    size_t getColumnCount() const override { return m_columns.size(); }
    size_t getRowCount() const override { return m_rowCount; }
    bool resizeTable(size_t columns, size_t rows) override;
    /// The cheap way to refill a block: like resizeTable(), but the columns keep the widths that they have grown to, so
    /// that similar rows go in without any allocation or re-laying. Names, types and encodings stay in both.
    void recycle(size_t columns, size_t rows);
    void setRowCount(size_t rows) override;
    void clear() override;
    void appendColumn(size_t width) override;
    bool resizeColumn(size_t column, size_t width, bool move) override;
    void swapColumns(size_t first, size_t second) override;
    void setMaxSize(size_t maxColumn, size_t maxRow) override;
    size_t getMaxColumn() const override { return m_maxColumn; }
    size_t getMaxRow() const override { return m_maxRow; }
    /// The number of rows by which present and future columns prepare their storage ahead.
    void setBlockSize(size_t rows);

    // Copying

    /// From a memory table this copies the table's names too, but not what getColNumberByPhysName() knows.
    void assign(const CKesTable* source) override;
    /// Column names are copied only from a memory table.
    void assignMetadata(const CKesTable* source) override;
    void resetMetadata() override;
    void appendTable(const CKesTable* source) override;
    void appendRow(const CKesTable* source, size_t row) override;
    /// Appends the listed rows of `source`, in that order and with their null flags, one column at a time.
    void appendRows(const CKesTable& source, std::span<const size_t> rows);

    // Filling

    /// Starts a row below the last one, which the first addCol() creates.
    CKesMemTable& addRow();
    /// Writes the next cell of the row that addRow() started.
    CKesMemTable& addCol(const KesString& text);
    /// Appends the fields of `line` as a row; a line without fields adds none.
    void addLineFromString(const KesString& line, const KesString& delimiter);
    /// Replaces a column, or adds one behind the last, from its cells and null flags as they lie in memory.
    void importColumn(size_t column, const CKesBuffer& data, const CKesBuffer& nulls, size_t width,
                      eColumnDataType logType, eColumnDataType physType, const KesString& encoding);

    // Cells

    void setValue(size_t column, size_t row, const void* data, size_t length) override;
    void setValue(size_t column, size_t row, const char* data, size_t length) override;
    void setValue(size_t column, size_t row, const CKesBuffer& data) override;
    void setValue(size_t column, size_t row, const char* text) override;
    void setValue(size_t column, size_t row, const KesString& text) override;
    void setValue(size_t column, size_t row, long double value) override;
    void setValue(size_t column, size_t row, int64_t value) override;
    void setValue(size_t column, size_t row, int value) override;
    void setFieldNull(size_t column, size_t row, bool null) override;

    KesString getKesStringValue(size_t column, size_t row) override;
    std::string getStringValue(size_t column, size_t row) override;
    int64_t getLongValue(size_t column, size_t row) override;
    int getIntValue(size_t column, size_t row) override;
    uint64_t getUintValue(size_t column, size_t row) override;
    long double getFloatValue(size_t column, size_t row) override;
    CKesBuffer getRawValue(size_t column, size_t row) const override;
    bool isFieldNull(size_t column, size_t row) const override;
    CKesMemTableCell operator()(size_t column, size_t row) { return {*this, column, row}; }
    /// The first row whose cell in `column` equals `text`, or the row count.
    size_t rowByName(size_t column, const KesString& text);

    // Column metadata

    KesString getColLogName(size_t column) const override;
    void setColLogName(size_t column, const KesString& name) override;
    KesString getColPhysName(size_t column) const override;
    void setColPhysName(size_t column, const KesString& name) override;
    size_t getColNumberByName(const char* name, bool create) override;
    size_t getColNumberByPhysName(const KesString& name) const override;
    eColumnDataType getLogDataType(size_t column) const override;
    void setLogDataType(size_t column, eColumnDataType type) override;
    eColumnDataType getPhysDataType(size_t column) const override;
    void setPhysDataType(size_t column, eColumnDataType type) override;
    const KesString& getPhysEncoding(size_t column) const override;
    void setPhysEncoding(size_t column, const KesString& encoding) override;
    /// See CKesTableColumn::changeEncoding().
    bool changeEncoding(size_t column, const KesString& encoding);

    // Direct access to the storage

    CKesTableColumn* column(size_t column) override;
    const CKesTableColumn* columnForReading(size_t column) const override;
    CKesTableColumn* columnForWriting(size_t column) override;
    /// The column, after growing the table to its first cell.
    CKesTableColumn& operator[](size_t column) { return reach(column, 0); }
    size_t getColumnWidth(size_t column) const override;
    char* getColumn(size_t column) override;
    size_t getColumnLength(size_t column) const override;
    char* getDataPtr(size_t column, size_t row) override;
    /// A buffer attached to the cells of all rows; null when there is no such column or no row.
    CKesBuffer getColumnData(size_t column);
    /// See CKesTableColumn::getNullPtr().
    char* getColumnNulls(size_t column);
    size_t getColumnNullLength(size_t column) const;
    /// Columns always keep their cells in one buffer, which satisfies both requests.
    void makeSingleBuffer() override {}
    void allowMultipleBuffers(bool /*allow*/) override {}

    // Lending and handing over columns. Slots that are skipped or emptied hold a new column without rows.

    /// Shows a column that stays its owner's and must outlive its use here.
    void attachColumn(size_t column, CKesTableColumn& lent);
    /// Takes a column over, deleting the one that it replaces unless that was lent.
    void attachColumn(size_t column, std::unique_ptr<CKesTableColumn> owned);
    /// Empties a slot and hands its column to the caller; null when the column was lent.
    std::unique_ptr<CKesTableColumn> forgetColumn(size_t column);
    /// Removes all columns. Lent ones go back to their owners untouched.
    void dropColumns();

private:
    struct Slot {
        CKesTableColumn* column;
        std::unique_ptr<CKesTableColumn> owned;  ///< null for a lent column
    };
    struct Position {
        size_t column;
        size_t row;
    };

    bool contains(size_t column, size_t row) const;
    bool isWithinLimits(size_t column, size_t row) const;
    void requireWithinLimits(size_t column, size_t row) const;
    CKesTableColumn& reach(size_t column, size_t row);
    CKesTableColumn& existing(size_t column) const;
    void setColumnCount(size_t columns);
    void growColumns(size_t columns);
    void growRows(size_t rows);
    void copyColumnTypes(const CKesTable& source, size_t column);
    void assignByInterface(const CKesTable& source);
    bool holdsCellsOf(const CKesTable& source) const;
    void setPreferringBytes(size_t column, size_t row, const KesString& text);
    Slot makeSlot(size_t column) const;

    std::vector<Slot> m_columns;
    size_t m_rowCount = 0;
    size_t m_maxColumn = 0;
    size_t m_maxRow = 0;
    size_t m_blockSize = kes::CellStorage::kDefaultBlockSize;
    KesString m_physName;
    KesString m_logName;
    std::map<std::string, size_t, std::less<>> m_nameIndex;  ///< by UTF-8 name
    std::optional<Position> m_fillCursor;
};
