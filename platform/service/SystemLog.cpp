#include "platform/service/SystemLog.h"

#include <syslog.h>

#include <array>
#include <mutex>

namespace platform {

void writeSystemLog(Severity severity, std::string_view text) {
    static constexpr std::array kPriorities = {LOG_DEBUG, LOG_INFO, LOG_NOTICE, LOG_WARNING, LOG_ERR, LOG_CRIT};
    static std::once_flag opened;
    std::call_once(opened, [] { ::openlog("Quelvane", LOG_PID, LOG_USER); });
    ::syslog(kPriorities.at(static_cast<size_t>(severity)), "%.*s", static_cast<int>(text.size()), text.data());
}

}  // namespace platform
