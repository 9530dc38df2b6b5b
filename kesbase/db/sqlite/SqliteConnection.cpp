/*
 * Opens the SQLite handle and decides how long work on it may be held up. A lock is waited for in
 * two places: waitForLock(), which SQLite calls from within an operation, and the retries of
 * stepTimed() around it. The interrupt flag cuts both short and, through the progress handler,
 * long statements too.
 */
#include "kesbase/db/sqlite/SqliteConnection.h"

#include <algorithm>
#include <thread>

#include "kesbase/db/sqlite/SqliteResult.h"
#include "kesbase/foundation/log/Log.h"

namespace kes {
namespace {

constexpr std::chrono::milliseconds kShortestPause{1};
constexpr int kLongestPauseFactor = 50;
constexpr int kInstructionsBetweenChecks = 10000;

}  // namespace

int SqliteConnection::open(const std::string& name) {
    // Counting its memory makes SQLite take a process-wide lock for each allocation. Once it runs it ignores this.
    [[maybe_unused]] static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3* connection = nullptr;
    // SQLite can give out a handle even when opening fails, and that one has to be closed as well.
    // Without SQLite's own mutex, two threads must not use the connection at once.
    const int result = sqlite3_open_v2(name.c_str(), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_handle.reset(connection);
    return result;
}

int SqliteConnection::installBusyHandler(int timeoutSeconds) {
    KES_TRACE(3, "Installing busy handler for %d seconds", timeoutSeconds);
    m_busyTimeout = timeoutSeconds;
    const auto handler = [](void* self, int attempt) {
        return static_cast<SqliteConnection*>(self)->waitForLock(attempt) ? 1 : 0;
    };
    // SQLite keeps the address of this object, so it must stay in place while the handle is open.
    return sqlite3_busy_handler(handle(), handler, this);
}

/// sqlite3_interrupt() would be forgotten when it falls between two statements.
void SqliteConnection::watch(const std::atomic<bool>& interrupted) {
    m_interrupted = &interrupted;
    const auto handler = [](void* self) { return static_cast<SqliteConnection*>(self)->isInterrupted() ? 1 : 0; };
    sqlite3_progress_handler(handle(), kInstructionsBetweenChecks, handler, this);
}

/// SQLite cannot announce that a file lock has gone. Most are held for one block of rows, so the pauses start short.
bool SqliteConnection::waitForLock(int attempt) {
    KES_TRACE(3, "sqlite_busy_handler: limit %d, count %d", m_busyTimeout, attempt);
    if (isInterrupted()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) m_waitingSince = now;
    // A timeout of 5 gives up at the first call after 6 seconds.
    if (m_busyTimeout > 0 && now - m_waitingSince >= std::chrono::seconds(m_busyTimeout) + std::chrono::seconds(1)) {
        KES_TRACE(3, "Limit reached. Aborting");
        return false;
    }
    KES_TRACE(3, "Limit not reached. Waiting");
    // The pause is 1 ms at attempts 0 and 1, 20 ms at attempt 20, and 50 ms from attempt 50 on.
    std::this_thread::sleep_for(kShortestPause * std::clamp(attempt, 1, kLongestPauseFactor));
    return true;
}

int SqliteConnection::stepTimed(sqlite3_stmt* statement) const {
    for (int tries = 1;; ++tries) {
        const int result = sqlite3_step(statement);
        KES_TRACE(4, "Step resulted in non-ok message: %s", sqliteResultText(result));
        // A timeout of 0 or 1 allows a single try, and 5 allows five.
        if (result != SQLITE_BUSY || tries >= m_busyTimeout || isInterrupted()) return result;
        std::this_thread::sleep_for(kShortestPause);
    }
}

int SqliteConnection::run(const char* sql) const {
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v2(handle(), sql, -1, &prepared, nullptr);
    const SqliteStatementHandle statement(prepared);
    // Success is SQLITE_DONE here, not SQLITE_OK, because the result is that of the step.
    return result == SQLITE_OK ? stepTimed(prepared) : result;
}

}  // namespace kes
