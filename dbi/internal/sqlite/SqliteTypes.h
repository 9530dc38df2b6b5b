#pragma once

#include <cstddef>
#include <string_view>

#include "kesbase/table/CKesMemTable.h"

/// SQLite accepts any type name and enforces no size. These give its columns the types that other databases have.
namespace dqsqlite {

/// Replaces the table by a kes::TypeList of the names that are offered for new tables.
void listTypes(CKesMemTable& types);

/// Writes what a declaration such as "varchar(30)" tells into a row of a kes::ColumnList. A column that declares
/// nothing is text, and text or binary data without a size is a long object.
void describeDeclaredType(std::string_view declaration, size_t row, CKesMemTable& columns);

}  // namespace dqsqlite
