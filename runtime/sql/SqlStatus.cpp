/*
 * Turns statuses from modules and from the runtime itself into runtime error numbers, and records
 * the result on the session when one is given.
 */
#include "runtime/sql/SqlStatus.h"

#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/sql/SqlSession.h"

namespace pardo::sql {
namespace {

/// Module statuses in this range carry a runtime error number, negated.
constexpr int16_t kFirstCarriedError = -9000;
constexpr int16_t kLastCarriedError = -1000;

int16_t mappedStatus(int16_t status) {
    switch (status) {
        case status::kFailed: return sql_error::kNotConnected;
        // The break is raised here, and the caller still gets 1, as for a failed call.
        case status::kUserBreak: setRuntimeError(sql_error::kUserBreak); return sql_error::kNotConnected;
        case status::kNoMemory: return sql_error::kNoMemory;
        case status::kNotSupported: return sql_error::kNotSupported;
        default: break;
    }
    // Both ends belong to the range, so -8907 becomes 8907; anything outside it is returned
    // unchanged.
    if (status >= kFirstCarriedError && status <= kLastCarriedError) return static_cast<int16_t>(-status);
    return status;
}

}  // namespace

int16_t mapDamStatus(SqlSession* session, int16_t status) {
    const int16_t mapped = mappedStatus(status);
    if (session) session->lastStatus = mapped;
    return mapped;
}

}  // namespace pardo::sql
