/*
 * Reads the standard steady clock, which changes to the system time do not move.
 */
#include "runtime/desktop/windows/Clock.h"

#include <chrono>

namespace pardo {

uint64_t SteadyClock::milliseconds() const {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace pardo
