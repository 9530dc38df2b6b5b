#pragma once

#include <string_view>
#include <vector>

#include "runtime/datafiles/format/ConversionTable.h"
#include "runtime/datafiles/format/SlotDescriptor.h"
#include "runtime/datafiles/indexes/ColumnTypeCodes.h"

namespace pardo {

class DefinitionList;

/// What an older file says about one of its classes. A class with records of fixed length is described in a single
/// block, one with slot-less pieces in a chain of blocks; docs/older-data-files.md gives both forms.
struct OldDescription {
    /// The chained form is this long at most, and each block holds this much of it.
    static constexpr size_t kMaxChainedBytes = 2288;
    static constexpr size_t kBytesPerChainedBlock = 496;

    struct Field {
        ColumnType type;
        int32_t length = 0;
        uint32_t offset = 0;
        bool isVariable = false;

        /// The type under its old code, which decides the stored form.
        TypeDesc oldType() const { return {static_cast<DataType>(type.code), type.parameter, length}; }
    };

    struct Index {
        uint8_t number = 0;  ///< within the class, from 1
        int16_t column = 0;  ///< a field, or the row attribute of the sequence number or of a connection
        size_t keyLength = 0;
        BlockAddress root;
    };

    bool chained = false;
    uint32_t recordCount = 0;
    int32_t lastSequenceNumber = 0;
    uint32_t dataBytes = 0;
    uint32_t longestRecord = 0;
    ConversionTable tableHead;  ///< without the fields and the header length
    std::vector<uint32_t> connections;
    std::vector<Field> fields;
    std::vector<Index> indexes;

    /// Whether a block is a part of a description, and, for the first one, of which form.
    static bool isDescriptionBlock(const Block& block);
    static bool isChained(const Block& first);

    /// Counts that the bytes have no room for are cut.
    static OldDescription parseSingleDescription(const Block& block, AddressLayout layout);
    static OldDescription parseChainedDescription(Bytes bytes, AddressLayout layout);

    SlotDescriptor buildClassDescriptor() const;
    ConversionTable buildConversionTable() const;
    /// Makes the library's definitions, or an empty list, fit the old fields.
    void mergeOldDefinitions(std::string_view className, DefinitionList& definitions) const;
};

}  // namespace pardo
