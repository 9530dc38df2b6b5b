#pragma once

#include <utility>
#include <vector>

#include "kesbase/foundation/options/CKesOptions.h"

namespace QRNClasses {

/// The cells of one row of an option table, each under the name of its column.
using NamedCells = std::vector<std::pair<KesString, KesString>>;

/// Appends a row to the option table of that name. When the row names other columns than the table has, the table
/// gets the columns of both, ordered by name, and the cells that a row did not give are empty.
bool appendOptionRow(CKesOptions& options, const char* tableName, const NamedCells& cells);

}  // namespace QRNClasses
