#include "tessnode/components/script/JSTable.h"

#include <utility>

#include "kesbase/table/ColumnWriter.h"
#include "tessnode/components/script/JSDO.h"

namespace QRNClasses {

JSTable::JSTable(Kind kind, std::unique_ptr<CKesTable> own)
    : m_kind(kind), m_own(std::move(own)), m_table(m_own.get()) {}

JSTable::JSTable(Kind kind, CKesTable& table, std::shared_ptr<const JSDO> block)
    : m_kind(kind), m_block(std::move(block)), m_table(&table) {}

std::string_view JSTable::className() const {
    switch (m_kind) {
        case Kind::MemTable: return "MemTable";
        case Kind::View: return "View";
        case Kind::Table: break;
    }
    return "Table";
}

CKesTable& JSTable::table() const {
    m_columns.clear();
    return attached();
}

CKesTable& JSTable::tableForWriting() const {
    m_columns.clear();
    return writable();
}

CKesTable& JSTable::attached() const {
    if (m_block) m_block->block();
    if (!m_table) throw kes::ScriptFailure(kDataObjectGoneText);
    return *m_table;
}

CKesTable& JSTable::writable() const {
    if (m_block && m_block->isShared())
        throw kes::ScriptFailure("Rows that were received or pushed cannot be changed.");
    return attached();
}

const CKesTableColumn* JSTable::readableColumn(size_t column) {
    const CKesTable& source = attached();
    if (column >= m_columns.size()) m_columns.resize(column + 1);
    Columns& known = m_columns[column];
    if (known.readable == nullptr) known.readable = source.columnForReading(column);
    return known.readable;
}

CKesTableColumn* JSTable::writableColumn(CKesTable& target, size_t column) const {
    if (column >= m_columns.size()) m_columns.resize(column + 1);
    Columns& known = m_columns[column];
    if (known.writable == nullptr) known.writable = target.columnForWriting(column);
    return known.writable;
}

void JSTable::readCell(kes::ScriptCall& call, size_t column, size_t row) {
    m_reader.bind(readableColumn(column));
    if (m_reader.isNull(row))
        call.setResult(nullptr);
    else
        call.setResultText(m_reader.utf16(row));
}

std::optional<std::u16string_view> JSTable::cellOf(kes::ScriptCall& call, size_t argument) {
    if (call.isNull(argument)) return std::nullopt;
    return call.units(argument);
}

void JSTable::writeCell(size_t column, size_t row, std::optional<std::u16string_view> text) const {
    CKesTable& target = writable();
    if (text && row < target.getRowCount()) {
        kes::ColumnWriter(writableColumn(target, column)).setUtf16(row, *text);
    } else {
        m_columns.clear();
        target.setValue(column, row, text ? KesString(*text) : KesString::null());
    }
}

}  // namespace QRNClasses
