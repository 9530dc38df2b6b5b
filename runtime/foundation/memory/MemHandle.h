#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "runtime/foundation/memory/Memory.h"

namespace pardo {

class CountedString;

/// Owns one heap block of variable size, of which the first size() bytes are in use. Long texts, pictures, packed
/// rows and token blocks live in such blocks. Any change of capacity may move the bytes.
/// The calls that answer bool report a lack of memory and leave the block as it was; the others raise the fatal
/// error OutOfMemory.
class MemHandle {
public:
    MemHandle() = default;
    explicit MemHandle(Bytes bytes) { assign(bytes); }
    MemHandle(const MemHandle& other) : MemHandle(other.bytes()) {}
    MemHandle(MemHandle&& other) noexcept { swap(other); }
    MemHandle& operator=(MemHandle other) noexcept {
        swap(other);
        return *this;
    }

    bool isPresent() const { return m_block != nullptr; }
    size_t capacity() const { return m_capacity; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    uint8_t* data() { return m_block.get(); }
    const uint8_t* data() const { return m_block.get(); }
    Bytes bytes() const { return {m_block.get(), m_size}; }
    MutableBytes mutableBytes() { return {m_block.get(), m_size}; }
    std::string_view text() const { return asText(bytes()); }

    /// Sets the capacity, keeping the contents that fit; 0 frees the block. A block with at most 256 bytes too many
    /// is left alone.
    [[nodiscard]] bool resize(size_t capacity);
    /// The same, and the bytes gained are zero.
    [[nodiscard]] bool resizeZeroed(size_t capacity);
    /// Makes the capacity at least this, growing geometrically.
    [[nodiscard]] bool reserve(size_t capacity) { return capacity <= m_capacity || grow(capacity); }
    /// Takes over the other's capacity as well as its contents.
    [[nodiscard]] bool copyFrom(const MemHandle& other);

    /// Sets the used length, growing as reserve() does. Bytes gained are not initialised.
    void setSize(size_t size) {
        if (size > m_capacity) growOrRaise(size);
        m_size = size;
    }
    /// The bytes may be part of this block.
    void assign(Bytes bytes);
    void append(Bytes bytes);
    /// Turns the `oldLength` bytes at `offset` into `newLength` bytes, moving the rest, and answers them.
    MutableBytes splice(size_t offset, size_t oldLength, size_t newLength);
    void trimSpaces(bool leading, bool trailing);

    /// False when the text had to be cut.
    bool toCountedString(CountedString& text) const;

    /// Takes over a block from memAlloc() of this size, all of it in use.
    void attachGlobal(HeapBlock block, size_t size);
    /// Hands the block to the caller.
    HeapBlock detachGlobal();

    void swap(MemHandle& other) noexcept {
        std::swap(m_block, other.m_block);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_size, other.m_size);
    }

private:
    bool reallocate(size_t capacity);
    bool grow(size_t capacity);
    void growOrRaise(size_t capacity);

    HeapBlock m_block;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

}  // namespace pardo
