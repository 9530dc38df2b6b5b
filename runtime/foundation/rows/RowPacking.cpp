// RowValue: loading and saving the packed row, and reading straight from it.

#include <algorithm>
#include <array>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/rows/CellReader.h"
#include "runtime/foundation/rows/CellWriter.h"
#include "runtime/foundation/rows/ForeignRecord.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/foundation/values/FixedField.h"

namespace pardo {

// Keeps a row's packed bytes and its table of decoded cells in step. Changed cells wait in the
// table until saveRow encodes them, so code that passes the packed bytes on or edits them in place
// saves first. Loading a whole row ends in rowLoaded, which drops the cells decoded from the
// earlier bytes, while setPackedBytes touches the bytes alone. The reading methods in the second
// half answer straight from the packed bytes where they can, and go through the decoded cell when
// that is newer or the data lies elsewhere.
void RowValue::setPackedBytes(Bytes bytes, bool append) {
    if (append) return m_packed.append(bytes);
    m_packed.assign(bytes);
}

void RowValue::attachPackedBlock(MemHandle block) {
    // Asked before the exchange, because afterwards the block holds the row's former bytes. No
    // save comes first, so cells not yet saved are lost.
    const bool hasBytes = !block.empty();
    m_packed.exchange(block);
    rowLoaded(hasBytes);
}

void RowValue::takePackedBlock(MemHandle& block) {
    // The caller receives the old bytes through the same block, so pending cells must be in them
    // before the exchange.
    saveRow();
    m_packed.exchange(block);
    rowLoaded(packedLength() != 0);
}

void RowValue::loadFromRow(RowValue& other) {
    other.ensureFresh();
    // Without this save the copied bytes would lack the cells that the other row has changed but
    // not yet encoded.
    other.saveRow();
    m_packed.assign(other.packedData());
    // References mean something only to the store that issued them. A row with no store of its own
    // therefore takes the data itself.
    if (!externalCells()) bringInCellsOf(other);
    rowLoaded(true);
    m_changed = true;
}

void RowValue::attachForeignRecord(const ForeignRecord& record) {
    std::vector<Value> values;
    values.reserve(record.columnCount());
    for (int column = 1; column <= record.columnCount(); ++column)
        values.push_back(record.loadForeignCell(column, storedColumnType(column)));
    // One length byte, the header and the end tag: a header of 5 bytes gives a row of 7.
    std::vector<uint8_t> emptyRow(record.headerSize() + size_t{2});
    emptyRow.front() = record.headerSize();
    copyBytes(record.header(), MutableBytes(emptyRow).subspan(1));
    emptyRow.back() = kEndTag;

    m_packed.assign(emptyRow);
    forgetCells();
    m_fresh = m_loadedForUpdate = true;
    for (int column = 1; column <= std::ssize(values); ++column) {
        Value& value = values[column - 1];
        if (isSequenceColumn(column) && !value.hasPayload()) continue;
        storeCell(column, value, Precision::OfColumn);
        // Values that come from the record are the row's starting state, so neither the column
        // marks nor, after the loop, the row's mark may report them as changes.
        clearChanged(column);
    }
    m_changed = false;
    rowStarted(true);
}

void RowValue::rowLoaded(bool loaded) {
    // A row that was not loaded still gets a well-formed empty row, so later reads and saves need
    // no special case.
    if (!loaded) m_packed.writeEmptyRow();
    forgetCells();
    m_fresh = true;
    m_loadedForUpdate = loaded;
    rowStarted(loaded);
}

// Encodes just the cells that are newer than their packed form, and returns the packed length plus
// the bytes that the writer placed outside the row.
size_t RowValue::saveRow(bool allowOutOfRow) {
    CellWriter writer(m_packed, externalCells(), allowOutOfRow);
    for (int n = 1; n <= columnCount(); ++n) {
        Column& column = m_columns[n - 1];
        // A stale column has nothing to add, and a partial one would overwrite the full cell with
        // a piece of it.
        if (!isCurrent(column) || column.partial) continue;
        const bool isNested = column.cell.storageKind() >= StorageKind::List;
        // A nested list or row records changes in itself, without touching this column, so they
        // have to be looked for here.
        if (isNested && hasNestedChanges(column.cell)) markUnsaved(column);
        // A cell that holds this very row is passed over, since the row cannot be packed into
        // itself.
        if (!column.unsaved || (isNested && column.cell.heldRow() == this)) continue;
        writer.encodeCell(n, column.type, column.cell);
        column.unsaved = false;
        if (isNested) clearChangesIn(column.cell);
    }
    return packedLength() + writer.bytesStoredApart();
}

std::vector<uint8_t> RowValue::storedCellForm(int column) {
    saveRow();
    const PackedCell cell = m_packed.cell(column);
    // Cells of the other classes, null ones and those stored apart among them, give an empty form.
    if (cell.cellClass != CellClass::Variable && cell.cellClass != CellClass::Fixed) return {};
    // The form is the tag byte followed by the data, so 3 bytes of data make a form of 4.
    std::vector<uint8_t> form{cellTag(cell.cellClass, cell.code)};
    form.insert(form.end(), cell.data.begin(), cell.data.end());
    return form;
}

void RowValue::setStoredCellForm(int column, Bytes form) {
    // The packed row is edited directly below and all decoded cells are then forgotten, so changes
    // pending in other columns must be saved now.
    saveRow();
    if (form.empty()) {
        const TypeDesc type = storedColumnType(column);
        Value empty;
        empty.setEmptyOfType(type.type, type.subtype);
        setCell(column, empty);
        return;
    }
    const uint8_t tag = form.front();
    const Bytes contents = form.subspan(1);
    // Variable cells pass the length of the contents without the tag, while other classes hand
    // over the tag as it stands.
    const std::optional<MutableBytes> place = classOfTag(tag) == CellClass::Variable
                                                  ? m_packed.writeVariableCell(column, codeOfTag(tag), contents.size())
                                                  : m_packed.resizeCell(column, tag, contents.size());
    if (place) copyBytes(contents, *place);
    forgetCells();
}

void RowValue::trimPackedRow() {
    const int kept = m_definitions ? m_definitions->count() : columnCount();
    // Must run before the trim, which removes the references that lead to the stored data.
    for (const int column : m_packed.columnsStoredApart()) {
        if (column > kept && externalCells()) externalCells()->releaseCell(*externalReference(column));
    }
    m_packed.trim(kept);
    // The index is one less than the column number: with 3 kept of 5, indexes 3 and 4 make columns
    // 4 and 5 stale.
    for (int column = kept; column < columnCount(); ++column) m_columns[column].generation = 0;
}

std::optional<ExternalReference> RowValue::externalReference(int column) const {
    return externalReferenceOf(m_packed.cell(column));
}

std::vector<ExternalReference> RowValue::externalReferences() const {
    std::vector<ExternalReference> references;
    for (const int column : m_packed.columnsStoredApart()) references.push_back(*externalReference(column));
    return references;
}

bool RowValue::isCellStoredApart(int column) const {
    const Column* const current = currentColumn(column);
    return current && current->apart;
}

MemHandle RowValue::fetchExternal(ExternalReference reference) const {
    MemHandle bytes;
    // The row must have a store here, which callers check first. A failed fetch ends in fatalError
    // and is not reported back.
    if (const ErrorCode error = externalCells()->fetchCell(reference, bytes); error != ErrorCode::None)
        fatalError(error);
    return bytes;
}

/// Replaces the references that came with the other's packed bytes by the data that they stand for.
void RowValue::bringInCellsOf(const RowValue& other) {
    if (!other.externalCells()) return;
    for (const int column : m_packed.columnsStoredApart()) {
        const PackedCell cell = m_packed.cell(column);
        // The fetched block is a temporary that lives until the end of this statement, long enough
        // for the writer to copy from it.
        CellWriter(m_packed).writeInside(column, cell.code, other.fetchExternal(*externalReferenceOf(cell)).bytes());
    }
}

void RowValue::dropLargeCells(bool release) {
    if (!externalCells()) return;
    for (const int column : m_packed.columnsStoredApart()) {
        const PackedCell cell = m_packed.cell(column);
        // Taken out now, because the resize below wipes the reference from the packed cell.
        const ExternalReference reference = *externalReferenceOf(cell);
        Column& current = materialise(column);
        // The whole value must be in memory before its reference goes, or the part not yet read
        // would be lost.
        if (current.partial) decodeCell(column, true);
        // Left unsaved, so that the next save may store it apart again, as new data.
        current.unsaved = true;
        current.apart = false;
        m_packed.resizeCell(column, cellTag(CellClass::Empty, cell.code), 0);
        if (release) externalCells()->releaseCell(reference);
    }
}

void RowValue::setExternalReference(int column, StorageCode code, ExternalReference reference) {
    CellWriter(m_packed).writeReference(column, code, reference);
    // Makes the decoded cell stale, so that the next read follows the new reference.
    columnAt(column).generation = 0;
    m_changed = true;
}

/// The cell, if its packed form is out of date or does not hold its data; else null.
Value* RowValue::unpackedCell(int column) {
    if (column < 1) return nullptr;
    ensureFresh();
    const Column* const current = currentColumn(column);
    // An unchanged ListCell still matches the packed row, so the bytes can serve. With no current
    // cell, only data stored apart has to be brought in.
    const bool needsValue = current ? current->unsaved || current->cell.storageKind() != StorageKind::ListCell
                                    : m_packed.cell(column).cellClass == CellClass::Apart;
    return needsValue ? cellValue(column) : nullptr;
}

int32_t RowValue::peekColumnInt(int column) {
    if (const Value* const cell = unpackedCell(column)) return cell->getInt();
    const PackedCell packed = m_packed.cell(column);
    if (packed.data.empty() || dataTypeOfStorageCode(packed.code) != DataType::Integer) return 0;
    // Decoded into a local value, so that this path adds no cell to the column table.
    Value number;
    decodeScalarCell(packed, {DataType::Integer}, false, number);
    return number.getInt();
}

ItemRef RowValue::getColumnItem(int column, const ItemScope& scope) {
    if (const Value* const cell = unpackedCell(column)) return cell->toItemRef(scope);
    const PackedCell packed = m_packed.cell(column);
    Value calculation;
    if (packed.code == StorageCode::Calculation) calculation.fromStoredField(packed.code, 0, false, packed.data);
    return calculation.toItemRef(scope);
}

Bytes RowValue::cellBytes(int column) {
    Value* const cell = unpackedCell(column);
    // This view points into the packed row and holds only until those bytes next change.
    if (!cell) return m_packed.cell(column).data;
    // Its binary form takes the place of a nested list, and with it of the list's own mark of a change.
    if (hasNestedChanges(*cell)) markColumnChanged(column);
    return cell->dataPointer();
}

Calculation RowValue::cellCalculation(int column) {
    if (Value* const cell = unpackedCell(column)) return cell->calculationCursor();
    const PackedCell packed = m_packed.cell(column);
    if (packed.code != StorageCode::Calculation) return {};
    return packed.cellClass == CellClass::Fixed ? cellValue(column)->calculationCursor()
                                                : Calculation::fromStored(packed.data);
}

size_t RowValue::cellLength(int column) {
    return column < 1 ? 0 : materialise(column).cell.dataLength();
}

/// Nothing when the cell has to be converted, or is newer than its packed form.
std::optional<RowValue::PackedField> RowValue::packedField(int column, StorageCode code) {
    static constexpr std::array<uint8_t, kWidestStorageCode> kZeros{};
    // Column 0 yields a field without data rather than nothing, which keeps callers from trying to
    // decode a cell.
    if (column == 0) return PackedField();
    if (column < 0 || isSequenceColumn(column)) return std::nullopt;
    ensureFresh();
    if (isCellUnsaved(column) || m_computeScope) return std::nullopt;

    const PackedCell packed = m_packed.cell(column);
    // Relies on the order of the classes: those up to Null carry no data. They read as zeros of
    // the requested width, four bytes for Int32, and the column's own rule decides whether that
    // counts as null.
    if (packed.cellClass <= CellClass::Null)
        return PackedField{Bytes(kZeros).first(storageCodeWidth(code)),
                           packed.readsAsNull(columnAt(column).emptyReadsAsNull)};
    if (code == StorageCode::Int32 && packed.code != code) return shortIntegerField(packed);
    if (packed.code != code || packed.cellClass == CellClass::Apart) return std::nullopt;
    return PackedField{packed.data};
}

/// A whole number that the cell writer packed in one or two bytes, or as the cell's class alone.
std::optional<RowValue::PackedField> RowValue::shortIntegerField(const PackedCell& packed) {
    if (packed.cellClass == CellClass::One) return PackedField{.shortInteger = 1};
    if (packed.cellClass != CellClass::Fixed) return std::nullopt;
    // A byte is unsigned and an Int16 signed: FF reads as 255, but FF FE as -2.
    if (packed.code == StorageCode::Byte) return PackedField{.shortInteger = loadBig<uint8_t>(packed.data)};
    if (packed.code == StorageCode::Int16) return PackedField{.shortInteger = loadBig<int16_t>(packed.data)};
    return std::nullopt;
}

size_t RowValue::cellStoredBytes(int column, StorageCode code, bool nullable, MutableBytes destination) {
    if (const std::optional<PackedField> field = packedField(column, code)) {
        if (!field->shortInteger) return writeMarkedField(field->data, nullable, field->isNull, destination);
        // Short integers are offered only for Int32 requests, so they are widened to four bytes: 5
        // becomes 00 00 00 05.
        std::array<uint8_t, sizeof(int32_t)> widened{};
        storeBig<int32_t>(widened, 0, *field->shortInteger);
        return writeMarkedField(widened, nullable, false, destination);
    }
    if (column < 0) return Value::ofInt(getAttribute(column)).toStoredField(code, nullable, destination);
    return cellValue(column)->toStoredField(code, nullable, destination);
}

size_t RowValue::cellStoredLength(int column, StorageCode code, bool nullable) {
    // Follows the same choices as cellStoredBytes, so the result can size its destination. A short
    // integer counts as 4 bytes, or 5 when nullable.
    if (const std::optional<PackedField> field = packedField(column, code))
        return (field->shortInteger ? sizeof(int32_t) : field->data.size()) + (nullable ? 1 : 0);
    if (column < 0) return Value::ofInt(getAttribute(column)).storedFieldLength(code, nullable);
    return cellValue(column)->storedFieldLength(code, nullable);
}

}  // namespace pardo
