#include "tessnode/engine/model/OptionTables.h"

#include <algorithm>
#include <set>

#include "kesbase/table/CKesMemTable.h"

namespace QRNClasses {
namespace {

using ColumnNames = std::vector<KesString>;

ColumnNames namesOf(const CKesMemTable& table) {
    ColumnNames names;
    for (size_t column = 0; column < table.getColumnCount(); ++column) names.push_back(table.getColPhysName(column));
    return names;
}

CKesMemTable tableWithColumns(const char* tableName, const ColumnNames& names) {
    CKesMemTable table(names.size());
    table.setPhysName(tableName);
    for (size_t column = 0; column < names.size(); ++column) {
        table.setColPhysName(column, names[column]);
        table.setColLogName(column, names[column]);
    }
    return table;
}

void appendByName(CKesMemTable& target, CKesMemTable& source) {
    const ColumnNames sourceNames = namesOf(source);
    const ColumnNames targetNames = namesOf(target);
    for (size_t row = 0; row < source.getRowCount(); ++row) {
        target.addRow();
        for (const KesString& name : targetNames) {
            const size_t column = std::find(sourceNames.begin(), sourceNames.end(), name) - sourceNames.begin();
            target.addCol(column < sourceNames.size() ? source.getKesStringValue(column, row) : KesString());
        }
    }
}

}  // namespace

bool appendOptionRow(CKesOptions& options, const char* tableName, const NamedCells& cells) {
    ColumnNames names;
    for (const auto& cell : cells) names.push_back(cell.first);
    CKesMemTable row = tableWithColumns(tableName, names);
    for (size_t column = 0; column < cells.size(); ++column) row.setValue(column, 0, cells[column].second);

    CKesMemTable earlier;
    if (!options.getValue(tableName, earlier) || namesOf(earlier) == names) return options.add(tableName, row);

    std::set<KesString> allNames(names.begin(), names.end());
    for (KesString& name : namesOf(earlier)) allNames.insert(std::move(name));
    CKesMemTable joined = tableWithColumns(tableName, {allNames.begin(), allNames.end()});
    appendByName(joined, earlier);
    appendByName(joined, row);
    return options.set(tableName, joined);
}

}  // namespace QRNClasses
