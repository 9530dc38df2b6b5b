#pragma once

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/core/SqlReports.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "runtime/sql/StoredSqlText.h"
#include "runtime/sql/local/LocalRequests.h"

namespace pardo::sql {

/// The variable classes of the method language, and the end of every SQL session when the data client goes.
class SqlClassLibraries : public ScopeClassLibraries {
public:
    void closeSqlSessions() override;
    bool isLocalSqlScope(Library* scope) override;
};

/// The calculation functions that report on the current SQL session or write SQL text from a field list.
class SessionReports : public SqlReports {
public:
    void sqlKeyword(Value& keyword) override;
    void fieldListSql(uint8_t code, Bytes fieldList, Value& result) override;
    ErrorCode sqlInfo(int n, Value& result) override;
};

/// What the running program holds of SQL: its class libraries for the data client, local SQL, its calculation
/// functions and the checks of SQL text in method lines. Every session is logged off by the time it goes, at the
/// latest.
class SqlServices {
public:
    SqlServices() = default;
    SqlServices(const SqlServices&) = delete;
    SqlServices& operator=(const SqlServices&) = delete;
    ~SqlServices();

private:
    SqlClassLibraries m_classLibraries;
    Service<ClassLibraries>::Scope m_classLibrariesScope{m_classLibraries};
    LocalRequests m_localSql;
    Service<LocalSqlService>::Scope m_localSqlScope{m_localSql};
    SessionReports m_reports;
    Service<SqlReports>::Scope m_reportsScope{m_reports};
    StoredSqlText m_storedText;
    Service<SqlTextCheck>::Scope m_storedTextScope{m_storedText};
};

}  // namespace pardo::sql
