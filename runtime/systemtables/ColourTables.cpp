/*
 * Converts a library's user colours between an array of 15 and their stored block, a 16-bit count
 * followed by 32-bit colours. Reading tells two layouts apart by the area length alone and lays
 * what the block holds over a base palette; writing gives the current layout with all 15.
 */
#include "runtime/systemtables/ColourTables.h"

namespace pardo {
namespace {

constexpr size_t kColourCountOffset = TableBlock::kHeaderLength;
constexpr size_t kColourCountSize = sizeof(int16_t);
constexpr size_t kColourSize = sizeof(uint32_t);
constexpr int kColourCount = static_cast<int>(std::tuple_size_v<UserColours>);
/// The area of the current form: the count, then the colours.
constexpr size_t kColoursAreaLength = kColourCountSize + kColourCount * kColourSize;
/// The older form has two spare bytes behind the count.
constexpr size_t kOlderColoursAreaLength = kColoursAreaLength + 2;

}  // namespace

const UserColours& defaultPalette() {
    // Colour number n stands at index n - 1. With red in the low byte, 0x0000FF at index 11 is
    // full red.
    static constexpr UserColours kPalette = {
        0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080, 0xC0C0C0,
        0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return kPalette;
}

namespace colour_table {

std::optional<Read> read(const TableBlock& block, const UserColours& base) {
    const uint32_t area = block.areaLength(0);
    // The area is 2 + 15 * 4 = 62 bytes in the current form and 64 in the older one. A length of
    // 63 or above 64 is refused; a shorter one is read as the current form.
    if (area > kColoursAreaLength && area != kOlderColoursAreaLength) return std::nullopt;
    Read result{base, area == kOlderColoursAreaLength ? Form::Older : Form::Current};
    const auto count = block.value<int16_t>(kColourCountOffset);
    if (!count) return result;
    // A count outside 0 to 15, such as -1, is read as 15; the loop's own checks then stop at the
    // end of the data.
    const int stored = *count < 0 || *count > kColourCount ? kColourCount : *count;
    const size_t first = kColourCountOffset +
                         (result.form == Form::Older ? kOlderColoursAreaLength - kColoursAreaLength : 0) +
                         kColourCountSize;
    const size_t end = kColourCountOffset + area;
    for (int n = 0; n < stored; ++n) {
        const size_t offset = first + n * kColourSize;
        // An area of 12 bytes holds two whole colours, ending at byte 10; the third would need 14,
        // so it keeps its base colour.
        if (offset + kColourSize > end) break;
        const auto colour = block.value<int32_t>(offset);
        if (!colour) break;
        result.colours[n] = *colour;
    }
    return result;
}

TableBlock block(const UserColours& colours) {
    TableBlock block(TableBlock::kHeaderLength);
    block.setAreaLength(0, kColoursAreaLength);
    block.growTo(TableBlock::kHeaderLength + kColoursAreaLength);
    storeLittle<int16_t>(block.mutableBytes(), kColourCountOffset, kColourCount);
    for (int n = 0; n < kColourCount; ++n)
        storeLittle<int32_t>(block.mutableBytes(), kColourCountOffset + kColourCountSize + n * kColourSize, colours[n]);
    return block;
}

}  // namespace colour_table

}  // namespace pardo
