#pragma once

#include <string>

namespace grid {

/// The report, in UTF-8, on the services and database interfaces that this installation offers.
std::string diagnosis();

}  // namespace grid
