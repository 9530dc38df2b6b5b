/*
 * Decodes the description of a class in an older file, which comes either as a single block or as
 * bytes gathered from a chain of blocks. Both parsers read fixed offsets through Source and fill
 * the same OldDescription, with fields, indexes and connections numbered from 1. The build methods
 * then derive the descriptor and the conversion table from it, and mergeOldDefinitions() fits a
 * list of definitions to the fields. Fields must be parsed before the keys, since an index is
 * accepted only for a field already known.
 */
#include "runtime/datafiles/oldformat/OldDescription.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/datafiles/format/Directories.h"
#include "runtime/datafiles/format/StoredFields.h"
#include "runtime/foundation/definitions/DefinitionList.h"

namespace pardo {
namespace {

constexpr uint8_t kDescriptionMark = 255;
constexpr uint8_t kHighestClassByte = 63;
constexpr size_t kFormOffset = 1;
constexpr uint8_t kChainedForm = 1;

/// Every old record image begins with a byte that says what it is, and the sequence number.
constexpr uint32_t kSequenceOffset = 1;
constexpr uint32_t kNumberSize = sizeof(int32_t);

/// An array in a description whose entries are numbered from 1.
struct Array {
    // Where an entry 0 would be. For kRoot{26, 4} the first root is at 30 and the third at 38.
    size_t base;
    size_t step;

    constexpr size_t operator[](size_t number) const { return base + number * step; }
};

namespace single {
constexpr size_t kFieldCount = 2;
constexpr size_t kRecordLength = 4;
constexpr size_t kRecordCount = 6;
constexpr size_t kLastNumber = 14;
constexpr size_t kFirstRecord = 18;
constexpr size_t kEndOfRecords = 22;
constexpr Array kRoot{26, 4};
constexpr Array kKeyFieldOffset{82, 2};
constexpr Array kKeyLength{108, 1};
constexpr Array kConnection{126, 2};
constexpr Array kFieldOffset{152, 2};
constexpr size_t kFieldTypes = 394;
constexpr size_t kMaxKeys = 13;
// The offset of field 120 is at 152 + 120 * 2 = 392 and takes two bytes, so the types at 394
// follow at once and there is no room for more.
constexpr size_t kMaxFields = 120;
constexpr unsigned kTypeBits = 4;
constexpr unsigned kTypeMask = 0xF;
constexpr unsigned kFirstDecimalType = 8;
}  // namespace single

namespace chain {
constexpr size_t kKind = 2;
constexpr size_t kFieldCount = 3;
constexpr size_t kKeyCount = 4;
constexpr size_t kConnectionCount = 5;
constexpr size_t kRecordLength = 8;
constexpr size_t kLongestRecord = 12;
constexpr size_t kVariablePart = 16;
constexpr size_t kRecordCount = 20;
constexpr size_t kLastNumber = 28;
constexpr size_t kDataBytes = 32;
constexpr size_t kEntrySize = 8;
// Key and field entries have the same size and share one numbering. Key 1 starts at 48, with its
// length at 49 and its root at 52.
constexpr Array kKeyTarget{40, kEntrySize};
constexpr Array kKeyLength{41, kEntrySize};
constexpr Array kRoot{44, kEntrySize};
/// The fields follow the keys, of which there is room for this many.
constexpr size_t kMaxKeys = 25;
constexpr size_t kFieldParameter = 1;
constexpr size_t kFieldLength = 2;
constexpr size_t kFieldOffset = 4;
// A declared length above this is not taken literally; chainedField() puts one of the two limits
// below in its place.
constexpr uint16_t kLongestDeclared = 64000;
constexpr int32_t kLongestText = 10000000;
constexpr int32_t kLongestOther = 0x7FFFFFF0;
constexpr uint16_t kInVariablePart = 0xFFFF;
}  // namespace chain

/// Reads numbers and addresses; what lies beyond the bytes is zero.
class Source {
public:
    Source(Bytes bytes, AddressLayout layout) : m_reader(bytes, layout) {}

    template <class T>
    T at(size_t offset) const {
        T value{};
        m_reader(offset, value);
        return value;
    }

private:
    FieldReader m_reader;
};

// Two fields share a byte, the odd one in the low half: fields 1 and 2 are in byte 394, field 3 in
// byte 395. Values below 8 are type codes as they stand; from 8 on they are decimals, so 10 gives
// Decimal with parameter 2.
ColumnType singleBlockType(const Source& source, size_t field) {
    const unsigned pair = source.at<uint8_t>(single::kFieldTypes + (field - 1) / 2);
    const unsigned type = (field % 2 == 1 ? pair : pair >> single::kTypeBits) & single::kTypeMask;
    if (type < single::kFirstDecimalType) return {static_cast<ColumnTypeCode>(type), 0};
    return {ColumnTypeCode::Decimal, static_cast<uint8_t>(type - single::kFirstDecimalType)};
}

/// A field reaches to the next one that does not lie before it.
OldDescription::Field singleBlockField(const Source& source, size_t field, size_t fieldCount) {
    const ColumnType type = singleBlockType(source, field);
    // A field of this type is the sequence number in the head of the image, whatever offset is
    // stored for it.
    if (type.code == ColumnTypeCode::Sequence) return {type, kNumberSize, kSequenceOffset};
    const uint16_t offset = source.at<uint16_t>(single::kFieldOffset[field]);
    uint16_t end = source.at<uint16_t>(single::kRecordLength);
    // Runs backwards, so the nearest suitable field is the last to set `end`. In a record of 40
    // bytes with fields at 5 and 25, the first is 20 bytes long and the second 15.
    for (size_t later = fieldCount; later > field; --later) {
        const auto laterOffset = source.at<uint16_t>(single::kFieldOffset[later]);
        if (laterOffset >= offset) end = laterOffset;
    }
    // Offset 0 is the byte that tells the kind of image, so it cannot be a field's place and gives
    // length 0. The maximum keeps a field that starts beyond the record from getting a negative
    // length.
    return {type, offset == 0 ? 0 : std::max(end - offset, 0), offset};
}

OldDescription::Field chainedField(const Source& source, size_t entry) {
    OldDescription::Field field;
    field.type = {static_cast<ColumnTypeCode>(source.at<uint8_t>(entry)),
                  source.at<uint8_t>(entry + chain::kFieldParameter)};
    field.length = source.at<uint16_t>(entry + chain::kFieldLength);
    if (field.length > chain::kLongestDeclared) {
        field.length = field.type.code == ColumnTypeCode::Text ? chain::kLongestText : chain::kLongestOther;
    }
    field.offset = source.at<uint16_t>(entry + chain::kFieldOffset);
    field.isVariable = field.offset == chain::kInVariablePart;
    return field;
}

// Beyond the connections a descriptor has room for, both the connection and its index are left
// out. The column comes from the connection's place in the list, so the entry is added first.
void addConnection(OldDescription& old, OldDescription::Index index, uint32_t classNumber) {
    if (old.connections.size() == SlotDescriptor::kMaxConnections) return;
    old.connections.push_back(classNumber);
    index.column = static_cast<int16_t>(connectionColumn(static_cast<int>(old.connections.size())));
    old.indexes.push_back(index);
}

/// An index on a field that the class does not have is left out.
void addFieldIndex(OldDescription& old, OldDescription::Index index, size_t field, size_t keyLength) {
    if (field < 1 || field > old.fields.size()) return;
    index.column = static_cast<int16_t>(field);
    index.keyLength = keyLength;
    old.indexes.push_back(index);
}

}  // namespace

// The type byte of a description is at least 1, while FixedLengthRecords::ownerOf() asks for 0, so
// no block passes for both.
bool OldDescription::isDescriptionBlock(const Block& block) {
    const uint8_t classByte = block[kBlockTypeOffset];
    return block[kBlockTypeCopyOffset] == kDescriptionMark && classByte >= 1 && classByte <= kHighestClassByte;
}

bool OldDescription::isChained(const Block& first) {
    return first[kFormOffset] == kChainedForm;
}

OldDescription OldDescription::parseSingleDescription(const Block& block, AddressLayout layout) {
    const Source source(block, layout);
    OldDescription old;
    old.longestRecord = source.at<uint16_t>(single::kRecordLength);
    old.recordCount = source.at<uint32_t>(single::kRecordCount);
    old.lastSequenceNumber = source.at<int32_t>(single::kLastNumber);
    // Each record takes the full length in this form, so 30 records of 200 bytes make 6000.
    old.dataBytes = old.longestRecord * old.recordCount;
    // The variable part is said to begin where the record ends, which means that there is none.
    old.tableHead.recordLength = old.tableHead.variablePartOffset = old.longestRecord;
    old.tableHead.firstRecord = source.at<BlockAddress>(single::kFirstRecord);
    old.tableHead.endOfRecords = source.at<BlockAddress>(single::kEndOfRecords);

    const size_t fieldCount = std::min<size_t>(source.at<uint16_t>(single::kFieldCount), single::kMaxFields);
    for (size_t field = 1; field <= fieldCount; ++field)
        old.fields.push_back(singleBlockField(source, field, fieldCount));

    // The first index is by sequence number and has no key length of its own, so the loop starts
    // at 2. It ends at the first key of length 0.
    old.indexes.push_back({1, kSequenceNumberColumn, 0, source.at<BlockAddress>(single::kRoot[1])});
    for (uint8_t key = 2; key <= single::kMaxKeys && source.at<uint8_t>(single::kKeyLength[key]) != 0; ++key) {
        const Index index{.number = key, .root = source.at<BlockAddress>(single::kRoot[key])};
        if (const auto parent = source.at<int16_t>(single::kConnection[key]); parent > 0) {
            addConnection(old, index, parent);
            continue;
        }
        // The key names its field by offset. If none matches, find() gives the end, the number
        // becomes one more than there are fields, and addFieldIndex() leaves the index out.
        const auto field =
            std::ranges::find(old.fields, source.at<uint16_t>(single::kKeyFieldOffset[key]), &Field::offset);
        addFieldIndex(old, index, field - old.fields.begin() + 1, source.at<uint8_t>(single::kKeyLength[key]));
    }
    return old;
}

OldDescription OldDescription::parseChainedDescription(Bytes bytes, AddressLayout layout) {
    const Source source(bytes, layout);
    OldDescription old;
    old.chained = true;
    old.recordCount = source.at<uint32_t>(chain::kRecordCount);
    old.lastSequenceNumber = source.at<int32_t>(chain::kLastNumber);
    old.dataBytes = source.at<uint32_t>(chain::kDataBytes);
    old.longestRecord = source.at<uint32_t>(chain::kLongestRecord);
    old.tableHead.kind = source.at<uint8_t>(chain::kKind);
    old.tableHead.recordLength = source.at<uint32_t>(chain::kRecordLength);
    old.tableHead.variablePartOffset = source.at<uint32_t>(chain::kVariablePart);

    // The limited count also decides where the fields begin. With 3 keys, field 1 is entry 4, at
    // 40 + 4 * 8 = 72.
    const size_t keyCount = std::min<size_t>(source.at<uint8_t>(chain::kKeyCount), chain::kMaxKeys);
    for (size_t field = 1; field <= source.at<uint8_t>(chain::kFieldCount); ++field) {
        old.fields.push_back(chainedField(source, chain::kKeyTarget[keyCount + field]));
    }
    for (size_t key = 1; key <= keyCount; ++key) {
        const Index index{static_cast<uint8_t>(key), kSequenceNumberColumn, 0,
                          source.at<BlockAddress>(chain::kRoot[key])};
        const auto target = source.at<uint8_t>(chain::kKeyTarget[key]);
        const uint32_t withNumber = source.at<uint8_t>(chain::kKeyLength[key]);
        // The order of the keys tells their kind. With 5 keys and 2 connections, key 1 is by
        // sequence number, 2 and 3 are connections, and 4 and 5 are on fields.
        if (key == 1) {
            old.indexes.push_back(index);
        } else if (key - 1 <= source.at<uint8_t>(chain::kConnectionCount)) {
            addConnection(old, index, target);
        } else {
            // The stored length includes the sequence number, which makeOldIndexes() adds as a
            // part of its own: 14 becomes 10. A length below 4 gives 0 instead of wrapping around.
            addFieldIndex(old, index, target, withNumber - std::min(withNumber, kNumberSize));
        }
    }
    return old;
}

SlotDescriptor OldDescription::buildClassDescriptor() const {
    SlotDescriptor descriptor;
    descriptor.recordCount = recordCount;
    descriptor.lastSequenceNumber = lastSequenceNumber;
    // In the single form the records fill blocks of their own, whose number the description does
    // not give, hence -1. In the chained form they count as slotless and the class has none yet.
    descriptor.blockCount = chained ? 0 : -1;
    descriptor.dataBytes = dataBytes;
    descriptor.olderLayoutBytes = chained ? dataBytes : 0;
    descriptor.longestRecord = longestRecord;
    descriptor.hasOlderLayout = true;
    descriptor.olderLayoutIsSlotless = chained;
    // Fits, because addConnection() stops at kMaxConnections.
    std::ranges::copy(connections, descriptor.connections.begin());
    return descriptor;
}

ConversionTable OldDescription::buildConversionTable() const {
    ConversionTable table = tableHead;
    // The kind byte, the sequence number and one number per connection: 13 bytes with two
    // connections.
    table.headerLength = kSequenceOffset + kNumberSize * static_cast<uint32_t>(1 + connections.size());
    for (const Field& field : fields) {
        table.fields.push_back({static_cast<uint8_t>(storageOf(field.oldType())), field.isVariable,
                                static_cast<uint32_t>(field.length), field.offset});
    }
    return table;
}

// The application's list supplies names and types, but the file decides how many fields there are
// and how they are stored. Surplus definitions are deleted from the end, so the numbers of the
// others hold. With 3 definitions for 5 fields of a class ITEM, fields 4 and 5 become ITEM_4 and
// ITEM_5.
void OldDescription::mergeOldDefinitions(std::string_view className, DefinitionList& definitions) const {
    while (definitions.count() > std::ssize(fields)) definitions.deleteDefinition(definitions.count());
    const int defined = definitions.count();
    for (int number = 1; number <= std::ssize(fields); ++number) {
        const Field& field = fields[number - 1];
        TypeDesc type = fromColumnTypeCode(field.type);
        type.length = isVariableLengthType(type.type) ? field.length : 0;
        // A known type stays if it is stored the same way as the old one; otherwise the old bytes
        // would be read wrongly, and the file's type replaces it.
        if (number > defined || storageOf(type) != storageOf(definitions.getType(number))) {
            definitions.setType(number, type);
        }
        // A character field of length 0 holds nothing and gets no name.
        if (number > defined && (type.type != DataType::Character || type.length > 0)) {
            definitions.setName(number, fmt::format("{}_{}", className, number));
        }
    }
}

}  // namespace pardo
