/*
 * Carries rows as tagged records: a four-character mark, a header record, a record for each named
 * column, a header end, then for each row a row mark and its values, and last an end record.
 * Writing collects a row in `rowText()` and sends it when the row ends; in a file the header is
 * overwritten at the end with the final row count. Reading goes through `readRecord`, which leaves
 * the data in `m_data`. Reading the header also consumes the first row mark, so value reads start
 * at the first value, and two flags remember a row mark or end record met along the way.
 */
#include "runtime/exchange/formats/TransferFormat.h"

#include "platform/ByteOrder.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/values/StorageCode.h"

namespace pardo {
namespace {

constexpr std::string_view kMagic = "ZDT ";
constexpr uint8_t kHeaderTag = 240;
constexpr uint8_t kNameTag = 241;
constexpr uint8_t kHeaderEndTag = 242;
constexpr uint8_t kRowTag = 243;
constexpr uint8_t kEndTag = 244;
constexpr uint8_t kLastValueTag = 239;
constexpr uint16_t kTransferVersion = 2;
constexpr size_t kHeaderInformation = 8;

// Lengths up to 252 fit the byte after the tag. From 253 to 65534 that byte is 254 and two bytes
// follow; beyond that it is 255 and four bytes follow.
constexpr size_t kLongestShortLength = 252;
constexpr size_t kLongestMiddleLength = 65534;
constexpr uint8_t kMiddleLength = 254;
constexpr uint8_t kLongLength = 255;

/// Integers and numbers always travel in their full forms.
StorageCode transferCodeOf(const Value& value) {
    if (value.type() == DataType::Integer) return StorageCode::Int32;
    if (value.type() == DataType::Number) return StorageCode::Double;
    return storageCodeFor(value.type(), value.subtype());
}

}  // namespace

std::string TransferFormat::recordHead(uint8_t tag, size_t length) {
    std::string head;
    appendRecordHead(head, tag, length);
    return head;
}

// Appends to whatever `out` already holds, so offsets count from its size on entry. With a length
// of 300 the head is the tag, 254, 0x01, 0x2C: the high byte comes first.
void TransferFormat::appendRecordHead(std::string& out, uint8_t tag, size_t length) {
    const size_t start = out.size();
    out += static_cast<char>(tag);
    if (length <= kLongestShortLength) {
        out += static_cast<char>(length);
    } else if (length <= kLongestMiddleLength) {
        out += static_cast<char>(kMiddleLength);
        out.resize(out.size() + 2);
        storeBig<uint16_t>(writable(out), start + 2, static_cast<uint16_t>(length));
    } else {
        out += static_cast<char>(kLongLength);
        out.resize(out.size() + 4);
        storeBig<uint32_t>(writable(out), start + 2, static_cast<uint32_t>(length));
    }
}

// Other destinations are turned down before the base class is called, so a refused call attaches
// nothing.
ExchangeResult TransferFormat::attach(DestinationCode code, FileObject* file, bool owning) {
    if (code != DestinationCode::File && code != DestinationCode::Port && code != DestinationCode::ImportFile) {
        return ExchangeResult::WrongDestination;
    }
    return ExchangeFormat::attach(code, file, owning);
}

// Head and data go out in one write. `data` must not point into `m_record`, which is cleared
// first.
ExchangeResult TransferFormat::writeRecord(uint8_t tag, std::string_view data) {
    m_record.clear();
    appendRecordHead(m_record, tag, data.size());
    m_record += data;
    return exchangeResultOf(destinations().writeDestination(destination(), m_record, false));
}

// Eight bytes, high byte first: version at 0, column count at 2, row count at 4. The fixed size is
// what lets `writeEnd` overwrite the record in place.
std::string TransferFormat::headerInformation() const {
    std::string data(kHeaderInformation, '\0');
    storeBig<uint16_t>(writable(data), 0, kTransferVersion);
    storeBig<uint16_t>(writable(data), 2, static_cast<uint16_t>(spec().columnCount));
    storeBig<int32_t>(writable(data), 4, m_rows);
    return data;
}

ExchangeResult TransferFormat::writeHeader() {
    const bool toFile = writesToFile();
    if (toFile) {
        if (const ExchangeResult cut = cutFileHere(); cut != ExchangeResult::Done) return cut;
    }
    // The header goes out before any row is counted, so it carries -1. A destination that is not a
    // file keeps that value, since only a file's header is rewritten.
    m_rows = -1;
    m_headerOffset = 0;
    m_rowStarted = false;
    ExchangeResult result = exchangeResultOf(destinations().writeDestination(destination(), kMagic, false));
    // Taken after the mark and before the header record, because `writeEnd` rewrites from the
    // record's tag and not from the start of the output.
    if (result == ExchangeResult::Done && toFile) result = flushToPosition(m_headerOffset);
    if (result == ExchangeResult::Done) result = writeRecord(kHeaderTag, headerInformation());
    for (int column = 1; column <= spec().columnCount && result == ExchangeResult::Done; ++column) {
        const ItemRef& item = spec().columns[column];
        // Empty items and columns without a name get no name record, although the header's column
        // count includes them.
        if (item.isEmpty()) continue;
        const CountedString name = itemNames().getItemName(item);
        if (!name.empty()) result = writeRecord(kNameTag, name.view());
    }
    if (result == ExchangeResult::Done) result = writeRecord(kHeaderEndTag, {});
    // Counting starts only now, after the header has gone out with -1.
    m_rows = 0;
    return result;
}

ExchangeResult TransferFormat::writeValue(int, Value& value) {
    // The row's records go out together at its end.
    std::string& row = rowText();
    // The first value of a row brings the row mark and the count with it, so a row without values
    // leaves neither in the output.
    if (!m_rowStarted) {
        m_rowStarted = true;
        ++m_rows;
        appendRecordHead(row, kRowTag, 0);
    }
    const StorageCode code = transferCodeOf(value);
    // The buffer is sized by the announced length, but only the `used` bytes are sent. The storage
    // code itself serves as the record's tag.
    m_buffer.resize(value.storedFieldLength(code, true));
    const size_t used = value.toStoredField(code, true, m_buffer);
    appendRecordHead(row, static_cast<uint8_t>(code), used);
    row += asText(Bytes(m_buffer.data(), used));
    return ExchangeResult::Done;
}

ExchangeResult TransferFormat::endRow() {
    m_rowStarted = false;
    return writeRow();
}

// The order matters: the pending row, the end record, the flush, and only then the rewrite in the
// middle of the file. The new header is as long as the old one, ten bytes: tag, length byte and
// eight of data.
ExchangeResult TransferFormat::writeEnd() {
    ExchangeResult result = writeRow();
    if (result == ExchangeResult::Done) result = writeRecord(kEndTag, {});
    if (result == ExchangeResult::Done) result = exchangeResultOf(destinations().flushDestination(destination()));
    if (result != ExchangeResult::Done || !writesToFile()) return result;
    return rewriteAt(m_headerOffset, recordHead(kHeaderTag, kHeaderInformation) + headerInformation());
}

// A short read counts as failed, even if the destination reports no error. A count of zero
// succeeds without touching the destination, which row marks and end records need as they have no
// data.
bool TransferFormat::readRecord(uint8_t& tag) {
    auto read = [this](size_t count, std::string& out) {
        if (count == 0) {
            out.clear();
            return true;
        }
        return destinations().readDestination(destination(), count, false, false, out) == OutputError::None &&
               out.size() == count;
    };
    if (!read(2, m_record)) return false;
    tag = static_cast<uint8_t>(m_record[0]);
    size_t length = static_cast<uint8_t>(m_record[1]);
    if (length == kMiddleLength) {
        if (!read(2, m_record)) return false;
        length = loadBig<uint16_t>(asBytes(m_record));
    } else if (length == kLongLength) {
        if (!read(4, m_record)) return false;
        length = loadBig<uint32_t>(asBytes(m_record));
    }
    // A length beyond what the file holds is damage, found before anything is read for it.
    if (file() != nullptr && file()->isOpen() && !file()->isDevice() && static_cast<int64_t>(length) > file()->size()) {
        return false;
    }
    return read(length, m_data);
}

ExchangeResult TransferFormat::readHeader(const ItemScope& scope) {
    std::string magic;
    if (destinations().readDestination(destination(), kMagic.size(), false, false, magic) != OutputError::None ||
        magic != kMagic) {
        return ExchangeResult::NotTransfer;
    }
    uint8_t tag = 0;
    // A header longer than eight bytes is accepted and the rest ignored. The column and row counts
    // in it are not used; the columns come from the name records.
    if (!readRecord(tag) || tag != kHeaderTag || m_data.size() < kHeaderInformation ||
        loadBig<uint16_t>(asBytes(m_data)) != kTransferVersion) {
        return ExchangeResult::NotTransfer;
    }
    bool firstName = true;
    int column = 0;
    while (true) {
        if (!readRecord(tag)) return ExchangeResult::NotTransfer;
        if (tag == kHeaderEndTag) break;
        // Unknown records before the header's end are passed over, as are names beyond the column
        // limit.
        if (tag != kNameTag || column >= ExchangeSpec::kMaxColumns) continue;
        ++column;
        if (nameColumn(scope, column, m_data, firstName)) spec().columnCount = static_cast<int16_t>(column);
    }
    // The first row's mark, or the end of a file without rows, as an export of no records writes it.
    if (!readRecord(tag) || (tag != kRowTag && tag != kEndTag)) return ExchangeResult::NotTransfer;
    m_rowEnded = false;
    m_dataEnded = tag == kEndTag;
    return ExchangeResult::Done;
}

// Once a row or the data has ended, further calls repeat that answer without reading, so asking
// for more columns than the row has does not run into the next row.
ExchangeResult TransferFormat::readValue(int, Value& value) {
    if (m_dataEnded) return ExchangeResult::DataEnded;
    if (m_rowEnded) return ExchangeResult::RowEnded;
    uint8_t tag = 0;
    if (!readRecord(tag)) return ExchangeResult::NotTransfer;
    if (tag == kRowTag) {
        m_rowEnded = true;
        return ExchangeResult::RowEnded;
    }
    if (tag == kEndTag) {
        m_dataEnded = true;
        return ExchangeResult::DataEnded;
    }
    // What is left above 239 are header records, which have no place among the values.
    if (tag > kLastValueTag) return ExchangeResult::NotTransfer;
    value.fromStoredField(static_cast<StorageCode>(tag), kNoSubtype, true, asBytes(m_data));
    return ExchangeResult::Done;
}

// Reads and drops values until the row mark. With one of three values taken, two more are dropped
// before the mark is met. Ended data is passed on as the result.
ExchangeResult TransferFormat::skipToNextRow() {
    // A row that ended early has already met the next row's start.
    Value scratch;
    ExchangeResult result = ExchangeResult::Done;
    while (result == ExchangeResult::Done) result = readValue(0, scratch);
    m_rowEnded = false;
    return result == ExchangeResult::RowEnded ? ExchangeResult::Done : result;
}

}  // namespace pardo
