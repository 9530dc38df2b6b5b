#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/CKesTable.h"

/// Shows another table, which it does not own, under a different column layout and, optionally, with a schema of its
/// own (column count and names) that leaves that table alone.
///
/// Without mappings the view's columns are the table's. With any, a view column that is not mapped shows nothing: it
/// reads as null and drops writes. Only strings can be written, and nothing can reshape the table through the view.
/// Reading past the last row grows the table, unless the view is not writable.
/// Using a view without a table, or a column that it does not have, throws KesException.
class KES_API CKesTableView final : public CKesTable {
public:
    CKesTableView() = default;
    explicit CKesTableView(CKesTable* table) { attach(table); }

    /// Detaches, forgets mappings and schema, and becomes writable.
    void init() override;
    /// Starts afresh on `table`, which must not be null.
    void attach(CKesTable* table);
    /// Changes the table and keeps mappings and schema.
    void reattach(CKesTable* table) { m_attTable = table; }
    CKesTable* getAttachment() const;

    // Mappings

    void mapColumn(size_t tableColumn, size_t viewColumn);
    void unmapColumn(size_t viewColumn);
    void clearColMapping();
    void unmapCols() { clearColMapping(); }
    /// Row mappings are only recorded: cells are always addressed by the table's own row numbers.
    void mapRow(size_t tableRow, size_t viewRow);
    void unmapRow(size_t viewRow);
    void clearRowMapping();
    void unmapRows() { clearRowMapping(); }
    void clearMapping();
    /// One row per mapped column, in view order: the table column, then the view column. It stays the view's.
    CKesMemTable* getMappingTable();

    // The view's own schema. Setting any name switches it on, with the table's column count.

    void setColumnCount(size_t columns) { m_customColumnCount = columns; }
    /// Switches the schema off. A physical table name is remembered for the next schema.
    void resetSchema();
    bool hasCustomSchema() const { return m_customColumnCount.has_value(); }
    const KesString& getPhysName() const override;
    void setPhysName(const KesString& name) override;
    const KesString& getLogName() const override;
    void setLogName(const KesString& name) override;
    KesString getColLogName(size_t column) const override;
    void setColLogName(size_t column, const KesString& name) override;
    KesString getColPhysName(size_t column) const override;
    void setColPhysName(size_t column, const KesString& name) override;

    bool isWritable() const { return m_writable; }
    /// Always true.
    bool setWritable(bool writable);

    // The table as the view shows it

    size_t getColumnCount() const override;
    size_t getRowCount() const override;
    using CKesTable::setValue;
    void setValue(size_t column, size_t row, const KesString& text) override;
    KesString getKesStringValue(size_t column, size_t row) override;
    std::string getStringValue(size_t column, size_t row) override;
    int64_t getLongValue(size_t column, size_t row) override;
    int getIntValue(size_t column, size_t row) override;
    uint64_t getUintValue(size_t column, size_t row) override;
    long double getFloatValue(size_t column, size_t row) override;
    CKesBuffer getRawValue(size_t column, size_t row) const override;
    bool isFieldNull(size_t column, size_t row) const override;
    /// Answers with a column number of the attached table, not of the view.
    size_t getColNumberByPhysName(const KesString& name) const override;
    eColumnDataType getLogDataType(size_t column) const override;
    eColumnDataType getPhysDataType(size_t column) const override;
    const KesString& getPhysEncoding(size_t column) const override;
    CKesTableColumn* column(size_t column) override;
    const CKesTableColumn* columnForReading(size_t column) const override;
    CKesTableColumn* columnForWriting(size_t column) override;
    size_t getColumnWidth(size_t column) const override;
    char* getColumn(size_t column) override;
    size_t getColumnLength(size_t column) const override;
    char* getDataPtr(size_t column, size_t row) override;

private:
    using NameMap = std::map<size_t, KesString>;
    /// The column of the attached table that a view column shows, if any.
    using Target = std::optional<size_t>;

    CKesTable& attached() const;
    void requireWritable() const;
    bool hasColumn(size_t column) const;
    Target targetOf(size_t column) const;
    Target resolveColumn(size_t column) const;
    Target resolveCell(size_t column, size_t row) const;
    void startSchema();
    void setColumnName(NameMap& names, size_t column, const KesString& name);
    KesString getColumnName(const NameMap& names, size_t column, KesString (CKesTable::*tableName)(size_t) const) const;

    CKesTable* m_attTable = nullptr;
    std::map<size_t, size_t> m_columnMap;  ///< view column to table column
    std::map<size_t, size_t> m_rowMap;
    std::optional<size_t> m_customColumnCount;
    NameMap m_logColumnNames;
    NameMap m_physColumnNames;
    std::optional<KesString> m_logName;
    std::optional<KesString> m_physName;
    bool m_writable = true;
    KesString m_noEncoding;
    std::vector<char> m_noCells;
    CKesMemTable m_mappingTable;
};
