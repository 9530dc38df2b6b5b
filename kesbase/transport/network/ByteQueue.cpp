#include "kesbase/transport/network/ByteQueue.h"

namespace kes {
namespace {

using Clock = std::chrono::steady_clock;

/// Waits until the condition holds; false when the deadline came first.
template <class Condition>
bool waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Clock::time_point deadline,
               Condition condition) {
    if (deadline != Clock::time_point::max()) return changed.wait_until(lock, deadline, condition);
    changed.wait(lock, condition);
    return true;
}

}  // namespace

void ByteQueue::reset(size_t capacity) {
    discard();
    m_capacity = capacity;
    m_closed = false;
}

void ByteQueue::discard() {
    std::string().swap(m_filling);
    std::string().swap(m_draining);
    m_drained = 0;
    m_closed = true;
}

bool ByteQueue::push(std::string_view bytes) {
    return push(bytes, Clock::time_point::max());
}

bool ByteQueue::push(std::string_view bytes, Clock::time_point deadline) {
    std::unique_lock lock(m_mutex);
    while (!bytes.empty()) {
        if (!waitUntil(m_changed, lock, deadline,
                       [this] { return m_closed || m_sink || m_filling.size() < m_capacity; }))
            return false;
        if (m_closed) return false;
        // The consumer waits only for the end, so it is not woken.
        if (m_sink) {
            m_sink->append(bytes);
            return true;
        }
        const std::string_view piece = bytes.substr(0, m_capacity - m_filling.size());
        m_filling.append(piece);
        bytes.remove_prefix(piece.size());
        m_changed.notify_all();
    }
    return !m_closed;
}

std::string_view ByteQueue::take(size_t limit) {
    return take(limit, Clock::time_point::max());
}

std::string_view ByteQueue::take(size_t limit, Clock::time_point deadline) {
    if (m_drained == m_draining.size()) {
        m_draining.clear();
        m_drained = 0;
        std::unique_lock lock(m_mutex);
        if (!waitUntil(m_changed, lock, deadline, [this] { return m_closed || !m_filling.empty(); })) return {};
        m_draining.swap(m_filling);
        m_changed.notify_all();
    }
    const std::string_view piece = std::string_view(m_draining).substr(m_drained, limit);
    m_drained += piece.size();
    return piece;
}

bool ByteQueue::takeAll(std::string& out, Clock::time_point deadline) {
    out.append(std::string_view(m_draining).substr(m_drained));
    m_draining.clear();
    m_drained = 0;
    std::unique_lock lock(m_mutex);
    out.append(m_filling);
    m_filling.clear();
    m_sink = &out;
    m_changed.notify_all();
    const bool ended = waitUntil(m_changed, lock, deadline, [this] { return m_closed; });
    m_sink = nullptr;
    return ended;
}

bool ByteQueue::isEmpty() const {
    if (m_drained < m_draining.size()) return false;
    const std::lock_guard lock(m_mutex);
    return m_filling.empty();
}

void ByteQueue::close() {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

}  // namespace kes
