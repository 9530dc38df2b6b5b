/*
 * Copies all diagnostic records of a handle at construction, so that first(), hasState() and
 * text() work on the copy and need no further driver call. Secrets are masked before a message is
 * stored, which covers whatever is later logged or thrown.
 */
#include "dbi/odbc/core/Diagnostics.h"

#include <algorithm>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"

namespace dqodbc {
namespace {

constexpr SQLSMALLINT kLongestMessage = 4096;

}  // namespace

Diagnostics::Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, bool wide) {
    withCalls(wide, [&](auto calls) {
        CallText state(calls, SQL_SQLSTATE_SIZE);
        CallText message(calls, kLongestMessage);
        SQLINTEGER nativeError = 0;
        SQLSMALLINT length = 0;
        // Records count from 1, and the first call without success ends the loop. A message too
        // long for the buffer still succeeds with SQL_SUCCESS_WITH_INFO and is kept cut short.
        for (SQLSMALLINT number = 1; succeeded(calls.getDiagRec(handleType, handle, number, state.data(), &nativeError,
                                                                message.data(), message.capacity(), &length));
             ++number) {
            m_records.push_back({state.text(), kes::maskSecrets(message.text())});
        }
    });
}

Diagnostics::Record Diagnostics::first() const {
    return m_records.empty() ? Record{"", "No message available"} : m_records.front();
}

bool Diagnostics::hasState(const char* state) const {
    return std::ranges::any_of(m_records, [&](const Record& record) { return record.state == state; });
}

KesString Diagnostics::text(SQLRETURN result, bool log) const {
    if (result == SQL_SUCCESS) return "No Error";
    if (m_records.empty()) return "No error message available";
    KesString joined;
    for (const Record& record : m_records) {
        // Comparing addresses finds the first record, so messages A and B give "A -- B".
        joined << (&record == &m_records.front() ? "" : " -- ") << record.message;
        if (log) KES_LOG_ERROR("ODBC Error: [%s] '%s'", record.state, joined);
    }
    return joined;
}

}  // namespace dqodbc
