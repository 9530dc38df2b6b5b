#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

class CKesMemTable;

/// What the plug-ins' bulkOut() operations share.
namespace kes {

/// A column of the data and the column of the database table that receives it, both from 0.
struct BulkColumn {
    size_t data;
    size_t target;
};

/// Reads a mapping whose rows hold a data column and a table column, both from 1. Without mapping rows every table
/// column takes the data column of its own position. Throws KesException for a column that does not exist.
KES_API std::vector<BulkColumn> bulkColumns(CKesMemTable* mapping, size_t dataColumnCount, size_t targetColumnCount);

/// "INSERT INTO table ( a , b )  values ( ? , ? )". The names are written as they are given.
KES_API KesString bulkInsertStatement(const KesString& table, std::span<const KesString> columns);

}  // namespace kes
