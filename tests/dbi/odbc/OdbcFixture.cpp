/*
 * Registers the ODBC data sources once per process and gives a test a session with helpers that
 * turn its outcomes into assertion results or rows. The constructor deletes the SQLite file, and
 * the first connect() to PostgreSQL within a test recreates the public schema, which is how tests
 * start from empty databases. A connect() has to come before run(), send() or select(), and a
 * failure in these carries the session's last error. peer() looks at the same data through a
 * separate client, so that it sees what was really committed.
 */
#include "tests/dbi/odbc/OdbcFixture.h"

#include <utility>

#include "platform/Path.h"
#include "tests/support/DataSources.h"
#include "tests/support/Subprocess.h"

namespace test {
namespace {

std::filesystem::path sqliteFile() {
    return home() / "odbc.db";
}

}  // namespace

OdbcFixture::OdbcFixture() {
    // The static makes the registration run once per process although the fixture is constructed
    // for each test. A second run would throw, as create_symlink() does not replace an existing
    // link.
    [[maybe_unused]] static const bool added = [] {
        addDataSource(kSqlite, {{"Driver", kSqliteDriver}, {"Database", sqliteFile()}});
        // It shares the database file of the plain SQLite source, so that sqlite3 in peer() can
        // read what the scripted driver wrote.
        addDataSource(kScripted, {{"Driver", scriptedDriver()}, {"Database", sqliteFile()}});
        // The driver manager describes a source by its driver.
        const auto accessDriver = home() / "access.so";
        std::filesystem::create_symlink(scriptedDriver(), accessDriver);
        addDataSource(kScriptedAccess, {{"Driver", accessDriver}, {"Database", sqliteFile()}});
        server().addDataSource(kPostgres);
        server().addDataSource(kPostgresCursors, {{"UseDeclareFetch", "1"}, {"Fetch", "100"}});
        return true;
    }();
    // No session is connected yet at this point, and remove() accepts that the file may not exist.
    std::filesystem::remove(sqliteFile());
}

PostgresServer& OdbcFixture::server() {
    static PostgresServer shared;
    return shared;
}

std::filesystem::path OdbcFixture::scriptedDriver() {
    return platform::programPath().parent_path() / "plugins/libscripted_driver.so";
}

testing::AssertionResult OdbcFixture::connect(const std::string& source, Rows settings) {
    session.disconnect();
    // exchange() lets the reset happen on the first PostgreSQL connection of a test alone, so
    // tables survive a later connect() in the same test.
    if (source.starts_with(kPostgres) && !std::exchange(m_onPostgres, true)) {
        server().query("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
    }
    // The default goes in front, so that a CONVERT among the caller's settings follows it and
    // wins.
    settings.insert(settings.begin(), {"CONVERT", "1"});
    CKesMemTable table = tableOf(settings);
    return succeeded(session.connect(KesString(source), "", m_onPostgres ? PostgresServer::kUser : "",
                                     m_onPostgres ? PostgresServer::kPassword : "", table));
}

std::string OdbcFixture::peer(const std::string& sql) const {
    return m_onPostgres ? server().query(sql) : test::run({{"sqlite3", sqliteFile(), sql}}).output;
}

testing::AssertionResult OdbcFixture::succeeded(bool outcome) {
    return outcome ? testing::AssertionSuccess() : testing::AssertionFailure() << lastError();
}

testing::AssertionResult OdbcFixture::run(const std::string& sql) {
    // A failed prepare() skips execute(), so the last error is that of the step that failed.
    return succeeded(session.prepare(KesString::fromUtf8(sql)) && session.execute(0, &affected));
}

testing::AssertionResult OdbcFixture::send(const std::string& sql, const Rows& rows, const Rows& mapping) {
    CKesMemTable data = tableOf(rows);
    CKesMemTable columns = tableOf(mapping);
    return succeeded(session.prepare(KesString::fromUtf8(sql)) && session.bind(&data, &columns, nullptr) &&
                     session.execute(0, &affected));
}

Rows OdbcFixture::select(const std::string& sql, int64_t blockSize) {
    // The error becomes a row of one cell, which makes a comparison with the expected rows print
    // it.
    return run(sql) ? fetchAll(blockSize) : Rows{{lastError()}};
}

Rows OdbcFixture::fetchAll(int64_t blockSize) {
    Rows rows;
    while (session.getState() != kes::SessionState::kFinished) {
        CKesMemTable block;
        if (!session.bind(&block, nullptr, nullptr) || !session.fetch(blockSize, nullptr)) {
            rows.push_back({lastError()});
            // A failed fetch does not bring the session to kFinished, so without the break the
            // loop would go on for good.
            break;
        }
        for (Row& row : rowsOf(block)) rows.push_back(std::move(row));
    }
    return rows;
}

Rows OdbcFixture::inOrder(size_t columns) {
    Rows mapping;
    // Positions count from 1: two columns give {"1","1"} and {"2","2"}.
    for (size_t i = 1; i <= columns; ++i) mapping.push_back({std::to_string(i), std::to_string(i)});
    return mapping;
}

Rows OdbcFixture::errorRows() const {
    CKesMemTable rows;
    session.getErrorRows(rows);
    return rowsOf(rows);
}

}  // namespace test
