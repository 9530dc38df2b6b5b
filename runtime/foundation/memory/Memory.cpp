#include "runtime/foundation/memory/Memory.h"

#include <algorithm>

#include "platform/Machine.h"

namespace pardo {

HeapBlock memAlloc(size_t size) {
    if (size > SIZE_MAX - kBlockSpare) return nullptr;
    return HeapBlock(static_cast<uint8_t*>(std::calloc(size + kBlockSpare, 1)));
}

ptrdiff_t memScan(ScanFor mode, ptrdiff_t count, uint8_t byte, Bytes bytes) {
    const bool backwards = count < 0;
    const ptrdiff_t steps = std::min(std::abs(count), std::ssize(bytes));
    for (ptrdiff_t step = 0; step < steps; ++step) {
        const uint8_t found = bytes[backwards ? std::ssize(bytes) - 1 - step : step];
        if ((found == byte) == (mode == ScanFor::Equal)) return backwards ? -step : step;
    }
    return count;
}

void memTranslate(const CharTable& table, MutableBytes bytes) {
    for (uint8_t& byte : bytes) byte = table[byte];
}

uint64_t availableMemory() {
    return lessMemoryReserve(platform::memoryStatus().availableWithSwap());
}

uint64_t lessMemoryReserve(uint64_t available) {
    constexpr uint64_t kReserve = 100000;
    return available <= kReserve ? available / 2 : available - kReserve;
}

}  // namespace pardo
