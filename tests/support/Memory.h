#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace test {

/// The memory that this process really occupies.
inline size_t residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word && word != "VmRSS:";) {
    }
    size_t kilobytes = 0;
    status >> kilobytes;
    return kilobytes;
}

}  // namespace test
