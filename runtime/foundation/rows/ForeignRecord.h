#pragma once

#include <cstdint>
#include <vector>

#include "runtime/foundation/memory/Memory.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// Where the fields lie in a record of the older layout: some at fixed offsets, the others one after another behind
/// them, each with a length prefix.
struct ForeignLayout {
    struct Field {
        StorageCode code = StorageCode::None;
        uint32_t width = 0;   ///< Of a fixed field.
        uint32_t offset = 0;  ///< Of a fixed field.
        bool variable = false;
    };

    std::vector<Field> fields;    ///< The first is column 1.
    uint32_t variableOffset = 0;  ///< Where the variable fields start.
    uint8_t headerSize = 0;       ///< How many bytes behind the record's first are row attributes.
};

/// Reads the fields of one such record. The layout and the bytes must outlive it. A field that does not lie within
/// the record is absent, and so is every variable field behind it.
class ForeignRecord {
public:
    /// `inbound` translates national text into the runtime's character set; null leaves it as it is.
    ForeignRecord(const ForeignLayout& layout, Bytes record, const CharTable* inbound = nullptr);

    int columnCount() const { return static_cast<int>(m_fields.size()); }
    Bytes header() const;
    uint8_t headerSize() const { return m_layout.headerSize; }
    /// Empty when absent.
    Bytes foreignField(int column) const;
    /// The field's value, with the subtype of the column that it is meant for if it is of that type.
    Value loadForeignCell(int column, const TypeDesc& target) const;

private:
    const ForeignLayout& m_layout;
    Bytes m_record;
    const CharTable* m_inbound;
    std::vector<Bytes> m_fields;
};

}  // namespace pardo
