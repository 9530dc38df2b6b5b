#include "runtime/foundation/memory/MemHandle.h"

#include <algorithm>
#include <functional>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

constexpr size_t kToleratedSlack = 256;
constexpr size_t kSmallestGrowth = 32;
/// Stored forms give lengths in 32 bits.
constexpr size_t kMaxCapacity = UINT32_MAX;

}  // namespace

bool MemHandle::reallocate(size_t capacity) {
    if (capacity > kMaxCapacity) return false;
    uint8_t* const old = m_block.release();
    auto* const moved = static_cast<uint8_t*>(std::realloc(old, capacity + kBlockSpare));
    if (!moved) {
        m_block.reset(old);
        return false;
    }
    m_block.reset(moved);
    m_capacity = capacity;
    m_size = std::min(m_size, capacity);
    return true;
}

bool MemHandle::grow(size_t capacity) {
    return reallocate(std::max({capacity, m_capacity * 2, kSmallestGrowth})) || reallocate(capacity);
}

void MemHandle::growOrRaise(size_t capacity) {
    if (!grow(capacity)) outOfMemory();
}

bool MemHandle::resize(size_t capacity) {
    if (capacity == 0) {
        detachGlobal();
        return true;
    }
    if (m_capacity < capacity || m_capacity - capacity > kToleratedSlack) return reallocate(capacity);
    m_size = std::min(m_size, capacity);
    return true;
}

bool MemHandle::resizeZeroed(size_t capacity) {
    const size_t oldCapacity = m_capacity;
    if (!resize(capacity)) return false;
    if (m_capacity > oldCapacity) zeroBytes({data() + oldCapacity, m_capacity - oldCapacity});
    return true;
}

bool MemHandle::copyFrom(const MemHandle& other) {
    MemHandle copy;
    if (!copy.resize(other.m_capacity)) return false;
    copyBytes({other.data(), other.m_capacity}, {copy.data(), copy.m_capacity});
    copy.m_size = other.m_size;
    swap(copy);
    return true;
}

void MemHandle::assign(Bytes bytes) {
    setSize(bytes.size());
    copyBytes(bytes, mutableBytes());
}

void MemHandle::append(Bytes bytes) {
    const size_t oldSize = m_size;
    const bool isOwn = std::less_equal()(data(), bytes.data()) && std::less()(bytes.data(), data() + oldSize);
    const size_t ownOffset = isOwn ? bytes.data() - data() : 0;
    setSize(oldSize + bytes.size());
    copyBytes(isOwn ? Bytes(data() + ownOffset, bytes.size()) : bytes, mutableBytes().subspan(oldSize));
}

MutableBytes MemHandle::splice(size_t offset, size_t oldLength, size_t newLength) {
    if (!fitsWithin(m_size, offset, oldLength)) throw std::out_of_range("A range lies outside its block.");
    const size_t tail = m_size - offset - oldLength;
    setSize(offset + newLength + tail);
    if (tail != 0 && newLength != oldLength)
        std::memmove(data() + offset + newLength, data() + offset + oldLength, tail);
    return mutableBytes().subspan(offset, newLength);
}

void MemHandle::trimSpaces(bool leading, bool trailing) {
    assign(asBytes(withoutSpaces(text(), leading, trailing)));
}

bool MemHandle::toCountedString(CountedString& text) const {
    text = this->text();
    return static_cast<size_t>(text.length()) == m_size;
}

void MemHandle::attachGlobal(HeapBlock block, size_t size) {
    m_block = std::move(block);
    m_capacity = m_size = m_block ? size : 0;
}

HeapBlock MemHandle::detachGlobal() {
    m_capacity = m_size = 0;
    return std::move(m_block);
}

}  // namespace pardo
