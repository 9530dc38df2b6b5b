#pragma once

#include <string>

namespace platform {

/// Change the environment of the process; false for a name that is empty or holds "=". No other thread may be using
/// the environment meanwhile.
bool setEnvironmentVariable(const std::string& name, const std::string& value);
bool removeEnvironmentVariable(const std::string& name);

}  // namespace platform
