#pragma once

#include <set>
#include <string>
#include <string_view>

#include "tessnode/engine/Export.h"

namespace QRNClasses {

/// Whether the calculation of a rule can only read: its row, through the names given, and the language's own
/// functions of numbers and texts. It is then free to run for many rows at once on separate engines. The answer errs
/// on the side of no: an assignment, a declaration, a call of a function of the project's or of a script library,
/// or any name that is not known, is taken to keep state from row to row.
TESS_API bool readsItsRowAlone(std::string_view calculation, const std::set<std::string, std::less<>>& rowNames);

}  // namespace QRNClasses
