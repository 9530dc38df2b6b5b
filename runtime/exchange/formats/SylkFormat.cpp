/*
 * Writes a table as one record a line and reads it back cell by cell. Writing numbers the cells by
 * counting the calls of writeValue, and on a file it puts a bounds record with zero rows near the
 * start, which writeEnd rewrites with the real count. Reading looks at a line with peekLine and
 * takes it with consumeLine as separate steps. That lets readValue report the end of a row on
 * meeting the next row's first cell and still deliver that cell on the next call; m_rowEndReported
 * carries this between calls.
 */
#include "runtime/exchange/formats/SylkFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

#include "runtime/foundation/dates/DateTime.h"
#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

constexpr std::string_view kIdRecord = "ID;P05";
constexpr std::string_view kIdPart = "ID;";
constexpr std::string_view kBoundsPart = "B;Y";
constexpr std::string_view kCellPart = "C;";
constexpr std::string_view kRowPart = "C;Y";
constexpr std::string_view kValuePart = ";K";
constexpr std::string_view kEndRecord = "E";
constexpr char kCell = 'C';
constexpr char kEnd = 'E';

void appendNumber(std::string& text, int32_t number) {
    // digits10 is one less than the digits the largest value can have, so two more make room for
    // ten digits and a sign. to_chars adds no terminator, hence the append up to its end pointer.
    char digits[std::numeric_limits<int32_t>::digits10 + 2];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    text.append(digits, end);
}

bool containsNoCase(std::string_view text, std::string_view part) {
    // Adding on the left avoids an unsigned subtraction that would wrap when the part is longer
    // than the text; such a part is simply not found.
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (compareBytesNoCase(text.substr(at, part.size()), part) == 0) return true;
    }
    return false;
}

bool startsWith(std::string_view text, char first) {
    return !text.empty() && text.front() == first;
}

}  // namespace

std::string SylkFormat::boundsRecord() const {
    // The padded row count keeps the record's length the same for any number of rows, so it can be
    // overwritten in place: 12 rows of 3 columns give "B;Y0000000012;X3".
    return fmt::format("B;Y{:010};X{}", m_rows, spec().columnCount);
}

ExchangeResult SylkFormat::writeHeader() {
    m_rows = 0;
    m_currentColumn = 0;
    // Stays zero when the output is not a file, and writeEnd then leaves the bounds alone.
    m_boundsOffset = 0;
    const bool toFile = writesToFile();
    if (toFile) {
        if (const ExchangeResult cut = cutFileHere(); cut != ExchangeResult::Done) return cut;
    }
    m_line.assign(kIdRecord);
    ExchangeResult result = writeLine(m_line);
    if (result == ExchangeResult::Done && toFile) {
        result = flushToPosition(m_boundsOffset);
        m_line = boundsRecord();
        if (result == ExchangeResult::Done) result = writeLine(m_line);
    }
    return result;
}

ExchangeResult SylkFormat::writeValue(int, Value& value) {
    // The column passed in is not used. The count starts again at 1 after columnCount values, and
    // the row number goes only with column 1: with two columns the cells begin "C;Y1;X1;K",
    // "C;X2;K", "C;Y2;X1;K".
    m_currentColumn = m_currentColumn >= spec().columnCount ? 1 : m_currentColumn + 1;
    m_line.assign(kCellPart);
    if (m_currentColumn == 1) {
        m_line += 'Y';
        appendNumber(m_line, ++m_rows);
        m_line += ';';
    }
    m_line += 'X';
    appendNumber(m_line, m_currentColumn);
    m_line += kValuePart;
    const size_t textStart = m_line.size();
    // Settled before textPointer is called, which turns the value into text.
    const bool quoted = value.type() != DataType::Number;
    if (quoted) m_line += kQuote;
    if (!value.isNull()) m_line += value.textPointer();
    toOem(m_line, textStart);
    if (quoted) {
        // Cuts the whole line, cell prefix included, so that the closing quote still fits within
        // kMaxLineLength.
        m_line.resize(std::min(m_line.size(), kMaxLineLength - 1));
        m_line += kQuote;
    }
    addRowLine(m_line);
    return ExchangeResult::Done;
}

ExchangeResult SylkFormat::writeEnd() {
    // A row that was not ended still goes before the end.
    ExchangeResult result = writeRow();
    m_line.assign(kEndRecord);
    if (result == ExchangeResult::Done) result = writeLine(m_line);
    if (result == ExchangeResult::Done) result = exchangeResultOf(destinations().flushDestination(destination()));
    if (result != ExchangeResult::Done || m_boundsOffset == 0) return result;
    return rewriteAt(m_boundsOffset, boundsRecord());
}

// Fills m_line without moving on, so repeated calls see the same line. The end of the data is not
// an error, which lets readValue tell it from a failed read.
bool SylkFormat::peekLine(bool& error) {
    const OutputError read = readLine(m_line, true);
    error = read != OutputError::None && read != OutputError::EndOfData;
    return read == OutputError::None;
}

void SylkFormat::consumeLine() {
    // Read into a string of its own, so m_line still holds the peeked line afterwards; readHeader
    // examines it after consuming.
    readLine(m_consumed);
}

ExchangeResult SylkFormat::readHeader(const ItemScope&) {
    m_firstCell = true;
    m_rowEndReported = false;
    bool error = false;
    while (true) {
        // No id record before the data ends, or before a read fails, means the input is not of
        // this format.
        if (!peekLine(error)) return ExchangeResult::NotSylk;
        consumeLine();
        if (containsNoCase(m_line, kIdPart)) break;
    }
    // Stops at the first bounds, cell or end record and leaves it unread for readValue. If the
    // data ends or a read fails here, the header still succeeds and the next readValue reports it.
    while (peekLine(error)) {
        const std::string_view line = m_line;
        if (line.find(kBoundsPart) != std::string_view::npos || line.find(kCellPart) != std::string_view::npos ||
            startsWith(line, kEnd)) {
            break;
        }
        consumeLine();
    }
    return ExchangeResult::Done;
}

ExchangeResult SylkFormat::readValue(int, Value& value) {
    bool error = false;
    while (true) {
        if (!peekLine(error)) return error ? ExchangeResult::LineUnreadable : ExchangeResult::DataEnded;
        // The end record is not consumed, so further calls keep giving DataEnded.
        if (startsWith(m_line, kEnd)) return ExchangeResult::DataEnded;
        if (startsWith(m_line, kCell)) break;
        consumeLine();
    }
    const std::string_view cell = m_line;
    // A cell with a row number ends the row before it, unless it is the first cell of all or the
    // end has been reported already. The line stays unread, and the next call returns its value.
    if (cell.find(kRowPart) != std::string_view::npos && !m_firstCell && !m_rowEndReported) {
        m_rowEndReported = true;
        return ExchangeResult::RowEnded;
    }
    m_firstCell = false;
    m_rowEndReported = false;
    const size_t valueAt = cell.find(kValuePart);
    std::string_view text = valueAt == std::string_view::npos ? std::string_view() : cell.substr(valueAt + 2);
    // Drops the opening quote and the last character, taken to be the closing one; a lone quote
    // gives an empty text.
    if (startsWith(text, kQuote)) text = text.substr(1, text.size() >= 2 ? text.size() - 2 : 0);
    const std::string taken(text);
    consumeLine();
    handOverCell(taken, value);
    return ExchangeResult::Done;
}

void SylkFormat::handOverCell(std::string_view text, Value& value) {
    // A whole number meant for a date is a spreadsheet day number, shifted by
    // kSpreadsheetDayOffset after being raised to at least kNoDayNumber. Other texts for a date go
    // the ordinary way.
    if (const std::optional<int32_t> day = wholeNumber(text); day && value.type() == DataType::Date) {
        value.setDate(dayNumberToDate(std::max(*day, kNoDayNumber) - kSpreadsheetDayOffset));
        return;
    }
    handOverText(text, value);
}

ExchangeResult SylkFormat::skipToNextRow() {
    // A row that ended early has already met the next row's first cell.
    if (m_rowEndReported) return ExchangeResult::Done;
    Value scratch;
    ExchangeResult result = ExchangeResult::Done;
    do {
        scratch.setEmptyText(DataType::Character, 0);
        // When this gives RowEnded, m_rowEndReported is set and the new row's first cell is still
        // unread, so the next readValue starts with it.
        result = readValue(0, scratch);
    } while (result == ExchangeResult::Done);
    return result == ExchangeResult::RowEnded ? ExchangeResult::Done : result;
}

}  // namespace pardo
