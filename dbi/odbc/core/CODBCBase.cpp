/*
 * Implements what all ODBC objects share: option lookup, the raising of failed calls, and the
 * choice of a C type for a column. Options and features are chained separately to the owner's, so
 * a value missing here is sought there.
 */
#include "dbi/odbc/core/CODBCBase.h"

#include "dbi/odbc/core/Column.h"
#include "dbi/odbc/core/ODBCException.h"
#include "kesbase/foundation/text/Numbers.h"

namespace dqodbc {

int64_t CODBCBase::getNumberOption(const KesString& name) const {
    return kes::leadingInteger(getOption(name).toUtf8());
}

void CODBCBase::fail(SQLRETURN result, const KesString& errorText) const {
    // The diagnostics are read while the exception is built, since a further call on the same
    // handle would replace them.
    throw ODBCException(errorText, int_lastError(result, true));
}

SQLSMALLINT CODBCBase::int_sqlToC(int sqlType) {
    // Binary columns are fetched as text too, for which ODBC delivers two hex digits per byte:
    // 0x1F arrives as "1F".
    if (isNarrowTextType(sqlType) || isBinaryType(sqlType)) return SQL_C_CHAR;
    if (isWideTextType(sqlType)) return SQL_C_WCHAR;
    switch (sqlType) {
        case SQL_BIT: return SQL_C_BIT;
        case SQL_TINYINT: return SQL_C_STINYINT;
        case SQL_BIGINT: return SQL_C_SBIGINT;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_DOUBLE: return SQL_C_DOUBLE;
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_FLOAT: return SQL_C_FLOAT;
        case SQL_TYPE_DATE: return SQL_C_TYPE_DATE;
        case SQL_TYPE_TIME: return SQL_C_TYPE_TIME;
        case SQL_TYPE_TIMESTAMP: return SQL_C_TYPE_TIMESTAMP;
        default: throw ODBCException("Unknown SQL data type");
    }
}

void CODBCBase::inheritFrom(CODBCBase& owner) {
    m_options.setParent(&owner.m_options);
    m_features.setParent(&owner.m_features);
}

void CODBCBase::int_addOption(const KesString& name, const KesString& description, const KesString& defaultValue) {
    // The table keeps the declaration for display, while the store below holds the value that
    // lookups see and that setOption changes.
    m_optionTable.addRow().addCol(name).addCol(description).addCol(defaultValue);
    m_options.add(name, defaultValue);
}

}  // namespace dqodbc
