#pragma once

#include "runtime/datafiles/format/SortOrder.h"

namespace pardo {

/// The characters in the order in which national text sorts, according to the settings NATORD1, NATORD2 and so on.
/// Each is a line of characters that sort together, in that order, where the first of them stood. When there are no
/// such settings the default lines are used and written there.
SortOrder::Table buildNationalOrdering();

}  // namespace pardo
