#pragma once

#include <cstdint>

namespace pardo {

/// The time that the window manager's timers, double-clicks and the user-break pacing run on. Tests install a
/// `ManualClock` and move it themselves.
class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds that only go forward.
    virtual uint64_t milliseconds() const = 0;
};

/// The steady clock of the machine.
class SteadyClock final : public Clock {
public:
    uint64_t milliseconds() const override;
};

/// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint64_t start = 1000) : m_now(start) {}
    uint64_t milliseconds() const override { return m_now; }
    void advance(uint64_t milliseconds) { m_now += milliseconds; }

private:
    uint64_t m_now;
};

}  // namespace pardo
