#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace test {

/// The bytes with one to eight of them changed, at places and to values that the seed picks: the same seed gives the
/// same damage on every machine.
inline std::string damagedBySeed(std::string bytes, uint32_t seed) {
    constexpr int kMostBytesChanged = 8;
    std::mt19937 random(seed);
    const int changes = std::uniform_int_distribution<int>(1, kMostBytesChanged)(random);
    std::uniform_int_distribution<size_t> place(0, bytes.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int change = 0; change < changes; ++change) bytes[place(random)] = static_cast<char>(byte(random));
    return bytes;
}

}  // namespace test
