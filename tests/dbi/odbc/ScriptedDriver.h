#pragma once

#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test {

/// Steers an ODBC driver that keeps its data in SQLite but can pass for another product. The driver's library exports
/// its one script as `DriverScript* driverScript()`.
struct DriverScript {
    std::map<SQLUSMALLINT, std::string> texts;       ///< answers of SQLGetInfo
    std::map<SQLUSMALLINT, SQLUINTEGER> masks;       ///< its 32-bit answers
    std::map<std::string, std::string> statements;   ///< what to prepare in the place of a text
    std::map<std::string, SQLSMALLINT> columnTypes;  ///< by the name of a result column
    SQLSMALLINT markerType = SQL_LONGVARCHAR;
    std::set<std::string> refused;  ///< entries of `calls` that fail
    std::function<void()> onDisconnect;

    std::vector<std::string> calls;  ///< such as "SQLPrepare SELECT 1" or "SQLSetStmtAttr 6"
};

}  // namespace test
