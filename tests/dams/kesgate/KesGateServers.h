#pragma once

#include <filesystem>

#include "runtime/sql/SqlCursorList.h"
#include "tests/support/DataSources.h"
#include "tests/support/Files.h"
#include "tests/support/PostgresServer.h"

namespace pardo::sql {

/// Modules are found among the installed externals.
class KesGateHost : public SqlHost {
public:
    std::filesystem::path externalsFolder() const override { return test::installedPath("external"); }
};

/// The servers that kesgate reaches: a new SQLite file, or PostgreSQL through ODBC.
enum class Server { Sqlite, Postgres };

inline const char* serverName(Server server) {
    return server == Server::Sqlite ? "Sqlite" : "Postgres";
}

/// The ODBC data source of the cluster.
constexpr const char* kPostgresSource = "kesgate_postgres";

/// One cluster for all the tests of the program, with the data source that kesgate names.
inline test::PostgresServer& postgres() {
    static test::PostgresServer server;
    [[maybe_unused]] static const bool added = [] {
        server.addDataSource(kPostgresSource);
        return true;
    }();
    return server;
}

}  // namespace pardo::sql
