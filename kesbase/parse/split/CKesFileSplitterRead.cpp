// Reading records: the skips, the header, and blocks of rows.

#include <algorithm>
#include <array>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/parse/split/CKesFileSplitter.h"

namespace {

constexpr const char* kNotOpen = "file not open";
constexpr size_t kSkipBlockSize = 4096;

/// Gives the table and all its columns exactly this many rows.
void endBlock(CKesMemTable& table, size_t rows) {
    for (size_t column = 0; column < table.getColumnCount(); ++column) table.column(column)->resize(rows);
    table.setRowCount(rows);
}

}  // namespace

// Records

void CKesFileSplitter::skipBytes() {
    auto left = static_cast<size_t>(m_byteSkip);
    if (m_file.getLevel() != kes::kSequentialAccess) return m_file.seek(left);
    std::array<char, kSkipBlockSize> dropped{};
    while (left != 0) {
        const size_t count = m_file.readInto({dropped.data(), std::min(left, dropped.size())});
        if (count == 0) break;
        left -= count;
    }
}

bool CKesFileSplitter::int_doSkip() {
    if (!m_open) return fail(kNotOpen);
    if (m_byteSkip > 0) skipBytes();
    for (int skipped = 0; skipped < m_lineSkip; ++skipped) {
        if (!int_fetchRow()) return haveRecordsFailed() ? false : fail("EOF reached while skipping");
    }
    return true;
}

bool CKesFileSplitter::goToLine(size_t records) {
    KES_TRACE(3, "Skipping to line: %d", records);
    if (!int_doSkip()) return false;
    for (size_t passed = 0; passed < records; ++passed) {
        if (!int_fetchRow()) return haveRecordsFailed() ? false : fail("could not advance line");
    }
    return true;
}

/// Takes the column names from the header. A file that ends before it has none, which is no failure.
bool CKesFileSplitter::int_updateMetadata() {
    KES_TRACE_CALL_AT(3);
    m_columnNames.clear();
    if (!m_header) return true;
    if (!int_fetchRow()) return !haveRecordsFailed();
    splitRecord();
    if (!fitsTable()) return false;
    m_columnNames.assign(m_fields.begin(), m_fields.end());
    return true;
}

/// Makes m_record the next record. False, without an error text, at the end of the file.
bool CKesFileSplitter::int_fetchRow() {
    KES_TRACE(5, "Fetching row: %s", m_recordCount + 1);
    if (!m_open) return fail(kNotOpen);
    if (!m_tooWide.isEmpty()) return fail(m_tooWide);
    m_recordsEnded = m_recordsEnded || !m_records->getNext(m_record);
    if (m_recordsEnded) {
        KES_TRACE(3, "getNext returned false");
        if (!haveRecordsFailed()) return false;
        return fail(kes::format("Could not read record {}: {}", m_recordCount + 1, m_records->getFailure()));
    }
    if (m_nullMode != NullMode::Keep) handleNulCharacters();
    KES_TRACE(4, "int_fetchRow: '%s'", m_record);
    ++m_recordCount;
    return true;
}

bool CKesFileSplitter::fitsTable() {
    if (m_fields.size() <= CKesMemTable::kMaxColumns) return true;
    m_tooWide = kes::format("Record {} has {} fields, more than the {} columns that a table can hold.", m_recordCount,
                            m_fields.size(), CKesMemTable::kMaxColumns);
    return fail(m_tooWide);
}

void CKesFileSplitter::handleNulCharacters() {
    if (m_record.find(u'\0') == std::u16string_view::npos) return;
    const std::u16string substitute = m_nullMode == NullMode::Replace ? m_nullSubstitute.toUtf16() : std::u16string();
    m_recordText.clear();
    for (const char16_t unit : m_record) {
        if (unit == u'\0') {
            m_recordText += substitute;
        } else {
            m_recordText += unit;
        }
    }
    m_record = m_recordText;
}

void CKesFileSplitter::splitRecord() {
    m_fieldLayout->split(m_record, m_fields);
    if (kes::isTracing(5)) {
        for (const auto field : m_fields) KES_TRACE(5, "int_nextCol: got '%s'", field);
        KES_TRACE(5, "int_nextCol: got nothing");
    }
}

// Tables

void CKesFileSplitter::prepareTable(CKesMemTable& table) const {
    table.recycle(m_columnNames.size(), 0);
    for (size_t column = 0; column < m_columnNames.size(); ++column) {
        table.setLogDataType(column, eColumnDataType::String);
        table.setPhysDataType(column, m_unicode ? eColumnDataType::Unicode : eColumnDataType::String);
        if (!m_unicode) table.setPhysEncoding(column, "");
        table.setColPhysName(column, KesString(m_columnNames[column].toUtf8()));
        table.setColLogName(column, m_columnNames[column]);
    }
}

void CKesFileSplitter::storeFields(CKesMemTable& table, size_t row) {
    while (m_writers.size() < m_fields.size()) m_writers.emplace_back(table, m_writers.size());
    for (size_t column = 0; column < m_fields.size(); ++column) {
        if (m_unicode) {
            m_writers[column].setUtf16(row, m_fields[column]);
            continue;
        }
        m_latin1.clear();
        if (!kes::appendUtf16AsLatin1(m_fields[column], m_latin1)) {
            KES_THROW("Could not convert unicode data to target codepage 'ISO-8859-1'");
        }
        m_writers[column].setText(row, m_latin1);
    }
}

bool CKesFileSplitter::read(CKesMemTable& table, size_t rows) {
    m_writeMode = false;
    if (!m_open && !open()) {
        table.recycle(0, 0);
        return !m_fileName.isEmpty() && haveRecordsFailed() ? false : fail(kNotOpen);
    }

    prepareTable(table);
    m_writers.clear();
    size_t row = 0;
    bool fetched = true;
    try {
        for (; (rows == 0 || row < rows) && (fetched = int_fetchRow()); ++row) {
            splitRecord();
            if (!(fetched = fitsTable())) break;
            storeFields(table, row);
        }
    } catch (...) {
        endBlock(table, row);
        throw;
    }
    endBlock(table, row);
    // The rows before a failing record are delivered, and a read of blocks reports the failure with the next one.
    return fetched || (row != 0 && (rows != 0 || (!haveRecordsFailed() && m_tooWide.isEmpty())));
}

bool CKesFileSplitter::getColumns(CKesMemTable& table) const {
    table.resizeTable(1, m_columnNames.size());
    table.setPhysDataType(0, eColumnDataType::Unicode);
    for (size_t row = 0; row < m_columnNames.size(); ++row) table.setValue(0, row, m_columnNames[row]);
    return true;
}
