// Statements through the runtime's SQL and kesgate against the same work done by hand over the database interface:
// bound INSERTs one row at a time, and a large result read in blocks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/db/session/SessionState.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/StatementText.h"
#include "tests/support/Files.h"
#include "tests/support/NamedVariables.h"

namespace {

using namespace pardo;
using namespace pardo::sql;

constexpr int kInsertedRows = 10'000;
constexpr int kFetchedRows = 100'000;
constexpr int kBlockRows = 100;
constexpr char kCreate[] = "CREATE TABLE people(id integer, name text)";
constexpr char kInsert[] = "INSERT INTO people VALUES (?, ?)";
constexpr char kSelect[] = "SELECT id, name FROM people";

std::string nameOf(int id) {
    return "person number " + std::to_string(id);
}

class Host : public SqlHost {
public:
    std::filesystem::path externalsFolder() const override { return test::installedPath("external"); }
};

/// A kesgate session on a new SQLite file.
class GateSession {
public:
    explicit GateSession(const std::filesystem::path& file) {
        variables.set("ID", Value::ofInt(0));
        variables.set("NAME", Value::ofText(""));
        sqlCursors().closeAll();
        sqlCursors().selectSqlCursor(false, "BENCH", false);
        logon("kesgate");
        session().setHostName("dqsqlite:" + file.string());
        connect(session(), ConnectKeyword::Reconnect);
        run(kCreate);
    }
    ~GateSession() { sqlCursors().closeAll(); }

    SqlCursor& cursor() { return *sqlCursors().selected(); }
    SqlSession& session() { return *cursor().session(); }
    void prepare(std::string_view statement) {
        cursor().clearStatement();
        cursor().clearBindItems();
        appendStatement(cursor(), statement, {});
    }
    int16_t run(std::string_view statement) {
        prepare(statement);
        return executeServer(cursor());
    }

    Host host;
    Service<SqlHost>::Scope hostScope{host};
    test::Variables variables;
    Service<ItemNames>::Scope namesScope{variables};
    Service<ItemAccess>::Scope itemsScope{variables};
};

/// The same file by hand.
struct DirectSession {
    explicit DirectSession(const std::filesystem::path& file) {
        CKesMemTable settings;
        settings.addRow().addCol("UNICODE").addCol("1");
        settings.addRow().addCol("CONVERT").addCol("1");
        database.connect(KesString::fromUtf8(file.string()), "", "", "", settings);
        database.executeDirect(kCreate);
    }
    CKesDBInterface database{"dbpersistent"};
};

void fillDirect(DirectSession& direct, int rows) {
    CKesMemTable values;
    CKesMemTable mapping;
    for (int id = 1; id <= rows; ++id)
        values.addRow().addCol(KesString::fromUtf8(std::to_string(id))).addCol(KesString::fromUtf8(nameOf(id)));
    direct.database.prepare(kInsert);
    direct.database.bind(&values, &mapping, nullptr);
    int64_t affected = 0;
    direct.database.execute(0, &affected);
}

void BM_BoundInsertsThroughKesgate(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir folder;
        GateSession gate(folder / "bench.db");
        gate.run("BEGIN");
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
    state.SetItemsProcessed(state.iterations() * kInsertedRows);
}

void BM_BoundInsertsByHand(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir folder;
        DirectSession direct(folder / "bench.db");
        direct.database.executeDirect("BEGIN");
        direct.database.prepare(kInsert);
        CKesMemTable mapping;
        state.ResumeTiming();
        for (int id = 1; id <= kInsertedRows; ++id) {
            CKesMemTable values;
            values.addRow().addCol(KesString::fromUtf8(std::to_string(id))).addCol(KesString::fromUtf8(nameOf(id)));
            direct.database.bind(&values, &mapping, nullptr);
            int64_t affected = 0;
            direct.database.execute(0, &affected);
        }
        state.PauseTiming();
        direct.database.executeDirect("COMMIT");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInsertedRows);
}

/// A file of 100,000 rows, made once.
const std::filesystem::path& bigFile() {
    static test::TempDir folder;
    static const std::filesystem::path file = [] {
        const std::filesystem::path path = folder / "big.db";
        DirectSession direct(path);
        fillDirect(direct, kFetchedRows);
        return path;
    }();
    return file;
}

void BM_FetchThroughKesgate(benchmark::State& state) {
    Host host;
    Service<SqlHost>::Scope hostScope{host};
    sqlCursors().closeAll();
    sqlCursors().selectSqlCursor(false, "BENCH", false);
    logon("kesgate");
    SqlSession& session = *sqlCursors().selected()->session();
    session.setHostName("dqsqlite:" + bigFile().string());
    connect(session, ConnectKeyword::Reconnect);
    SqlCursor& cursor = *sqlCursors().selected();
    for (auto _ : state) {
        cursor.clearStatement();
        appendStatement(cursor, kSelect, {});
        executeServer(cursor);
        std::vector<Value> row;
        int rows = 0;
        while (fetchServerRow(cursor, 0, false, row) == 0) ++rows;
        if (rows != kFetchedRows) state.SkipWithError("rows missing");
    }
    sqlCursors().closeAll();
    state.SetItemsProcessed(state.iterations() * kFetchedRows);
}

void BM_FetchByHand(benchmark::State& state) {
    CKesMemTable settings;
    settings.addRow().addCol("UNICODE").addCol("1");
    settings.addRow().addCol("CONVERT").addCol("1");
    CKesDBInterface database{"dbpersistent"};
    database.connect(KesString::fromUtf8(bigFile().string()), "", "", "", settings);
    for (auto _ : state) {
        database.prepare(kSelect);
        database.execute(0, nullptr);
        size_t rows = 0;
        CKesMemTable mapping;
        while (database.getState().toUtf8() != kes::SessionState::kFinished) {
            CKesMemTable block;
            database.bind(&block, &mapping, nullptr);
            database.fetch(kBlockRows, nullptr);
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

BENCHMARK(BM_BoundInsertsThroughKesgate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundInsertsByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchThroughKesgate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchByHand)->Unit(benchmark::kMillisecond);

}  // namespace
