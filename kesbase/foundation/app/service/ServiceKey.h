#pragma once

#include <string>

namespace kes {

/// The path of a service's key below the machine's root of the registry.
inline std::string serviceKeyPath(const std::string& serviceName) {
    return R"(SYSTEM\CurrentControlSet\Services\)" + serviceName;
}

/// The values of that key.
inline constexpr const char* kServiceParametersValue = "Parameters";
inline constexpr const char* kServiceDescriptionValue = "Description";

}  // namespace kes
