#pragma once

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

namespace kes {

/// A statement as it may be shown: without passwords.
KES_API KesString showableSql(const KesString& text);

/// Appends one line to SQL.log in the log folder, which is open only for that long. Failures are ignored.
void logStatement(const KesString& connection, const char* operation, const KesString& statement) noexcept;

}  // namespace kes
