#pragma once

#include <cstddef>

#include "dbi/odbc/core/CallInterface.h"
#include "kesbase/foundation/text/KesString.h"

class CKesMemTable;

namespace dqodbc {

constexpr bool isNarrowTextType(int type) {
    return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR;
}
constexpr bool isWideTextType(int type) {
    return type == SQL_WCHAR || type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
}
constexpr bool isBinaryType(int type) {
    return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}
constexpr bool isLongType(int type) {
    return type == SQL_LONGVARCHAR || type == SQL_WLONGVARCHAR || type == SQL_LONGVARBINARY;
}
constexpr bool isDecimalType(int type) {
    return type == SQL_NUMERIC || type == SQL_DECIMAL;
}
constexpr bool isFloatingType(int type) {
    return type == SQL_FLOAT || type == SQL_REAL || type == SQL_DOUBLE;
}
constexpr bool isDateTimeType(int type) {
    return type == SQL_DATETIME || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME || type == SQL_TYPE_TIMESTAMP;
}

/// The kes::LogicalType of an SQL type code.
const char* logicalTypeOf(int sqlType);

/// The description of a result column or a parameter marker. Sizes that the driver does not know are 0 or less.
struct _column {
    KesString schema;
    KesString table;
    KesString name;
    SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
    KesString typeName;
    SQLLEN columnSize = 0;
    SQLLEN displaySize = 0;
    SQLSMALLINT decimalDigits = 0;
    bool nullable = false;

    bool isLong() const { return isLongType(sqlType); }
    const char* internalType() const { return logicalTypeOf(sqlType); }

    /// From and to a row of a kes::ColumnList.
    static _column fromRow(CKesMemTable& list, size_t row);
    void toRow(CKesMemTable& list, size_t row) const;
};

}  // namespace dqodbc
