#pragma once

#include <cstdint>
#include <vector>

#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// Describes the records that a class still keeps in an older layout. It is stored in the class's directory record.
struct ConversionTable {
    /// Where one field lies in the old record image.
    struct Field {
        uint8_t storageCode = 0;
        bool isVariable = false;
        uint32_t width = 0;
        uint32_t offset = 0;
    };

    uint8_t kind = 0;  ///< the first byte of every old record image
    uint32_t recordLength = 0;
    uint32_t headerLength = 0;  ///< that byte, the sequence number and the connections
    uint32_t variablePartOffset = 0;
    BlockAddress firstRecord;  ///< fixed-length records: where they start
    BlockAddress endOfRecords;
    std::vector<Field> fields;

    std::vector<uint8_t> encode(AddressLayout layout) const;
};

/// A short head reads as if padded with zeros; a value too short for its entries has none.
ConversionTable decodeExtendedDescriptor(Bytes bytes, AddressLayout layout);

}  // namespace pardo
