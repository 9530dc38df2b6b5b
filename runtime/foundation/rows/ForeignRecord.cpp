/*
 * Cuts a record of the older layout into views of its fields and turns single fields into values.
 * The constructor makes one pass over the layout and stores a view for each column;
 * loadForeignCell() later picks the conversion by the storage code of the field. A field that
 * could not be located and a field of length zero are both an empty view, so they read alike.
 */
#include "runtime/foundation/rows/ForeignRecord.h"

#include <algorithm>

#include "runtime/foundation/rows/CellReader.h"

namespace pardo {
namespace {

Bytes bytesWithin(Bytes record, size_t offset, size_t length) {
    return fitsWithin(record.size(), offset, length) ? record.subspan(offset, length) : Bytes();
}

/// Takes the field off the front; one that is cut short takes all that is left with it.
Bytes takeVariableField(Bytes& rest) {
    const std::optional<LengthPrefix> prefix = packedLengthPrefix(rest);
    const Bytes field = prefix ? rest.subspan(prefix->size, prefix->length) : Bytes();
    rest = prefix ? rest.subspan(prefix->size + prefix->length) : Bytes();
    return field;
}

// A field without a zero byte is taken whole.
Bytes upToZero(Bytes field) {
    return {field.begin(), std::ranges::find(field, 0)};
}

}  // namespace

ForeignRecord::ForeignRecord(const ForeignLayout& layout, Bytes record, const CharTable* inbound)
    : m_layout(layout), m_record(record), m_inbound(inbound) {
    // The offset is clamped because subspan() past the end is undefined; a short record then
    // simply has no variable fields.
    Bytes rest = record.subspan(std::min<size_t>(layout.variableOffset, record.size()));
    m_fields.reserve(layout.fields.size());
    // Variable fields share `rest`, so they must be visited in layout order; fixed ones leave it
    // untouched.
    for (const ForeignLayout::Field& field : layout.fields)
        m_fields.push_back(field.variable ? takeVariableField(rest) : bytesWithin(record, field.offset, field.width));
}

Bytes ForeignRecord::header() const {
    return bytesWithin(m_record, 1, m_layout.headerSize);
}

Bytes ForeignRecord::foreignField(int column) const {
    return column >= 1 && column <= columnCount() ? m_fields[column - 1] : Bytes();
}

Value ForeignRecord::loadForeignCell(int column, const TypeDesc& target) const {
    // Unlike foreignField(), this throws for a column outside the layout.
    const StorageCode code = m_layout.fields.at(column - 1).code;
    const DataType type = dataTypeOfStorageCode(code);
    const Bytes field = foreignField(column);
    Value value;
    if (field.empty()) {
        value.setEmptyOfType(type, subtypeInColumn(type, target));
    } else if (code == StorageCode::OldText) {
        value.setText(type, upToZero(field));
    } else if (code == StorageCode::OldNationalText || code == StorageCode::OldLongNationalText) {
        // Only the short form ends at a zero byte; the long form keeps its zeros.
        value.setText(type, code == StorageCode::OldNationalText ? upToZero(field) : field, kNationalText);
        if (m_inbound) memTranslate(*m_inbound, value.mutableBytes());
    } else {
        value.fromStoredField(code, subtypeInColumn(type, target), false, field);
    }
    return value;
}

}  // namespace pardo
