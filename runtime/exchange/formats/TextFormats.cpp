/*
 * Holds two plain text formats: one puts a row on a line with its fields separated, the other puts
 * each value on a line of its own. Both gather output in rowText and send it with writeRow. When
 * reading, the delimited one keeps the current line in m_line and hands out a field a call; once
 * the line is used up it reports RowEnded until skipToNextRow allows the next line. The other has
 * no row ends in its data, so a skip there moves nothing.
 */
#include "runtime/exchange/formats/TextFormats.h"

namespace pardo {
namespace {

constexpr char kTab = '\t';

}  // namespace

DelimitedFormat::DelimitedFormat(OutputDestinations& destinations, ExchangeSettings settings, bool tabs)
    : ExchangeFormat(destinations, std::move(settings)) {
    // The parameter has been moved from by now and hides the method of the same name, so the
    // settings are taken from the base class through this.
    m_separator = tabs ? kTab : this->settings().delimiter;
}

ExchangeResult DelimitedFormat::writeHeader() {
    m_columnCount = spec().columnCount;
    m_currentColumn = 0;
    return ExchangeResult::Done;
}

ExchangeResult DelimitedFormat::writeValue(int, Value& value) {
    ++m_currentColumn;
    // Numbers and markers go without quotes. On reading, handOverTextOrMarker is told whether a
    // field was quoted.
    const bool quoted = settings().quoteText && !writesMarker(value) && !isExchangeNumber(value.type());
    std::string& row = rowText();
    const size_t start = row.size();
    if (quoted) row += kQuote;
    row += textOf(value);
    if (quoted) row += kQuote;
    toOem(row, start);
    // Runs before the separator or line end is added, and only from this value's start, so neither
    // those nor the earlier fields are touched.
    blankControls(row, start, m_separator == kTab);
    if (m_currentColumn < m_columnCount) {
        row += m_separator;
        return ExchangeResult::Done;
    }
    // The last column completes the line and writes it at once. With quoting on and a comma as
    // separator, a row of Ann and 12 is "Ann",12 and a line end.
    m_currentColumn = 0;
    row += OutputDestinations::getLineEnd(destination());
    return writeRow();
}

ExchangeResult DelimitedFormat::writeEnd() {
    // A row that was cut short still goes out.
    if (const ExchangeResult pending = writeRow(); pending != ExchangeResult::Done) return pending;
    return exchangeResultOf(destinations().flushDestination(destination()));
}

ExchangeResult DelimitedFormat::readHeader(const ItemScope&) {
    // Without a description of its columns, as when methods read it, a row is all of its line.
    m_columnCount = spec().columnCount > 0 ? spec().columnCount : ExchangeSpec::kMaxColumns;
    m_currentColumn = 0;
    m_position = 0;
    m_rowEnded = false;
    m_dataEnded = false;
    return ExchangeResult::Done;
}

// Finds the field at m_position without moving it. A closing quote is one followed by a separator
// or the end of the line, so separators and other quotes inside stay part of the text: from
// "a"b",c comes a"b, with the next field at 6. If no such quote follows, the opening one counts as
// ordinary text.
DelimitedFormat::FieldSpan DelimitedFormat::nextField() const {
    const std::string_view line = m_line;
    const size_t separatorAt = line.find(m_separator, m_position);
    FieldSpan plain{m_position, separatorAt == std::string_view::npos ? line.size() : separatorAt, 0, false};
    if (m_position < line.size() && line[m_position] == kQuote) {
        for (size_t quote = line.find(kQuote, m_position + 1); quote != std::string_view::npos;
             quote = line.find(kQuote, quote + 1)) {
            if (quote + 1 == line.size() || line[quote + 1] == m_separator) {
                plain = {m_position + 1, quote, 0, true};
                break;
            }
        }
    }
    const size_t after = plain.quoted ? plain.end + 1 : plain.end;
    // A separator at the very end still gives a next position, equal to the line's length, so "a,"
    // has an empty second field. npos means the line is used up.
    plain.next = after < line.size() ? after + 1 : std::string_view::npos;
    return plain;
}

ExchangeResult DelimitedFormat::readValue(int, Value& value) {
    // Tested before m_dataEnded, so the last row reports its own end before the end of the data is
    // reported.
    if (m_rowEnded) return ExchangeResult::RowEnded;
    if (m_dataEnded) return ExchangeResult::DataEnded;
    // Column 0 means a new row, the only time a line is fetched. Fields beyond m_columnCount on
    // the previous line are dropped that way.
    if (m_currentColumn == 0) {
        const OutputError error = readLine(m_line);
        if (error == OutputError::EndOfData) {
            m_dataEnded = true;
            return ExchangeResult::DataEnded;
        }
        if (error != OutputError::None) return ExchangeResult::LineUnreadable;
        m_position = 0;
    }
    const FieldSpan field = nextField();
    ++m_currentColumn;
    handOverTextOrMarker(std::string_view(m_line).substr(field.begin, field.end - field.begin), field.quoted, value);
    m_position = field.next;
    // A line with too few fields ends its row early. nextField is therefore not called with npos,
    // since the next line sets the position back to 0.
    if (m_currentColumn >= m_columnCount || field.next == std::string_view::npos) noteRowEnd();
    return ExchangeResult::Done;
}

void DelimitedFormat::noteRowEnd() {
    m_rowEnded = true;
    // Only looks ahead, into a string of its own. A failed read is not noted here, and the real
    // read of the next row meets it.
    if (readLine(m_peeked, true) == OutputError::EndOfData) m_dataEnded = true;
}

ExchangeResult DelimitedFormat::skipToNextRow() {
    Value scratch;
    while (true) {
        const ExchangeResult result = readValue(0, scratch);
        if (result == ExchangeResult::RowEnded) {
            // This is what lets readValue go on to a new line. After the last row the skip still
            // gives Done, and the next readValue gives DataEnded.
            m_rowEnded = false;
            m_currentColumn = 0;
            return ExchangeResult::Done;
        }
        if (result != ExchangeResult::Done) return result;
    }
}

ExchangeResult LineFormat::writeValue(int, Value& value) {
    std::string& row = rowText();
    const size_t start = row.size();
    row += textOf(value);
    // A marker keeps its bytes as they are, without the character set conversion that other values
    // get.
    if (!writesMarker(value)) toOem(row, start);
    blankControls(row, start, false);
    row += OutputDestinations::getLineEnd(destination());
    return ExchangeResult::Done;
}

ExchangeResult LineFormat::writeEnd() {
    if (const ExchangeResult pending = writeRow(); pending != ExchangeResult::Done) return pending;
    return exchangeResultOf(destinations().flushDestination(destination()));
}

ExchangeResult LineFormat::readValue(int, Value& value) {
    if (m_dataEnded) return ExchangeResult::DataEnded;
    const OutputError error = readLine(m_line);
    // Remembered so that later reads and skips answer DataEnded without touching the input again.
    if (error == OutputError::EndOfData) m_dataEnded = true;
    if (error != OutputError::None) return exchangeResultOf(error);
    bool quoted = false;
    const std::string_view text = withoutEnclosingQuotes(m_line, quoted);
    handOverTextOrMarker(text, quoted, value);
    return ExchangeResult::Done;
}

ExchangeResult LineFormat::skipToNextRow() {
    // Each value is a whole line, so after any read the position is already at the start of the
    // next one.
    return m_dataEnded ? ExchangeResult::DataEnded : ExchangeResult::Done;
}

}  // namespace pardo
