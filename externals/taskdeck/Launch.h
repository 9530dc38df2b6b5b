#pragma once

#include <string>
#include <vector>

namespace taskdeck {

/// A command line split at blanks, double quotes grouping what they enclose (the quotes themselves are dropped).
std::vector<std::string> splitArguments(const std::string& line);

}  // namespace taskdeck
