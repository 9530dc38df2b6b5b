#include "runtime/library/classes/SystemTableOrder.h"

#include <algorithm>
#include <cstdint>

#include "platform/Ascii.h"

namespace pardo {
namespace table_order {
namespace {

constexpr size_t kFlagsOffset = 0;
constexpr uint8_t kOtherByteOrder = 0x40;
constexpr size_t kHeaderLengthOffset = 6;
constexpr size_t kFirstAreaLengthOffset = 8;
constexpr size_t kCountOffset = 24;

// "#DFORMS": the count, then two words before each entry of 38 bytes; no more than 30 entries.
constexpr size_t kDateWordsBase = 40;
constexpr size_t kDateEntrySize = 38;
constexpr int kMaxDateFormats = 30;

// "#COLORS": the count, then 15 colours; an older form of 64 bytes keeps two spare bytes behind the count.
constexpr int kColourCount = 15;
constexpr uint32_t kOlderColoursArea = 64;
constexpr size_t kSpareBytes = 2;

/// Reverses `width` bytes at `offset` when they lie within the block; false when they do not.
bool turn(MutableBytes block, size_t offset, size_t width) {
    if (!fitsWithin(block.size(), offset, width)) return false;
    std::ranges::reverse(block.subspan(offset, width));
    return true;
}

void turnDateFormats(MutableBytes block) {
    if (!turn(block, kCountOffset, sizeof(int16_t))) return;
    const int count = std::min<int>(loadLittle<int16_t>(block, kCountOffset), kMaxDateFormats);
    for (int k = 0; k < count; ++k) {
        const size_t words = kDateWordsBase + kDateEntrySize * static_cast<size_t>(k);
        if (!fitsWithin(block.size(), words, 2 * sizeof(uint16_t))) break;
        turn(block, words, sizeof(uint16_t));
        turn(block, words + sizeof(uint16_t), sizeof(uint16_t));
    }
}

void turnColours(MutableBytes block) {
    if (!turn(block, kCountOffset, sizeof(int16_t))) return;
    const uint32_t area = loadLittle<uint32_t>(block, kFirstAreaLengthOffset);
    const size_t end = std::min<size_t>(block.size(), kCountOffset + size_t{area});
    const size_t first = kCountOffset + sizeof(int16_t) + (area == kOlderColoursArea ? kSpareBytes : 0);
    for (int n = 0; n < kColourCount; ++n) {
        const size_t offset = first + n * sizeof(uint32_t);
        if (offset + sizeof(uint32_t) > end) break;
        turn(block, offset, sizeof(uint32_t));
    }
}

/// The map's words lie in the first area, behind the header.
void turnColourMap(MutableBytes block) {
    const size_t offset = loadLittle<uint16_t>(block, kHeaderLengthOffset);
    const uint32_t length = loadLittle<uint32_t>(block, kFirstAreaLengthOffset);
    const size_t end = std::min<size_t>(block.size(), offset + size_t{length});
    for (size_t word = offset; word + sizeof(uint16_t) <= end; word += sizeof(uint16_t))
        turn(block, word, sizeof(uint16_t));
}

struct TurnedTable {
    std::string_view name;
    void (*turnValues)(MutableBytes block);
};
constexpr TurnedTable kTurnedTables[] = {
    {"#DFORMS", &turnDateFormats},
    {"#COLORS", &turnColours},
    {"#COLORMAP", &turnColourMap},
};

}  // namespace
}  // namespace table_order

bool fixSystemTableByteOrder(MutableBytes block, std::string_view name) {
    using table_order::kFlagsOffset, table_order::kOtherByteOrder, table_order::kTurnedTables;
    if (block.size() < table_order::kCountOffset || (block[kFlagsOffset] & kOtherByteOrder) == 0) return false;
    const auto table = std::ranges::find_if(kTurnedTables, [&](const table_order::TurnedTable& turned) {
        return platform::ascii::equalsNoCase(turned.name, name);
    });
    if (table == std::end(kTurnedTables)) return false;
    table->turnValues(block);
    block[kFlagsOffset] &= static_cast<uint8_t>(~kOtherByteOrder);
    return true;
}

}  // namespace pardo
