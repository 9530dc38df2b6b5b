#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "runtime/foundation/core/Bytes.h"

/// The runtime's heap and the byte routines that the standard library lacks.
namespace pardo {

/// The translation of each of the 256 byte values.
using CharTable = std::array<uint8_t, 256>;

constexpr CharTable identityTable() {
    CharTable table{};
    for (size_t code = 0; code < table.size(); ++code) table[code] = static_cast<uint8_t>(code);
    return table;
}

/// Gives back a block that came from memAlloc() or from a MemHandle. Null is ignored.
inline void memFree(void* block) {
    std::free(block);
}

struct HeapDeleter {
    void operator()(uint8_t* block) const { memFree(block); }
};
using HeapBlock = std::unique_ptr<uint8_t[], HeapDeleter>;

/// Every block has this many bytes more than were asked for, so that a text in it can be terminated.
constexpr size_t kBlockSpare = 4;

/// A zero-filled block; null when there is no memory.
HeapBlock memAlloc(size_t size);

/// What memScan() stops at.
enum class ScanFor { Other, Equal };

/// Scans `count` bytes from the first on or, for a negative count, from the last back. Answers the offset of the
/// byte it stopped at (0, -1, -2 ... when going back), or `count` when there is none.
ptrdiff_t memScan(ScanFor mode, ptrdiff_t count, uint8_t byte, Bytes bytes);

void memTranslate(const CharTable& table, MutableBytes bytes);

/// The memory that the system could still give, less a reserve.
uint64_t availableMemory();
uint64_t lessMemoryReserve(uint64_t available);

}  // namespace pardo
