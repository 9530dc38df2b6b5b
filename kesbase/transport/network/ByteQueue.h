#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace kes {

/// A bounded stream of bytes from one producing thread to one consuming thread.
///
/// The producer fills one block while the consumer drains another, and the two are swapped when the consumer
/// runs dry. So the queue holds at most twice its capacity, and most calls of take() need no lock.
class ByteQueue {
public:
    /// Empties and reopens the queue. Neither side may be using it.
    void reset(size_t capacity);
    /// Empties and closes the queue, and frees its memory. Neither side may be using it.
    void discard();

    /// Appends the bytes, waiting for room as often as needed. False when the queue is closed.
    [[nodiscard]] bool push(std::string_view bytes);
    /// The same, but false also when there is no room by the deadline; what fitted before stays queued.
    [[nodiscard]] bool push(std::string_view bytes, std::chrono::steady_clock::time_point deadline);

    /// Waits for data and hands out up to `limit` bytes (at least one), valid until the next call.
    /// Empty when the queue is closed and drained.
    [[nodiscard]] std::string_view take(size_t limit);
    /// The same, but empty also when nothing has come by the deadline.
    [[nodiscard]] std::string_view take(size_t limit, std::chrono::steady_clock::time_point deadline);

    /// Appends everything to `out` until the queue is closed: what waits now, then each push straight into `out`,
    /// which has no bound. False when the deadline came first; what came until then is in `out` all the same.
    [[nodiscard]] bool takeAll(std::string& out, std::chrono::steady_clock::time_point deadline);

    /// For the consumer: whether no byte is waiting at this moment.
    [[nodiscard]] bool isEmpty() const;

    /// Refuses further bytes and releases both sides; what is queued can still be taken. Any thread may call it.
    void close();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_filling;
    size_t m_capacity = 0;
    bool m_closed = true;
    std::string* m_sink = nullptr;  ///< while the consumer takes everything

    // Touched by the consumer only.
    std::string m_draining;
    size_t m_drained = 0;
};

}  // namespace kes
