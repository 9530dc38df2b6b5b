#pragma once

#include "runtime/foundation/core/Service.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"

namespace pardo::sql {

/// The variable classes of the method language, and the end of every SQL session when the data client goes.
class SqlClassLibraries : public ScopeClassLibraries {
public:
    void closeSqlSessions() override;
};

/// What the running program holds of SQL: its class libraries for the data client. Every session is logged off by
/// the time it goes, at the latest.
class SqlServices {
public:
    SqlServices() = default;
    SqlServices(const SqlServices&) = delete;
    SqlServices& operator=(const SqlServices&) = delete;
    ~SqlServices();

private:
    SqlClassLibraries m_classLibraries;
    Service<ClassLibraries>::Scope m_classLibrariesScope{m_classLibraries};
};

}  // namespace pardo::sql
