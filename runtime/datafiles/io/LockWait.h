#pragma once

#include <chrono>

namespace pardo {

inline constexpr std::chrono::milliseconds kLongestLockPause{333};

/// Waits between two attempts at a lock and keeps the interface alive meanwhile. False when the user breaks off.
bool lockRetryPause(std::chrono::milliseconds length = kLongestLockPause);

/// One wait for a lock that another process holds. The pauses start short and grow, and from the first of them until
/// this object goes the mouse cursor shows the waiting shape.
class LockWait {
public:
    LockWait() = default;
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;
    ~LockWait();

    /// Call after each refusal. False when the user breaks off.
    [[nodiscard]] bool pause();

private:
    std::chrono::milliseconds m_lastPause{0};
};

}  // namespace pardo
