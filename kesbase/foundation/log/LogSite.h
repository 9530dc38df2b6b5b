#pragma once

#include <cstdint>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/core/LogType.h"

namespace kes {

/// Where a log entry comes from and how grave it is. The texts are UTF-8 and borrowed for the length of the call.
struct LogSite {
    const char* module;
    const char* file;
    uint32_t line;
    const char* function;
    eLogType type;
    int32_t code;
};

/// The entry type of trace level 1 to 5.
constexpr eLogType traceType(int level) {
    return static_cast<eLogType>(static_cast<int>(eLogType::Prof) + level);
}

}  // namespace kes

/// The LogSite of the place where it is written.
#define KES_LOG_SITE(type, code) (::kes::LogSite{KES_MODULE, __FILE__, __LINE__, ::kes::kUnnamedFunction, type, code})
