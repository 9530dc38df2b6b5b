#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>

namespace kes {

/// A run of bytes that only ever gets longer. It grows geometrically through realloc, which remaps large blocks where a
/// vector would copy them, and so touches half as many pages.
class GrowingBytes {
public:
    GrowingBytes() = default;
    GrowingBytes(GrowingBytes&& other) noexcept { *this = std::move(other); }
    GrowingBytes& operator=(GrowingBytes&& other) noexcept {
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
        m_allocated = std::exchange(other.m_allocated, 0);
        return *this;
    }
    ~GrowingBytes() = default;

    /// Null while the size is 0.
    char* data() { return m_data.get(); }
    const char* data() const { return m_data.get(); }
    size_t size() const { return m_size; }

    /// Lengthens to `size` bytes, leaving the new ones to the caller to fill. False, with nothing changed, when there
    /// is no memory for them.
    [[nodiscard]] bool growTo(size_t size) {
        if (size <= m_size) return true;
        const bool fits = size <= m_allocated || (size < 2 * m_allocated && reallocate(2 * m_allocated));
        if (!fits && !reallocate(size)) return false;
        m_size = size;
        return true;
    }

private:
    struct Free {
        void operator()(char* data) const { std::free(data); }
    };

    bool reallocate(size_t size) {
        char* old = m_data.release();
        auto* moved = static_cast<char*>(std::realloc(old, size));
        m_data.reset(moved != nullptr ? moved : old);
        if (moved != nullptr) m_allocated = size;
        return moved != nullptr;
    }

    std::unique_ptr<char, Free> m_data;
    size_t m_size = 0;
    size_t m_allocated = 0;
};

}  // namespace kes
