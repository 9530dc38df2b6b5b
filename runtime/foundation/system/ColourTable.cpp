#include "runtime/foundation/system/ColourTable.h"

#include <algorithm>

namespace pardo {
namespace {

constexpr uint8_t kPictureWithTable = 5;
enum PictureOffset { PictureKind = 1, HasTable = 38, LastEntry = 62, Entries = 64 };
enum EntryOffset { EntryValue = 0, Red = 2, Green = 4, Blue = 6, EntrySize = 8 };

}  // namespace

std::optional<ColourTableEntry> colourTableIndex(Bytes picture, const PictureColour& colour) {
    if (picture.size() < Entries || picture[PictureKind] != kPictureWithTable ||
        loadBig<uint16_t>(picture, HasTable) == 0)
        return std::nullopt;
    const size_t count =
        std::min<size_t>(loadBig<uint16_t>(picture, LastEntry) + 1, (picture.size() - Entries) / EntrySize);
    for (size_t index = 0; index < count; ++index) {
        const auto word = [&](EntryOffset offset) {
            return loadBig<uint16_t>(picture, Entries + index * EntrySize + offset);
        };
        if (PictureColour{word(Red), word(Green), word(Blue)} == colour)
            return ColourTableEntry{static_cast<int>(index), word(EntryValue)};
    }
    return std::nullopt;
}

}  // namespace pardo
