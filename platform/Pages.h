#pragma once

#include <span>

/// Giving pages of the heap back to the system. They then read as zeros, and take no memory until they are used again.
/// Each call is a system call, so these are for ranges of many pages that are likely to stay unused.
namespace platform {

/// Zeroes the bytes, and gives back the whole pages among them.
void zeroByReleasing(std::span<char> bytes) noexcept;

/// Gives back the whole pages among bytes that are all zero. Other threads may be reading them.
void releaseZeros(std::span<const char> zeros) noexcept;

}  // namespace platform
