#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

/// What a message quotes of its input is cut to a few hundred bytes, so that a broken or hostile input, such as a path
/// of megabytes, cannot flood the logs and the screen.
namespace kes {

/// The most of one argument of a log entry.
inline constexpr size_t kMaxQuoted = 400;

/// The text itself when it has at most `limit` bytes. Otherwise its start and its end, split at whole UTF-8
/// characters, with a mark between them that says that the text was cut.
KES_API std::string cutForMessage(std::string_view text, size_t limit = kMaxQuoted);

}  // namespace kes
