#pragma once

#include <cstddef>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

class CKesTable;

// Readable forms of data for trace entries. They mask nothing: keep secrets out of what is dumped.

/// A line with the name and the length, then the data.
KES_API KesString dumpMemory(const KesString& data, const KesString& name);
KES_API KesString dumpString(const KesString& data, const KesString& name);

/// A line with names and size, one with the columns, and one for each of the first `maxRows` rows
/// (0: all). Byte-mode cells stand in double quotes, unicode cells in square brackets.
KES_API KesString dumpTable(CKesTable& table, size_t maxRows = 0);
