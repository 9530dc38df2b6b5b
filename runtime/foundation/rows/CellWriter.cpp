#include "runtime/foundation/rows/CellWriter.h"

#include <utility>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/values/FixedField.h"

namespace pardo {
namespace {

MutableBytes requireRoom(std::optional<MutableBytes> room) {
    if (!room) fatalError(ErrorCode::ValueTooLarge);
    return *room;
}

StorageCode shortestDateCode(const DateTime& date) {
    if (date.hasDate == date.hasTime || date.hasSeconds || date.hasHundredths) return StorageCode::DateTime;
    return date.hasDate ? StorageCode::Date : StorageCode::Time;
}

}  // namespace

std::optional<ExternalReference> externalReferenceOf(const PackedCell& cell) {
    if (cell.cellClass != CellClass::Apart) return std::nullopt;
    ExternalReference reference{};
    copyBytes(cell.data, reference);
    return reference;
}

MutableBytes CellWriter::makeCell(int column, CellClass cellClass, StorageCode code, size_t size) {
    return requireRoom(m_row.resizeCell(column, cellTag(cellClass, code), size));
}

void CellWriter::encodeCell(int column, const TypeDesc& type, Value& value) {
    if (value.storageKind() == StorageKind::ListCell) {
        if (value.bytes().data() == m_row.cell(column).data.data()) return;
        // It may be another cell of this row, which is about to move.
        value.makeOwned();
    }
    if (m_external) m_replaced = externalReferenceOf(m_row.cell(column));
    writePayload(column, storageCodeFor(value.type(), value.type() == type.type ? type.subtype : 0), value);
    if (m_replaced) m_external->releaseCell(*std::exchange(m_replaced, std::nullopt));
}

void CellWriter::writePayload(int column, StorageCode code, Value& value) {
    if (value.storageKind() == StorageKind::MemoryBlock) value.ensureInlineScalar();
    switch (value.storageKind()) {
        case StorageKind::Empty:
        case StorageKind::ItemReference: makeCell(column, CellClass::Empty, code); return;
        case StorageKind::Null: makeCell(column, CellClass::Null, code); return;
        case StorageKind::InlineScalar: return writeScalar(column, code, value);
        case StorageKind::List: return writeBytes(column, code, value.heldList()->toBinary().bytes());
        case StorageKind::Definitions: return writeBytes(column, code, value.heldDefinitionList()->toBinary().bytes());
        case StorageKind::Row: return writeBytes(column, code, value.dataPointer());
        case StorageKind::Object: return writeInside(column, code, value.heldObject()->objectPath().bytes());
        default: return writeBytes(column, code, value.bytes());
    }
}

void CellWriter::writeScalar(int column, StorageCode code, const Value& value) {
    if (code == StorageCode::Int32) return writeInteger(column, value.getInt());
    if (code == StorageCode::DateTime) code = shortestDateCode(value.getDate());
    const MutableBytes field = makeCell(column, CellClass::Fixed, code, storageCodeWidth(code));
    if (code != StorageCode::Constant) return writeFixedField(code, value, field);
    storeBig<int16_t>(field, 0, static_cast<int16_t>(value.constantNumberInRange({}).value_or(0)));
}

void CellWriter::writeInteger(int column, int32_t number) {
    if (number == 0 || number == 1) {
        makeCell(column, number == 0 ? CellClass::Empty : CellClass::One, StorageCode::Byte);
    } else if (number > 0 && number <= UINT8_MAX) {
        makeCell(column, CellClass::Fixed, StorageCode::Byte, 1).front() = static_cast<uint8_t>(number);
    } else if (number >= -INT16_MAX && number <= INT16_MAX) {
        storeBig<int16_t>(makeCell(column, CellClass::Fixed, StorageCode::Int16, sizeof(int16_t)), 0, number);
    } else {
        storeBig<int32_t>(makeCell(column, CellClass::Fixed, StorageCode::Int32, sizeof(int32_t)), 0, number);
    }
}

void CellWriter::writeBytes(int column, StorageCode code, Bytes bytes) {
    const bool goesApart = m_external && m_allowOutOfRow && bytes.size() >= ExternalCells::kSmallestCell;
    const auto reference = goesApart ? m_external->storeCell(m_replaced, bytes) : std::nullopt;
    if (!reference) return writeInside(column, code, bytes);
    m_replaced.reset();
    m_storedApart += bytes.size();
    writeReference(column, code, *reference);
}

void CellWriter::writeInside(int column, StorageCode code, Bytes bytes) {
    copyBytes(bytes, requireRoom(m_row.writeVariableCell(column, code, bytes.size())));
}

void CellWriter::writeReference(int column, StorageCode code, ExternalReference reference) {
    copyBytes(reference, makeCell(column, CellClass::Apart, code, reference.size()));
}

}  // namespace pardo
