#include "kesbase/foundation/core/CKesMutex.h"

CKesMutex::~CKesMutex() {
    if (ownedByThisThread()) m_mutex.unlock();
}

CKesMutexLock CKesMutex::acquireLock() {
    return CKesMutexLock(*this);
}

// A thread can only find its own id in m_owner when it stored it there itself, so relaxed order is enough.
bool CKesMutex::ownedByThisThread() const noexcept {
    return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void CKesMutex::lock() {
    if (!ownedByThisThread()) {
        m_mutex.lock();
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ++m_depth;
}

void CKesMutex::unlock() noexcept {
    if (!ownedByThisThread() || --m_depth > 0) return;
    m_owner.store({}, std::memory_order_relaxed);
    m_mutex.unlock();
}

CKesMutexLock::CKesMutexLock(CKesMutex& mutex) : m_hold(std::make_shared<std::scoped_lock<CKesMutex>>(mutex)) {}

int CKesMutexLock::release() noexcept {
    if (!m_hold) return 0;
    const auto others = static_cast<int>(m_hold.use_count() - 1);
    m_hold.reset();
    return others;
}
