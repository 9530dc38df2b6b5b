// DefinitionList: the binary form; see docs/formats/definition-lists.md.

#include <algorithm>
#include <array>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/definitions/SortedKeyIndex.h"

namespace pardo {
namespace {

// The first byte of the form; readSections refuses a form that begins with another value.
constexpr uint8_t kFormByte = 0x81;
constexpr size_t kHeaderSize = 26;
/// The header of a class that has an access value, which follows the class word.
constexpr size_t kLongHeaderSize = 30;
/// The zero bytes in front of the connection names.
constexpr size_t kConnectionsLead = 4;

namespace field {
// Byte offsets in the header, whose numbers are stored with the high byte first. The three starts
// and the total length count from the beginning of the form.
enum Offset {
    Form = 0,
    ShortClassWord = 1,
    HeaderLength = 2,
    IndexesStart = 4,
    ConnectionsStart = 8,
    TotalLength = 12,
    LastParameter = 16,
    NameIndexStart = 18,
    ClassWord = 22,
    ClassAccess = 26,
};
}

}  // namespace

// Each name is one length byte and its characters, so a single name ab takes 4 + 1 + 2 = 7 bytes.
// Without names the block is empty and has no lead either.
MemHandle DefinitionList::connectionNamesBlock() const {
    MemHandle block;
    if (!m_connectionNames.empty()) block.append(std::array<uint8_t, kConnectionsLead>{});
    for (const std::string& name : m_connectionNames) {
        block.append(std::array{static_cast<uint8_t>(name.size())});
        block.append(asBytes(name));
    }
    return block;
}

void DefinitionList::readConnectionNames(Bytes block) {
    Bytes rest = block.subspan(std::min(kConnectionsLead, block.size()));
    // A zero length ends the list, and so does a length that reaches past the block; what was read
    // before it is kept.
    while (!rest.empty() && rest.front() != 0 && rest.front() < rest.size()) {
        m_connectionNames.emplace_back(asText(rest.subspan(1, rest.front())));
        rest = rest.subspan(1 + rest.front());
    }
}

// The name index is stored only together with definitions. An index that was not built yet is
// empty and is left out too.
Bytes DefinitionList::storedNameIndex() const {
    return m_definitions.rowCount() != 0 ? m_nameIndex.bytes() : Bytes();
}

namespace {
size_t headerSizeFor(int32_t classAccess) {
    return classAccess != 0 ? kLongHeaderSize : kHeaderSize;
}
}  // namespace

// Must add up the same sections as writeBinary, because toBinary sizes its buffer with this sum.
size_t DefinitionList::binarySize() const {
    return headerSizeFor(m_classAccess) + m_definitions.binarySize() + m_indexes.binarySize() +
           connectionNamesBlock().size() + storedNameIndex().size();
}

// The sections follow the header without gaps: definitions, indexes, connection names, name index.
// With a header of 26 and sections of 100, 20, 7 and 0 bytes, the starts are 126 and 146 and the
// total is 153.
void DefinitionList::writeBinary(MutableBytes destination) const {
    const MemHandle connections = connectionNamesBlock();
    const size_t headerSize = headerSizeFor(m_classAccess);
    const size_t indexesStart = headerSize + m_definitions.binarySize();
    const size_t connectionsStart = indexesStart + m_indexes.binarySize();
    const size_t nameIndexStart = connectionsStart + connections.size();
    const size_t total = nameIndexStart + storedNameIndex().size();
    // Checked before the first byte is written, so a destination that is too small is not partly
    // filled.
    if (total > destination.size()) fatalError(ErrorCode::ValueTooLarge);

    destination[field::Form] = kFormByte;
    destination[field::ShortClassWord] = 0;
    storeBig<uint16_t>(destination, field::HeaderLength, static_cast<uint16_t>(headerSize));
    storeBig<uint32_t>(destination, field::IndexesStart, indexesStart);
    storeBig<uint32_t>(destination, field::ConnectionsStart, connectionsStart);
    storeBig<uint32_t>(destination, field::TotalLength, total);
    storeBig<int16_t>(destination, field::LastParameter, m_lastParameter);
    // A start of 0 says that there is no name index; readSections then takes the total length as
    // the end of the connection names.
    storeBig<uint32_t>(destination, field::NameIndexStart, storedNameIndex().empty() ? 0 : nameIndexStart);
    storeBig<uint32_t>(destination, field::ClassWord, m_classWord);
    if (m_classAccess != 0) storeBig<int32_t>(destination, field::ClassAccess, m_classAccess);
    m_definitions.writeBinary(destination.subspan(headerSize));
    m_indexes.writeBinary(destination.subspan(indexesStart));
    copyBytes(connections.bytes(), destination.subspan(connectionsStart));
    copyBytes(storedNameIndex(), destination.subspan(nameIndexStart));
}

MemHandle DefinitionList::toBinary() const {
    MemHandle form;
    form.setSize(binarySize());
    writeBinary(form.mutableBytes());
    return form;
}

ErrorCode DefinitionList::fromBinary(Bytes form) {
    *this = DefinitionList();
    const ErrorCode error = readSections(form);
    // readSections fills members as it goes, so a failure resets the list again and leaves it
    // empty, not half read.
    if (error != ErrorCode::None) *this = DefinitionList();
    // Has to come last, since the assignments above mark the list as changed.
    m_changed = false;
    return error;
}

ErrorCode DefinitionList::readSections(Bytes form) {
    // Four bytes are the least that hold the form byte and the header length read next.
    if (form.size() < field::IndexesStart || form[field::Form] != kFormByte) return ErrorCode::Refused;
    const size_t headerLength = loadBig<uint16_t>(form, field::HeaderLength);
    // The copy starts as zeros, so fields that a shorter header does not reach read as 0.
    std::array<uint8_t, kLongHeaderSize> header{};
    copyBytes(form.first(std::min(headerLength, form.size())), header);

    const size_t indexesStart = loadBig<uint32_t>(header, field::IndexesStart);
    const size_t connectionsStart = loadBig<uint32_t>(header, field::ConnectionsStart);
    const size_t total = loadBig<uint32_t>(header, field::TotalLength);
    const size_t nameIndexField = loadBig<uint32_t>(header, field::NameIndexStart);
    const size_t nameIndexStart = nameIndexField != 0 ? nameIndexField : total;
    if (indexesStart < headerLength || nameIndexStart < connectionsStart) return ErrorCode::Refused;
    // Together with the order checks above, this keeps the header and every section inside the
    // form. Sections whose start is not before their end come out empty.
    if (std::max({indexesStart, nameIndexStart, total}) > form.size()) return ErrorCode::Refused;
    const auto section = [&](size_t start, size_t end) {
        return start < end ? form.subspan(start, end - start) : Bytes();
    };

    m_lastParameter = loadBig<int16_t>(header, field::LastParameter);
    // A header shorter than 26 bytes has no full class word, so the single byte at offset 1 serves
    // instead.
    m_classWord =
        headerLength < kHeaderSize ? form[field::ShortClassWord] : loadBig<uint32_t>(header, field::ClassWord);
    m_classAccess = headerLength >= kLongHeaderSize ? loadBig<int32_t>(header, field::ClassAccess) : 0;
    readConnectionNames(section(connectionsStart, nameIndexStart));
    // A block that fails the check is passed over; the index then stays empty and nameIndexBlock
    // builds it from the names when it is needed.
    if (const Bytes index = section(nameIndexStart, total); SortedKeyIndex::isValidBlock(index, kNameKeyLength))
        m_nameIndex.assign(index);
    const ErrorCode error = m_definitions.fromBinary(section(headerLength, indexesStart));
    return error != ErrorCode::None ? error : m_indexes.fromBinary(section(indexesStart, connectionsStart));
}

}  // namespace pardo
