// What a data source holds. Each query has a statement of its own, so an open result is not disturbed.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/plugin/CKesOdbc.h"
#include "dbi/odbc/result/CODBCResult.h"
#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/foundation/log/Log.h"
#include "platform/Ascii.h"

using kes::TableKinds;
using kes::TableList;

namespace {

constexpr std::pair<int32_t, std::string_view> kTableTypes[] = {
    {TableKinds::kTables, "'TABLE'"}, {TableKinds::kViews, "'VIEW'"}, {TableKinds::kSystemTables, "'SYSTEM TABLE'"}};

// A bit shared with kAll selects every type. Otherwise the bits for tables and views give
// 'TABLE','VIEW', quotes included, and kinds without a known bit give an empty text.
KesString tableTypesOf(int32_t kinds) {
    std::vector<std::string_view> types;
    for (const auto& [kind, type] : kTableTypes) {
        if ((kinds & (kind | TableKinds::kAll)) != 0) types.push_back(type);
    }
    return kes::format("{}", fmt::join(types, ","));
}

}  // namespace

bool CKesOdbc::getHosts(CKesMemTable& hosts) {
    KES_TRACE_CALL();
    m_dm.enumSources(hosts);
    return true;
}

// The first line throws without a connection, which is why m_conn can be used directly further
// down. The name is compared in upper case, and a system with ACCESS in it gets an emptied table
// and still the answer true.
bool CKesOdbc::getDatabases(CKesMemTable* databases) {
    const std::string system = platform::ascii::upper(connection().getFeature("DBMS_NAME").toUtf8());
    databases->resizeTable(0, 0);
    if (system.find("ACCESS") == std::string::npos) m_conn->getCatalogs(*databases);
    return true;
}

bool CKesOdbc::listSchemas(CKesMemTable& schemas) {
    KES_TRACE_CALL();
    connection().getSchemas(schemas);
    return true;
}

bool CKesOdbc::getSchemas(CKesMemTable* tables, const char* /*schema*/, int32_t kinds) {
    const auto query = connection().statement();
    query->tables(tableTypesOf(kinds));
    // The driver's answer lands in a table of its own, so that rows already in `tables` are kept
    // and the new ones follow them.
    CKesMemTable found;
    query->fetchTable(found);
    for (size_t row = 0; row < found.getRowCount(); ++row) {
        tables->addRow();
        // Only the columns of a TableList are copied, as text; whatever a driver adds behind them
        // is dropped.
        for (size_t column = 0; column < TableList::kColumnCount; ++column) {
            tables->addCol(found.getKesStringValue(column, row));
        }
    }
    return true;
}

// A table name asks the connection for that table's columns. An empty name describes the result of
// the current statement instead, and throws if there is none.
bool CKesOdbc::getColumns(const KesString& table, CKesMemTable* columns) {
    KES_TRACE_CALL("'%s'", table);
    require(columns != nullptr, "pTableList != NULL");
    if (!table.isEmpty()) {
        connection().getColumns(table, *columns);
        return true;
    }
    KES_TRACE(3, "Returning description of the result set");
    if (!m_stmt) throw dqodbc::ODBCException("Can not operate on invalid result set");
    const std::vector<dqodbc::_column>& definitions = m_stmt->retrieveResult().getColDef();
    // toRow() sets cells by row number, so the table gets its full size first: a result of three
    // columns makes three rows.
    columns->resizeTable(kes::ColumnList::kColumnCount, definitions.size());
    for (size_t row = 0; row < definitions.size(); ++row) definitions[row].toRow(*columns, row);
    return true;
}

bool CKesOdbc::getTypes(CKesMemTable& types) {
    KES_TRACE_CALL();
    connection().getTypes(types);
    return true;
}

bool CKesOdbc::getProcedures(CKesMemTable& procedures) {
    KES_TRACE_CALL();
    const auto query = connection().statement();
    query->procedures(KesString::null());
    query->fetchTable(procedures);
    KES_TRACE(3, "Retrieved %s procedures", procedures.getRowCount());
    return true;
}

// Answers true or throws, as connection() does when nothing is connected.
bool CKesOdbc::getInfo(eInfoTypes group, CKesMemTable& features) {
    connection().getInfo(group, features);
    return true;
}
