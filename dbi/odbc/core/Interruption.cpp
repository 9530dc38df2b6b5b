/*
 * The flag and the busy statement change under one mutex, so an interrupt() before enter() makes
 * it throw, and one between enter() and leave() cancels the registered statement.
 */
#include "dbi/odbc/core/Interruption.h"

#include "dbi/odbc/core/ODBCException.h"

namespace dqodbc {

void Interruption::interrupt() {
    const std::scoped_lock lock(m_mutex);
    m_interrupted = true;
    if (m_busy != nullptr) SQLCancel(m_busy);
}

void Interruption::check() const {
    if (m_interrupted) throw ODBCException("The database operation was interrupted");
}

void Interruption::enter(SQLHSTMT statement) {
    const std::scoped_lock lock(m_mutex);
    check();
    m_busy = statement;
}

void Interruption::leave() {
    const std::scoped_lock lock(m_mutex);
    m_busy = nullptr;
}

}  // namespace dqodbc
