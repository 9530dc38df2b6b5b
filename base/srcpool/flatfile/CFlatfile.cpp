#include "base/srcpool/flatfile/CFlatfile.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/CStringMapping.h"
#include "platform/Path.h"

namespace {

template <class Entry>
const Entry& entryOf(const std::vector<Entry>& list, size_t number, const char* listName) {
    if (number > list.size()) KES_THROW("There is no %s number %d.", listName, number);
    return list[number - 1];
}

void replaceBytes(std::string& text, const std::string& table) {
    for (char& character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= 1 && byte <= table.size()) character = table[byte - 1];
    }
}

std::string lastSystemError() {
    return std::generic_category().message(errno);
}

}  // namespace

std::vector<const CStringMapping*>& CFlatfile::mappings() {
    static std::vector<const CStringMapping*> list;
    return list;
}

std::vector<std::string>& CFlatfile::replacementTables() {
    static std::vector<std::string> list;
    return list;
}

void CFlatfile::setRowDelimiter(std::string delimiter) {
    m_rowDelimiter = std::move(delimiter);
    if (m_delimitedReader) m_delimitedReader->setDelimiter(m_rowDelimiter.c_str());
}

void CFlatfile::setQuote(std::string quote) {
    m_quote = std::move(quote);
    if (m_delimitedReader) m_delimitedReader->setQuoteCharacter(m_quote.c_str());
}

bool CFlatfile::addColumn(size_t column, FlatColumn definition) {
    m_columns[column] = std::move(definition);
    return true;
}

const FlatColumn& CFlatfile::definitionOf(size_t column) const {
    return m_columns.at(m_columns.contains(column) ? column : 0);
}

bool CFlatfile::fail(std::string text) {
    setError(std::move(text));
    return false;
}

bool CFlatfile::open(const std::string& fileName, const std::string& mode) {
    if (fileName.empty()) return fail("Filename is empty");
    if (mode.empty()) return fail("Filemode is empty");
    m_simulating = mode == "s";
    if (m_simulating) return true;
    if (m_file && !close()) return false;

    KES_TRACE(2, "Open file");
    try {
        m_file.reset(std::fopen(platform::toPath(fileName).c_str(), mode.c_str()));
    } catch (const std::system_error& error) {
        return fail("Cannot open file (" + fileName + "). " + error.what());
    }
    if (!m_file) return fail("Cannot open file (" + fileName + "). " + lastSystemError());
    KES_TRACE(2, "File opened");
    return true;
}

bool CFlatfile::close() {
    m_record.reset();
    m_delimitedReader.reset();
    m_fixedReader.reset();
    if (!m_file) return m_simulating;
    return std::fclose(m_file.release()) == 0 || fail("Cannot write file. " + lastSystemError());
}

bool CFlatfile::nextRecord() {
    if (!m_file || (!m_delimitedRows && m_rowLength == 0)) return false;
    m_record = m_delimitedRows ? readDelimited() : readFixed();
    if (!m_record) return false;
    ++m_lineNumber;
    m_isNewRecord = true;
    m_columnIndex = 0;
    return true;
}

Piece CFlatfile::readDelimited() {
    if (!m_delimitedReader) {
        m_delimitedReader.emplace(m_file.get());
        m_delimitedReader->setDelimiter(m_rowDelimiter.c_str());
        m_delimitedReader->setQuoteCharacter(m_quote.c_str());
        m_delimitedReader->setNulSubstitute(m_nulSubstitute);
    }
    if (m_delimitedReader->eos()) return std::nullopt;
    const Piece record = m_delimitedReader->nextRecord(false);
    if (!record) setError(m_delimitedReader->getLastError());
    return record;
}

Piece CFlatfile::readFixed() {
    if (!m_fixedReader) m_fixedReader.emplace(m_file.get()).setNulSubstitute(m_nulSubstitute);
    if (m_fixedReader->eot()) return std::nullopt;
    const Piece record = m_fixedReader->getNext(m_rowLength);
    if (!m_fixedReader->getLastError().empty()) setError(m_fixedReader->getLastError());
    return record;
}

bool CFlatfile::takeNewRecord() {
    return std::exchange(m_isNewRecord, false);
}

bool CFlatfile::eof() const {
    if (m_delimitedRows) return !m_delimitedReader || m_delimitedReader->eos();
    return !m_fixedReader || m_fixedReader->eot();
}

size_t CFlatfile::countRecords() {
    size_t count = 0;
    while (nextRecord()) {
        const bool isEndMark = m_delimitedRows && eof();
        if (!isEndMark) ++count;
    }
    return count;
}

std::string_view CFlatfile::formatColumn(size_t column, std::string_view value) {
    const FlatColumn& format = definitionOf(column);
    if (!format.active) return value;

    m_value = value;
    if (format.replacementNumber > 0)
        replaceBytes(m_value, entryOf(replacementTables(), format.replacementNumber, "replacement table"));
    KesString text(std::move(m_value));
    if (format.mappingNumber > 0) entryOf(mappings(), format.mappingNumber, "mapping")->apply(text);
    if (!format.leftTrim.empty()) text.ltrim(KesString(format.leftTrim));
    if (!format.rightTrim.empty()) text.rtrim(KesString(format.rightTrim));
    if (!format.leftPad.empty()) text.lstuff(format.width, KesString(format.leftPad));
    if (!format.rightPad.empty()) text.rstuff(format.width, KesString(format.rightPad));
    m_value = text.bytes();
    return m_value;
}

bool CFlatfile::writeText(std::string_view text) {
    if (m_simulating) {
        m_simulationBuffer += text;
        return true;
    }
    if (!m_file) return fail("Invalid file handle.");
    return text.empty() || std::fwrite(text.data(), 1, text.size(), m_file.get()) == text.size() ||
           fail("Cannot write file. " + lastSystemError());
}

bool CFlatfile::flush() {
    if (!m_file) return m_simulating || fail("Invalid file handle.");
    return std::fflush(m_file.get()) == 0 || fail("Cannot write file. " + lastSystemError());
}

bool CFlatfile::writeRecord() {
    if (m_delimitedRows) {
        m_outputRecord += m_rowDelimiter;
    } else if (m_outputRecord.size() < m_rowLength) {
        m_outputRecord.resize(m_rowLength, ' ');
    }
    const bool written = writeText(m_outputRecord);
    m_outputRecord.clear();
    return written;
}
