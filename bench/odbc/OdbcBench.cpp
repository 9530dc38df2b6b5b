// Loading 200,000 rows into PostgreSQL and fetching them through a session on "dqodbc", driven as the database
// components drive it, beside hand-written ODBC loops that make the same kind of calls: one execution for each row and
// one commit for each block, and fetches of whole blocks. The CPU column is the client's share.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sql.h>
#include <sqlext.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "kesbase/db/session/CKesDBInterface.h"
#include "platform/Environment.h"
#include "tests/support/PostgresServer.h"

namespace {

using test::PostgresServer;

// Runs the same load and the same fetch through two clients, HandWritten with plain ODBC calls and
// Session with CKesDBInterface, each passed as a template argument to the load and fetch
// benchmarks. Both benchmarks share one server and one orders table and truncate it before filling
// it, so they can run in any order. A client connects while the clock is stopped, makes one pass
// and is destroyed at the end of the iteration. A checked call that fails throws through require.
constexpr size_t kBlockSize = 1000;
constexpr size_t kBlocks = 200;
constexpr size_t kRows = kBlockSize * kBlocks;
constexpr const char* kSource = "bench";
constexpr const char* kInsert = "INSERT INTO orders VALUES (?, ?, ?, ?, ?)";
constexpr const char* kSelect = "SELECT id, name, price, weight, placed FROM orders";

// HandWritten::load binds both texts without a length, so each buffer must keep a zero after its
// text: id has room for 11 characters, name for the column's 40.
struct Order {
    std::array<char, 12> id;
    std::array<char, 41> name;
    SQL_NUMERIC_STRUCT price;
    double weight;
    SQL_TIMESTAMP_STRUCT placed;
};
constexpr SQLCHAR kPriceDigits = 12;
constexpr SQLSCHAR kPriceDecimals = 2;

void require(bool succeeded) {
    if (!succeeded) throw std::runtime_error("The database failed.");
}

/// Started on first use, with an empty table.
PostgresServer& server() {
    // Declared before shared, so it is destroyed after it. Once the lambda below has succeeded,
    // later calls skip it.
    static const test::TempDir home;
    static PostgresServer shared;
    [[maybe_unused]] static const bool ready = [] {
        platform::setEnvironmentVariable("QUELVANE_HOME", home.path().string());
        shared.addDataSource(kSource);
        shared.query(
            "CREATE TABLE orders(id int, name varchar(40), price numeric(12,2), weight float8, placed timestamp)");
        return true;
    }();
    return shared;
}

/// One block of orders, as the structures that a hand-written program holds and as the texts that a table holds.
struct Block {
    Block() {
        constexpr uint32_t kCentsPerStep = 725;
        constexpr double kWeightStep = 0.125;
        constexpr SQL_TIMESTAMP_STRUCT kMoment = {2024, 5, 17, 10, 20, 30, 250'000'000};
        for (uint32_t i = 0; i < kBlockSize; ++i) {
            const uint32_t cents = i * kCentsPerStep + 1;
            // The empty braces zero both arrays. format_to writes no terminator, so those zeros
            // end the strings. The reference serves this round only, as the next emplace_back may
            // move the elements.
            Order& order =
                orders.emplace_back(Order{{}, {}, {kPriceDigits, kPriceDecimals, 1, {}}, i * kWeightStep, kMoment});
            fmt::format_to(order.id.data(), "{}", i);
            fmt::format_to(order.name.data(), "steel bracket {}", i);
            // ODBC keeps the magnitude least significant byte first, as a little-endian machine
            // stores cents. For i = 2, cents is 1451: bytes AB 05, which at scale 2 mean 14.51,
            // the text added below.
            std::memcpy(order.price.val, &cents, sizeof cents);
            texts.addRow().addCol(order.id.data()).addCol(order.name.data());
            texts.addCol(kes::format("{}.{:02}", cents / 100, cents % 100)).addCol(kes::format("{}", order.weight));
            texts.addCol("2024-05-17 10:20:30.250");
        }
    }

    std::vector<Order> orders;
    CKesMemTable texts;
};

class HandWritten {
public:
    HandWritten() {
        check(SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &m_environment));
        // The version has to be set before a connection handle can be allocated from the
        // environment.
        check(SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, number(SQL_OV_ODBC3), 0));
        check(SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection));
        check(SQLConnect(m_connection, text(kSource), SQL_NTS, text(PostgresServer::kUser), SQL_NTS,
                         text(PostgresServer::kPassword), SQL_NTS));
        check(SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, number(SQL_AUTOCOMMIT_OFF), 0));
        check(SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement));
    }
    HandWritten(const HandWritten&) = delete;
    HandWritten& operator=(const HandWritten&) = delete;
    ~HandWritten() {
        // With autocommit off, a SELECT leaves a transaction open, and SQLDisconnect refuses while
        // one is. SQLDisconnect also frees the statement, so m_statement needs no call of its own.
        SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT);
        SQLDisconnect(m_connection);
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
    }

    void load(Block& block) {
        // The markers are bound once, to the fields of this variable. SQLExecute reads them when
        // it is called, so assigning an order here changes the row that is sent.
        Order current{};
        check(SQLPrepare(m_statement, text(kInsert), SQL_NTS));
        SQLUSMALLINT marker = 0;
        const auto bind = [&](SQLSMALLINT cType, SQLSMALLINT sqlType, void* value) {
            check(SQLBindParameter(m_statement, ++marker, SQL_PARAM_INPUT, cType, sqlType, 0, 0, value, 0, nullptr));
        };
        bind(SQL_C_CHAR, SQL_INTEGER, current.id.data());
        bind(SQL_C_CHAR, SQL_VARCHAR, current.name.data());
        bind(SQL_C_NUMERIC, SQL_NUMERIC, &current.price);
        bind(SQL_C_DOUBLE, SQL_FLOAT, &current.weight);
        bind(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, &current.placed);
        for (size_t i = 0; i < kBlocks; ++i) {
            for (const Order& order : block.orders) {
                current = order;
                check(SQLExecute(m_statement));
            }
            check(SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT));
        }
    }

    size_t fetch() {
        struct Fetched {
            Order order;
            SQLLEN lengths[5];
        };
        std::vector<Fetched> rows(kBlockSize);
        SQLULEN fetched = 0;
        // The cursor type cannot be changed once the statement is prepared.
        check(SQLSetStmtAttr(m_statement, SQL_ATTR_CURSOR_TYPE, number(SQL_CURSOR_STATIC), 0));
        check(SQLPrepare(m_statement, text(kSelect), SQL_NTS));
        check(SQLExecute(m_statement));
        // Row-wise binding: only the first row's addresses are bound, and the driver finds row n
        // at n * sizeof(Fetched) bytes further on.
        check(SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_BIND_TYPE, number(sizeof(Fetched)), 0));
        check(SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, number(kBlockSize), 0));
        check(SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        SQLUSMALLINT column = 0;
        const auto bind = [&](SQLSMALLINT cType, auto& value) {
            // column still counts from zero here and is raised in the call below: lengths[0] goes
            // with result column 1.
            SQLLEN* length = &rows.front().lengths[column];
            check(SQLBindCol(m_statement, ++column, cType, &value, sizeof value, length));
        };
        Order& first = rows.front().order;
        bind(SQL_C_CHAR, first.id);
        bind(SQL_C_CHAR, first.name);
        bind(SQL_C_NUMERIC, first.price);
        bind(SQL_C_DOUBLE, first.weight);
        bind(SQL_C_TYPE_TIMESTAMP, first.placed);
        // After 200 full blocks SQLFetch gives SQL_NO_DATA, which ends the loop. An error ends it
        // too, and the short total then fails the caller's comparison with kRows.
        size_t total = 0;
        while (SQL_SUCCEEDED(SQLFetch(m_statement))) total += fetched;
        check(SQLFreeStmt(m_statement, SQL_CLOSE));
        return total;
    }

private:
    static void check(SQLRETURN result) { require(SQL_SUCCEEDED(result)); }
    static SQLPOINTER number(uintptr_t value) { return reinterpret_cast<SQLPOINTER>(value); }
    static SQLCHAR* text(const char* value) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(value)); }

    SQLHENV m_environment = nullptr;
    SQLHDBC m_connection = nullptr;
    SQLHSTMT m_statement = nullptr;
};

class Session {
public:
    Session() {
        CKesMemTable settings;
        settings.addRow().addCol("CONVERT").addCol("1").addRow().addCol("AUTO_COMMIT").addCol("0");
        require(m_session.connect(kSource, "", PostgresServer::kUser, PostgresServer::kPassword, settings));
    }

    void load(Block& block) {
        // Pairs 1 with 1 up to 5 with 5, so Block must add its texts in the order of the INSERT's
        // markers.
        CKesMemTable mapping;
        for (size_t column = 1; column <= block.texts.getColumnCount(); ++column) {
            mapping.addRow().addCol(kes::format("{}", column)).addCol(kes::format("{}", column));
        }
        require(m_session.prepare(kInsert));
        for (size_t i = 0; i < kBlocks; ++i) {
            require(m_session.bind(&block.texts, &mapping, nullptr) && m_session.execute(0, nullptr));
        }
    }

    size_t fetch() {
        require(m_session.prepare(kSelect) && m_session.execute(0, nullptr));
        CKesMemTable rows;
        size_t total = 0;
        while (m_session.getState() != kes::SessionState::kFinished) {
            // The count is added after each fetch, so the total is right only while rows holds
            // just the latest block.
            require(m_session.bind(&rows, nullptr, nullptr) && m_session.fetch(kBlockSize, nullptr));
            total += rows.getRowCount();
        }
        return total;
    }

private:
    CKesDBInterface m_session{"dqodbc"};
};

template <typename Client>
void load(benchmark::State& state) {
    Block block;
    for ([[maybe_unused]] auto iteration : state) {
        state.PauseTiming();
        server().query("TRUNCATE orders");
        // Connecting is not timed, but the client is destroyed at the end of the loop body with
        // the clock running, so disconnecting counts for both clients.
        Client client;
        state.ResumeTiming();
        client.load(block);
    }
    // Each iteration truncates first, so the table holds one load's 200,000 rows however many
    // iterations ran.
    require(server().query("SELECT count(*) FROM orders") == fmt::format("{}\n", kRows));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kRows));
}

template <typename Client>
void fetch(benchmark::State& state) {
    // Row 3, for example, is 'steel bracket 3', 21.75, 0.375 and 00:00:03.75 on 17 May.
    server().query(
        fmt::format("TRUNCATE orders; INSERT INTO orders SELECT i, 'steel bracket ' || i, i * 7.25, i * 0.125,"
                    " timestamp '2024-05-17' + i * interval '1.25 s' FROM generate_series(1, {}) i",
                    kRows));
    for ([[maybe_unused]] auto iteration : state) {
        state.PauseTiming();
        Client client;
        state.ResumeTiming();
        require(client.fetch() == kRows);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kRows));
}

constexpr int kFetchIterations = 5;

BENCHMARK(load<HandWritten>)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(load<Session>)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(fetch<HandWritten>)->Unit(benchmark::kMillisecond)->Iterations(kFetchIterations);
BENCHMARK(fetch<Session>)->Unit(benchmark::kMillisecond)->Iterations(kFetchIterations);

}  // namespace
