// Loading and fetching through a session on "dbpersistent", beside hand-written loops over SQLite's C interface that
// use the same file settings and commit as often. The session is driven as the database components drive it.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/db/sqlite/SqliteHandles.h"
#include "kesbase/table/ColumnWriter.h"
#include "tests/support/Files.h"

namespace {

constexpr int kColumns = 5;
constexpr size_t kBlockSize = 1000;
// A load writes 200 blocks of 1,000 rows, 200,000 in all.
constexpr size_t kBlocks = 200;
constexpr const char* kCreate = "CREATE TABLE orders(id INTEGER, name TEXT, country TEXT, qty INTEGER, price REAL)";
constexpr const char* kInsert = "INSERT INTO orders VALUES (?, ?, ?, ?, ?)";
// Rowid order is the order in which SQLite stores the table, so the rows come out as inserted and
// no sort step enters the timing.
constexpr const char* kSelect = "SELECT id, name, country, qty, price FROM orders ORDER BY rowid";
/// As the interface sets it for database files.
constexpr int kPagesBetweenCheckpoints = 8000;

using Order = std::array<std::string, kColumns>;

/// One name in ten is not ASCII.
std::vector<Order> makeBlock() {
    // The ids run from 1000000 to 1000999, all seven digits long. The same block is loaded 200
    // times, so ids repeat in the table, which works because the table declares no unique column.
    constexpr size_t kFirstId = 1'000'000;
    constexpr size_t kNameKinds = 10;
    constexpr double kPriceStep = 7.25;
    std::vector<Order> block;
    for (size_t i = 0; i < kBlockSize; ++i) {
        // All values are made as text, also the numbers: row 10 is "1000010", "größe steel 10",
        // "DE", "10", "72.5". The declared column types make SQLite store the numeric ones as
        // numbers.
        block.push_back({std::to_string(kFirstId + i),
                         fmt::format("{} steel {}", i % kNameKinds == 0 ? "größe" : "bracket", i), "DE",
                         std::to_string(i), fmt::to_string(static_cast<double>(i) * kPriceStep)});
    }
    return block;
}

void require(bool succeeded) {
    if (!succeeded) throw std::runtime_error("The database failed.");
}

class HandWritten {
public:
    explicit HandWritten(const std::string& file) {
        sqlite3* connection = nullptr;
        require(sqlite3_open_v2(file.c_str(), &connection,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                nullptr) == SQLITE_OK);
        m_connection.reset(connection);
        // WAL mode stays with the file, but the synchronous and checkpoint settings belong to the
        // connection, so they are set on each opening, also when only fetching.
        run(fmt::format("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint={}",
                        kPagesBetweenCheckpoints)
                .c_str());
    }

    // The file must not have the table yet, since kCreate would fail. One prepared statement
    // serves all rows, and each block is a transaction of its own, which makes 200 commits.
    void load(const std::vector<Order>& block) {
        run(kCreate);
        const kes::SqliteStatementHandle insert = prepare(kInsert);
        for (size_t i = 0; i < kBlocks; ++i) {
            run("BEGIN");
            for (const Order& order : block) {
                // Incremented before use, so the five texts go to parameters 1 to 5. They are
                // bound without a copy, which is allowed because the block outlives the step.
                int position = 0;
                for (const std::string& text : order)
                    sqlite3_bind_text(insert.get(), ++position, text.data(), static_cast<int>(text.size()),
                                      SQLITE_STATIC);
                require(sqlite3_step(insert.get()) == SQLITE_DONE);
                // Without the reset, SQLite would refuse the binds of the next row. The bindings
                // themselves survive it and are overwritten.
                sqlite3_reset(insert.get());
            }
            run("COMMIT");
        }
    }

    size_t fetch() {
        const kes::SqliteStatementHandle select = prepare(kSelect);
        // Only the last 1,000 rows are kept: row 1,000 goes to slot 0 again, so memory stays the
        // same however long the table is.
        std::vector<Order> block(kBlockSize);
        size_t rows = 0;
        // An error ends the loop just as the last row does. The benchmark notices it by comparing
        // the returned count with 200,000.
        for (; sqlite3_step(select.get()) == SQLITE_ROW; ++rows) {
            int column = 0;
            for (std::string& text : block[rows % kBlockSize])
                text = kes::sqliteText(sqlite3_column_value(select.get(), column++));
        }
        return rows;
    }

private:
    void run(const char* sql) {
        require(sqlite3_exec(m_connection.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK);
    }

    kes::SqliteStatementHandle prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        require(sqlite3_prepare_v2(m_connection.get(), sql, -1, &statement, nullptr) == SQLITE_OK);
        return kes::SqliteStatementHandle(statement);
    }

    kes::SqliteConnectionHandle m_connection;
};

class Session {
public:
    explicit Session(const std::string& file) {
        CKesMemTable settings;
        settings.addRow().addCol("UNICODE").addCol("1");
        require(m_session.connect("", KesString::fromUtf8(file), "", "", settings));
    }

    // Needs at least kBlockSize orders, because the rows are taken by index. The block is filled
    // once through one writer per column and then bound again for each execution, so it has to
    // live until the last one.
    void load(const std::vector<Order>& orders) {
        CKesMemTable block(kColumns, kBlockSize);
        std::vector<kes::ColumnWriter> writers = kes::writersOf(block);
        for (size_t row = 0; row < kBlockSize; ++row) {
            for (size_t column = 0; column < kColumns; ++column) writers[column].setUtf8(row, orders[row][column]);
        }
        require(m_session.executeDirect(kCreate));
        for (size_t i = 0; i < kBlocks; ++i) {
            // The chain stops at the first call that fails. Preparing is repeated for each block,
            // unlike in the hand-written loop, which prepares once.
            require(m_session.prepare(kInsert) && m_session.bind(&block, nullptr, nullptr) &&
                    m_session.execute(0, nullptr));
        }
    }

    size_t fetch() {
        require(m_session.prepare(kSelect) && m_session.execute(0, nullptr));
        CKesMemTable block;
        size_t rows = 0;
        // The state decides when to stop, not the size of a block, so a short or empty last block
        // does no harm. The row count is added after each fetch, while the block still holds that
        // fetch's rows.
        for (; m_session.getState() != kes::SessionState::kFinished; rows += block.getRowCount()) {
            require(m_session.bind(&block, nullptr, nullptr) && m_session.fetch(kBlockSize, nullptr));
        }
        return rows;
    }

private:
    CKesDBInterface m_session{"dbpersistent"};
};

template <typename Client>
void load(benchmark::State& state) {
    // Made before the timed loop, so formatting the texts is not measured.
    const std::vector<Order> block = makeBlock();
    for ([[maybe_unused]] auto iteration : state) {
        // Each iteration gets a new folder, because both clients create the table. Making and
        // dropping the folder is timed, equally for both. The client is a temporary that is
        // destroyed at the end of its statement, before the folder.
        const test::TempDir folder;
        Client(folder / "orders.db").load(block);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBlocks * kBlockSize));
}

template <typename Client>
void fetch(benchmark::State& state) {
    const test::TempDir folder;
    // The hand-written client prepares the file for both variants, so they read the same contents.
    // It is gone at the end of this statement, before the timing starts.
    HandWritten(folder / "orders.db").load(makeBlock());
    // Opening the file counts towards each iteration. The comparison with 200,000 rows keeps an
    // incomplete fetch from passing as a fast one.
    for ([[maybe_unused]] auto iteration : state) require(Client(folder / "orders.db").fetch() == kBlocks * kBlockSize);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBlocks * kBlockSize));
}

BENCHMARK(load<HandWritten>)->Unit(benchmark::kMillisecond);
BENCHMARK(load<Session>)->Unit(benchmark::kMillisecond);
BENCHMARK(fetch<HandWritten>)->Unit(benchmark::kMillisecond);
BENCHMARK(fetch<Session>)->Unit(benchmark::kMillisecond);

}  // namespace
