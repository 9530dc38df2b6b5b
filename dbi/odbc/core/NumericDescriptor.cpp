/*
 * Fetches a descriptor of the statement and fills in its record `number`, field by field. The type
 * goes first, because setting it resets precision and scale to defaults.
 */
#include "dbi/odbc/core/NumericDescriptor.h"

#include <utility>

namespace dqodbc {

SQLRETURN describeNumeric(SQLHSTMT statement, SQLINTEGER descriptorKind, SQLUSMALLINT number,
                          const NumericLayout& layout) {
    // The pointer comes last, as setting any other field undoes the binding.
    const std::pair<SQLSMALLINT, SQLPOINTER> fields[] = {{SQL_DESC_TYPE, attributeValue(SQL_C_NUMERIC)},
                                                         {SQL_DESC_PRECISION, attributeValue(layout.precision)},
                                                         {SQL_DESC_SCALE, attributeValue(layout.scale)},
                                                         {SQL_DESC_DATA_PTR, layout.data}};
    SQLHDESC descriptor = nullptr;
    SQLRETURN result = SQLGetStmtAttr(statement, descriptorKind, &descriptor, SQL_IS_POINTER, nullptr);
    for (const auto& [field, value] : fields) {
        // After a failure the remaining fields are skipped and its result is kept. A failed
        // SQLGetStmtAttr() therefore also keeps the null descriptor from being used.
        if (succeeded(result)) result = SQLSetDescField(descriptor, static_cast<SQLSMALLINT>(number), field, value, 0);
    }
    return result;
}

}  // namespace dqodbc
