/*
 * Carries a sheet as little-endian records: two bytes of opcode, two of body length, then the
 * body. Each written value becomes a cell record that names its own column and row, counted from
 * zero, between a beginning and an end record. Reading keeps one cell at a time in `m_pending`:
 * `nextCell` fetches it, `readValue` takes it if row and column fit, and otherwise it stays held
 * for a later call. `skipToNextRow` drops what is left of a row; it shares `m_currentRow` and
 * `m_rowEnded` with `readValue` to tell where rows change.
 */
#include "runtime/exchange/formats/WorksheetFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ByteOrder.h"
#include "runtime/foundation/dates/DateTime.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

enum Opcode : uint16_t {
    kOpBeginning = 0,
    kOpEnd = 1,
    kOpIntegerCell = 13,
    kOpNumberCell = 14,
    kOpLabelCell = 15,
    kOpFormulaCell = 16,
    kOpStringCell = 51,
};

constexpr uint16_t kFileVersion = 1028;
constexpr size_t kRecordHeader = 4;
constexpr uint8_t kNoFormat = 255;
// A cell's body is a format byte, the column at 1, the row at 3 and the content at 5. A label's
// content starts with a prefix character, so its text is at 6. An eight-byte number makes a body
// of 13, a two-byte integer one of 7.
constexpr size_t kColumnAt = 1;
constexpr size_t kRowAt = 3;
constexpr size_t kContentAt = 5;
constexpr size_t kLabelTextAt = 6;
constexpr size_t kNumberBody = 13;
constexpr size_t kIntegerBody = 7;
// Counts the prefix and the closing zero as well as the text.
constexpr size_t kMaxLabel = 242;
constexpr char kLabelPrefix = '\'';
constexpr uint16_t kMaxRows = 32000;

constexpr size_t kTableStart = 128;
constexpr std::array<uint8_t, 128> kUpperHalf = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,  //
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,  //
    0x8C, 0xB0, 0xA2, 0xA3, 0xA7, 0x80, 0xB6, 0xDF, 0x9F, 0xA9, 0x85, 0x81, 0x83, 0x86, 0xC6, 0xD8,  //
    0xA0, 0xB1, 0x87, 0x88, 0xA5, 0xB5, 0xF0, 0x89, 0x8A, 0x82, 0x8B, 0xAA, 0xBA, 0x8D, 0xE6, 0xF8,  //
    0xBF, 0xA1, 0x9D, 0xD7, 0x8E, 0x8F, 0x90, 0xAB, 0xBB, 0x91, 0x9A, 0xC0, 0xC3, 0xD5, 0xB4, 0x94,  //
    0x9E, 0x96, 0x95, 0x84, 0x92, 0x93, 0xAF, 0xA8, 0xFD, 0xA4, 0x9C, 0xA6, 0xB2, 0xB3, 0xB7, 0xAC,  //
    0xB9, 0xBC, 0xBD, 0xAD, 0xC1, 0xC2, 0xC8, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD2, 0xD3,  //
    0xD4, 0xD9, 0xDA, 0xDB, 0xBE, 0xDE, 0xFF, 0xFE, 0xAE, 0x98, 0xF7, 0x99, 0x9B, 0xDD, 0x97, 0xB8,  //
};

// Relies on each value from 128 to 255 standing exactly once in the table. A repeated value would
// leave a zero in the inverse, and characters would no longer survive being written and read back.
std::array<uint8_t, 128> invertedUpperHalf() {
    std::array<uint8_t, 128> inverse{};
    for (size_t at = 0; at < kUpperHalf.size(); ++at) {
        inverse[kUpperHalf[at] - kTableStart] = static_cast<uint8_t>(kTableStart + at);
    }
    return inverse;
}

bool isCell(uint16_t opcode) {
    return opcode == kOpIntegerCell || opcode == kOpNumberCell || opcode == kOpLabelCell || opcode == kOpFormulaCell ||
           opcode == kOpStringCell;
}

/// The body holds what the cell's kind needs.
bool isWhole(uint16_t opcode, size_t length) {
    switch (opcode) {
        case kOpIntegerCell: return length >= kIntegerBody;
        case kOpNumberCell: return length >= kNumberBody;
        case kOpLabelCell: return length >= kLabelTextAt;
        default: return length >= kContentAt;
    }
}

/// The day number of a cell's number: damaged cells (not a number, or beyond any day) become no day or the last.
int32_t dayNumberOfCell(double number) {
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    // Has to come before the clamp: comparisons with a NaN are false, so it would pass through and
    // the cast to an integer would be undefined.
    if (std::isnan(number)) return kNoDayNumber;
    return static_cast<int32_t>(std::clamp<double>(number, kNoDayNumber, kHighest));
}

// Text without a zero is returned whole, since a failed `find` gives the largest position.
std::string_view upToZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

}  // namespace

uint8_t WorksheetFormat::toSheetCharacter(uint8_t character) {
    return character < kTableStart ? character : kUpperHalf[character - kTableStart];
}

// The inverse is built once, on the first call.
uint8_t WorksheetFormat::fromSheetCharacter(uint8_t character) {
    static const std::array<uint8_t, 128> kInverse = invertedUpperHalf();
    return character < kTableStart ? character : kInverse[character - kTableStart];
}

ExchangeResult WorksheetFormat::attach(DestinationCode code, FileObject* file, bool owning) {
    if (code != DestinationCode::File && code != DestinationCode::Port && code != DestinationCode::ImportFile) {
        return ExchangeResult::WrongDestination;
    }
    return ExchangeFormat::attach(code, file, owning);
}

// Sends what the caller has put into `m_body`, whose size has to fit the 16-bit length field.
ExchangeResult WorksheetFormat::writeRecord(uint16_t opcode) {
    m_record.assign(kRecordHeader, '\0');
    storeLittle<uint16_t>(writable(m_record), 0, opcode);
    storeLittle<uint16_t>(writable(m_record), 2, static_cast<uint16_t>(m_body.size()));
    m_record += m_body;
    return exchangeResultOf(destinations().writeDestination(destination(), m_record, false));
}

ExchangeResult WorksheetFormat::writeHeader() {
    if (writesToFile()) {
        if (const ExchangeResult cut = cutFileHere(); cut != ExchangeResult::Done) return cut;
    }
    m_row = 0;
    m_body.assign(2, '\0');
    storeLittle<uint16_t>(writable(m_body), 0, kFileVersion);
    return writeRecord(kOpBeginning);
}

// Only values of type Number become number cells; all others, integers and dates included, go out
// as labels holding their text. A number that cannot be had is written as 0, a null as a label
// with no text.
ExchangeResult WorksheetFormat::writeValue(int column, Value& value) {
    m_body.assign(kContentAt, '\0');
    m_body[0] = static_cast<char>(kNoFormat);
    // Columns count from 1 in the runtime and from 0 in the sheet.
    storeLittle<uint16_t>(writable(m_body), kColumnAt, static_cast<uint16_t>(column - 1));
    storeLittle<uint16_t>(writable(m_body), kRowAt, m_row);
    if (value.type() == DataType::Number) {
        bool ok = false;
        const double number = value.getNumber(&ok);
        m_body.resize(kNumberBody);
        storeLittle<double>(writable(m_body), kContentAt, ok ? number : 0.0);
        return writeRecord(kOpNumberCell);
    }
    m_body += kLabelPrefix;
    if (!value.isNull()) m_body += value.toText().view();
    m_body += '\0';
    // Cuts the body to at most 247 bytes, five of them before the content.
    m_body.resize(std::min(m_body.size(), kContentAt + kMaxLabel));
    // The runtime's own outbound map, when it is active, comes before the sheet's table.
    const CharMap& outbound = outboundMap();
    // Starts at the content, because mapping the five leading bytes would change the column and
    // row. Each byte maps to one byte, so the length stays valid.
    std::transform(m_body.begin() + kContentAt, m_body.end(), m_body.begin() + kContentAt, [&outbound](char c) {
        return static_cast<char>(toSheetCharacter(static_cast<uint8_t>(outbound.mapChar(c))));
    });
    return writeRecord(kOpLabelCell);
}

// Row numbers stop at 32000, well inside the 16 bits of the cell's row field.
ExchangeResult WorksheetFormat::endRow() {
    if (m_row >= kMaxRows) return ExchangeResult::RecordUnreadable;
    ++m_row;
    return ExchangeResult::Done;
}

ExchangeResult WorksheetFormat::writeEnd() {
    m_body.clear();
    const ExchangeResult result = writeRecord(kOpEnd);
    if (result != ExchangeResult::Done) return result;
    return exchangeResultOf(destinations().flushDestination(destination()));
}

ExchangeResult WorksheetFormat::readHeader(const ItemScope&) {
    m_pending = Pending();
    m_currentRow = 0;
    m_rowEnded = false;
    m_dataEnded = false;
    m_cellSeen = false;
    std::string header;
    if (destinations().readDestination(destination(), kRecordHeader, false, false, header) != OutputError::None ||
        header.size() != kRecordHeader || loadLittle<uint16_t>(asBytes(header), 0) != kOpBeginning) {
        return ExchangeResult::NotWorksheet;
    }
    // The length is taken before `header` is reused for the body. The body is read only to reach
    // the next record; the version in it is not compared.
    const uint16_t length = loadLittle<uint16_t>(asBytes(header), 2);
    if (length > 0 &&
        destinations().readDestination(destination(), length, false, false, header) != OutputError::None) {
        return ExchangeResult::NotWorksheet;
    }
    return ExchangeResult::Done;
}

// A held cell is returned again without reading, so callers can look at it repeatedly until one
// clears `held`.
bool WorksheetFormat::nextCell(ExchangeResult& result) {
    if (m_dataEnded) {
        result = ExchangeResult::DataEnded;
        return false;
    }
    while (!m_pending.held) {
        std::string header;
        const OutputError read = destinations().readDestination(destination(), kRecordHeader, false, false, header);
        // Input that stops without an end record is unreadable, not the end of the data.
        if (read != OutputError::None || header.size() != kRecordHeader) {
            result = ExchangeResult::RecordUnreadable;
            return false;
        }
        const uint16_t opcode = loadLittle<uint16_t>(asBytes(header), 0);
        const uint16_t length = loadLittle<uint16_t>(asBytes(header), 2);
        if (opcode == kOpEnd) {
            m_dataEnded = true;
            result = ExchangeResult::DataEnded;
            return false;
        }
        // The body is read even for records that are then passed over, or the next header would be
        // taken from the middle of it.
        m_pending.body.clear();
        if (length > 0 &&
            (destinations().readDestination(destination(), length, false, false, m_pending.body) != OutputError::None ||
             m_pending.body.size() != length)) {
            result = ExchangeResult::RecordUnreadable;
            return false;
        }
        if (!isCell(opcode) || !isWhole(opcode, length)) continue;
        m_pending.opcode = opcode;
        // Back to counting from 1, to compare with the column that `readValue` is given. The row
        // keeps the sheet's number.
        m_pending.column = loadLittle<uint16_t>(asBytes(m_pending.body), kColumnAt) + 1;
        m_pending.row = loadLittle<uint16_t>(asBytes(m_pending.body), kRowAt);
        m_pending.held = true;
    }
    return true;
}

// The type that `value` has on entry decides whether a number is taken as a date. A formula cell
// gives empty text.
void WorksheetFormat::takeCell(Value& value) {
    const Bytes body = asBytes(m_pending.body);
    const bool toDate = value.type() == DataType::Date;
    auto putNumber = [&](double number) {
        if (toDate) {
            const int32_t day = dayNumberOfCell(number);
            // The missing day is passed on unshifted; subtracting the offset would turn it into
            // some other day.
            value.setDate(dayNumberToDate(day == kNoDayNumber ? day : day - kSpreadsheetDayOffset));
        } else {
            value.setNumber(number);
        }
    };
    switch (m_pending.opcode) {
        case kOpIntegerCell: putNumber(loadLittle<int16_t>(body, kContentAt)); break;
        case kOpNumberCell: putNumber(loadLittle<double>(body, kContentAt)); break;
        case kOpFormulaCell: value.setText(""); break;
        default: {
            const size_t at = m_pending.opcode == kOpLabelCell ? kLabelTextAt : kContentAt;
            // `isWhole` has made sure that the body reaches `at`; beyond the end `substr` would
            // throw.
            std::string text(upToZero(std::string_view(m_pending.body).substr(at)));
            // The runtime's own inbound map, when it is active, comes after the sheet's table.
            const CharMap& inbound = inboundMap();
            std::transform(text.begin(), text.end(), text.begin(), [&inbound](char c) {
                return inbound.mapChar(static_cast<char>(fromSheetCharacter(static_cast<uint8_t>(c))));
            });
            handOverText(text, value, false);
        }
    }
    // Lets `nextCell` read on.
    m_pending.held = false;
}

// Gives Done with `value` untouched when the held cell belongs to another column. With cells in
// columns 1 and 3, asking for column 2 leaves the third one held, and asking for column 3 takes
// it.
ExchangeResult WorksheetFormat::readValue(int column, Value& value) {
    ExchangeResult result = ExchangeResult::Done;
    if (!nextCell(result)) return result;
    if (m_rowEnded) return ExchangeResult::RowEnded;
    // The rows may start at any number.
    if (!m_cellSeen) m_currentRow = m_pending.row;
    m_cellSeen = true;
    // A cell of row 0 does not start a new row; it counts towards the current one. The first cell
    // of a new row stays held for the reads after `skipToNextRow`.
    if (m_pending.row != 0 && m_pending.row != m_currentRow) {
        m_rowEnded = true;
        m_currentRow = m_pending.row;
        return ExchangeResult::RowEnded;
    }
    if (m_pending.column == column) takeCell(value);
    return ExchangeResult::Done;
}

// If `readValue` has already met the next row, only the flag is cleared. Otherwise cells are
// dropped until one has another row number, and that one stays held.
ExchangeResult WorksheetFormat::skipToNextRow() {
    // The cells of the row that no column asked for are passed over, in whatever order they came.
    Value scratch;
    ExchangeResult result = ExchangeResult::Done;
    while (!m_rowEnded) {
        if (!nextCell(result)) return result;
        if (m_pending.row != 0 && m_pending.row != m_currentRow) {
            m_currentRow = m_pending.row;
            break;
        }
        m_pending.held = false;
    }
    m_rowEnded = false;
    return ExchangeResult::Done;
}

}  // namespace pardo
