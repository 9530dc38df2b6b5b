#pragma once

#include <cstdint>

#include "dams/protocol/LocalSql.h"

namespace pardo::sql {

class LocalScope;

/// The statements that change the tables of a connection's data file: CREATE TABLE and INDEX, ALTER TABLE ... ADD,
/// DROP INDEX and TABLE. Each answers 0 or an error number; on the classes of the open libraries they are not
/// available.
int16_t createTable(LocalScope& scope, const LocalCreateTable& statement);
int16_t addColumns(LocalScope& scope, const LocalCreateTable& statement);
int16_t createIndex(LocalScope& scope, const LocalCreateIndex& statement);
int16_t dropIndex(LocalScope& scope, const char* name);
int16_t dropTable(LocalScope& scope, const char* name);

/// CALL of "odbc.setaccess" (the count 1) or "odbc.getaccess" (the access value as the count) on a table of the
/// connection's data file, or on a field of one.
int16_t callProcedure(LocalScope& scope, const LocalCall& call, int32_t& result);

}  // namespace pardo::sql
