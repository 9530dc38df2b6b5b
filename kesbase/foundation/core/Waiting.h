#pragma once

#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <semaphore>

#include "kesbase/foundation/Export.h"

// Waits with a time limit in milliseconds. The objects close themselves when they are destroyed, and a
// thread ends by returning its exit code.

namespace kes {

enum class WaitResult : int32_t { Signalled = 0, TimedOut = 0x102 };

/// In place of a number of milliseconds.
inline constexpr int kNoTimeLimit = -1;
/// The exit code of a thread that still runs.
inline constexpr int kStillActive = 259;

/// A flag that threads can wait for. It stays set until it is reset.
class KES_API Event {
public:
    void set();
    void reset();
    WaitResult wait(int milliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

}  // namespace kes

/// The caller owns the mutex when the result is Signalled.
KES_API kes::WaitResult WaitForMutex(std::recursive_timed_mutex& mutex, int milliseconds);

KES_API kes::WaitResult WaitForEvent(kes::Event& event, int milliseconds);

/// Waits without a time limit.
KES_API kes::WaitResult WaitForSemaphore(std::counting_semaphore<>& semaphore);

/// Waits for the thread that delivers `thread`, and stores its exit code or kes::kStillActive if asked to.
KES_API kes::WaitResult WaitForThread(const std::shared_future<int>& thread, int milliseconds, int* exitCode = nullptr);
