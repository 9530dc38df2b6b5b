// The three ways to learn the types of a statement's markers: from the driver, from the columns that the statement
// names, and from the columns that a mapping names.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dbi/odbc/connection/CODBCConn.h"
#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/statement/CODBCStmt.h"
#include "kesbase/db/plugin/StatementBindings.h"
#include "kesbase/db/sql/SQLParser_Light.h"
#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"

namespace dqodbc {
namespace {

constexpr size_t kPositionColumn = 1;

/// The columns of the statement's table.
std::vector<_column> tableColumns(CODBCConn& connection, std::string_view statement) {
    const std::optional<std::string> name = kes::sqlTableName(statement);
    if (!name) throw ODBCException("Unable to parse the SQL statement at all");
    const KesString table = KesString::fromUtf8(*name);
    KES_TRACE(3, "Describing table: %s", table);
    return connection.describeTable(table);
}

/// The names of the columns that may have markers, in their order. The parser finds none in an INSERT.
std::vector<KesString> markedColumns(const SQLParser_Light& parser) {
    const std::string_view command = parser.getCommand();
    if (command != "SELECT" && command != "DELETE" && command != "INSERT" && command != "UPDATE") {
        throw ODBCException("Unknown SQL command while parsing", KesString::fromUtf8(command));
    }
    std::vector<KesString> names;
    for (size_t i = 0; i < parser.getNoOfUpdateColumns(); ++i) {
        names.push_back(KesString::fromUtf8(parser.getUpdateColumn(i)));
    }
    for (size_t i = 0; i < parser.getNoOfWhereColumns(); ++i) {
        names.push_back(KesString::fromUtf8(parser.getWhereColumn(i)));
    }
    if (command == "INSERT") KES_TRACE(3, "Found %s INSERT columns", parser.getNoOfInsertColumns());
    if (command == "UPDATE") KES_TRACE(3, "Found %s UPDATE columns", parser.getNoOfUpdateColumns());
    KES_TRACE(3, "Found %s WHERE columns", parser.getNoOfWhereColumns());
    KES_TRACE(3, "Found total of %s columns in parsed statement", names.size());
    return names;
}

}  // namespace

void CODBCStmt::describeMarkers() {
    SQLFreeStmt(m_hStmt, SQL_RESET_PARAMS);
    m_parameters.clear();
    m_colDef.clear();
    m_describedPositions.clear();
    if (m_paramCount == 0) return;
    try {
        return int_describe();
    } catch (const ODBCException&) {
        KES_TRACE(3, "Descriptor API failed. Falling back to internal parser");
    }
    try {
        int_describeParsed();
    } catch (const ODBCException&) {
        KES_TRACE(3, "The parser is broken. Deferring describe to execute()");
    }
}

void CODBCStmt::int_describe() {
    KES_TRACE_CALL();
    KES_TRACE(3, "Retrieving parameter description");
    for (size_t marker = 1; marker <= m_paramCount; ++marker) {
        _column column;
        SQLULEN size = 0;
        SQLSMALLINT nullable = 0;
        const SQLRETURN result = SQLDescribeParam(m_hStmt, static_cast<SQLUSMALLINT>(marker), &column.sqlType, &size,
                                                  &column.decimalDigits, &nullable);
        if (!succeeded(result) && marker == 1) {
            KES_TRACE(3, "The driver does not return parameter descriptions");
            throw ODBCException("Descriptor API not supported", int_lastError(result, false), 0, false);
        }
        check(result, "Unable to fetch the column description");
        column.columnSize = static_cast<SQLLEN>(size);
        column.nullable = nullable == SQL_NULLABLE;
        m_colDef.push_back(std::move(column));
        KES_TRACE(4, "Described parameter %s", marker);
    }
    KES_TRACE(3, "All %s parameters described", m_paramCount);
}

void CODBCStmt::int_describeParsed() {
    KES_TRACE_CALL();
    KES_TRACE(3, "Parsing statement, only ONE table supported!");
    SQLParser_Light parser;
    if (!parser.parse(m_statement)) throw ODBCException("Unable to parse the SQL statement");
    const std::vector<KesString> names = markedColumns(parser);
    const std::vector<_column> columns = tableColumns(m_conn, m_statement);
    if (names.empty()) {
        KES_TRACE(3, "The parser does not work. Describing entire table");
        m_colDef = columns;
        return;
    }

    m_colDef.clear();
    for (KesString name : names) {
        const auto match =
            std::ranges::find_if(columns, [&](const _column& column) { return column.name.equalsIgnoreCase(name); });
        if (match == columns.end()) {
            name.toUpperCase();
            KES_LOG_ERROR("Unable to find description for insert parameter %s (%s)", m_colDef.size(), name);
            throw ODBCException("Could not retrieve column description for insert parameter", name);
        }
        m_colDef.push_back(*match);
    }
    KES_TRACE(3, "All %s insert parameters successfully described", names.size());
}

void CODBCStmt::redescribe(CKesMemTable& mapping) {
    KES_TRACE_CALL("table");
    if (m_paramCount == 0 || mapping.getColumnCount() <= kPositionColumn) return;
    std::vector<int64_t> positions;
    for (size_t row = 0; row < mapping.getRowCount(); ++row) {
        positions.push_back(mapping.getLongValue(kPositionColumn, row));
    }
    // Every block comes with the same mapping, and the catalogue is slow.
    if (positions == m_describedPositions) return;
    int_describeMapped(mapping);
    KES_TRACE(3, "Describe successful. Executing.");
    m_describedPositions = std::move(positions);
}

void CODBCStmt::int_describeMapped(CKesMemTable& mapping) {
    KES_TRACE_CALL();
    KES_TRACE(3, "Describing statement using mapping table");
    if (mapping.getRowCount() == 0) {
        throw ODBCException("Could not describe the statement", "The mapping table is empty");
    }
    KES_TRACE(3, "Mapping table: %s", dumpTable(mapping, 0));

    const std::vector<_column> columns = tableColumns(m_conn, m_statement);
    std::vector<_column> markers;
    for (size_t row = 0; row < mapping.getRowCount(); ++row) {
        const size_t position = kes::mappedColumn(mapping, kPositionColumn, row, columns.size());
        KES_TRACE(3, "Describe: Positional parameter %d --> Table column %d", row, position);
        const _column& column = markers.emplace_back(columns[position]);
        KES_TRACE(3, "Describe Parameter %d matches table column %d: name %s, type %s(%d)", row, position, column.name,
                  column.typeName, column.sqlType);
    }
    m_colDef = std::move(markers);
    KES_TRACE(3, "Statement has %d params, described %d based on mapping table", m_paramCount, m_colDef.size());
}

}  // namespace dqodbc
