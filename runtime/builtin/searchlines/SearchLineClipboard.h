#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// Search lines travel on the runtime's clipboard in a private kind of their own: the packed class data of a line
/// table, so that they can be pasted into a search class of another library.
///
/// Puts packed search lines on the clipboard in place of what it held; false when it refuses them.
[[nodiscard]] bool queueClipboardData(Bytes packed);
/// The packed search lines that the clipboard holds; none when it holds none.
std::optional<std::vector<uint8_t>> readClipboardData();

}  // namespace pardo
