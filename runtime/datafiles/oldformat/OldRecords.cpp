/*
 * Picks the older layout that holds a class's records and does the work both layouts share. The
 * constructor turns the class's conversion table into a field layout once, and convertOldRecord
 * applies that to one image at a time. Byte counts live in the class's descriptor, so code that
 * replaces old data has to report it through countBytes.
 */
#include "runtime/datafiles/oldformat/OldRecords.h"

#include <algorithm>
#include <memory>

#include "runtime/datafiles/oldformat/FixedLengthRecords.h"
#include "runtime/datafiles/oldformat/SlotlessRecords.h"
#include "runtime/foundation/rows/RowValue.h"

namespace pardo {

std::unique_ptr<OlderLayout> olderLayoutOf(FileClass& fileClass) {
    if (fileClass.descriptor().olderLayoutIsSlotless) return std::make_unique<SlotlessRecords>(fileClass);
    return std::make_unique<FixedLengthRecords>(fileClass);
}

OldRecords::OldRecords(FileClass& fileClass) : m_class(fileClass) {
    for (const ConversionTable::Field& field : table().fields) {
        m_fields.fields.push_back(
            {static_cast<StorageCode>(field.storageCode), field.width, field.offset, field.isVariable});
    }
    m_fields.variableOffset = table().variablePartOffset;
    // The clamp comes before the subtraction, so a length of 0 gives 0 instead of wrapping around;
    // 300 gives 254.
    m_fields.headerSize = static_cast<uint8_t>(std::clamp<uint32_t>(table().headerLength, 1, UINT8_MAX) - 1);
}

DataFile& OldRecords::file() const {
    return m_class.dataFile();
}

const ConversionTable& OldRecords::table() const {
    return m_class.conversionTable().value();
}

void OldRecords::convertOldRecord(Bytes image, RowValue& row) const {
    // Older files keep national text as ranks in their sort order.
    row.attachForeignRecord(ForeignRecord(m_fields, image, &file().sortOrder().collation()));
    row.saveRow();
}

void OldRecords::countBytes(size_t removed, size_t added) const {
    // The removal is capped at the count, which is unsigned: 10 with 12 removed and 4 added
    // becomes 4.
    SlotDescriptor& descriptor = m_class.changeDescriptor();
    for (uint32_t* count : {&descriptor.dataBytes, &descriptor.olderLayoutBytes}) {
        *count = static_cast<uint32_t>(*count - std::min<size_t>(*count, removed) + added);
    }
}

}  // namespace pardo
