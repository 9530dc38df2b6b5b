#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "externals/framework/Framework.h"

namespace corecmd {

/// Sessions by handle. A new session takes the smallest handle from 1 that no open one holds, so a closed session's
/// handle is given out again first.
template <class Session>
class SessionTable {
public:
    uint32_t open(std::unique_ptr<Session> session) {
        uint32_t handle = 1;
        for (const auto& [taken, unused] : m_sessions) {
            if (taken != handle) break;
            ++handle;
        }
        m_sessions.emplace(handle, std::move(session));
        return handle;
    }

    /// Code 15 "Invalid session handle '%s'" for a handle that names no session.
    Session& find(int64_t handle) {
        const auto found = m_sessions.find(static_cast<uint32_t>(handle));
        if (handle <= 0 || found == m_sessions.end()) kes::ext::failSessionHandle(handle);
        return *found->second;
    }

    void close(int64_t handle) {
        find(handle);
        m_sessions.erase(static_cast<uint32_t>(handle));
    }

private:
    std::map<uint32_t, std::unique_ptr<Session>> m_sessions;
};

}  // namespace corecmd
