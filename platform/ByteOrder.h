#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>

/// Numbers in stored and transmitted bytes: the byte order is named and every access is checked.
/// A field that does not lie wholly inside the bytes throws std::out_of_range.
namespace platform {

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

template <class T>
concept StoredNumber = std::is_arithmetic_v<T> || std::is_enum_v<T>;

/// True when `length` bytes from `offset` lie within `size` bytes; cannot overflow.
constexpr bool fitsWithin(uint64_t size, uint64_t offset, uint64_t length) {
    return offset <= size && length <= size - offset;
}

namespace detail {

inline void requireField(size_t size, size_t offset, size_t length) {
    if (!fitsWithin(size, offset, length)) [[unlikely]]
        throw std::out_of_range("A field lies outside its block.");
}

template <StoredNumber T>
T reverseBytes(T value) {
    if constexpr (sizeof(T) == sizeof(uint16_t))
        return std::bit_cast<T>(__builtin_bswap16(std::bit_cast<uint16_t>(value)));
    if constexpr (sizeof(T) == sizeof(uint32_t))
        return std::bit_cast<T>(__builtin_bswap32(std::bit_cast<uint32_t>(value)));
    if constexpr (sizeof(T) == sizeof(uint64_t))
        return std::bit_cast<T>(__builtin_bswap64(std::bit_cast<uint64_t>(value)));
    return value;
}

}  // namespace detail

template <StoredNumber T>
T load(Bytes bytes, size_t offset, std::endian order) {
    detail::requireField(bytes.size(), offset, sizeof(T));
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return order == std::endian::native ? value : detail::reverseBytes(value);
}

/// The width is always spelt out by the caller: `store<uint16_t>(...)`.
template <StoredNumber T>
void store(MutableBytes bytes, size_t offset, std::type_identity_t<T> value, std::endian order) {
    detail::requireField(bytes.size(), offset, sizeof(T));
    if (order != std::endian::native) value = detail::reverseBytes(value);
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <StoredNumber T>
T loadLittle(Bytes bytes, size_t offset = 0) {
    return load<T>(bytes, offset, std::endian::little);
}

template <StoredNumber T>
T loadBig(Bytes bytes, size_t offset = 0) {
    return load<T>(bytes, offset, std::endian::big);
}

template <StoredNumber T>
void storeLittle(MutableBytes bytes, size_t offset, std::type_identity_t<T> value) {
    store<T>(bytes, offset, value, std::endian::little);
}

template <StoredNumber T>
void storeBig(MutableBytes bytes, size_t offset, std::type_identity_t<T> value) {
    store<T>(bytes, offset, value, std::endian::big);
}

inline Bytes asBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view asText(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace platform
