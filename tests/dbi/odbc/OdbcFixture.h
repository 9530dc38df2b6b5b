#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "kesbase/db/session/CKesDBInterface.h"
#include "tests/kesbase/db/Rows.h"
#include "tests/support/PostgresServer.h"

namespace test {

/// A session on "dqodbc", and the data sources that all tests share. Each test finds their databases empty.
class OdbcFixture : public testing::Test {
protected:
    static constexpr const char* kPostgres = "postgres";
    static constexpr const char* kPostgresCursors = "postgres-cursors";  ///< leaves results on the server
    static constexpr const char* kSqlite = "sqlite";
    static constexpr const char* kScripted = "scripted";
    static constexpr const char* kScriptedAccess = "scripted-access";

    OdbcFixture();

    static PostgresServer& server();
    static std::filesystem::path scriptedDriver();

    /// Connects anew, with CONVERT set unless the settings say otherwise.
    testing::AssertionResult connect(const std::string& source, Rows settings = {});
    /// Asks psql or sqlite3, whichever reads the source last connected to.
    std::string peer(const std::string& sql) const;

    /// Each of these succeeds or has the session's error.
    testing::AssertionResult run(const std::string& sql);
    testing::AssertionResult send(const std::string& sql, const Rows& rows, const Rows& mapping = {});
    testing::AssertionResult succeeded(bool outcome);
    /// All rows of a query, fetched `blockSize` at a time.
    Rows select(const std::string& sql, int64_t blockSize = 1000);
    /// Reads the open result; a failure ends the rows with one that holds the error.
    Rows fetchAll(int64_t blockSize = 1000);

    /// Maps each of `columns` data columns to the table column of its position, as the components do.
    static Rows inOrder(size_t columns);
    std::string lastError() { return session.getLastError().toUtf8(); }
    Rows errorRows() const;

    CKesDBInterface session{"dqodbc"};
    int64_t affected = -1;

private:
    bool m_onPostgres = false;
};

}  // namespace test
