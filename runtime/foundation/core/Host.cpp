#include "runtime/foundation/core/Host.h"

#include <algorithm>
#include <chrono>

#include "platform/Machine.h"
#include "platform/Path.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {

DateTime Host::now() const {
    constexpr int kFirstYearOfTm = 1900;
    const std::tm local = platform::localTimeNow();
    return DateTime::ofDate(local.tm_year + kFirstYearOfTm, local.tm_mon + 1, local.tm_mday)
        .withTime(local.tm_hour, local.tm_min)
        .withSecond(std::min(local.tm_sec, kSecondsPerMinute - 1));
}

uint64_t Host::milliseconds() const {
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::string Host::shortDatePattern() const {
    return platform::localeDatePattern();
}

std::filesystem::path Host::programFolder() const {
    return platform::programPath().parent_path();
}

std::string Host::commandLine() const {
    return fromUtf8(platform::processArgumentsText());
}

}  // namespace pardo
