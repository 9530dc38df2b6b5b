#pragma once

#include <optional>
#include <string>

namespace kes {

/// The installation's RC4 key, ten digits: the setting RC4Key of the section [Crypto], or else the
/// content of etc/rc4.key, which is generated, readable by its owner only, when it is missing.
/// It is read once per process. Nothing, and an ERROR in the log, when there is no usable key.
std::optional<std::string> rc4Key();

}  // namespace kes
