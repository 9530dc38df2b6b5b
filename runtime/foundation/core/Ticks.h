#pragma once

#include <cstdint>

/// The runtime's clock unit, the sixtieth of a second, and the polling for a user break that it paces.
namespace pardo {

constexpr int kTicksPerSecond = 60;

constexpr uint32_t ticksOfMilliseconds(uint64_t milliseconds) {
    constexpr uint64_t kMillisecondsPerSecond = 1000;
    return static_cast<uint32_t>(milliseconds * kTicksPerSecond / kMillisecondsPerSecond);
}

uint32_t tickCount60ths();

/// Allows for the clock having wrapped round since `start`.
uint32_t ticksSince(uint32_t start);

/// True when the user asks to stop. Asks the host at once when `force` is set and user breaks are enabled, else
/// only when more than `interval` ticks have passed since it last did; never for a negative interval.
bool pollUserBreak(bool force, int interval, bool breakable = true);

}  // namespace pardo
