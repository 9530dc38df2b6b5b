#pragma once

#include <array>

#include "runtime/foundation/rows/CellCursor.h"
#include "runtime/foundation/values/FixedField.h"

/// Makes values of the cells of a packed row.
namespace pardo {

/// The subtype of a stored value: its column's if it has that type, else none.
inline uint8_t subtypeInColumn(DataType type, const TypeDesc& column) {
    const bool same = type == column.type || (type == DataType::Integer && column.type == DataType::Sequence);
    return same ? column.subtype : kNoSubtype;
}

/// Decodes a cell that is empty, null or of fixed width. False, and the value untouched, for one that is a run of
/// bytes or is stored apart.
[[gnu::always_inline]] inline bool decodeScalarCell(const PackedCell& cell, const TypeDesc& column, bool absentIsNull,
                                                    Value& value) {
    if (cell.cellClass <= CellClass::Null) {
        value.setEmptyOrNull(column.type, column.subtype, cell.readsAsNull(absentIsNull));
        return true;
    }
    const size_t width = storageCodeWidth(cell.code);
    const bool holdsTokens = cell.code == StorageCode::Calculation && cell.cellClass == CellClass::Variable;
    if (width == 0 || holdsTokens || cell.cellClass == CellClass::Apart) return false;

    if (cell.data.size() < width) {
        value.setEmptyOrNull(column.type, column.subtype, absentIsNull);
    } else if (cell.code == StorageCode::Constant) {
        value.setConstant(loadBig<int16_t>(cell.data));
    } else {
        readFixedField(cell.code, cell.data.first(width), column.subtype, value);
        if (value.type() == DataType::Integer) value.setSubtype(column.subtype);
    }
    return true;
}

/// The same, and it copies the text of a character column. The type is taken by value because the list that it
/// belongs to may be the value's own, and go with the old payload.
[[gnu::always_inline]] inline bool decodePlainCell(const PackedCell& cell, TypeDesc column, bool absentIsNull,
                                                   Value& value) {
    if (!cell.isText()) return decodeScalarCell(cell, column, absentIsNull, value);
    if (column.type != DataType::Character) return false;
    value.setText(column.type, cell.data, column.subtype);
    return true;
}

/// For each tag, decodePlainCell() of the cell that a cursor is at. A reader that answers false may have moved on.
using PlainCellReaders =
    std::array<bool (*)(CellCursor& cursor, TypeDesc column, bool absentIsNull, Value& value), UINT8_MAX + 1>;
extern const PlainCellReaders kPlainCellReaders;

}  // namespace pardo
