/*
 * Writes a table as chunks of lines and reads such chunks back one value at a time. When writing,
 * lines gather in m_line until writePending sends them, so a row goes out as one piece when endRow
 * is called. The row count is unknown at the start, so on a file the header leaves a zero count
 * whose place writeEnd overwrites. When reading, readHeader goes as far as the first row marker,
 * and readValue then takes one chunk a call, keeping it in m_last, where skipToNextRow sees
 * whether a row marker was just met.
 */
#include "runtime/exchange/formats/DifFormat.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kTableTitleText{1};

constexpr std::string_view kTable = "TABLE";
constexpr std::string_view kVectors = "VECTORS";
constexpr std::string_view kTuples = "TUPLES";
constexpr std::string_view kLabel = "LABEL";
constexpr std::string_view kData = "DATA";
constexpr std::string_view kBeginRow = "BOT";
constexpr std::string_view kEndData = "EOD";
// The numbers line of a row or end marker. Its negative first number is what readValue tests to
// tell a marker from a value.
constexpr std::string_view kMarkerNumbers = "-1,0";
constexpr std::string_view kNumberString = "V";
// A number stands in the numbers line itself, after this prefix, and its string line holds just
// kNumberString. A text has the fixed kStringNumbers and stands in the string line.
constexpr std::string_view kNumberPrefix = "0,";
constexpr std::string_view kStringNumbers = "1,0";
constexpr int32_t kMarker = -1;

// Topics and markers are compared in upper case, so a file that spells them "bot" or "Data" is
// read as well.
std::string upper(std::string_view text) {
    std::string result(text);
    upperBytes(MutableBytes(reinterpret_cast<uint8_t*>(result.data()), result.size()));
    return result;
}

}  // namespace

ExchangeResult DifFormat::writeChunk(std::string_view topic, std::string_view numbers, std::string_view text,
                                     bool quoted) {
    // Lines already waiting in m_line go out ahead of this chunk in the same write.
    addChunk(topic, numbers, text, quoted);
    return writePending();
}

void DifFormat::addChunk(std::string_view topic, std::string_view numbers, std::string_view text, bool quoted) {
    if (!topic.empty()) appendLine(topic, false);
    appendLine(numbers, false);
    appendLine(text, quoted);
}

ExchangeResult DifFormat::writePending() {
    if (m_line.empty()) return ExchangeResult::Done;
    const OutputError written = destinations().writeDestination(destination(), m_line, false);
    // Cleared even when the write failed, so the same lines are not sent again by a later call.
    m_line.clear();
    return exchangeResultOf(written);
}

void DifFormat::appendLine(std::string_view text, bool quoted) {
    const size_t quotes = quoted ? 2 : 0;
    if (quoted) m_line += kQuote;
    // Taken after the opening quote, so that blanking starts at this text and leaves the line ends
    // of the lines waiting before it alone.
    const size_t textStart = m_line.size();
    // The quotes count towards the length, so a quoted text is cut two characters earlier than a
    // plain one.
    m_line += text.substr(0, kMaxLineLength - quotes);
    // Plain lines are the format's own words and numbers, which hold no control characters.
    if (quoted) {
        blankControls(m_line, textStart, false);
        m_line += kQuote;
    }
    m_line += OutputDestinations::getLineEnd(destination());
}

std::string DifFormat::tuplesNumbers(int32_t rows) const {
    // Padded to ten digits, enough for the largest int32_t, so the count written at the end has
    // the same length as the zero written first: 42 rows give "0,0000000042".
    return fmt::format("0,{:010}", rows);
}

ExchangeResult DifFormat::writeHeader() {
    m_rows = 0;
    // Zero stays as the sign that there is no count to rewrite, as when the output is not a file.
    m_tuplesOffset = 0;
    m_rowStarted = false;
    const bool toFile = writesToFile();
    if (toFile) {
        if (const ExchangeResult cut = cutFileHere(); cut != ExchangeResult::Done) return cut;
    }
    ExchangeResult result = writeChunk(kTable, "0,1", resourceText(kTableTitleText), true);
    if (result == ExchangeResult::Done)
        result = writeChunk(kVectors, fmt::format("0,{}", spec().columnCount), "", true);
    if (result == ExchangeResult::Done && toFile) {
        // What has been written must be flushed before the position is taken, since writeEnd
        // returns to exactly this place.
        result = flushToPosition(m_tuplesOffset);
        if (result == ExchangeResult::Done) result = writeChunk(kTuples, tuplesNumbers(0), "", true);
    }
    for (int column = 1; column <= spec().columnCount && result == ExchangeResult::Done; ++column) {
        const ItemRef& item = spec().columns[column];
        // A column without an item or a name gets no label, but the labels after it keep their own
        // column numbers.
        if (item.isEmpty()) continue;
        const CountedString name = itemNames().getItemName(item);
        if (!name.empty()) result = writeChunk(kLabel, fmt::format("{},1", column), name.view(), true);
    }
    if (result == ExchangeResult::Done) result = writeChunk(kData, "0,0", "", true);
    return result;
}

// Adds the value's two lines to m_line without writing, so a failed write shows up in endRow or
// writeEnd. The number 12.5 becomes "0,12.5" and "V"; the text Ann becomes "1,0" and "Ann" in
// quotes.
ExchangeResult DifFormat::writeValue(int, Value& value) {
    // The row marker goes in with the first value, so a row without values is neither written nor
    // counted.
    if (!m_rowStarted) {
        m_rowStarted = true;
        ++m_rows;
        addChunk({}, kMarkerNumbers, kBeginRow, false);
    }
    // Taking the text turns the value into one.
    const bool number = value.type() == DataType::Number;
    // A null leaves the text empty: a number is then "0," with nothing after it, a text a pair of
    // quotes.
    std::string_view text = value.isNull() ? std::string_view() : value.textPointer();
    const std::string_view lineEnd = OutputDestinations::getLineEnd(destination());
    if (number) {
        m_line.append(kNumberPrefix).append(text.substr(0, kMaxLineLength - kNumberPrefix.size()));
        m_line.append(lineEnd).append(kNumberString).append(lineEnd);
        return ExchangeResult::Done;
    }
    m_line.append(kStringNumbers).append(lineEnd) += kQuote;
    const size_t textStart = m_line.size();
    m_line.append(text.substr(0, kMaxLineLength - 2));
    toOem(m_line, textStart);
    blankControls(m_line, textStart, false);
    (m_line += kQuote).append(lineEnd);
    return ExchangeResult::Done;
}

ExchangeResult DifFormat::endRow() {
    m_rowStarted = false;
    return writePending();
}

ExchangeResult DifFormat::writeEnd() {
    // A row that was not ended still goes before the end.
    ExchangeResult result = writePending();
    if (result == ExchangeResult::Done) result = writeChunk({}, kMarkerNumbers, kEndData, false);
    if (result == ExchangeResult::Done) result = exchangeResultOf(destinations().flushDestination(destination()));
    if (result != ExchangeResult::Done || m_tuplesOffset == 0) return result;
    const std::string_view lineEnd = OutputDestinations::getLineEnd(destination());
    // Replaces the topic and numbers lines only. Both have the length they had in writeHeader, so
    // the empty string line after them stays intact.
    return rewriteAt(m_tuplesOffset, fmt::format("{}{}{}{}", kTuples, lineEnd, tuplesNumbers(m_rows), lineEnd));
}

// Reads the two lines of a value or marker, with a topic line before them in the header. "0,12.5"
// gives first 0 and second "12.5"; a first part that is no whole number counts as 0. On failure
// the chunk may be partly filled.
bool DifFormat::readChunk(bool withTopic, Chunk& chunk) {
    if (withTopic) {
        if (readLine(m_line) != OutputError::None) return false;
        chunk.topic = upper(m_line);
    }
    if (readLine(m_line) != OutputError::None) return false;
    const size_t comma = m_line.find(',');
    chunk.first = wholeNumber(std::string_view(m_line).substr(0, comma)).value_or(0);
    chunk.second = comma == std::string::npos ? std::string() : m_line.substr(comma + 1);
    if (readLine(m_line) != OutputError::None) return false;
    bool quoted = false;
    chunk.text.assign(withoutEnclosingQuotes(m_line, quoted));
    return true;
}

ExchangeResult DifFormat::readHeader(const ItemScope& scope) {
    m_ended = false;
    if (readLine(m_line) != OutputError::None || upper(m_line) != kTable) return ExchangeResult::Malformed;
    // The rest of the table chunk: its numbers and its title.
    Chunk chunk;
    if (!readChunk(false, chunk)) return ExchangeResult::Malformed;
    bool firstLabel = true;
    // Chunks other than labels and the data topic, such as the sizes, are read and passed over.
    // The column count is raised to the highest label accepted: labels for columns 1 and 3 make it
    // at least 3.
    while (true) {
        if (!readChunk(true, chunk)) return ExchangeResult::Malformed;
        if (chunk.topic == kData) break;
        if (chunk.topic == kLabel && chunk.first >= 1 && chunk.first <= ExchangeSpec::kMaxColumns &&
            nameColumn(scope, chunk.first, chunk.text, firstLabel)) {
            spec().columnCount = static_cast<int16_t>(std::max<int>(spec().columnCount, chunk.first));
        }
    }
    if (!readChunk(false, m_last)) return ExchangeResult::Malformed;
    const std::string marker = upper(m_last.text);
    // A table without rows, as an export of no records writes it, ends at once.
    if (marker == kEndData) m_ended = true;
    if (marker != kBeginRow && !m_ended) return ExchangeResult::Malformed;
    // The marker was recognised by its text alone. Setting the number as well makes a
    // skipToNextRow called now stay at the first row instead of passing over it.
    m_last.first = kMarker;
    return ExchangeResult::Done;
}

ExchangeResult DifFormat::readValue(int, Value& value) {
    if (m_ended) return ExchangeResult::DataEnded;
    if (!readChunk(false, m_last)) {
        m_ended = true;
        return ExchangeResult::DataEnded;
    }
    if (m_last.first < 0) {
        const std::string marker = upper(m_last.text);
        // The marker that opens the next row is also the end of this one. It is used up here, so
        // the next chunk read is the new row's first value.
        if (marker == kBeginRow) return ExchangeResult::RowEnded;
        if (marker == kEndData) {
            m_ended = true;
            return ExchangeResult::DataEnded;
        }
        return ExchangeResult::Malformed;
    }
    // A first number of 0 means the value is in the numbers line, a positive one that it is in the
    // string line.
    handOverText(m_last.first == 0 ? m_last.second : m_last.text, value);
    return ExchangeResult::Done;
}

ExchangeResult DifFormat::skipToNextRow() {
    if (m_ended) return ExchangeResult::DataEnded;
    ExchangeResult result = ExchangeResult::Done;
    // A negative number means the row marker has just been read and the position is already right.
    // Otherwise the rest of the row is read and dropped.
    if (m_last.first >= 0) {
        Value scratch;
        do {
            scratch.setEmptyText(DataType::Character, 0);
            result = readValue(0, scratch);
        } while (result == ExchangeResult::Done);
        if (result == ExchangeResult::RowEnded) result = ExchangeResult::Done;
    }
    // Forgets the marker, so that another skip without a read in between passes over a whole row.
    m_last.first = 0;
    return result;
}

}  // namespace pardo
