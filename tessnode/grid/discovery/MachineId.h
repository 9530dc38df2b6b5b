#pragma once

#include <string>

namespace grid {

/// 32 hexadecimal digits that name this machine, the same for every process on it and after a restart.
std::string machineId();

}  // namespace grid
