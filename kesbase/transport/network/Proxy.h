#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kes {

/// The proxy that section [network] of the INI file names under "<protocol>_proxy", or under "proxy" for an empty
/// protocol. The value "explorer" stands for the environment's proxy for the scheme of `url`.
std::optional<std::string> configuredProxy(const std::string& protocol, std::string_view url);

/// Masks passwords in a text that may hold a proxy, which unlike a URL may be written without a scheme.
std::string maskProxy(std::string_view text);

}  // namespace kes
