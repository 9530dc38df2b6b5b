#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

namespace kes {

/// The proxy that section [network] of the INI file names under "<protocol>_proxy", or under "proxy" for an empty
/// protocol. The value "explorer" stands for the environment's proxy for the scheme of `url`.
KES_API std::optional<std::string> configuredProxy(const std::string& protocol, std::string_view url);

}  // namespace kes
