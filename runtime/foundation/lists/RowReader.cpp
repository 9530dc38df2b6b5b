/*
 * Fetches cells that RowReader cannot take straight from the row's bytes, by copying the cell and
 * converting the copy.
 */
#include "runtime/foundation/lists/RowReader.h"

namespace pardo {

int32_t RowReader::intAt(ListValue& list, int32_t row, int column) {
    return list.copyOfCell(row, column).getInt();
}

double RowReader::numberAt(ListValue& list, int32_t row, int column) {
    return list.copyOfCell(row, column).getNumber();
}

BooleanState RowReader::booleanAt(ListValue& list, int32_t row, int column) {
    return list.copyOfCell(row, column).getBoolean();
}

DateTime RowReader::dateAt(ListValue& list, int32_t row, int column) {
    return list.copyOfCell(row, column).getDate();
}

std::string_view RowReader::textAt(ListValue& list, int32_t row, int column, Value& scratch) {
    // The copy is kept in the caller's value because the returned text may point into it.
    scratch = list.copyOfCell(row, column);
    return scratch.textPointer();
}

}  // namespace pardo
