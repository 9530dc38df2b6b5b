// RowValue: reading and writing cells.

#include <algorithm>
#include <cmath>
#include <memory>

#include "runtime/foundation/dates/DateNumber.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/rows/CellReader.h"
#include "runtime/foundation/rows/CellWriter.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

// Rounds to the decimals of the column, so 3.14159 becomes 3.14 with two places. A floating
// column, or Precision::Keep, leaves the number alone. An integer needs no rounding and only takes
// the places as its subtype.
void conformNumber(Value& value, const TypeDesc& column, Precision precision) {
    const uint8_t places = column.subtype & kDecimalsMask;
    if (precision == Precision::Keep || places == kFloatingDecimals) return;
    if (value.type() == DataType::Number) value.setNumber(roundToDecimals(value.getNumber(), places));
    value.setSubtype(places);
}

void conformInteger(Value& value, const TypeDesc& column, Precision precision) {
    const uint8_t subtype = precision == Precision::Keep ? value.subtype() : column.subtype & kDecimalsMask;
    // The clamp holds even with Precision::Keep, because the column's range is one byte: 300
    // becomes 255 and -5 becomes 0.
    if (column.subtype & kShortStorage) value.setInt(std::clamp(value.getInt(), 0, UINT8_MAX));
    value.setSubtype(subtype);
}

/// Gives a value the type of a column, and no more length or precision than the column keeps.
void conform(Value& value, const TypeDesc& column, Precision precision) {
    // A binary column takes a value of any type as it is.
    if (column.type == DataType::Binary) return;
    // An integer stays an integer in a number column. Any other difference in type is converted,
    // and for a list column the conversion runs even if the type already matches.
    const bool integerAsNumber = value.type() == DataType::Integer && column.type == DataType::Number;
    if ((value.type() != column.type && !integerAsNumber) || column.type == DataType::List)
        value.convertTo(column.type, column.subtype);
    if (!value.hasPayload()) return;
    switch (column.type) {
        case DataType::Character:
            // A column length of 0 sets no limit.
            if (column.length > 0 && std::ssize(value.bytes()) > column.length) value.setTextLength(column.length);
            return;
        case DataType::Date:
            return value.setDate(keepFormatFields(value.getDate(), dateFieldsOfNumber(column.subtype)), column.subtype);
        case DataType::Number: return conformNumber(value, column, precision);
        case DataType::Integer: return conformInteger(value, column, precision);
        default: return;
    }
}

/// The whole number that an integer column keeps of a number. A whole number, which loop counters are, is its own
/// rounding.
int32_t integerOfNumber(double number) {
    // Written as a negation so that NaN takes this way too: the cast below is undefined for NaN
    // and for numbers out of range.
    if (!(number >= -INT32_MAX && number <= INT32_MAX)) return roundToInt32(number);
    const auto whole = static_cast<int32_t>(number);
    // 7.0 survives the cast and back and is answered at once; 7.5 does not and goes to the
    // rounding.
    return static_cast<double>(whole) == number ? whole : roundToInt32(number);
}

/// Stores an inline scalar in a numeric or boolean column of a matching type as storeCell() would, conformed as
/// conform() does for these types, without a value in between; false, and the cell unchanged, for any other pair.
bool storeScalarIn(Value& cell, const Value& scalar, const TypeDesc& column) {
    const DataType from = scalar.type();
    switch (column.type) {
        case DataType::Integer: {
            if (from != DataType::Integer && from != DataType::Number) return false;
            int32_t number = from == DataType::Integer ? scalar.getInt() : integerOfNumber(scalar.getNumber());
            if (column.subtype & kShortStorage) number = std::clamp(number, 0, static_cast<int32_t>(UINT8_MAX));
            cell.setInt(number);
            cell.setSubtype(column.subtype & kDecimalsMask);
            return true;
        }
        case DataType::Number: {
            if (from != DataType::Integer && from != DataType::Number) return false;
            cell.assignScalar(scalar);
            const uint8_t places = column.subtype & kDecimalsMask;
            if (places == kFloatingDecimals) return true;
            if (from == DataType::Number) cell.setNumber(roundToDecimals(cell.getNumber(), places));
            cell.setSubtype(places);
            return true;
        }
        case DataType::Boolean:
            if (from != DataType::Boolean) return false;
            cell.assignScalar(scalar);
            return true;
        default: return false;
    }
}

bool isObjectCode(StorageCode code) {
    return code == StorageCode::List || code == StorageCode::Definitions || code == StorageCode::Object;
}

}  // namespace

void RowValue::refresh() {
    // Fresh first, because reading the record again goes through the row's own cells.
    m_fresh = true;
    refreshRecord();
}

/// Makes the column current, with no change and whatever its cell held before.
RowValue::Column& RowValue::startCell(int column) {
    Column& target = columnAt(column);
    target.generation = m_generation;
    target.unsaved = target.changed = target.apart = target.partial = target.computesNothing = false;
    return target;
}

/// Unless `whole`, a binary cell is cut to the length of its column.
void RowValue::decodeCell(int column, bool whole) {
    Column& target = columnAt(column);
    const PackedCell packed = m_packed.cell(column);
    if (decodeScalarCell(packed, target.type, target.emptyReadsAsNull, target.cell)) {
        startCell(column);
        return;
    }
    const DataType type = dataTypeOfStorageCode(packed.code);
    const uint8_t subtype = subtypeInColumn(type, target.type);
    const auto reference = externalReferenceOf(packed);
    // Only bytes inside the row are cut, and never those of an object. With a column length of
    // 100, a cell of 5000 bytes gives its first 100 and is marked partial.
    const bool isCut = !whole && !reference && !isObjectCode(packed.code) && target.type.type == DataType::Binary &&
                       target.type.length > 0 && std::ssize(packed.data) > target.type.length;
    // Without a store the reference cannot be followed, so the cell reads as empty in the column's
    // own type.
    if (reference && !externalCells()) {
        target.cell.setEmptyOfType(target.type.type, target.type.subtype);
    } else if (isObjectCode(packed.code)) {
        // Held in a local so that the fetched bytes last until the object has been built from
        // them.
        const MemHandle fetched = reference ? fetchExternal(*reference) : MemHandle();
        target.cell.fromStoredField(packed.code, subtype, false, reference ? fetched.bytes() : packed.data);
    } else if (reference) {
        target.cell.setHandle(type, std::make_unique<MemHandle>(fetchExternal(*reference)), subtype);
    } else if (isCut) {
        target.cell.setText(type, packed.data.first(target.type.length), subtype);
    } else {
        target.cell.setListCell(type, subtype, *this, column);
    }
    startCell(column);
    target.apart = reference || isCut;
    target.partial = isCut;
}

// Each read or change of a column's value in place comes through here: the record is brought up to
// date, a stale cell is decoded, and then a sequence or computed column gets its value.
RowValue::Column& RowValue::materialise(int column) {
    ensureFresh();
    if (!isCurrent(columnAt(column))) decodeCell(column, false);
    Column& current = columnAt(column);
    if (current.type.type == DataType::Sequence) {
        // The sequence number lives in the row's header, so the cell is filled from there on each
        // call and may not be relied on in between.
        current.cell.setInt(m_packed.attribute(-kSequenceAttribute));
    } else if (m_computeScope && !current.unsaved && !current.changed && !current.computesNothing) {
        computeColumn(column);
    }
    // Looked up again because a calculation may have run since `current` was taken.
    return columnAt(column);
}

void RowValue::computeColumn(int column) {
    const Calculation parameter = m_definitions ? m_definitions->getExtraParameter(column) : Calculation();
    if (parameter.tokens.empty()) {
        // Remembered until the next startCell(), so that the definitions are not searched on each
        // read.
        columnAt(column).computesNothing = true;
        return;
    }
    // Marked before it is computed, so that a calculation that reads its own column comes to an end.
    columnAt(column).changed = true;
    const MemHandle tokens(parameter.tokens);
    ExtendedValue result;
    evaluator().evaluateParameter(currentItems(), *m_computeScope, {parameter.kind, tokens.bytes()}, result);
    // Storing marks the column as changed, which keeps materialise() from computing it again.
    storeCell(column, result, Precision::OfColumn);
}

void RowValue::markUnsaved(Column& column) {
    column.unsaved = column.changed = m_changed = true;
    column.apart = false;
}

// The pointer leads into the row itself, so the caller's change takes effect without another
// store. Columns below 1 have no cell and give null.
Value* RowValue::cellValue(int column, bool markChanged) {
    if (column < 1) return nullptr;
    Column& current = materialise(column);
    if (markChanged) {
        // A cut cell is read whole before it is changed, or the bytes behind the cut would be
        // lost. It comes before markUnsaved() because decoding clears the flags.
        if (current.partial) decodeCell(column, true);
        markUnsaved(current);
    }
    return &current.cell;
}

void RowValue::getCell(int column, DataType type, uint8_t subtype, Value& value, CellAccess access) {
    // The result is built in a separate value first, since reading can decode or compute cells of
    // this row while `value` is among them.
    if (isOwnedBy(value)) {
        value = copyOfCell(column, access);
    } else if (column < 0) {
        // Negative columns are attributes of the header, and column 0 holds nothing.
        value.setInt(getAttribute(column));
    } else if (column == 0) {
        value.clear();
    } else if (const Column& current = materialise(column);
               access == CellAccess::Direct || !standsForItem(current.type.type)) {
        value.assignShared(current.cell);
    } else {
        readThroughReference(column, value);
    }
    // Applies to whichever branch filled the value, including attributes and values read through a
    // reference.
    if (type != DataType::AsStored) value.convertTo(type, subtype);
}

void RowValue::readCell(int column, Value& value) {
    ensureFresh();
    const Column* source = column > 0 && !isOwnedBy(value) ? &columnAt(column) : nullptr;
    // A column that so far exists only in packed form is decoded straight into `value`, and its
    // Column stays as it was.
    if (source && isOnlyPacked(*source) &&
        decodePlainCell(m_packed.cell(column), source->type, source->emptyReadsAsNull, value))
        return;
    getCell(column, DataType::AsStored, kNoSubtype, value);
    // Scalars and text are detached from the cell, so that the caller can change them freely;
    // lists and the kinds above stay shared.
    if (value.storageKind() < StorageKind::List) value.makeOwned();
}

Value RowValue::copyOfCell(int column, CellAccess access) {
    Value value;
    // getCell() calls back here for a value that the row owns; the local one is not, so this goes
    // one level deep.
    getCell(column, DataType::AsStored, kNoSubtype, value, access);
    value.makeOwned();
    return value;
}

void RowValue::readThroughReference(int column, Value& value) {
    const ItemRef item = getColumnReference(column);
    // The limit ends chains of columns that refer to each other; at the limit the value reads as
    // cleared.
    if (item.isEmpty() || ReferenceNesting::atLimit()) return value.clear();
    const ReferenceNesting nesting;
    if (storedColumnType(column).type == DataType::Reference && currentItems().substitutedValue(item, value))
        return inboundMap().convertValue(value);
    currentItems().getItemValue(item, DataType::AsStored, kNoSubtype, value);
}

void RowValue::writeThroughReference(int column, const Value& value) {
    const ItemRef item = getColumnReference(column);
    if (item.isEmpty() || ReferenceNesting::atLimit()) {
        // Without an item to write to the value is dropped, and only an object column notes it as
        // a failed assignment.
        if (storedColumnType(column).type == DataType::Object) evaluator().noteFailedAssignment();
        return;
    }
    const ReferenceNesting nesting;
    currentItems().setItemValue(item, value);
}

void RowValue::setCell(int column, const Value& value, CellAccess access, Precision precision) {
    // An extended value's display text and date format have a say in its conversion; a plain number has neither.
    const bool plainNumber = value.storageKind() == StorageKind::InlineScalar &&
                             (value.type() == DataType::Number || value.type() == DataType::Integer) &&
                             !value.hasValidTextCache() && !value.hasValidDateFormat();
    if (value.isExtended() && !plainNumber) return setCell(column, ExtendedValue(value), access, precision);
    setCell(column, Value(value), access, precision);
}

void RowValue::setCell(int column, Value&& value, CellAccess access, Precision precision) {
    if (column < 0) return setAttribute(column, value.getInt());
    if (column == 0) return;
    // To replace the reference itself a caller must pass CellAccess::Direct; otherwise the value
    // goes to the item it names.
    if (access == CellAccess::FollowReference && standsForItem(storedColumnType(column).type))
        return writeThroughReference(column, value);
    storeCell(column, value, precision);
}

// Takes the value over: it is conformed to the column and then moved into the cell, so the caller
// must not use it afterwards.
void RowValue::storeCell(int column, Value& value, Precision precision) {
    // Done first because the value may share bytes with a cell that is about to change.
    value.makeOwned();
    ensureFresh();
    const TypeDesc type = columnAt(column).type;
    if (type.type == DataType::Sequence) {
        setAttribute(kSequenceAttribute, value.getInt());
        // The number went into the header, so there is no cell to pack and the column is not
        // marked unsaved.
        startCell(column).changed = true;
        return;
    }
    conform(value, type, precision);
    const bool packedNow = hasFixedLayout();
    // Packed before the Column is touched, so that a value too large for its slot raises its error
    // while the old value still stands.
    if (packedNow) CellWriter(m_packed).encodeCell(column, type, value);
    // A cell packed in its place as saveRow() would pack it need not be packed again there: not when it may go apart,
    // nor when it holds a list, a row or definitions, whose later changes saveRow() looks for.
    const bool packedForGood = packedNow && !externalCells() && value.storageKind() < StorageKind::List;
    Column& target = startCell(column);
    target.cell = std::move(value);
    markUnsaved(target);
    // Takes back only one mark of markUnsaved(); the column still counts as changed.
    if (packedForGood) target.unsaved = false;
}

// A short way for plain scalars that answers false, with nothing changed, when storeCell() has to
// do the work. It does not refresh the row but refuses a stale one.
bool RowValue::storeScalar(int column, const Value& value) {
    if (column < 1 || column > columnCount() || !m_fresh || !value.isPlainScalar()) return false;
    Column& target = m_columns[column - 1];
    if (hasFixedLayout()) return storePackedScalar(column, value);
    if (!storeScalarIn(target.cell, value, target.type)) return false;
    // Takes the place of startCell(); markUnsaved() sets or clears the other marks that matter
    // here.
    target.generation = m_generation;
    target.partial = false;
    markUnsaved(target);
    return true;
}

/// storeScalar() in a fixed layout, which packs the cell in its slot at once, as storeCell() does: a value that does
/// not fit leaves the cell as it was.
bool RowValue::storePackedScalar(int column, const Value& value) {
    Column& target = m_columns[column - 1];
    // Conformed apart from the cell, because encodeScalar() may raise an error and the old value
    // must then remain.
    Value conformed;
    if (!storeScalarIn(conformed, value, target.type)) return false;
    CellWriter(m_packed).encodeScalar(column, target.type, conformed);
    target.cell.assignScalar(conformed);
    target.generation = m_generation;
    target.partial = false;
    markUnsaved(target);
    // Cells that may be stored apart are packed again by saveRow(), which knows where they go.
    target.unsaved = externalCells() != nullptr;
    return true;
}

// Lengthens a current text cell in place. False means that nothing was appended and the caller
// must store the whole text.
bool RowValue::appendToCell(int column, std::string_view text) {
    Column* const current = hasFixedLayout() ? nullptr : plainCurrentColumn(column);
    if (!current || current->type.type != DataType::Character || current->cell.type() != DataType::Character ||
        current->cell.isNull())
        return false;
    Value& cell = current->cell;
    const ptrdiff_t length = current->type.length;
    const ptrdiff_t held = std::ssize(cell.bytes());
    if (length > 0) {
        if (held > length) return false;
        // With a length of 10 and 8 bytes held, two more are taken; with 10 held, none are, and
        // the answer is still true.
        text = text.substr(0, length - held);
    }
    cell.appendText(text);
    markUnsaved(*current);
    return true;
}

int32_t RowValue::materialisedCellInt(int column) {
    if (column < 0) return getAttribute(column);
    return column == 0 ? 0 : materialise(column).cell.getInt();
}

void RowValue::setCellInt(int column, int32_t number) {
    // Attributes and sequence numbers live in the header, which a write to the cell would not
    // reach.
    if (column < 0 || isSequenceColumn(column)) return setCell(column, Value::ofInt(number));
    if (Value* const cell = cellValue(column, true)) cell->setInt(number);
}

ItemRef RowValue::getCellItemRef(int column, const ItemScope& scope) {
    return column < 1 ? ItemRef() : materialise(column).cell.toItemRef(scope);
}

void RowValue::setCellFromItem(int column, const ItemRef& item) {
    if (Value* const cell = cellValue(column, true)) cell->setCalculationFromItemRef(item);
}

ItemRef RowValue::getColumnReference(int column) {
    if (column < 1) return {};
    Value& cell = materialise(column).cell;
    // A held reference comes first; failing that, an object is wrapped as an item in the current
    // scope. Any other cell gives an empty item, which the callers here treat as nothing to
    // follow.
    if (const ItemRef* const held = cell.heldItemReference()) return *held;
    ItemRef item;
    if (cell.type() == DataType::Object && cell.hasPayload())
        item.setObject(notation().currentScope(), cell.asObject());
    return item;
}

void RowValue::setColumnReference(int column, const ItemRef& item) {
    if (Value* const cell = cellValue(column, true)) cell->setItemReference(item);
}

int32_t RowValue::getAttribute(int attribute) {
    // A record keeps its sequence number however else it changes.
    if (attribute != kSequenceAttribute || !m_loadedForUpdate) ensureFresh();
    // The header counts its attributes upwards from 1, so attribute -3 here is its attribute 3.
    return isAttribute(attribute) ? m_packed.attribute(-attribute) : 0;
}

void RowValue::setAttribute(int attribute, int32_t number) {
    if (!isAttribute(attribute)) return;
    // Refreshed before the write, so that a pending reading of the record does not come after it
    // and undo it.
    ensureFresh();
    m_packed.setAttribute(-attribute, number);
    m_changed = true;
}

void RowValue::showCellPart(int column, Value part) {
    Column& target = startCell(column);
    target.cell.assignTakingOwnership(part);
    // Marked partial so that cellValue() decodes the whole cell before it lets a caller change it.
    target.apart = target.partial = true;
}

}  // namespace pardo
