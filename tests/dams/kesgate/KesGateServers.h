#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "runtime/sql/SqlCursorList.h"
#include "tests/support/DataSources.h"
#include "tests/support/Files.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/Subprocess.h"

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

/// The host text of kesgate for the server.
inline std::string hostText(Server server, const std::filesystem::path& file) {
    return server == Server::Postgres ? std::string("dqodbc:") + kPostgresSource : "dqsqlite:" + file.string();
}

/// What the server itself answers, a line a row.
inline std::string ask(Server server, const std::filesystem::path& file, const std::string& sql) {
    if (server == Server::Postgres) return postgres().query(sql);
    return test::run({.arguments = {"sqlite3", file.string(), sql}}).output;
}

inline void dropTables(Server server) {
    if (server != Server::Postgres) return;
    postgres().query("DROP TABLE IF EXISTS people");
    postgres().query("DROP TABLE IF EXISTS texts");
}

/// Method lines that log on to the server through kesgate as cursor GATE.
inline std::string logonLines(const std::string& host) {
    return fmt::format(R"(        Set current cursor {{GATE}}
        Logon to host {{kesgate}}
        Set hostname {{{}}}
        Set username {{{}}}
        Set password {{{}}}
        Reconnect
        If flag false
            Calculate failures as con(failures,' connect:',#ERRCODE)
        End if
)",
                       host, test::PostgresServer::kUser, test::PostgresServer::kPassword);
}

}  // namespace pardo::sql
