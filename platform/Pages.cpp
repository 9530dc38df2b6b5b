#include "platform/Pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {
namespace {

/// Answers the part of `bytes` that was given back, which is empty when the system refuses.
std::span<const char> releaseWholePages(std::span<const char> bytes) {
    const auto pageSize = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t intoPage = reinterpret_cast<uintptr_t>(bytes.data()) % pageSize;
    const size_t head = std::min(bytes.size(), (pageSize - intoPage) % pageSize);
    const std::span<const char> pages = bytes.subspan(head, (bytes.size() - head) / pageSize * pageSize);
    const bool released =
        !pages.empty() && ::madvise(const_cast<char*>(pages.data()), pages.size(), MADV_DONTNEED) == 0;
    return released ? pages : bytes.first(0);
}

}  // namespace

void zeroByReleasing(std::span<char> bytes) noexcept {
    const std::span<const char> pages = releaseWholePages(bytes);
    const auto head = static_cast<size_t>(pages.data() - bytes.data());
    std::ranges::fill(bytes.first(head), '\0');
    std::ranges::fill(bytes.subspan(head + pages.size()), '\0');
}

void releaseZeros(std::span<const char> zeros) noexcept {
    releaseWholePages(zeros);
}

}  // namespace platform
