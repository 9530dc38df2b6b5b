// Statements through the runtime's SQL and kesgate against the same work done by hand over the database interface:
// bound INSERTs one row at a time, and a large result read in blocks, on a SQLite file and on a PostgreSQL server.
// Without a PostgreSQL installation the server's benchmarks say so and are skipped.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/db/session/SessionState.h"
#include "platform/Environment.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/StatementText.h"
#include "tests/support/Files.h"
#include "tests/support/NamedVariables.h"
#include "tests/support/PostgresServer.h"

namespace {

using namespace pardo;
using namespace pardo::sql;

constexpr int kInsertedRows = 10'000;
constexpr int kFetchedRows = 100'000;
// Rows asked for in one fetch by BM_FetchByHand: 100,000 rows take 1,000 full blocks.
constexpr int kBlockRows = 100;
// Fails if the table exists, so each iteration needs a place without one: a new folder for SQLite,
// a dropped table for PostgreSQL.
constexpr char kCreate[] = "CREATE TABLE people(id integer, name text)";
constexpr char kInsert[] = "INSERT INTO people VALUES (?, ?)";
constexpr char kSelect[] = "SELECT id, name FROM big";
constexpr char kPostgresSource[] = "kesgate_bench";

enum class Server { Sqlite, Postgres };

// The same text as the one the PostgreSQL server builds for its table big, so both servers return
// equal names for equal ids.
std::string nameOf(int id) {
    return "person number " + std::to_string(id);
}

/// The cluster, started on first use with a table of 100,000 rows; null, with the reason, when it cannot start.
test::PostgresServer* postgres(std::string& reason) {
    // The order of these statics matters. The lambda writes failure, which must therefore exist
    // before server is initialised, and statics are destroyed in reverse, so the server goes
    // before its home folder does.
    static const test::TempDir home;
    static std::string failure;
    // Runs once per process, and a failure is kept as well: later calls return null with the same
    // reason and do not try again.
    static const std::unique_ptr<test::PostgresServer> server = []() -> std::unique_ptr<test::PostgresServer> {
        try {
            platform::setEnvironmentVariable("QUELVANE_HOME", home.path().string());
            auto started = std::make_unique<test::PostgresServer>();
            started->addDataSource(kPostgresSource);
            started->query("CREATE TABLE big(id integer, name text)");
            // The server generates the rows itself in one statement, so no row crosses the
            // connection while the table is filled.
            started->query(fmt::format("INSERT INTO big SELECT g, 'person number ' || g FROM generate_series(1, {}) g",
                                       kFetchedRows));
            return started;
        } catch (const std::exception& error) {
            // The message is kept because the callers hand it to SkipWithError; a missing server
            // skips benchmarks and does not end the program.
            failure = std::string("no PostgreSQL server: ") + error.what();
            return nullptr;
        }
    }();
    reason = failure;
    return server.get();
}

class Host : public SqlHost {
public:
    std::filesystem::path externalsFolder() const override { return test::installedPath("external"); }
};

/// Where the rows go: a new SQLite file each time, or the server's table made anew.
struct Place {
    Server server;
    std::filesystem::path file;

    // The driver and its target in one string, as the kesgate session takes them:
    // "dqodbc:kesgate_bench" for PostgreSQL, "dqsqlite:" and the path for SQLite. The file is not
    // read for PostgreSQL and may be empty there. connectDirect passes the same targets as
    // separate arguments.
    std::string gateHost() const {
        return server == Server::Postgres ? std::string("dqodbc:") + kPostgresSource : "dqsqlite:" + file.string();
    }
};

/// The interface as a hand-written program uses it.
std::unique_ptr<CKesDBInterface> connectDirect(const Place& place) {
    // Settings are rows of a name and a value, and both kinds of server get the same two.
    CKesMemTable settings;
    settings.addRow().addCol("UNICODE").addCol("1");
    settings.addRow().addCol("CONVERT").addCol("1");
    if (place.server == Server::Sqlite) {
        auto database = std::make_unique<CKesDBInterface>("dbpersistent");
        database->connect(KesString::fromUtf8(place.file.string()), "", "", "", settings);
        return database;
    }
    auto database = std::make_unique<CKesDBInterface>("dqodbc");
    // The data source is registered by postgres(), so a place for PostgreSQL must come from
    // placeFor or bigPlace, which call it first.
    database->connect(kPostgresSource, "", test::PostgresServer::kUser, test::PostgresServer::kPassword, settings);
    return database;
}

/// A kesgate session through the runtime's cursor.
class GateSession {
public:
    // The members are initialised before this body runs, so the host and the variables are already
    // in their services when the cursor is selected and connected. Sessions still open are closed
    // first, and the host name, user and password are set before connecting. A connection that
    // fails throws, so no benchmark measures an unconnected cursor.
    explicit GateSession(const Place& place) {
        variables.set("ID", Value::ofInt(0));
        variables.set("NAME", Value::ofText(""));
        sqlCursors().closeAllSqlSessions();
        sqlCursors().selectSqlCursor(false, "BENCH", false);
        logon("kesgate");
        session().setHostName(place.gateHost());
        session().setUserName(test::PostgresServer::kUser);
        session().setPassword(test::PostgresServer::kPassword);
        if (connect(session(), ConnectKeyword::Reconnect) != 0) throw std::runtime_error("kesgate did not connect");
    }
    // The body of a destructor runs before the members go, so the sessions close while the host
    // and the variables are still registered.
    ~GateSession() { sqlCursors().closeAllSqlSessions(); }

    // Looks up the selected cursor on each call and relies on the constructor having selected one.
    SqlCursor& cursor() { return *sqlCursors().selected(); }
    SqlSession& session() { return *cursor().session(); }
    // Clears the text and the bind items before adding the statement, since appending to what an
    // earlier statement left would mix the two.
    void prepare(std::string_view statement) {
        cursor().clearStatement();
        cursor().clearBindItems();
        appendStatement(cursor(), statement, {});
    }
    int16_t run(std::string_view statement) {
        prepare(statement);
        return executeServer(cursor());
    }

    // Keep this order: each scope refers to an object declared above it, and reverse destruction
    // ends the scope before that object.
    Host host;
    Service<SqlHost>::Scope hostScope{host};
    test::Variables variables;
    Service<ItemNames>::Scope namesScope{variables};
    Service<ItemAccess>::Scope itemsScope{variables};
};

/// The place for the server, or a skipped benchmark.
std::optional<Place> placeFor(benchmark::State& state, Server server, const std::filesystem::path& file) {
    if (server == Server::Sqlite) return Place{server, file};
    std::string reason;
    test::PostgresServer* cluster = postgres(reason);
    if (!cluster) {
        state.SkipWithError(reason.c_str());
        return std::nullopt;
    }
    // Removes the table of the iteration before, or of the other insert benchmark, so that kCreate
    // succeeds. SQLite needs no such step, as its callers pass a file in a new folder.
    cluster->query("DROP TABLE IF EXISTS people");
    return Place{server, file};
}

// Connecting, creating the table, BEGIN and preparing happen with the clock stopped, and so does
// COMMIT. What the row loop measures is setting two variables and executing the statement.
void BM_BoundInsertsThroughKesgate(benchmark::State& state, Server server) {
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir folder;
        const std::optional<Place> place = placeFor(state, server, folder / "bench.db");
        if (!place) return;
        GateSession gate(*place);
        gate.run(kCreate);
        gate.run("BEGIN");
        // The statement names the variables instead of using question marks. Its text is set once,
        // and the loop changes only the variables between executions.
        gate.prepare("INSERT INTO people VALUES (@[ID], @[NAME])");
        state.ResumeTiming();
        for (int id = 1; id <= kInsertedRows; ++id) {
            gate.variables.set("ID", Value::ofInt(id));
            gate.variables.set("NAME", Value::ofText(nameOf(id)));
            executeServer(gate.cursor());
        }
        state.PauseTiming();
        gate.run("COMMIT");
        state.ResumeTiming();
    }
    // Turns the time into rows per second: three iterations count as 30,000 items.
    state.SetItemsProcessed(state.iterations() * kInsertedRows);
}

// The counterpart of BM_BoundInsertsThroughKesgate, with the same steps outside the clock. The
// statement is prepared once and then bound and executed for each row.
void BM_BoundInsertsByHand(benchmark::State& state, Server server) {
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir folder;
        const std::optional<Place> place = placeFor(state, server, folder / "bench.db");
        if (!place) return;
        const std::unique_ptr<CKesDBInterface> database = connectDirect(*place);
        database->executeDirect(kCreate);
        database->executeDirect("BEGIN");
        database->prepare(kInsert);
        CKesMemTable mapping;
        state.ResumeTiming();
        for (int id = 1; id <= kInsertedRows; ++id) {
            // A new table per row, so that each execution binds exactly one row of two text cells.
            // A table kept across turns would grow by a row each time and insert the earlier rows
            // again.
            CKesMemTable values;
            values.addRow().addCol(KesString::fromUtf8(std::to_string(id))).addCol(KesString::fromUtf8(nameOf(id)));
            database->bind(&values, &mapping, nullptr);
            int64_t affected = 0;
            database->execute(0, &affected);
        }
        state.PauseTiming();
        database->executeDirect("COMMIT");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInsertedRows);
}

/// A SQLite file of 100,000 rows, made once.
const std::filesystem::path& bigFile() {
    // Declared before file, whose initialiser uses it, and destroyed at the end of the process, so
    // the file stays there for each benchmark that reads it.
    static test::TempDir folder;
    static const std::filesystem::path file = [] {
        const std::filesystem::path path = folder / "big.db";
        const std::unique_ptr<CKesDBInterface> database = connectDirect({Server::Sqlite, path});
        database->executeDirect("CREATE TABLE big(id integer, name text)");
        // Here one table holds all 100,000 rows and a single execution inserts them, unlike the
        // row by row insert that is measured above.
        CKesMemTable values;
        CKesMemTable mapping;
        for (int id = 1; id <= kFetchedRows; ++id)
            values.addRow().addCol(KesString::fromUtf8(std::to_string(id))).addCol(KesString::fromUtf8(nameOf(id)));
        database->prepare("INSERT INTO big VALUES (?, ?)");
        database->bind(&values, &mapping, nullptr);
        int64_t affected = 0;
        database->execute(0, &affected);
        return path;
    }();
    return file;
}

/// The place of the table of 100,000 rows, or a skipped benchmark.
std::optional<Place> bigPlace(benchmark::State& state, Server server) {
    if (server == Server::Sqlite) return Place{server, bigFile()};
    std::string reason;
    if (!postgres(reason)) {
        state.SkipWithError(reason.c_str());
        return std::nullopt;
    }
    // No path is needed, since for PostgreSQL neither gateHost nor connectDirect reads it.
    return Place{server, {}};
}

void BM_FetchThroughKesgate(benchmark::State& state, Server server) {
    const std::optional<Place> place = bigPlace(state, server);
    if (!place) return;
    // One session serves all iterations, so connecting is not measured; setting the statement,
    // executing it and fetching are.
    GateSession gate(*place);
    for (auto _ : state) {
        gate.cursor().clearStatement();
        appendStatement(gate.cursor(), kSelect, {});
        executeServer(gate.cursor());
        std::vector<Value> row;
        int rows = 0;
        while (fetchServerRow(gate.cursor(), 0, false, row) == 0) ++rows;
        // The fetch loop stops at any result but 0, be it the end or an error. Comparing the count
        // keeps a result cut short from passing as a fast one.
        if (rows != kFetchedRows) state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * kFetchedRows);
}

void BM_FetchByHand(benchmark::State& state, Server server) {
    const std::optional<Place> place = bigPlace(state, server);
    if (!place) return;
    const std::unique_ptr<CKesDBInterface> database = connectDirect(*place);
    for (auto _ : state) {
        database->prepare(kSelect);
        database->execute(0, nullptr);
        size_t rows = 0;
        CKesMemTable mapping;
        // Fetches until the session reports that it has finished, so the number of blocks need not
        // be known. A last block that is short or empty adds just the rows it has.
        while (database->getState().toUtf8() != kes::SessionState::kFinished) {
            // A fresh block is bound before each fetch, so its row count is that of this fetch
            // alone and can be added to the total.
            CKesMemTable block;
            database->bind(&block, &mapping, nullptr);
            database->fetch(kBlockRows, nullptr);
            for (size_t row = 0; row < block.getRowCount(); ++row) {
                // As the runtime does: every cell read as text, once.
                benchmark::DoNotOptimize(block.getKesStringValue(0, row).toUtf8());
                benchmark::DoNotOptimize(block.getKesStringValue(1, row).toUtf8());
            }
            rows += block.getRowCount();
        }
        if (rows != kFetchedRows) state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * kFetchedRows);
}

// The second argument only names the variant; the third is the server passed to the function. The
// PostgreSQL server is started by the first variant that asks for it, so running the SQLite ones
// alone does not need it.
BENCHMARK_CAPTURE(BM_BoundInsertsThroughKesgate, Sqlite, Server::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoundInsertsByHand, Sqlite, Server::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FetchThroughKesgate, Sqlite, Server::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FetchByHand, Sqlite, Server::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoundInsertsThroughKesgate, Postgres, Server::Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoundInsertsByHand, Postgres, Server::Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FetchThroughKesgate, Postgres, Server::Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FetchByHand, Postgres, Server::Postgres)->Unit(benchmark::kMillisecond);

}  // namespace
