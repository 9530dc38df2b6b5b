#pragma once

#include <cstdint>

/// How a file is opened. Scripts and externals pass these numbers.
enum class eFileMode : int32_t {
    Read = 0,       ///< the file must exist
    Write = 1,      ///< the file is created or emptied
    Append = 2,     ///< the file is created if it is missing; every write goes to its end
    ReadWrite = 3,  ///< a local file must exist; reading and writing start at its beginning
};

namespace kes {

/// The access level of a file that can only be moved in one pass, from its start to its end.
inline constexpr int kSequentialAccess = 1;
/// The access level that also offers positioning, size, truncation, appending and reading lines.
inline constexpr int kFullAccess = 2;

}  // namespace kes
