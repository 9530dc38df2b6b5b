#include "dbi/internal/sqlite/SqliteCatalog.h"

#include <string>
#include <string_view>
#include <vector>

#include "dbi/internal/sqlite/SqliteTypes.h"
#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/db/sql/SqlScanner.h"
#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/core/KesException.h"

namespace dqsqlite {
namespace {

using kes::ColumnList;
using kes::TableKinds;
using kes::TableList;

constexpr const char* kTablesQuery =
    "SELECT schema, name, CASE WHEN name LIKE 'sqlite\\_%' ESCAPE '\\' OR type = 'shadow' THEN 'SYSTEM TABLE' "
    "WHEN type = 'view' THEN 'VIEW' ELSE 'TABLE' END FROM pragma_table_list ORDER BY 1, 2";
enum TablesResult : size_t { kTableSchema, kTableName, kTableKind };

constexpr const char* kColumnsQuery = "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?, ?)";
enum ColumnsResult : size_t { kColumnName, kColumnType, kColumnNotNull, kColumnDefault, kColumnKeyPosition };

/// A cell of a catalogue query, in byte mode where it is plain ASCII.
KesString cell(CKesMemTable& rows, size_t column, size_t row) {
    return KesString::fromUtf8(rows.getKesStringValue(column, row).toUtf8());
}

KesString unquoted(std::string_view text) {
    return KesString::fromUtf8(kes::unquoteSql(text));
}

bool isWanted(const KesString& kind, int32_t kinds) {
    if (kinds == 0 || (kinds & TableKinds::kAll) != 0) return true;
    if (kind == "TABLE") return (kinds & TableKinds::kTables) != 0;
    return (kinds & (kind == "VIEW" ? TableKinds::kViews : TableKinds::kSystemTables)) != 0;
}

void describeColumn(const kes::SqliteResultColumn& column, bool nullable, size_t row, CKesMemTable& columns) {
    columns.setValue(ColumnList::kSchema, row, KesString::fromUtf8(column.schema));
    columns.setValue(ColumnList::kTable, row, KesString::fromUtf8(column.table));
    columns.setValue(ColumnList::kName, row, KesString::fromUtf8(column.name));
    columns.setValue(ColumnList::kNullable, row, nullable ? "1" : "0");
    columns.setValue(ColumnList::kNullableAgain, row, nullable ? "1" : "0");
    describeDeclaredType(column.declaredType, row, columns);
}

}  // namespace

KesString quotedName(const KesString& name) {
    return KesString::fromUtf8(kes::quoteSql(name.toUtf8(), "\"", "\""));
}

TableName TableName::parse(const KesString& text, const KesString& defaultSchema) {
    const std::string name = text.toUtf8();
    kes::SqlScanner scanner(name);
    kes::SqlToken token = scanner.next();
    while (token && !token.isSymbol('.')) token = scanner.next();
    if (!token) return {unquoted(defaultSchema.toUtf8()), unquoted(name)};
    return {unquoted(name.substr(0, token.offset)), unquoted(name.substr(token.offset + 1))};
}

KesString TableName::quoted() const {
    return schema.isEmpty() ? quotedName(table) : kes::concat(quotedName(schema), '.', quotedName(table));
}

void SqliteCatalog::listSchemas(CKesMemTable& schemas) {
    CKesMemTable rows = query("SELECT name FROM pragma_database_list");
    for (size_t row = 0; row < rows.getRowCount(); ++row) schemas.setValue(0, row, cell(rows, 0, row));
}

void SqliteCatalog::appendTables(int32_t kinds, CKesMemTable& tables) {
    CKesMemTable rows = query(kTablesQuery);
    for (size_t row = 0; row < rows.getRowCount(); ++row) {
        const KesString kind = cell(rows, kTableKind, row);
        if (!isWanted(kind, kinds)) continue;
        const size_t target = tables.getRowCount();
        tables.setValue(TableList::kCatalog, target, "");
        tables.setValue(TableList::kSchema, target, cell(rows, kTableSchema, row));
        tables.setValue(TableList::kName, target, cell(rows, kTableName, row));
        tables.setValue(TableList::kKind, target, kind);
        tables.setValue(TableList::kRemarks, target, "");
    }
}

void SqliteCatalog::describeTable(const TableName& name, CKesMemTable& columns) {
    CKesMemTable rows = query(kColumnsQuery, {name.table, name.schema});
    if (rows.getRowCount() == 0) KES_THROW("Could not retrieve the definition for table '%s'", name.table);

    columns.resizeTable(ColumnList::kColumnCount, rows.getRowCount());
    for (size_t row = 0; row < rows.getRowCount(); ++row) {
        const kes::SqliteResultColumn column{.name = cell(rows, kColumnName, row).toUtf8(),
                                             .schema = name.schema.toUtf8(),
                                             .table = name.table.toUtf8(),
                                             .declaredType = cell(rows, kColumnType, row).toUtf8()};
        describeColumn(column, cell(rows, kColumnNotNull, row) == "0", row, columns);
        columns.setValue(ColumnList::kPrimaryKey, row, cell(rows, kColumnKeyPosition, row) == "0" ? "false" : "true");
        const KesString defaultValue = cell(rows, kColumnDefault, row);
        columns.setValue(ColumnList::kDefault, row,
                         defaultValue.equalsIgnoreCase("NULL") ? KesString() : unquoted(defaultValue.toUtf8()));
    }
}

void SqliteCatalog::describeResult(const CKesDB& database, CKesMemTable& columns) {
    const std::vector<kes::SqliteResultColumn> result = database.describeResult();
    columns.resizeTable(ColumnList::kColumnCount, result.size());
    for (size_t row = 0; row < result.size(); ++row) describeColumn(result[row], true, row, columns);
}

CKesMemTable SqliteCatalog::query(const char* sql, std::initializer_list<KesString> parameters) {
    CKesMemTable parameterRow;
    parameterRow.addRow();
    for (const KesString& parameter : parameters)
        parameterRow.addCol(parameter.isEmpty() ? KesString::null() : parameter);

    CKesMemTable rows;
    if (!m_db.prepare(sql) || !m_db.bindWrite(parameterRow) || !m_db.bindRead(rows) ||
        !m_db.fetch(0, 0, nullptr, true)) {
        KES_THROW("Could not read the catalogue: %s", m_db.getEngineMessage());
    }
    return rows;
}

}  // namespace dqsqlite
