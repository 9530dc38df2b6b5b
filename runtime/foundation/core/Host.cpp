#include "runtime/foundation/core/Host.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/Machine.h"
#include "platform/Path.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {

DateTime Host::now() const {
    // Worked out again only once the second has moved on: records written many times a second stamp themselves with
    // it, and the local time costs more than a clock reading.
    thread_local std::time_t shownSecond = -1;
    thread_local DateTime shown;
    if (const std::time_t second = std::time(nullptr); second != shownSecond) {
        constexpr int kFirstYearOfTm = 1900;
        const std::tm local = platform::localTimeNow();
        shown = DateTime::ofDate(local.tm_year + kFirstYearOfTm, local.tm_mon + 1, local.tm_mday)
                    .withTime(local.tm_hour, local.tm_min)
                    .withSecond(std::min(local.tm_sec, kSecondsPerMinute - 1));
        shownSecond = second;
    }
    return shown;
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
