#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/Socket.h"

namespace kes {

/// The threads on which a server handles its requests. Those that have ended are collected whenever a new one starts,
/// so their number follows the requests in progress, not the requests ever served. Any thread may call it.
class HandlerThreads {
public:
    HandlerThreads() = default;
    HandlerThreads(const HandlerThreads&) = delete;
    HandlerThreads& operator=(const HandlerThreads&) = delete;
    ~HandlerThreads() { finish(); }

    /// Runs `work`, which must not throw, on a new thread. Throws std::system_error when there is none to be had.
    template <typename Work>
    void start(std::weak_ptr<platform::Socket> connection, Work work) {
        std::list<Handler> added(1);
        Handler& handler = added.front();
        handler.connection = std::move(connection);
        const std::lock_guard lock(m_mutex);
        m_handlers.remove_if([](const Handler& other) { return other.hasEnded.load(); });
        handler.thread = std::jthread([&handler, work = std::move(work)]() mutable {
            work();
            handler.hasEnded = true;
        });
        m_handlers.splice(m_handlers.end(), added);
    }

    /// Shuts down the connections that are still open, so that no handler goes on waiting for its peer,
    /// and waits for every thread. Not for a handler to call.
    void finish() {
        std::list<Handler> running;
        {
            const std::lock_guard lock(m_mutex);
            running.swap(m_handlers);
        }
        for (const Handler& handler : running) {
            if (const auto connection = handler.connection.lock()) connection->shutdown();
        }
    }

private:
    struct Handler {
        std::weak_ptr<platform::Socket> connection;
        std::atomic<bool> hasEnded = false;
        std::jthread thread;  ///< last, so that it is joined while the rest is still there
    };

    std::mutex m_mutex;
    std::list<Handler> m_handlers;
};

}  // namespace kes
