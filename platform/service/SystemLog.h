#pragma once

#include <string_view>

namespace platform {

enum class Severity { Debug, Info, Notice, Warning, Error, Critical };

/// Sends one entry to syslog under the product's name. Where no syslog runs, the entry is dropped.
void writeSystemLog(Severity severity, std::string_view text);

}  // namespace platform
