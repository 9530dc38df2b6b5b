#pragma once

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Error.h"

namespace pardo {

class ListValue;

/// Fills a new list from the form that older libraries and data files have; see docs/formats/lists.md.
/// Refused when the bytes are not that form. After any error the list may be partly filled.
[[nodiscard]] ErrorCode readOldList(Bytes bytes, ListValue& list);

}  // namespace pardo
