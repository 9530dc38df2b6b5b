#include "kesbase/foundation/core/Waiting.h"

#include <chrono>

using kes::WaitResult;
using Milliseconds = std::chrono::milliseconds;

namespace {

bool isUnlimited(int milliseconds) {
    return milliseconds < 0;
}

WaitResult resultOf(bool signalled) {
    return signalled ? WaitResult::Signalled : WaitResult::TimedOut;
}

}  // namespace

void kes::Event::set() {
    const std::scoped_lock lock(m_mutex);
    m_set = true;
    m_changed.notify_all();
}

void kes::Event::reset() {
    const std::scoped_lock lock(m_mutex);
    m_set = false;
}

WaitResult kes::Event::wait(int milliseconds) {
    std::unique_lock lock(m_mutex);
    const auto isSet = [this] { return m_set; };
    if (!isUnlimited(milliseconds)) return resultOf(m_changed.wait_for(lock, Milliseconds(milliseconds), isSet));
    m_changed.wait(lock, isSet);
    return WaitResult::Signalled;
}

WaitResult WaitForMutex(std::recursive_timed_mutex& mutex, int milliseconds) {
    if (!isUnlimited(milliseconds)) return resultOf(mutex.try_lock_for(Milliseconds(milliseconds)));
    mutex.lock();
    return WaitResult::Signalled;
}

WaitResult WaitForEvent(kes::Event& event, int milliseconds) {
    return event.wait(milliseconds);
}

WaitResult WaitForSemaphore(std::counting_semaphore<>& semaphore) {
    semaphore.acquire();
    return WaitResult::Signalled;
}

WaitResult WaitForThread(const std::shared_future<int>& thread, int milliseconds, int* exitCode) {
    if (isUnlimited(milliseconds)) thread.wait();
    const bool ended = thread.wait_for(Milliseconds(milliseconds)) == std::future_status::ready;
    if (exitCode) *exitCode = ended ? thread.get() : kes::kStillActive;
    return resultOf(ended);
}
