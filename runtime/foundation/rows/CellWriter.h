#pragma once

#include "runtime/foundation/rows/ExternalCells.h"
#include "runtime/foundation/rows/PackedRow.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// Packs values into the cells of a row, each in the shortest form that its column allows. A value that does not fit
/// the slot of a fixed layout raises the fatal error ValueTooLarge, and the cell stays as it was.
class CellWriter {
public:
    /// `external` may be null. It hears of the cells stored apart that are overwritten, and with `allowOutOfRow` it
    /// is offered the large ones.
    explicit CellWriter(PackedRow& row, ExternalCells* external = nullptr, bool allowOutOfRow = false)
        : m_row(row), m_external(external), m_allowOutOfRow(allowOutOfRow) {}

    /// A list or row that the value holds is saved on the way.
    void encodeCell(int column, const TypeDesc& type, Value& value);
    /// encodeCell() of an inline scalar, for a writer that was given no cells stored apart.
    void encodeScalar(int column, const TypeDesc& type, const Value& value) {
        writeScalar(column, storageCodeFor(value.type(), value.type() == type.type ? type.subtype : 0), value);
    }
    void writeInside(int column, StorageCode code, Bytes bytes);
    void writeReference(int column, StorageCode code, ExternalReference reference);

    size_t bytesStoredApart() const { return m_storedApart; }

private:
    MutableBytes makeCell(int column, CellClass cellClass, StorageCode code, size_t size = 0);
    void writePayload(int column, StorageCode code, Value& value);
    void writeScalar(int column, StorageCode code, const Value& value);
    void writeInteger(int column, int32_t number);
    void writeBytes(int column, StorageCode code, Bytes bytes);

    PackedRow& m_row;
    ExternalCells* m_external;
    bool m_allowOutOfRow;
    std::optional<ExternalReference> m_replaced;  ///< What the cell that is being written referred to.
    size_t m_storedApart = 0;
};

/// Nothing for a cell that is inside its row.
std::optional<ExternalReference> externalReferenceOf(const PackedCell& cell);

}  // namespace pardo
