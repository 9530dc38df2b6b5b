#pragma once

#include "dbi/odbc/core/CallInterface.h"

namespace dqodbc {

struct NumericLayout {
    SQLLEN precision;
    SQLSMALLINT scale;
    SQLPOINTER data;
};

/// Completes the binding of an SQL_NUMERIC_STRUCT, whose precision and scale drivers take from the descriptor:
/// SQL_ATTR_APP_PARAM_DESC for a marker, SQL_ATTR_APP_ROW_DESC for a result column. Answers the first failure.
SQLRETURN describeNumeric(SQLHSTMT statement, SQLINTEGER descriptorKind, SQLUSMALLINT number,
                          const NumericLayout& layout);

}  // namespace dqodbc
