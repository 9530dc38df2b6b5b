#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace test {

/// A private PostgreSQL cluster in a temporary folder, listening on loopback only. Started by root it runs as "nobody".
/// It ends with this object, or with the thread that made it, also when that is killed. Failures throw.
///
/// Making one takes a second or two: let the tests of a ONE_PROCESS program share it.
class PostgresServer {
public:
    static constexpr const char* kDatabase = "postgres";
    static constexpr const char* kUser = "tester";
    static constexpr const char* kPassword = "tester-secret";

    PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    ~PostgresServer();

    uint16_t port() const { return m_port; }
    /// Adds an ODBC data source for kDatabase, without user and password; see DataSources.h.
    void addDataSource(const std::string& name, std::map<std::string, std::string> keywords = {}) const;
    /// Runs SQL through psql. The answer has a line for each row, with "|" between the values.
    std::string query(const std::string& sql) const;

    /// Ends the server as an administrator does: each session gets an error, then its connection ends. Not by the
    /// immediate shutdown, during which the ODBC driver of PostgreSQL has been seen to crash in a fetch.
    void stop();
    /// Starts it again, with the same data and port.
    void start();

private:
    void createCluster();
    Command serverCommand(const std::string& program, const std::vector<std::string>& arguments) const;
    Outcome runClient(const std::string& sql) const;

    TempDir m_folder;
    uint16_t m_port = freePort();
    std::optional<Subprocess> m_server;
};

}  // namespace test
