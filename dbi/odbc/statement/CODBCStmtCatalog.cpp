// The catalogue functions of ODBC, each of which leaves its result open on the statement.
#include <string>
#include <string_view>

#include "dbi/odbc/connection/CODBCConn.h"
#include "dbi/odbc/statement/CODBCStmt.h"
#include "kesbase/db/sql/SqlScanner.h"
#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/log/Log.h"

namespace dqodbc {
namespace {

constexpr const char* kTableListFailure = "Could not request table catalog";

struct QualifiedName {
    std::string schema;
    std::string table;
};

QualifiedName splitName(std::string_view name) {
    kes::SqlScanner scanner(name);
    while (const kes::SqlToken token = scanner.next()) {
        if (!token.isSymbol('.')) continue;
        std::string_view table = name.substr(token.offset);
        while (table.starts_with('.')) table.remove_prefix(1);
        return {kes::unquoteSql(name.substr(0, token.offset)), kes::unquoteSql(table)};
    }
    return {"", kes::unquoteSql(name)};
}

/// The search pattern that only this name matches.
KesString exactPattern(std::string_view name, std::string_view escape) {
    std::string pattern;
    for (const char character : name) {
        if (character == '_' || character == '%' || escape == std::string_view(&character, 1)) pattern += escape;
        pattern += character;
    }
    return KesString::fromUtf8(pattern);
}

}  // namespace

template <typename Call>
void CODBCStmt::runCatalogQuery(const char* errorText, Call call) {
    closeResult();
    m_prepared = false;
    check(call(), errorText);
    m_cursorOpen = true;
    check(SQLNumResultCols(m_hStmt, &m_columnCount), "Describe returned no results");
    KES_TRACE(3, "The result set has %s columns", m_columnCount);
}

KesString CODBCStmt::describe(const KesString& table) {
    KES_TRACE_CALL("'%s'", table);
    const QualifiedName name = splitName(table.toUtf8());
    const std::string escape = m_conn.askText(SQL_SEARCH_PATTERN_ESCAPE).value_or("").toUtf8();
    runCatalogQuery("Could not request table definition", [&] {
        return withCalls(usesWideCalls(), [&](auto calls) {
            CallText schema(calls, exactPattern(name.schema, escape));
            CallText pattern(calls, exactPattern(name.table, escape));
            return calls.columns(m_hStmt, nullptr, SQL_NTS, schema.dataOrNull(), SQL_NTS, pattern.data(), SQL_NTS,
                                 nullptr, SQL_NTS);
        });
    });
    return KesString::fromUtf8(name.table);
}

void CODBCStmt::tables(const KesString& tableTypes) {
    KES_TRACE_CALL("'%s'", tableTypes);
    runCatalogQuery(kTableListFailure, [&] {
        return SQLTables(m_hStmt, nullptr, 0, nullptr, 0, nullptr, 0, narrowText(tableTypes).dataOrNull(), SQL_NTS);
    });
}

void CODBCStmt::tables(const KesString& catalog, const KesString& schema, const KesString& table) {
    KES_TRACE_CALL("'%s', '%s', '%s'", catalog, schema, table);
    runCatalogQuery(kTableListFailure, [&] {
        return SQLTables(m_hStmt, narrowText(catalog).data(), SQL_NTS, narrowText(schema).data(), SQL_NTS,
                         narrowText(table).data(), SQL_NTS, nullptr, SQL_NTS);
    });
}

void CODBCStmt::privileges(const KesString& catalog, const KesString& schema, const KesString& table) {
    KES_TRACE_CALL();
    runCatalogQuery("Could not request privilege information", [&] {
        return SQLTablePrivileges(m_hStmt, narrowText(catalog).data(), SQL_NTS, narrowText(schema).data(), SQL_NTS,
                                  narrowText(table).data(), SQL_NTS);
    });
}

void CODBCStmt::types(SQLSMALLINT dataType) {
    KES_TRACE_CALL("%s", dataType);
    runCatalogQuery("Could not request type information", [&] { return SQLGetTypeInfo(m_hStmt, dataType); });
}

void CODBCStmt::procedures(const KesString& catalog) {
    KES_TRACE_CALL("'%s'", catalog);
    runCatalogQuery("Could not request procedure information", [&] {
        return SQLProcedures(m_hStmt, catalog.isNull() ? nullptr : narrowText(catalog).data(), SQL_NTS, nullptr, 0,
                             nullptr, 0);
    });
}

void CODBCStmt::catalogs() {
    KES_TRACE_CALL();
    runCatalogQuery("Could not catalog list", [&] {
        return SQLTables(m_hStmt, narrowText(SQL_ALL_CATALOGS).data(), SQL_NTS, nullptr, 0, nullptr, 0, nullptr, 0);
    });
}

void CODBCStmt::schemas() {
    KES_TRACE_CALL();
    runCatalogQuery("Could not request schema list", [&] {
        return SQLTables(m_hStmt, nullptr, 0, narrowText(SQL_ALL_SCHEMAS).data(), SQL_NTS, nullptr, 0, nullptr, 0);
    });
}

}  // namespace dqodbc
