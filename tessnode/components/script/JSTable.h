#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "kesbase/parse/script/ScriptBinding.h"
#include "kesbase/table/CKesTable.h"
#include "kesbase/table/ColumnReader.h"
#include "platform/HandleTable.h"

namespace QRNClasses {

class JSDO;

/// The native side of the script classes Table, MemTable and View. The table is its own, part of a block, or lent
/// by the component; once it is gone, every operation throws kes::ScriptFailure.
class JSTable final : public kes::ScriptObject {
public:
    enum class Kind { Table, MemTable, View };
    /// The tables that a script can name in `new Table(handle)`.
    using Handles = platform::HandleTable<JSTable>;

    /// The handles must outlive the engine.
    static kes::ScriptClass tableClass(const Handles& handles);
    static kes::ScriptClass memTableClass();
    static kes::ScriptClass viewClass();

    /// A Table for lend().
    JSTable() = default;
    JSTable(Kind kind, std::unique_ptr<CKesTable> own);
    JSTable(Kind kind, CKesTable& table, std::shared_ptr<const JSDO> block);

    /// Shows a table that stays the caller's, until the next call; null takes it back.
    void lend(CKesTable* table) {
        m_table = table;
        m_columns.clear();
    }

    Kind kind() const { return m_kind; }
    std::string_view className() const override;

    /// What a script does through these may change the table's columns, so the cells' columns are looked up anew.
    CKesTable& table() const;
    /// Fails for rows that other components are reading.
    CKesTable& tableForWriting() const;

    /// Makes the cell's text, or null, the result of the call.
    void readCell(kes::ScriptCall& call, size_t column, size_t row);
    /// An argument as a cell's content: its text, or nothing for null. The conversion may run script code that gives
    /// tables away, so it comes before the table is looked at.
    static std::optional<std::u16string_view> cellOf(kes::ScriptCall& call, size_t argument);
    void writeCell(size_t column, size_t row, std::optional<std::u16string_view> text) const;

private:
    CKesTable& attached() const;
    CKesTable& writable() const;
    /// The column of a cell, looked up once for the many cells that a script reads and writes one by one. Null for a
    /// column that the table lacks.
    const CKesTableColumn* readableColumn(size_t column);
    CKesTableColumn* writableColumn(CKesTable& target, size_t column) const;

    Kind m_kind = Kind::Table;
    std::unique_ptr<CKesTable> m_own;
    std::shared_ptr<const JSDO> m_block;
    CKesTable* m_table = nullptr;
    kes::ColumnReader m_reader;
    struct Columns {
        const CKesTableColumn* readable = nullptr;
        CKesTableColumn* writable = nullptr;
    };
    mutable std::vector<Columns> m_columns;  ///< by column number; empty after any other use of the table
};

}  // namespace QRNClasses
