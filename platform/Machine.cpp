#include "platform/Machine.h"

#include <fmt/format.h>
#include <langinfo.h>

#include <clocale>
#include <fstream>
#include <limits>

#include "platform/Process.h"
#include "platform/ScopeExit.h"

namespace platform {

MemoryStatus memoryStatus() {
    constexpr uint64_t kKibibyte = 1024;
    MemoryStatus status;
    std::ifstream table("/proc/meminfo");
    std::string name;
    for (uint64_t size = 0; table >> name >> size; table.ignore(std::numeric_limits<std::streamsize>::max(), '\n')) {
        if (name == "MemTotal:") status.totalPhysical = size * kKibibyte;
        if (name == "MemAvailable:") status.availablePhysical = size * kKibibyte;
        if (name == "SwapFree:") status.availableSwap = size * kKibibyte;
    }
    return status;
}

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string localeDatePattern() {
    const locale_t locale = newlocale(LC_TIME_MASK, "", nullptr);
    if (!locale) return nl_langinfo(D_FMT);
    const ScopeExit release([locale] { freelocale(locale); });
    return nl_langinfo_l(D_FMT, locale);
}

std::string processArgumentsText() {
    const std::vector<std::string> words = processArguments();
    return words.empty() ? "" : fmt::to_string(fmt::join(words.begin() + 1, words.end(), " "));
}

}  // namespace platform
