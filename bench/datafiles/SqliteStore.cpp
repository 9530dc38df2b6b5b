#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "Store.h"

namespace bench {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// Result columns count from 0 in the order of CREATE TABLE, which SELECT * follows. Bound
// parameters count from 1, hence the + 1 in insert.
enum Column { kIdColumn, kNameColumn, kAmountColumn, kNotesColumn };

/// Like the data file it is opened exclusively, and all reading happens inside a transaction, where it is fastest.
Database open(const std::filesystem::path& path) {
    constexpr size_t kKilobyte = 1024;
    sqlite3* connection = nullptr;
    sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    Database database(connection, &sqlite3_close);
    // A negative cache_size is in units of 1,024 bytes: 16 MiB / 1,024 gives -16384. BEGIN stands
    // last because SQLite does not change the journal mode or the synchronous setting inside a
    // transaction. CREATE TABLE fails if the file already has the table, so the path must lead to
    // a new file.
    const std::string setUp = "PRAGMA cache_size = -" + std::to_string(Store::kCacheBytes / kKilobyte) + R"(;
        PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE;
        CREATE TABLE records (id INTEGER, name TEXT, amount INTEGER, notes TEXT);
        CREATE UNIQUE INDEX by_id ON records (id);
        CREATE INDEX by_name ON records (name);
        BEGIN)";
    if (sqlite3_exec(connection, setUp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The exception copies the message before unwinding closes the connection that owns it.
        throw std::runtime_error(sqlite3_errmsg(connection));
    }
    return database;
}

class SqliteStore : public Store {
public:
    explicit SqliteStore(const std::filesystem::path& path) : m_database(open(path)) {}

    void insert(const Record& record) override {
        sqlite3_bind_int(m_insert.get(), kIdColumn + 1, record.id);
        bindText(kNameColumn + 1, record.name);
        sqlite3_bind_int(m_insert.get(), kAmountColumn + 1, record.amount);
        bindText(kNotesColumn + 1, record.notes);
        run(m_insert);
    }

    void erase(int32_t id) override { runWith(m_erase, id); }

    void commit() override {
        run(m_commit);
        // A new transaction starts at once, so the next calls do not each run in one of their own,
        // and the next COMMIT has something to end.
        run(m_begin);
    }

    uint64_t find(int32_t id) override { return runWith(m_find, id); }

    uint64_t range(int32_t id, int count) override {
        // The limit is parameter 2 and must be bound before runWith, which binds the id as
        // parameter 1 and steps straight away.
        sqlite3_bind_int(m_range.get(), 2, count);
        return runWith(m_range, id);
    }

    uint64_t scan() override { return run(m_scan); }

private:
    Statement prepare(const char* text) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_database.get(), text, -1, &statement, nullptr);
        return {statement, &sqlite3_finalize};
    }

    void bindText(int parameter, std::string_view text) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because insert
        // steps the statement before it returns, while the caller's record is still alive, and
        // binds both texts again before the next step.
        sqlite3_bind_text(m_insert.get(), parameter, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }

    static std::string_view textAt(sqlite3_stmt* row, Column column) {
        // The pointer is good only until the next step or reset, so the checksum must be taken
        // before the loop moves on. The blob is asked for before its length, the order SQLite
        // advises.
        const auto* text = static_cast<const char*>(sqlite3_column_blob(row, column));
        return {text, static_cast<size_t>(sqlite3_column_bytes(row, column))};
    }

    uint64_t runWith(const Statement& statement, int32_t id) {
        sqlite3_bind_int(statement.get(), 1, id);
        return run(statement);
    }

    // Serves statements with and without rows: an INSERT or COMMIT never gives SQLITE_ROW, so the
    // loop body is skipped and the sum is 0.
    uint64_t run(const Statement& statement) {
        sqlite3_stmt* row = statement.get();
        uint64_t sum = 0;
        while (sqlite3_step(row) == SQLITE_ROW) {
            sum += Record{sqlite3_column_int(row, kIdColumn), textAt(row, kNameColumn),
                          sqlite3_column_int(row, kAmountColumn), textAt(row, kNotesColumn)}
                       .checksum();
        }
        // The loop ends on completion and on errors alike. For statements from sqlite3_prepare_v2,
        // reset returns the error of the last step, so this one test covers both, and it leaves
        // the statement ready for its next use.
        if (sqlite3_reset(row) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(m_database.get()));
        return sum;
    }

    // Must stay the first member. The statements below are prepared on this connection after open
    // has created the table they name, and they are finalized before it closes; sqlite3_close
    // refuses while statements remain.
    Database m_database;
    Statement m_begin = prepare("BEGIN");
    Statement m_commit = prepare("COMMIT");
    Statement m_insert = prepare("INSERT INTO records VALUES (?, ?, ?, ?)");
    Statement m_erase = prepare("DELETE FROM records WHERE id = ?");
    Statement m_find = prepare("SELECT * FROM records WHERE id = ?");
    Statement m_range = prepare("SELECT * FROM records WHERE id >= ? ORDER BY id LIMIT ?");
    Statement m_scan = prepare("SELECT * FROM records");
};

}  // namespace

std::unique_ptr<Store> makeSqliteStore(const std::filesystem::path& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace bench
