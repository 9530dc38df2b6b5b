#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform {

/// Gives objects the ids by which peers and scripts name them. An id is positive, fits a signed 32-bit word and is
/// never reused, so a forged or stale one finds nothing. Any thread may call; an object lives on while a caller holds
/// it.
template <class Object>
class HandleTable {
public:
    using Id = int32_t;

    /// Throws std::overflow_error once every id has been given out.
    Id add(std::shared_ptr<Object> object) {
        const std::lock_guard lock(m_mutex);
        if (m_lastId == std::numeric_limits<Id>::max()) throw std::overflow_error("No handles are left.");
        m_objects.emplace(++m_lastId, std::move(object));
        return m_lastId;
    }

    /// Null for an unknown id.
    std::shared_ptr<Object> find(Id id) const {
        const std::lock_guard lock(m_mutex);
        const auto found = m_objects.find(id);
        return found == m_objects.end() ? nullptr : found->second;
    }

    /// Retires the id and hands its object back; null for an unknown id.
    std::shared_ptr<Object> remove(Id id) {
        const std::lock_guard lock(m_mutex);
        auto entry = m_objects.extract(id);
        return entry ? std::move(entry.mapped()) : nullptr;
    }

    /// The ids in use, oldest first.
    std::vector<Id> ids() const {
        const std::lock_guard lock(m_mutex);
        std::vector<Id> result;
        result.reserve(m_objects.size());
        for (const auto& entry : m_objects) result.push_back(entry.first);
        return result;
    }

private:
    mutable std::mutex m_mutex;
    std::map<Id, std::shared_ptr<Object>> m_objects;
    Id m_lastId = 0;
};

}  // namespace platform
