/*
 * Sorts SQL type codes into logical types, and carries a column description between a _column and
 * one row of a kes::ColumnList table. fromRow() reads by the same ColumnList numbers under which
 * toRow() writes, so a change to one side needs the other. The logical type is worked out from
 * sqlType whenever a row is written, and is not read back.
 */
#include "dbi/odbc/core/Column.h"

#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/table/CKesMemTable.h"

using kes::ColumnList;
using kes::LogicalType;

namespace dqodbc {

const char* logicalTypeOf(int sqlType) {
    if (isWideTextType(sqlType)) return LogicalType::kUnicode;
    if (isNarrowTextType(sqlType)) return LogicalType::kString;
    if (isBinaryType(sqlType)) return LogicalType::kBinary;
    // Decimals count as kFloat whatever their scale, so even a NUMERIC(10,0) does not become
    // kInteger.
    if (isDecimalType(sqlType) || isFloatingType(sqlType)) return LogicalType::kFloat;
    // SQL_TIME and SQL_TIMESTAMP are the codes of ODBC 2, which isDateTimeType() leaves out.
    if (isDateTimeType(sqlType) || sqlType == SQL_TIME || sqlType == SQL_TIMESTAMP) return LogicalType::kDateTime;
    switch (sqlType) {
        case SQL_BIT:
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT: return LogicalType::kInteger;
        default: return LogicalType::kUnknown;
    }
}

_column _column::fromRow(CKesMemTable& list, size_t row) {
    const auto text = [&](size_t column) { return list.getKesStringValue(column, row); };
    const auto number = [&](size_t column) { return list.getLongValue(column, row); };
    // Any text but "0" makes the column nullable, an empty one too. toRow() writes 1 or 0, so the
    // flag survives the way there and back.
    return {.schema = text(ColumnList::kSchema),
            .table = text(ColumnList::kTable),
            .name = text(ColumnList::kName),
            .sqlType = static_cast<SQLSMALLINT>(number(ColumnList::kSqlType)),
            .typeName = text(ColumnList::kTypeName),
            .columnSize = number(ColumnList::kSize),
            .displaySize = number(ColumnList::kDisplaySize),
            .decimalDigits = static_cast<SQLSMALLINT>(number(ColumnList::kDecimals)),
            .nullable = text(ColumnList::kNullable) != "0"};
}

void _column::toRow(CKesMemTable& list, size_t row) const {
    list.setValue(ColumnList::kSchema, row, schema);
    list.setValue(ColumnList::kTable, row, table);
    list.setValue(ColumnList::kName, row, name);
    list.setValue(ColumnList::kTypeName, row, typeName);
    list.setValue(ColumnList::kSize, row, columnSize);
    list.setValue(ColumnList::kDecimals, row, decimalDigits);
    list.setValue(ColumnList::kDisplaySize, row, displaySize);
    list.setValue(ColumnList::kNullable, row, nullable ? 1 : 0);
    list.setValue(ColumnList::kNullableAgain, row, nullable ? 1 : 0);
    list.setValue(ColumnList::kSqlType, row, sqlType);
    list.setValue(ColumnList::kDefault, row, "");
    list.setValue(ColumnList::kLogicalType, row, internalType());
}

}  // namespace dqodbc
