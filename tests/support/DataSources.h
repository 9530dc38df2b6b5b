#pragma once

#include <map>
#include <string>

/// ODBC data sources of this process's own. The first call points ODBCINI and ODBCSYSINI at a private folder, which
/// programs that are started later inherit. The driver manager reads those variables once and remembers what it has
/// read of a source: add a source before ODBC is first used, and give every source a new name.
namespace test {

/// Adds a source with the keywords of its driver. "Driver" is a library, or one of the two names below.
void addDataSource(const std::string& name, const std::map<std::string, std::string>& keywords);

inline const std::string kPostgresDriver = "PostgreSQL Unicode";
inline const std::string kSqliteDriver = "SQLite3";

}  // namespace test
