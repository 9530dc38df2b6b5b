#pragma once

#include <cstdint>

#include "dams/protocol/DamProtocol.h"

namespace pardo::sql {

class SqlSession;

/// The statuses of the runtime's own failures, on the scale of the modules' answers: a -87xx or -89xx status is the
/// runtime error of the same absolute value once mapped.
namespace status {
constexpr int16_t kOk = DAM_OK;
constexpr int16_t kFailed = DAM_FAILED;
constexpr int16_t kUserBreak = DAM_USER_BREAK;
constexpr int16_t kNoMemory = DAM_NO_MEMORY;
constexpr int16_t kNoMoreRows = DAM_NO_MORE_ROWS;
constexpr int16_t kNoResult = DAM_NO_RESULT;
constexpr int16_t kModuleNotLoaded = -6;
constexpr int16_t kModuleUnusable = -7;
constexpr int16_t kNotSupported = DAM_NOT_SUPPORTED;
constexpr int16_t kStatementTooLong = -8730;
constexpr int16_t kCursorNameLength = -8728;
constexpr int16_t kCursorNameCharacter = -8731;
constexpr int16_t kNoSuchCursor = -8907;
}  // namespace status

/// The runtime errors that statuses become.
namespace sql_error {
constexpr int16_t kNotConnected = 1;
constexpr int16_t kNoMemory = 1109;
constexpr int16_t kNotSupported = 8742;
constexpr int16_t kUserBreak = 8748;
constexpr int16_t kModuleMissing = 8739;
constexpr int16_t kStatementFailed = 8908;
constexpr int16_t kLevelRequired = 8912;
}  // namespace sql_error

/// A module's or the runtime's status turned into the runtime's: 0, a positive value, or an error number. A user
/// break raises its runtime error first. With a session the result becomes its last status.
int16_t mapDamStatus(SqlSession* session, int16_t status);

}  // namespace pardo::sql
