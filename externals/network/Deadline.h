#pragma once

#include <chrono>
#include <cstdint>

namespace kes::net {

/// The moment by which the running network command must have ended: every step that may wait on a peer waits at
/// most until then. Without a limit the steps wait as long as the peer takes.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    static Deadline unlimited() { return Deadline(Clock::time_point::max()); }
    static Deadline after(std::chrono::milliseconds span) { return Deadline(Clock::now() + span); }

    bool isUnlimited() const { return m_point == Clock::time_point::max(); }
    bool hasPassed() const { return !isUnlimited() && Clock::now() >= m_point; }
    Clock::time_point point() const { return m_point; }
    /// What poll() takes: -1 without a limit, 0 once the moment has passed.
    int pollMilliseconds() const;

private:
    explicit Deadline(Clock::time_point point) : m_point(point) {}

    Clock::time_point m_point;
};

/// Thrown by a step that reached the running command's deadline; the command's entry reports it. It is no library
/// exception, so that the handlers' own catch sites let it pass.
struct CommandTimedOut {};

/// The deadline of the command that runs on this module.
const Deadline& commandDeadline();

/// Throws CommandTimedOut when the running command's deadline has passed.
void checkDeadline();

/// Waits until the descriptor is ready for `events` (poll(2) flags) and gives what poll reported; throws
/// CommandTimedOut at the deadline.
short awaitDescriptor(int descriptor, short events);

}  // namespace kes::net
