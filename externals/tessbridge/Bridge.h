#pragma once

#include <cstdint>

#include "externals/framework/Parameters.h"
#include "kesbase/foundation/core/CKesVariant.h"
#include "tessnode/grid/api/CGridAPI.h"

/// What the grid bridge's commands share: the grid API object through which every one runs, and its failures.
namespace tessbridge {

inline constexpr int32_t kGridCode = 123;

/// The module's grid API object.
CGridAPI& gridApi();

/// A KesException of this module, logged at ERROR.
[[noreturn]] void fail(int32_t code, const KesString& text, const CKesVariant& argument = {});

/// Fails with code 123 and the grid API's last error text, in `text` where it has a placeholder, unless `succeeded`.
void check(bool succeeded, const char* text = "%s");

}  // namespace tessbridge
