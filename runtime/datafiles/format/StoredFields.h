#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/ByteOrder.h"
#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// A stored layout is written down once, as a function that calls `field(offset, member)` for each of its members.
/// Given a FieldReader that function decodes; given a FieldWriter it encodes. Numbers are big-endian, a bool is a byte.
class FieldReader {
public:
    /// Fields that lie beyond the end of `bytes` read as if it were padded with zeros.
    FieldReader(Bytes bytes, AddressLayout layout) : m_bytes(bytes), m_layout(layout) {}

    template <typename T>
    void operator()(size_t offset, T& member) const {
        std::array<uint8_t, sizeof(uint32_t)> word{};
        if (offset < m_bytes.size()) {
            std::copy_n(&m_bytes[offset], std::min(word.size(), m_bytes.size() - offset), word.data());
        }
        if constexpr (std::is_same_v<T, BlockAddress>) {
            member = unpackAddress(m_layout, word);
        } else if constexpr (sizeof(T) == sizeof(uint32_t)) {
            member = static_cast<T>(platform::loadBig<uint32_t>(word));
        } else if constexpr (sizeof(T) == sizeof(uint16_t)) {
            member = static_cast<T>(platform::loadBig<uint16_t>(word));
        } else {
            member = static_cast<T>(word[0]);
        }
    }

private:
    Bytes m_bytes;
    AddressLayout m_layout;
};

class FieldWriter {
public:
    /// `bytes` holds the whole layout. Bytes that no field covers are left as they are.
    FieldWriter(MutableBytes bytes, AddressLayout layout) : m_bytes(bytes), m_layout(layout) {}

    template <typename T>
    void operator()(size_t offset, const T& member) const {
        if constexpr (std::is_same_v<T, BlockAddress>) {
            packAddress(m_layout, member, m_bytes, offset);
        } else if constexpr (sizeof(T) == sizeof(uint32_t)) {
            platform::storeBig<uint32_t>(m_bytes, offset, static_cast<uint32_t>(member));
        } else if constexpr (sizeof(T) == sizeof(uint16_t)) {
            platform::storeBig<uint16_t>(m_bytes, offset, static_cast<uint16_t>(member));
        } else {
            m_bytes[offset] = static_cast<uint8_t>(member);
        }
    }

private:
    MutableBytes m_bytes;
    AddressLayout m_layout;
};

}  // namespace pardo
