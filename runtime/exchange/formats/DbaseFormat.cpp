/*
 * Writes and reads dBASE tables: a main header, one descriptor for each column, then records of
 * fixed length, with long texts in a memo file beside the table. For writing, writeHeader lays out
 * the fields, writeValue fills one record in memory, endRow sends it and writeEnd puts the final
 * record count into the header. For reading, readHeader rebuilds the same field table, and
 * readValue loads a record on its first call and cuts fields out of it by offset. The header must
 * come first either way, because the record length and the offsets are settled there.
 */
#include "runtime/exchange/formats/DbaseFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "platform/ByteOrder.h"
#include "runtime/datafiles/io/FileNames.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kFalseText{10300};
constexpr TextId kTrueText{10301};

constexpr uint8_t kVersion = 3;
constexpr uint8_t kVersionWithMemos = 131;
// These three places count from the start of the main header; the numbers there are stored low
// byte first.
constexpr size_t kRecordCountAt = 4;
constexpr size_t kHeaderLengthAt = 8;
constexpr size_t kRecordLengthAt = 10;
// A name takes bytes 0 to 9 of its descriptor; byte 10 stays zero and ends it, and the letter
// follows at 11.
constexpr size_t kNameLength = 10;
constexpr size_t kLetterAt = 11;
constexpr size_t kLengthAt = 16;
constexpr size_t kDecimalsAt = 17;
constexpr uint8_t kTerminator = 13;
constexpr char kEndOfFile = 26;
constexpr char kDeleted = '*';
constexpr char kLive = ' ';
// Texts this long or longer go to the memo file: a length of 254 still makes a 'C' field, 255
// makes an 'M' field.
constexpr size_t kLongText = 255;
constexpr uint8_t kMemoLength = 10;
constexpr uint8_t kNumberLength = 19;
constexpr uint8_t kDateLength = 8;
// Two end marks are written after a memo, but readMemo stops at the first one.
constexpr std::string_view kMemoEnd = "\x1a\x1a";
/// The header gives the record length in 16 bits, so wider records cannot be told.
constexpr size_t kMaxRecordLength = std::numeric_limits<uint16_t>::max();

// Text of blanks alone gives an empty view; without that case substr would throw. "  12 " has its
// first character at 2 and its last at 3, which gives "12".
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view withoutTrailingSpaces(std::string_view text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The letter for true or false comes from the runtime's texts for writing and reading alike: with
// a true text that begins with J, J is written for true and only J reads back as true.
char firstOf(TextId id) {
    const std::string_view text = resourceText(id);
    return text.empty() ? ' ' : text.front();
}

}  // namespace

// Closes the memo file that an import, or an export that stopped before writeEnd, leaves open.
DbaseFormat::~DbaseFormat() {
    m_memo.close();
}

// Swaps the extension for that of the memo file and keeps its case: "data/ORDERS.DBF" gives
// "data/ORDERS.DBT", "orders.dbf" gives "orders.dbt". A dot before the last slash belongs to a
// folder, so "a.b/list" has no extension and becomes "a.b/list.dbt". One lower-case letter in the
// extension is enough for the lower-case form.
std::string DbaseFormat::memoFileName(std::string_view tableName) {
    const size_t slash = tableName.find_last_of('/');
    const size_t dot = tableName.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    const std::string_view extension = hasExtension ? tableName.substr(dot + 1) : std::string_view();
    const bool upperCase = !extension.empty() && std::none_of(extension.begin(), extension.end(),
                                                              [](char c) { return c >= 'a' && c <= 'z'; });
    return std::string(hasExtension ? tableName.substr(0, dot) : tableName) + (upperCase ? ".DBT" : ".dbt");
}

ExchangeResult DbaseFormat::attach(DestinationCode code, FileObject* file, bool owning) {
    if (code != DestinationCode::File && code != DestinationCode::Port && code != DestinationCode::ImportFile) {
        return ExchangeResult::WrongDestination;
    }
    return ExchangeFormat::attach(code, file, owning);
}

// The length chosen here fixes the field's width in every record. A character item of length 0
// still gets one byte, and a memo field holds only a block number, never the text.
DbaseFormat::Field DbaseFormat::fieldFor(const ItemRef& item) const {
    const TypeDesc type = currentItems().getItemType(item);
    switch (type.type) {
        case DataType::Character:
            if (type.length >= static_cast<int32_t>(kLongText)) return {'M', kMemoLength, type.subtype};
            return {'C', static_cast<uint8_t>(std::max(type.length, 1)), type.subtype};
        case DataType::Boolean: return {'L', 1, type.subtype};
        case DataType::Date: return {'D', kDateLength, type.subtype};
        case DataType::Sequence:
        case DataType::Number:
        case DataType::Integer: return {'N', kNumberLength, type.subtype};
        default: return {'C', 1, type.subtype};
    }
}

// Built from the members as they stand, so the record count is 0 when writeHeader calls this and
// the true one when writeEnd does.
DbaseFormat::HeaderBlock DbaseFormat::mainHeader() const {
    HeaderBlock header{};
    header[0] = m_version;
    storeLittle<uint32_t>(header, kRecordCountAt, static_cast<uint32_t>(m_records));
    storeLittle<uint16_t>(header, kHeaderLengthAt, m_headerLength);
    storeLittle<uint16_t>(header, kRecordLengthAt, m_recordLength);
    return header;
}

ExchangeResult DbaseFormat::writeBytes(std::string_view bytes) {
    return exchangeResultOf(destinations().writeDestination(destination(), bytes, false));
}

ExchangeResult DbaseFormat::writeHeader() {
    const bool toFile = writesToFile();
    if (toFile) {
        if (const ExchangeResult cut = cutFileHere(); cut != ExchangeResult::Done) return cut;
    }
    // Block 0 is never given out, so that a block number of 0 can mean that there is no memo.
    m_nextBlock = 1;
    m_records = 0;
    m_rowStarted = false;
    m_fields.assign(spec().columnCount + 1, Field());
    std::string descriptors;
    size_t offset = 0;
    m_hasMemos = false;
    for (int column = 1; column <= spec().columnCount; ++column) {
        const ItemRef& item = spec().columns[column];
        // A column without an item gets no descriptor and no room in the record; its letter stays
        // 0, by which writeValue passes over it.
        if (item.isEmpty()) continue;
        Field& field = m_fields[column] = fieldFor(item);
        field.offset = offset;
        offset += field.length;
        std::string block(kHeaderSize, '\0');
        std::string name(itemNames().getItemName(item).view().substr(0, kNameLength));
        (void)outboundMap().convertBuffer(writable(name));
        toOem(name);
        block.replace(0, name.size(), name);
        block[kLetterAt] = field.letter;
        block[kLengthAt] = static_cast<char>(field.length);
        block[kDecimalsAt] = static_cast<char>(field.decimals);
        descriptors += block;
        m_hasMemos = m_hasMemos || field.letter == 'M';
    }
    // Checked before the memo file is created and before the length is narrowed to 16 bits. The 1
    // is the flag byte that starts each record: fields of 65534 bytes in all just fit.
    if (1 + offset > kMaxRecordLength) return ExchangeResult::BadTable;
    if (m_hasMemos) {
        // The memo file lies beside the table file, which a port does not have.
        if (!toFile) return ExchangeResult::LineUnreadable;
        if (const ExchangeResult created = createMemoFile(); created != ExchangeResult::Done) return created;
    }
    const size_t descriptorCount = descriptors.size() / kHeaderSize;
    m_version = m_hasMemos ? kVersionWithMemos : kVersion;
    // Counts the main header, the descriptors and one more block of the same size, which holds the
    // terminator and zeros.
    m_headerLength = static_cast<uint16_t>(kHeaderSize * (descriptorCount + 2));
    m_recordLength = static_cast<uint16_t>(1 + offset);
    descriptors += std::string(1, static_cast<char>(kTerminator)) + std::string(kHeaderSize - 1, '\0');
    const HeaderBlock header = mainHeader();
    if (const ExchangeResult result = writeBytes(asText(header)); result != ExchangeResult::Done) return result;
    return writeBytes(descriptors);
}

ExchangeResult DbaseFormat::createMemoFile() {
    const std::string name = memoFileName(file()->getName(true));
    const DataFileError deleted = deleteFile(name);
    // Other errors, such as there being no old memo file, don't matter here; create reports what
    // really stands in the way.
    if (deleted == DataFileError::AccessDenied || deleted == DataFileError::FileInUse) {
        return ExchangeResult::LineUnreadable;
    }
    if (m_memo.create(name, Folder(), OpenMode::Shared) != DataFileError::None) return ExchangeResult::LineUnreadable;
    return ExchangeResult::Done;
}

// Puts a text at the next free block and hands back that block's number for the record.
ExchangeResult DbaseFormat::writeMemo(std::string_view text, int32_t& block) {
    block = m_nextBlock;
    const int64_t offset = static_cast<int64_t>(kBlockSize) * block;
    m_text.assign(text);
    toOem(m_text);
    m_text += kMemoEnd;
    if (m_memo.write(asBytes(m_text), offset) != DataFileError::None) return ExchangeResult::MemoWriteFailed;
    // The two end marks count as well, and a block begun is a block used: a text of kBlockSize - 2
    // bytes takes one block, one byte more takes two.
    m_nextBlock += static_cast<int32_t>((text.size() + kBlockSize + 1) / kBlockSize);
    return ExchangeResult::Done;
}

// Leaves the text empty for null, an unset Boolean or a missing date, so the field keeps the
// blanks that the record was filled with.
void DbaseFormat::putFieldText(Value& value, const Field& field, std::string& text) {
    text.clear();
    if (value.isNull()) return;
    switch (value.type()) {
        case DataType::Character:
        case DataType::Sequence:
        case DataType::Number:
        case DataType::Integer:
            text.assign(value.toText().view());
            toOem(text);
            break;
        case DataType::Boolean: {
            const BooleanState state = value.getBoolean();
            // An unset value is written as a blank, which readers take for unknown.
            if (state != BooleanState::NotSet)
                text.assign(1, firstOf(state == BooleanState::False ? kFalseText : kTrueText));
            break;
        }
        case DataType::Date: {
            const DateTime date = value.getDate();
            // Year first: 5 March 2024 becomes 20240305.
            if (date.hasDate) text = fmt::format("{}{:02}{:02}", date.year, date.month, date.day);
            break;
        }
        default: break;
    }
    // Longer text is cut to the width, since it would otherwise run into the next field. Shorter
    // text needs no padding because the record is already blank.
    text.resize(std::min<size_t>(text.size(), field.length));
}

ExchangeResult DbaseFormat::writeValue(int column, Value& value) {
    // The first value of a row blanks the whole record, so columns that get no value stay blank.
    if (!m_rowStarted) {
        m_rowStarted = true;
        m_record.assign(m_recordLength, ' ');
        m_record[0] = kLive;
    }
    if (column < 1 || column >= static_cast<int>(m_fields.size())) return ExchangeResult::Done;
    const Field& field = m_fields[column];
    if (field.letter == 0) return ExchangeResult::Done;
    if (field.letter == 'M' && !value.isNull() &&
        (value.type() == DataType::Character || isExchangeNumber(value.type()))) {
        int32_t block = 0;
        if (const std::string_view text = value.textPointer(); !text.empty()) {
            if (const ExchangeResult written = writeMemo(text, block); written != ExchangeResult::Done) return written;
            // The block number is set to the right: block 7 becomes nine blanks and a 7. Ten
            // places hold the largest 32-bit number.
            m_text = fmt::format("{:>{}}", block, field.length);
        } else {
            m_text.clear();
        }
    } else {
        putFieldText(value, field, m_text);
    }
    // The field offsets leave out the flag byte, hence the 1. The text is never wider than its
    // field, so the record keeps its length.
    m_record.replace(1 + field.offset, m_text.size(), m_text);
    return ExchangeResult::Done;
}

ExchangeResult DbaseFormat::endRow() {
    // A row that got no values still goes out, as a blank live record; otherwise the last row's
    // values would be written again.
    if (!m_rowStarted) {
        m_record.assign(m_recordLength, ' ');
    }
    m_rowStarted = false;
    ++m_records;
    return writeBytes(m_record);
}

ExchangeResult DbaseFormat::writeEnd() {
    ExchangeResult result = writeBytes(std::string_view(&kEndOfFile, 1));
    if (result == ExchangeResult::Done) result = exchangeResultOf(destinations().flushDestination(destination()));
    // The memo file is closed even when the end mark or the flush failed.
    m_memo.close();
    if (result != ExchangeResult::Done || !writesToFile()) return result;
    // The count is known only now, so the main header is written over the first one. On a port,
    // what was sent can't be changed and the count there stays 0.
    return rewriteAt(0, asText(mainHeader()));
}

// Succeeds only when all the bytes asked for arrive; a short read counts as a failure.
bool DbaseFormat::readBytes(size_t count, std::string& out) {
    if (count == 0) {
        out.clear();
        return true;
    }
    return destinations().readDestination(destination(), count, false, false, out) == OutputError::None &&
           out.size() == count;
}

ExchangeResult DbaseFormat::readDescriptors(const ItemScope& scope, size_t& headerRead) {
    bool firstName = true;
    size_t offset = 0;
    // Place 0 is a filler, so that columns count from 1 as in the description.
    m_fields.assign(1, Field());
    std::string block;
    while (m_fields.size() <= static_cast<size_t>(ExchangeSpec::kMaxColumns)) {
        // The first byte is read alone, because it may be the terminator, after which no full
        // descriptor need follow.
        if (!readBytes(1, block)) return ExchangeResult::BadTable;
        ++headerRead;
        if (static_cast<uint8_t>(block[0]) == kTerminator) break;
        std::string rest;
        if (!readBytes(kHeaderSize - 1, rest)) return ExchangeResult::BadTable;
        headerRead += rest.size();
        block += rest;
        // The name ends at its first zero byte, or after ten bytes when there is none.
        const std::string_view name = std::string_view(block).substr(0, std::min(block.find('\0'), kNameLength));
        Field field{block[kLetterAt], static_cast<uint8_t>(block[kLengthAt]), static_cast<uint8_t>(block[kDecimalsAt]),
                    offset};
        offset += field.length;
        m_hasMemos = m_hasMemos || field.letter == 'M';
        const int column = static_cast<int>(m_fields.size());
        m_fields.push_back(field);
        nameColumn(scope, column, name, firstName);
    }
    if (1 + offset > kMaxRecordLength) return ExchangeResult::BadTable;
    spec().columnCount = static_cast<int16_t>(m_fields.size() - 1);
    m_recordLength = static_cast<uint16_t>(1 + offset);
    return ExchangeResult::Done;
}

ExchangeResult DbaseFormat::readHeader(const ItemScope& scope) {
    m_hasMemos = false;
    m_dataEnded = false;
    m_rowStarted = false;
    std::string header;
    if (!readBytes(kHeaderSize, header)) return ExchangeResult::BadTable;
    m_version = static_cast<uint8_t>(header[0]);
    if (m_version != kVersion && m_version != kVersionWithMemos) return ExchangeResult::BadTable;
    m_headerLength = loadLittle<uint16_t>(asBytes(header), kHeaderLengthAt);
    size_t headerRead = kHeaderSize;
    if (const ExchangeResult read = readDescriptors(scope, headerRead); read != ExchangeResult::Done) return read;
    const size_t descriptorCount = m_fields.size() - 1;
    if (m_headerLength < kHeaderSize * (descriptorCount + 1)) return ExchangeResult::BadTable;
    // Passes over whatever lies between the terminator and the first record, so that the next read
    // starts on a record's flag. The bytes are dropped.
    if (m_headerLength > headerRead && !readBytes(m_headerLength - headerRead, header)) {
        return ExchangeResult::BadTable;
    }
    // The descriptors decide whether a memo file is needed, not the version byte.
    return m_hasMemos ? openMemoFile() : ExchangeResult::Done;
}

ExchangeResult DbaseFormat::openMemoFile() {
    // The memo file lies beside the table file, which a port does not have.
    if (file() == nullptr || !file()->isOpen() || file()->isDevice()) return ExchangeResult::LineUnreadable;
    std::string name = memoFileName(file()->getName(true));
    DataFileError error = m_memo.open(name, Folder(), OpenMode::ReadOnly);
    if (error == DataFileError::FileNotFound) {
        // Another writer may have spelt the extension in the other case.
        const bool upperCase = name.ends_with(".DBT");
        name.replace(name.size() - 3, 3, upperCase ? "dbt" : "DBT");
        error = m_memo.open(name, Folder(), OpenMode::ReadOnly);
    }
    return error == DataFileError::None ? ExchangeResult::Done : static_cast<ExchangeResult>(error);
}

// Loads the next live record and passes over deleted ones. The flag byte is read apart, so here
// m_record starts with the first field and the offsets apply without the 1 that writeValue adds. A
// missing flag or the end mark ends the data; a record cut short is Malformed.
ExchangeResult DbaseFormat::startRecord() {
    std::string flag;
    while (true) {
        if (!readBytes(1, flag) || flag[0] == kEndOfFile) {
            m_dataEnded = true;
            return ExchangeResult::DataEnded;
        }
        if (!readBytes(m_recordLength - 1u, m_record)) return ExchangeResult::Malformed;
        if (flag[0] != kDeleted) break;
    }
    m_rowStarted = true;
    m_nextColumn = 1;
    return ExchangeResult::Done;
}

ExchangeResult DbaseFormat::readValue(int column, Value& value) {
    if (m_dataEnded) return ExchangeResult::DataEnded;
    if (!m_rowStarted) {
        if (const ExchangeResult started = startRecord(); started != ExchangeResult::Done) return started;
    }
    // Columns must be asked for in rising order, though some may be left out. After RowEnded the
    // same record stays loaded until skipToNextRow is called.
    if (column < m_nextColumn || column >= static_cast<int>(m_fields.size())) return ExchangeResult::RowEnded;
    m_nextColumn = column + 1;
    const Field& field = m_fields[column];
    bool quoted = false;
    handOverField(field, withoutEnclosingQuotes(std::string_view(m_record).substr(field.offset, field.length), quoted),
                  value);
    return ExchangeResult::Done;
}

// Reads on block by block until an end mark turns up or the file runs out; the text before that
// point is kept in both cases.
bool DbaseFormat::readMemo(int32_t block, std::string& text) {
    text.clear();
    std::array<uint8_t, kBlockSize> piece{};
    for (int64_t offset = static_cast<int64_t>(kBlockSize) * block;; offset += kBlockSize) {
        size_t count = 0;
        if (m_memo.readSome(piece, offset, count) != DataFileError::None) return false;
        const std::string_view got = asText(Bytes(piece.data(), count));
        const size_t end = got.find(kEndOfFile);
        text.append(got.substr(0, end));
        if (end != std::string_view::npos || count < kBlockSize) return true;
    }
}

void DbaseFormat::handOverField(const Field& field, std::string_view text, Value& value) {
    switch (field.letter) {
        case 'D': {
            const std::string_view date = trimmed(text);
            if (date.size() == kDateLength) {
                // Turned from year first to day first: 20240305 is handed over as 05032024. Text
                // of any other length goes on as it is, without its outer blanks.
                m_text = fmt::format("{}{}{}", date.substr(6, 2), date.substr(4, 2), date.substr(0, 4));
                text = m_text;
            } else {
                text = date;
            }
            break;
        }
        // Anything but the true letter, a blank included, is handed over as 0.
        case 'L': text = !text.empty() && text.front() == firstOf(kTrueText) ? "1" : "0"; break;
        case 'M': {
            const std::optional<int32_t> block = wholeNumber(trimmed(text));
            if (m_memo.isOpen() && block && *block > 0 && readMemo(*block, m_text)) {
                handOverText(m_text, value);
            } else {
                // A blank or zero block number, or a memo that can't be read, gives an empty value
                // and doesn't stop the import.
                value.setEmptyOfType(value.type(), kNoSubtype);
            }
            return;
        }
        // Leading blanks belong to the text; only the padding at the end goes.
        case 'C': text = withoutTrailingSpaces(text); break;
        default: text = trimmed(text); break;
    }
    handOverText(text, value);
}

ExchangeResult DbaseFormat::skipToNextRow() {
    if (m_dataEnded) return ExchangeResult::DataEnded;
    // The record was read whole, so dropping the flag is enough: the next readValue loads the
    // following one. When no record is loaded, nothing is skipped.
    m_rowStarted = false;
    return ExchangeResult::Done;
}

}  // namespace pardo
