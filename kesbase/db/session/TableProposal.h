#pragma once

#include "kesbase/table/CKesMemTable.h"

namespace kes {

/// Writes row r of a TableLayout for row r of a ColumnList, with the type of the TypeList that suits the column best.
/// Throws KesException at a column that has neither a logical type nor a type name; the rows before it stay written.
void proposeTableLayout(CKesMemTable& request, CKesMemTable& types, CKesMemTable& layout);

}  // namespace kes
