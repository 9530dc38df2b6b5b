#pragma once

#include <atomic>
#include <mutex>

#include "dbi/odbc/core/CallInterface.h"

namespace dqodbc {

/// Lets another thread end the call in which a session waits for its database, and refuse all later ones.
class Interruption {
public:
    /// From any thread, at any time. It cannot be taken back.
    void interrupt();
    /// Throws ODBCException after interrupt().
    void check() const;

    /// Makes a call on a statement handle that may take long. It is not begun after interrupt().
    template <typename Call>
    SQLRETURN run(SQLHSTMT statement, Call call) {
        enter(statement);
        const SQLRETURN result = call();
        leave();
        return result;
    }

private:
    void enter(SQLHSTMT statement);
    void leave();

    std::atomic<bool> m_interrupted = false;
    std::mutex m_mutex;
    SQLHSTMT m_busy = nullptr;  ///< guarded by m_mutex
};

}  // namespace dqodbc
