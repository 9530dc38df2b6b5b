#pragma once

#include <string>

namespace platform {

/// The variable's value; empty when it is not set.
std::string environmentVariable(const std::string& name);

/// Change the environment of the process; false for a name that is empty or holds "=". No other thread may be using
/// the environment meanwhile.
bool setEnvironmentVariable(const std::string& name, const std::string& value);
bool removeEnvironmentVariable(const std::string& name);

}  // namespace platform
