#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "kesbase/db/sqlite/SqliteHandles.h"

namespace kes {

/// A connection handle, and how long it waits for a database that others have locked. The operations answer SQLite's
/// result code; before open() they answer that the library was misused.
class SqliteConnection {
public:
    SqliteConnection() = default;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    /// The handle stays after a failure, for its message.
    int open(const std::string& name);
    /// A lock is awaited for one second longer than the timeout, or for ever when that is 0.
    int installBusyHandler(int timeoutSeconds);
    /// Gives up long statements and waits for a lock while the flag is set.
    void watch(const std::atomic<bool>& interrupted);

    /// One step, which is tried as often as the timeout has seconds while the database is busy.
    int stepTimed(sqlite3_stmt* statement) const;
    /// Runs one statement that has no result.
    int run(const char* sql) const;

    sqlite3* handle() const { return m_handle.get(); }
    bool isInTransaction() const { return m_handle && sqlite3_get_autocommit(handle()) == 0; }

private:
    bool waitForLock(int attempt);
    bool isInterrupted() const { return m_interrupted != nullptr && *m_interrupted; }

    const std::atomic<bool>* m_interrupted = nullptr;
    int m_busyTimeout = 0;
    std::chrono::steady_clock::time_point m_waitingSince;
    SqliteConnectionHandle m_handle;
};

}  // namespace kes
