// Writing tables as records, to the file or to a preview text.

#include <algorithm>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/parse/split/CKesFileSplitter.h"
#include "kesbase/table/ColumnReader.h"
#include "platform/ScopeExit.h"

namespace {

// Shared by writeHeaders(), which reports it through fail(), and preview(), which throws it.
constexpr const char* kHeaderRefused = "could not write row";

/// The physical name. read() gives a column the UTF-8 bytes of its name, which must not be encoded a second time.
KesString headerNameOf(const CKesTable& table, size_t column) {
    KesString physical = table.getColPhysName(column);
    KesString logical = table.getColLogName(column);
    // A name with "ä" holds two bytes here but one character in the logical name, so the logical
    // name is returned to be encoded once.
    if (!physical.isUnicode() && physical.bytes() == logical.toUtf8()) return logical;
    return physical;
}

}  // namespace

// The names are kept apart from the table, because the header row may be written later than the
// block that they came from.
void CKesFileSplitter::takeColumnNames(const CKesTable& table) {
    m_columnNames.clear();
    for (size_t column = 0; column < table.getColumnCount(); ++column) {
        m_columnNames.push_back(headerNameOf(table, column));
    }
}

void CKesFileSplitter::writeHeaderText() {
    std::u16string text = m_headerText.toUtf16();
    if (text.empty()) return;
    // write() adds no delimiter of its own, so the text would otherwise run into the first column
    // name.
    if (m_recordOptions.mode.equalsIgnoreCase("DELIMITED")) text += m_recordOptions.delimiter.toUtf16();
    m_records->write(text);
}

/// Names for which a fixed-width layout has no range are left out; the first row then fails for them.
bool CKesFileSplitter::writeHeaderRow() {
    // No header wanted counts as success, so that writeHeaders() can settle the matter and go on
    // to the rows.
    if (!m_header) return true;
    std::vector<std::u16string> names;
    for (const KesString& name : m_columnNames) names.push_back(name.toUtf16());
    // The loop below drops names from the end until the layout accepts the rest: with five names
    // and three ranges, the first three are written.
    m_fields.assign(names.begin(), names.end());
    while (!m_fieldLayout->join(m_fields, m_recordText)) m_fields.pop_back();
    return m_records->writeNext(std::u16string_view(m_recordText));
}

bool CKesFileSplitter::writeRows(const CKesTable& table, size_t rows) {
    // 0 stands for the whole table, and a larger number is cut to what there is: 10 asked of 3
    // rows gives 3.
    rows = rows == 0 ? table.getRowCount() : std::min(rows, table.getRowCount());
    std::vector<kes::ColumnReader> readers = kes::readersOf(table);
    // The header row may have left fewer fields than there are columns, so the size is set again
    // before the loop assigns by index.
    m_fields.resize(readers.size());
    for (size_t row = 0; row < rows; ++row) {
        for (size_t column = 0; column < readers.size(); ++column) m_fields[column] = readers[column].utf16(row);
        if (!m_fieldLayout->join(m_fields, m_recordText)) return fail("Could not write column");
        if (!m_records->writeNext(std::u16string_view(m_recordText))) return fail("Could not write row");
        // Counted only after the write succeeded. When a later row fails, the rows before it stay
        // written and counted.
        ++m_recordCount;
    }
    return true;
}

// Runs before every block but writes each part once: m_headerDue goes from Everything to Names to
// Nothing and skips whatever is behind it.
bool CKesFileSplitter::writeHeaders(const CKesTable& table) {
    // Names come from the first block that has columns. Once there are names or records, later
    // blocks cannot change them.
    if (m_recordCount == 0 && m_columnNames.empty()) takeColumnNames(table);
    if (m_headerDue == HeaderDue::Everything) {
        writeHeaderText();
        // Set before the names are tried, so that a refused header row does not make the next call
        // repeat the header text.
        m_headerDue = HeaderDue::Names;
    }
    // A first block that has no columns yet must not settle the header row.
    if (m_headerDue == HeaderDue::Names && !m_columnNames.empty()) {
        if (!writeHeaderRow()) return fail(kHeaderRefused);
        m_headerDue = HeaderDue::Nothing;
    }
    return true;
}

bool CKesFileSplitter::writeToFile(const CKesTable& table, size_t rows) {
    return writeHeaders(table) && writeRows(table, rows);
}

bool CKesFileSplitter::write(const CKesTable& table, size_t rows) {
    m_writeMode = true;
    if (!m_open && !open()) return false;

    // From here on, every way out must pass flush(), which sends the collected bytes and also ends
    // the holding.
    m_records->holdWrites();
    bool written = false;
    try {
        written = writeToFile(table, rows);
    } catch (...) {
        // Records encoded before the exception still reach the file.
        m_records->flush();
        throw;
    }
    m_records->flush();
    return written;
}

// Formatted rows

bool CKesFileSplitter::startFormatting() {
    if (!hasCuttableFormat()) return false;
    // formatRows() joins with this layout, so this method must have returned true before the first
    // call there.
    m_formatLayout = kes::makeFieldLayout(m_fieldOptions);
    prepareWorkers();
    return true;
}

// Changes nothing but `out` and `scratch`. The header and the record count are left to
// writeFormatted(), and after a failure `out` still holds the whole records before the bad row.
void CKesFileSplitter::formatRows(const CKesTable& table, size_t rows, FormattedRows& out,
                                  FormatScratch& scratch) const {
    out = {};
    if (!scratch.encoder) scratch.encoder.emplace(*m_codec);
    rows = rows == 0 ? table.getRowCount() : std::min(rows, table.getRowCount());
    std::vector<kes::ColumnReader> readers = kes::readersOf(table);
    scratch.fields.resize(readers.size());
    // out.rows is the loop counter itself, so it is right at every return: when the third row
    // fails, it is 2.
    for (; out.rows < rows; ++out.rows) {
        for (size_t column = 0; column < readers.size(); ++column)
            scratch.fields[column] = readers[column].utf16(out.rows);
        if (!m_formatLayout->join(scratch.fields, scratch.record)) {
            out.failure = "Could not write column";
            return;
        }
        scratch.record += m_recordDelimiter;
        // Marks the end of the last whole record. A failed encode may have appended part of the
        // next one, which is cut off again.
        const size_t end = out.bytes.size();
        if (!scratch.encoder->encode(scratch.record, out.bytes)) {
            out.bytes.resize(end);
            // The encoder stays in `scratch` for the next block and must not carry over state from
            // the failed record.
            scratch.encoder->reset();
            out.failure = kes::format("Data could not be converted to target encoding '{}'", m_encodingName);
            // Makes writeFormatted() throw instead of returning false, as write() does for a
            // character that the encoding lacks.
            out.lacksCharacter = true;
            return;
        }
    }
}

bool CKesFileSplitter::writeFormatted(const CKesTable& table, const FormattedRows& rows) {
    m_writeMode = true;
    if (!m_open && !open()) return false;

    m_records->holdWrites();
    bool written = false;
    try {
        written = writeHeaders(table) && (m_records->writeEncoded(rows.bytes) || fail("Could not write row"));
        // The whole block is counted at once, and only when the splitter has accepted its bytes.
        if (written) m_recordCount += rows.rows;
    } catch (...) {
        m_records->flush();
        throw;
    }
    m_records->flush();
    // Reported only after the flush, so that the good rows before the failure are in the file by
    // then.
    if (written && rows.lacksCharacter) KES_THROW("%s", *rows.failure);
    return written && (!rows.failure || fail(*rows.failure));
}

bool CKesFileSplitter::preview(const CKesTable& table, KesString& out, size_t rows) {
    // Declared before int_create(), so that the cleanup also runs when something below throws.
    const platform::ScopeExit releaseText([this] { int_destroy(); });
    int_create();
    // Writing to a string appends, so earlier content would stay in front of the preview.
    out.assignUtf16({});
    m_records->open(out);
    takeColumnNames(table);
    writeHeaderText();
    if (!writeHeaderRow()) KES_THROW(kHeaderRefused);
    return writeRows(table, rows);
}
