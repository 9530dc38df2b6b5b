#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/table/ColumnDataType.h"

class CKesTableColumn;

/// The table through which all modules exchange rows: a rectangle of cells, addressed column first, then row, both
/// from 0. A cell holds text (or raw bytes) and a null flag; a column has names, two data types and an encoding.
///
/// An operation that an implementation does not offer throws KesSystemException. The cell operations here suit single
/// values; loops over many rows use kes::ColumnReader and kes::ColumnWriter, which resolve a column once.
///
/// A table has no lock. Any number of threads may read its existing cells at once; every change, including a read that
/// grows the table, needs it alone. Pointers into the cells last until their column next grows or changes its width.
class KES_API CKesTable {
public:
    CKesTable() = default;
    CKesTable(const CKesTable&) = default;
    CKesTable(CKesTable&&) = default;
    CKesTable& operator=(const CKesTable&) = default;
    CKesTable& operator=(CKesTable&&) = default;
    virtual ~CKesTable();

    /// Returns to the initial, empty state.
    virtual void init();

    /// The name of the table or file that the rows came from or go to.
    virtual const KesString& getPhysName() const;
    virtual void setPhysName(const KesString& name);
    /// The name to display.
    virtual const KesString& getLogName() const;
    virtual void setLogName(const KesString& name);

    // Shape

    virtual size_t getColumnCount() const;
    virtual size_t getRowCount() const;
    /// Gives the table this shape, with every cell null. Always true.
    virtual bool resizeTable(size_t columns, size_t rows);
    /// Sets the number of rows, for example after the columns were filled directly. Rows cut off are gone.
    virtual void setRowCount(size_t rows);
    /// Makes every cell null; shape, names and widths stay.
    virtual void clear();
    /// Adds a column with cells of `width` bytes.
    virtual void appendColumn(size_t width);
    /// Makes the cells `width` + 1 bytes wide; their contents survive only with `move`. Always true.
    virtual bool resizeColumn(size_t column, size_t width, bool move);
    virtual void swapColumns(size_t first, size_t second);
    /// The highest indexes that growth may reach; 0 is no limit.
    virtual void setMaxSize(size_t maxColumn, size_t maxRow);
    virtual size_t getMaxColumn() const;
    virtual size_t getMaxRow() const;

    // Copying

    /// Replaces cells and column metadata by a copy of those of `source`.
    virtual void assign(const CKesTable* source);
    /// Copies names, types and encodings, but no cells.
    virtual void assignMetadata(const CKesTable* source);
    /// Resets all names, types and encodings; the cells stay.
    virtual void resetMetadata();
    /// Appends all rows of `source`.
    virtual void appendTable(const CKesTable* source);
    /// Appends one row of `source` as text: its null cells arrive as empty texts.
    virtual void appendRow(const CKesTable* source, size_t row);

    // Writing cells. A memory table grows to reach the cell.

    /// Stores the bytes as they are; a length of 0 leaves the cell alone.
    virtual void setValue(size_t column, size_t row, const void* data, size_t length);
    virtual void setValue(size_t column, size_t row, const char* data, size_t length);
    virtual void setValue(size_t column, size_t row, const CKesBuffer& data);
    /// A null pointer or a null string makes the cell null. A unicode string switches the column to UTF-16.
    virtual void setValue(size_t column, size_t row, const char* text);
    virtual void setValue(size_t column, size_t row, const KesString& text);
    /// Stored with six decimals.
    virtual void setValue(size_t column, size_t row, long double value);
    virtual void setValue(size_t column, size_t row, int64_t value);
    virtual void setValue(size_t column, size_t row, int value);
    virtual void setFieldNull(size_t column, size_t row, bool null);

    // Reading cells. Those that are not const grow a memory table to reach the cell.

    /// A null string for a null cell.
    virtual KesString getKesStringValue(size_t column, size_t row);
    /// The text in the process encoding; empty for a null cell.
    virtual std::string getStringValue(size_t column, size_t row);
    /// The number that the text starts with, or 0.
    virtual int64_t getLongValue(size_t column, size_t row);
    virtual int getIntValue(size_t column, size_t row);
    virtual uint64_t getUintValue(size_t column, size_t row);
    virtual long double getFloatValue(size_t column, size_t row);
    /// A buffer attached to the whole cell; null for a null cell and outside the table.
    virtual CKesBuffer getRawValue(size_t column, size_t row) const;
    /// True also outside the table.
    virtual bool isFieldNull(size_t column, size_t row) const;

    // Column metadata

    virtual KesString getColLogName(size_t column) const;
    virtual void setColLogName(size_t column, const KesString& name);
    virtual KesString getColPhysName(size_t column) const;
    virtual void setColPhysName(size_t column, const KesString& name);
    /// The first column with this physical name. A missing one is appended with `create`, else KesException is thrown.
    virtual size_t getColNumberByName(const char* name, bool create);
    /// The column that was last given this name through setColPhysName(); throws KesException when none was.
    virtual size_t getColNumberByPhysName(const KesString& name) const;
    virtual eColumnDataType getLogDataType(size_t column) const;
    virtual void setLogDataType(size_t column, eColumnDataType type);
    virtual eColumnDataType getPhysDataType(size_t column) const;
    /// Unicode also sets the encoding "UTF-16". The cells are not converted.
    virtual void setPhysDataType(size_t column, eColumnDataType type);
    virtual const KesString& getPhysEncoding(size_t column) const;
    /// An ICU converter name, or empty for the process encoding. The cells are not converted.
    virtual void setPhysEncoding(size_t column, const KesString& encoding);

    // Direct access to the storage

    /// The column object, which stays the table's; throws when there is none.
    virtual CKesTableColumn* column(size_t column);
    /// The column that holds the cells, or null where all of them are null because no column does.
    virtual const CKesTableColumn* columnForReading(size_t column) const;
    /// The column that takes the writes, created when missing; null where writes are dropped.
    virtual CKesTableColumn* columnForWriting(size_t column);
    /// The size of one cell in bytes.
    virtual size_t getColumnWidth(size_t column) const;
    /// All cells of a column, end to end, and their size in bytes.
    virtual char* getColumn(size_t column);
    virtual size_t getColumnLength(size_t column) const;
    /// One cell; null outside the table.
    virtual char* getDataPtr(size_t column, size_t row);
    /// See CKesTableColumn::makeSingleBuffer() and CKesTableColumn::allowMultipleBuffers().
    virtual void makeSingleBuffer();
    virtual void allowMultipleBuffers(bool allow);
};
