/*
 * Turns a conversion table into its stored bytes and back. Both directions run through
 * tableFields, encode with a writer and decodeExtendedDescriptor with a reader, so an offset
 * changed there changes for both. The entry count stands apart because the vector must have its
 * final size before tableFields loops over it.
 */
#include "runtime/datafiles/format/ConversionTable.h"

#include "runtime/datafiles/format/StoredFields.h"

namespace pardo {
namespace {

constexpr size_t kFieldCountOffset = 22;
constexpr size_t kHeadSize = 24;
constexpr size_t kEntrySize = 10;

constexpr size_t entryOffset(size_t index) {
    return kHeadSize + index * kEntrySize;
}

void tableFields(auto& table, const auto& field) {
    field(0, table.kind);
    field(2, table.recordLength);
    field(6, table.headerLength);
    field(10, table.variablePartOffset);
    field(14, table.firstRecord);
    field(18, table.endOfRecords);
    for (size_t index = 0; index < table.fields.size(); ++index) {
        auto& entry = table.fields[index];
        field(entryOffset(index), entry.storageCode);
        field(entryOffset(index) + 1, entry.isVariable);
        field(entryOffset(index) + 2, entry.width);
        field(entryOffset(index) + 6, entry.offset);
    }
}

}  // namespace

std::vector<uint8_t> ConversionTable::encode(AddressLayout layout) const {
    std::vector<uint8_t> bytes(entryOffset(fields.size()));
    const FieldWriter writer(bytes, layout);
    writer(kFieldCountOffset, static_cast<uint16_t>(fields.size()));
    tableFields(*this, writer);
    return bytes;
}

ConversionTable decodeExtendedDescriptor(Bytes bytes, AddressLayout layout) {
    const FieldReader reader(bytes, layout);
    uint16_t count = 0;
    reader(kFieldCountOffset, count);
    ConversionTable table;
    // All entries or none: a count of 3 needs 24 + 3 * 10 = 54 bytes, and with 53 the list stays
    // empty while the head is still read.
    table.fields.resize(bytes.size() < entryOffset(count) ? 0 : count);
    tableFields(table, reader);
    return table;
}

}  // namespace pardo
