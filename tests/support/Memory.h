#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace test {

/// A figure of this process's status, in kilobytes.
inline size_t statusKilobytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word && word != name;) {
    }
    size_t kilobytes = 0;
    status >> kilobytes;
    return kilobytes;
}

/// The memory that this process really occupies.
inline size_t residentKilobytes() {
    return statusKilobytes("VmRSS:");
}

#ifdef __SANITIZE_ADDRESS__
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

/// While it lives, the process can map only `headroom` bytes more than it has mapped now, so that a large
/// allocation fails as it would when memory runs out. The sanitizer's reserved shadow leaves no room for a limit:
/// tests that use one skip it under AddressSanitizer.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t headroom) {
        ::getrlimit(RLIMIT_AS, &m_kept);
        rlimit limited = m_kept;
        limited.rlim_cur = statusKilobytes("VmSize:") * 1024 + headroom;
        ::setrlimit(RLIMIT_AS, &limited);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &m_kept); }

private:
    rlimit m_kept{};
};

}  // namespace test
