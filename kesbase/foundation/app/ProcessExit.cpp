#include "kesbase/foundation/app/ProcessExit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>

#include "kesbase/foundation/log/Log.h"
#include "platform/Immortal.h"

namespace {

/// The clean-up functions that have not run yet.
class ExitList {
public:
    using Function = void (*)();

    void add(Function function) {
        const std::lock_guard lock(m_mutex);
        m_functions.push_back(function);
    }

    /// Null when none is left.
    Function takeNext() {
        const std::lock_guard lock(m_mutex);
        if (m_functions.empty()) return nullptr;
        const Function next = m_functions.front();
        m_functions.pop_front();
        return next;
    }

private:
    std::mutex m_mutex;
    std::deque<Function> m_functions;
};

ExitList& exitList() {
    static platform::Immortal<ExitList> list;
    return list.value;
}

}  // namespace

void sysAtExit(void (*function)()) {
    if (function) exitList().add(function);
}

void sysExit(int code) {
    while (const auto function = exitList().takeNext()) function();
    std::exit(kes::toExitStatus(code));
}

void kesbaseCleanup() {
    KES_TRACE(3, "Base Library cleaning up");
}

int kes::toExitStatus(int code) {
    const int lowByte = static_cast<uint8_t>(code);
    if (lowByte == code) return code;
    const int status = lowByte != 0 ? lowByte : std::numeric_limits<uint8_t>::max();
    KES_LOG_INFO("The exit code %d is reported to the system as %d.", code, status);
    return status;
}

void kes::exitAtOnce(int status) {
    globalLog().queue_flush();
    std::fflush(stdout);
    std::_Exit(status);
}
