#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "kesbase/foundation/Export.h"

class CKesMutexLock;

/// A mutex that its owning thread may take again, and must then give up as often. Making one costs no
/// allocation and no system call. It also works with std::scoped_lock.
class KES_API CKesMutex {
public:
    CKesMutex() noexcept = default;
    CKesMutex(const CKesMutex&) = delete;
    CKesMutex& operator=(const CKesMutex&) = delete;
    ~CKesMutex();

    /// Waits for the mutex; the result holds it.
    [[nodiscard]] CKesMutexLock acquireLock();

    void lock();
    /// Has no effect in a thread that does not own the mutex.
    void unlock() noexcept;

private:
    bool ownedByThisThread() const noexcept;

    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner;
    uint32_t m_depth = 0;
};

/// A hold on a CKesMutex that copies share: the last of them to be released gives the mutex up.
/// They all stay in the thread that took it.
class KES_API CKesMutexLock {
public:
    /// Gives up this lock's share and answers how many other locks still hold the mutex.
    int release() noexcept;

private:
    friend class CKesMutex;
    explicit CKesMutexLock(CKesMutex& mutex);

    std::shared_ptr<std::scoped_lock<CKesMutex>> m_hold;
};
