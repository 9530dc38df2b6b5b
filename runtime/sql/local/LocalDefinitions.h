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

}  // namespace pardo::sql
