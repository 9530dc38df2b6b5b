#include "kesbase/db/plugin/BulkInsert.h"

#include <fmt/format.h>

#include <string_view>

#include "kesbase/db/plugin/StatementBindings.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/table/CKesMemTable.h"

namespace kes {

std::vector<BulkColumn> bulkColumns(CKesMemTable* mapping, size_t dataColumnCount, size_t targetColumnCount) {
    std::vector<BulkColumn> columns;
    for (size_t row = 0; mapping != nullptr && row < mapping->getRowCount(); ++row) {
        columns.push_back(
            {mappedColumn(*mapping, 0, row, dataColumnCount), mappedColumn(*mapping, 1, row, targetColumnCount)});
    }
    if (!columns.empty()) return columns;

    if (dataColumnCount < targetColumnCount) {
        KES_THROW("The table has %d columns, but the data only %d", targetColumnCount, dataColumnCount);
    }
    for (size_t column = 0; column < targetColumnCount; ++column) columns.push_back({column, column});
    return columns;
}

KesString bulkInsertStatement(const KesString& table, std::span<const KesString> columns) {
    const std::vector<std::string_view> markers(columns.size(), "?");
    return kes::format("INSERT INTO {} ( {} )  values ( {} )", table, fmt::join(columns, " , "),
                       fmt::join(markers, " , "));
}

}  // namespace kes
