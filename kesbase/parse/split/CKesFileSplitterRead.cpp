// Reading records: the skips, the header, and blocks of rows.

#include <algorithm>
#include <array>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/parse/split/CKesFileSplitter.h"
#include "kesbase/parse/split/DelimitedLayout.h"
#include "platform/ScopeExit.h"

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
    if (m_nullMode != NullMode::Keep) m_record = withNulsHandled(m_record, m_recordText);
    KES_TRACE(4, "int_fetchRow: '%s'", m_record);
    ++m_recordCount;
    return true;
}

bool CKesFileSplitter::fitsTable() {
    if (const auto tooWide = tooWideRecord(m_fields.size(), m_recordCount)) {
        m_tooWide = *tooWide;
        return fail(m_tooWide);
    }
    return true;
}

std::optional<KesString> CKesFileSplitter::tooWideRecord(size_t fields, size_t record) {
    if (fields <= CKesMemTable::kMaxColumns) return std::nullopt;
    return kes::format("Record {} has {} fields, more than the {} columns that a table can hold.", record, fields,
                       CKesMemTable::kMaxColumns);
}

std::u16string_view CKesFileSplitter::withNulsHandled(std::u16string_view record, std::u16string& scratch) const {
    if (m_nullMode == NullMode::Keep || record.find(u'\0') == std::u16string_view::npos) return record;
    scratch.clear();
    for (const char16_t unit : record) {
        if (unit == u'\0') {
            scratch += m_nullUnits;
        } else {
            scratch += unit;
        }
    }
    return scratch;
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

void CKesFileSplitter::storeFields(CKesMemTable& table, size_t row, std::span<const std::u16string_view> fields,
                                   std::vector<kes::ColumnWriter>& writers, std::string& latin1) const {
    while (writers.size() < fields.size()) writers.emplace_back(table, writers.size());
    for (size_t column = 0; column < fields.size(); ++column) {
        if (m_unicode) {
            writers[column].setUtf16(row, fields[column]);
            continue;
        }
        latin1.clear();
        if (!kes::appendUtf16AsLatin1(fields[column], latin1)) {
            KES_THROW("Could not convert unicode data to target codepage 'ISO-8859-1'");
        }
        writers[column].setText(row, latin1);
    }
}

bool CKesFileSplitter::read(CKesMemTable& table, size_t rows) {
    m_writeMode = false;
    if (!m_open && !open()) {
        table.recycle(0, 0);
        const bool hasSaidWhy = haveRecordsFailed() || !m_tooWide.isEmpty();
        return !m_fileName.isEmpty() && hasSaidWhy ? false : fail(kNotOpen);
    }

    prepareTable(table);
    m_writers.clear();
    size_t row = 0;
    bool fetched = true;
    try {
        for (; (rows == 0 || row < rows) && (fetched = int_fetchRow()); ++row) {
            splitRecord();
            if (!(fetched = fitsTable())) break;
            storeFields(table, row, m_fields, m_writers, m_latin1);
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

// Pieces

bool CKesFileSplitter::canCutRecords() const {
    // A stream from a server is paced by the server: cutting it would only hold records back.
    if (m_file.nativeLevel() == kes::kSequentialAccess) return false;
    return hasCuttableFormat();
}

bool CKesFileSplitter::hasCuttableFormat() const {
    if (m_recordOptions.isFixed() || m_recordOptions.useQuote || m_recordOptions.delimiter.isEmpty()) return false;
    const auto encoding = kes::Encoding::find(m_encoding.toUtf8());
    using Kind = kes::Encoding::Kind;
    return encoding &&
           (encoding->kind() == Kind::Utf8 || encoding->kind() == Kind::Ascii || encoding->kind() == Kind::Latin1) &&
           !recordDelimiterBytes().empty();
}

/// Empty when the encoding lacks a character of the delimiter.
std::string CKesFileSplitter::recordDelimiterBytes() const {
    std::string bytes;
    const auto encoding = kes::Encoding::find(m_encoding.toUtf8());
    if (!encoding || !encoding->encode(m_recordOptions.delimiter.toUtf16(), bytes)) return {};
    return bytes;
}

bool CKesFileSplitter::cutRecords(RecordPiece& piece, size_t rows) {
    m_writeMode = false;
    if (!m_open && !openForCutting()) return m_leadingRecordsFailed ? false : fail(kNotOpen);
    piece.firstRecord = m_recordCount;
    if (!m_cutter->cut(rows, piece.bytes)) return false;
    m_recordCount += rows;
    return true;
}

/// As open(), with the skips and the header taken from the bytes.
bool CKesFileSplitter::openForCutting() {
    m_leadingRecordsFailed = false;
    if (m_fileName.isEmpty()) return fail("No file set");
    int_create();
    openFile();
    platform::ScopeExit giveUp([this] { closeQuietly(); });
    if (m_byteSkip > 0) skipBytes();
    prepareWorkers();
    m_cutter.emplace(m_file, recordDelimiterBytes());
    if (!takeLeadingRecords()) return false;
    giveUp.dismiss();
    return true;
}

void CKesFileSplitter::prepareWorkers() {
    m_recordDelimiter = m_recordOptions.delimiter.toUtf16();
    m_codec = kes::Encoding::find(m_encoding.toUtf8());
    m_encodingName = m_encoding.toUtf8();
}

bool CKesFileSplitter::takeLeadingRecords() {
    m_columnNames.clear();
    PieceScratch scratch;
    RecordPiece piece;
    const int leading = m_lineSkip + (m_header ? 1 : 0);
    for (int record = 0; record < leading; ++record) {
        if (!m_cutter->cut(1, piece.bytes)) return record < m_lineSkip ? fail("EOF reached while skipping") : true;
        if (!decodeRecords(piece.bytes, scratch)) {
            m_leadingRecordsFailed = true;
            return fail(recordFailure(m_recordCount + 1));
        }
        ++m_recordCount;
    }
    if (m_header && !scratch.records.empty()) {
        m_fieldLayout->split(withNulsHandled(scratch.records.front(), scratch.recordText), scratch.fields);
        if (const auto tooWide = tooWideRecord(scratch.fields.size(), m_recordCount)) {
            m_leadingRecordsFailed = true;
            return fail(*tooWide);
        }
        m_columnNames.assign(scratch.fields.begin(), scratch.fields.end());
    }
    return true;
}

/// Fills scratch.records with the records of the bytes. False when they end in bad input: the records are then those
/// that lie wholly before it.
bool CKesFileSplitter::decodeRecords(std::string_view bytes, PieceScratch& scratch) const {
    if (!scratch.decoder) scratch.decoder.emplace(*m_codec);
    scratch.text.clear();
    const bool whole = scratch.decoder->decode(bytes, scratch.text) && scratch.decoder->finish(scratch.text);
    if (!whole) scratch.decoder->reset();

    scratch.records.clear();
    const std::u16string_view text = scratch.text;
    const bool oneUnit = m_recordDelimiter.size() == 1;
    for (size_t start = 0; start < text.size();) {
        const size_t found = oneUnit ? kes::DelimitedLayout::findUnit(text, start, m_recordDelimiter.front())
                                     : text.find(m_recordDelimiter, start);
        const size_t end = found < text.size() ? found : std::u16string_view::npos;
        if (end == std::u16string_view::npos) {
            if (whole) scratch.records.push_back(text.substr(start));
            break;
        }
        scratch.records.push_back(text.substr(start, end - start));
        start = end + m_recordDelimiter.size();
    }
    return whole;
}

KesString CKesFileSplitter::recordFailure(size_t record) const {
    return kes::format("Could not read record {}: The data is not valid in the encoding '{}'", record, m_encodingName);
}

std::optional<KesString> CKesFileSplitter::readPiece(const RecordPiece& piece, CKesMemTable& table,
                                                     PieceScratch& scratch) const {
    prepareTable(table);
    scratch.writers.clear();
    const bool whole = decodeRecords(piece.bytes, scratch);
    std::optional<KesString> failure;
    size_t row = 0;
    try {
        for (; row < scratch.records.size(); ++row) {
            m_fieldLayout->split(withNulsHandled(scratch.records[row], scratch.recordText), scratch.fields);
            if ((failure = tooWideRecord(scratch.fields.size(), piece.firstRecord + row + 1))) break;
            storeFields(table, row, scratch.fields, scratch.writers, scratch.latin1);
        }
    } catch (...) {
        endBlock(table, row);
        throw;
    }
    endBlock(table, row);
    if (failure || whole) return failure;
    return recordFailure(piece.firstRecord + row + 1);
}
