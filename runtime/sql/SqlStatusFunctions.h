#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/values/Value.h"

namespace pardo::sql {

class SqlSession;

/// The calculation functions that report on the current session. Status item n (130 to 139) of the active cursor's
/// session, from the module's status record (op 9) and the runtime's own: an error number when there is no such item
/// or the module is not at the level that the item needs.
ErrorCode sqlStatusValue(int code, Value& result);
/// The module's folder, name or file for the words of the texts 8710 on; any other text goes to the module as a
/// question (op 17) and its answer is the result.
void sqlInfoText(std::string_view argument, Value& result);

/// Asks the session's module for a piece of information by its name (op 17): its status, and the answer's text in
/// `answer`.
int16_t askServerInformation(SqlSession& session, std::string_view question, std::string& answer);

}  // namespace pardo::sql
