/*
 * Converts between pixel maps, which are big-endian, and DIBs. Reading runs in stages:
 * `readHeader` vets the fixed fields, `readColours` builds the palette, then the rows are copied
 * or widened into a DIB, and a failure at any stage gives nothing. Writing first checks that the
 * sides and the row size fit the header, then brings the DIB to 1 or 8 bits a pixel and fills a
 * zeroed buffer that `makePicture` wraps. Rows are copied one at a time in both directions because
 * the two formats pad them differently.
 */
#include "runtime/desktop/pictures/PixelMap.h"

#include <algorithm>
#include <cstdint>

#include "runtime/desktop/pictures/Picture.h"

namespace pardo {
namespace {

namespace field {
constexpr size_t kTableOffset = 0, kMagicAt = 2, kVersionAt = 3, kRowBytes = 4, kTop = 6, kLeft = 8, kBottom = 10,
                 kRight = 12, kReserved = 14, kBits = 16, kPlanes = 18, kBitsAgain = 20, kTableSize = 22,
                 kRowsSize = 24;
}
constexpr size_t kHeaderSize = 40;
constexpr uint8_t kMagic = 0xCC;
constexpr uint8_t kVersion = 0x10;
// The top bit of the row size field is no part of the size: `readHeader` masks it off and
// `dibToPixelMap` leaves it clear.
constexpr uint16_t kRowBytesFlag = 0x8000;
constexpr uint16_t kRowBytesLimit = 0x4000;
/// The sides are 16-bit coordinates.
constexpr int kMaxSide = INT16_MAX;
// `dibToPixelMap` sizes its rows with this depth before it converts, so it counts on
// `toTableColours` to return 8 bits a pixel.
constexpr int kMaxPixelMapBits = 8;

constexpr size_t kTableHead = 8;
constexpr size_t kTableLastIndex = 6;
constexpr size_t kEntrySize = 8;
constexpr size_t kMaxColours = 256;
// Repeats a byte in both halves of a 16-bit component: 0xAB * 257 = 0xABAB, and 255 becomes 65535.
// The high byte then gives the old value back exactly, which is what `readColours` takes.
constexpr uint16_t kComponentScale = 257;

constexpr DibColour kWhite = {0xFF, 0xFF, 0xFF, 0};
constexpr DibColour kBlack = {0, 0, 0, 0};

struct PixelMapHeader {
    uint16_t tableOffset;
    uint16_t rowBytes;
    int width;
    int height;
    uint16_t bits;
    uint16_t tableSize;
};

std::optional<PixelMapHeader> readHeader(Bytes map) {
    using namespace field;
    if (map.size() < kHeaderSize || map[field::kMagicAt] != kMagic) return std::nullopt;
    PixelMapHeader header{
        .tableOffset = loadBig<uint16_t>(map, kTableOffset),
        .rowBytes = static_cast<uint16_t>(loadBig<uint16_t>(map, kRowBytes) & ~kRowBytesFlag),
        .width = loadBig<int16_t>(map, kRight) - loadBig<int16_t>(map, kLeft),
        .height = loadBig<int16_t>(map, kBottom) - loadBig<int16_t>(map, kTop),
        .bits = loadBig<uint16_t>(map, kBits),
        .tableSize = loadBig<uint16_t>(map, kTableSize),
    };
    // The later code leans on these checks: positive sides make the size products meaningful, and
    // a depth outside 1, 2, 4 and 8 has no row copy. At 8 bits a pixel takes one byte, so a width
    // of 100 with rows of 98 bytes is refused.
    const bool sound = header.rowBytes < kRowBytesLimit && loadBig<uint16_t>(map, kPlanes) == 1 &&
                       loadBig<uint16_t>(map, kBitsAgain) == header.bits && loadBig<uint16_t>(map, kReserved) == 0 &&
                       (header.bits == 1 || header.bits == 2 || header.bits == 4 || header.bits == 8) &&
                       header.width > 0 && header.height > 0 && (header.bits != 8 || header.width <= header.rowBytes);
    return sound ? std::optional(header) : std::nullopt;
}

/// White and black when there is no table, or one of more colours than a pixel can name.
std::optional<std::vector<DibColour>> readColours(Bytes map, const PixelMapHeader& header) {
    if (header.tableSize == 0) return std::vector<DibColour>{kWhite, kBlack};
    // The range is checked before `subspan` cuts it, and the table must at least hold its head,
    // from which the last index is read next.
    if (!fitsWithin(map.size(), header.tableOffset, header.tableSize) || header.tableSize < kTableHead)
        return std::nullopt;
    const Bytes table = map.subspan(header.tableOffset, header.tableSize);
    const size_t lastIndex = loadBig<uint16_t>(table, kTableLastIndex);
    // The table stores the last index, not the count: 255 means 256 colours and is the largest
    // accepted. An index of 0 or above 255 falls back to the two default colours instead of
    // failing.
    if (lastIndex == 0 || lastIndex + 1 > kMaxColours) return std::vector<DibColour>{kWhite, kBlack};
    const size_t count = lastIndex + 1;
    // The table's stated size must cover the entries that its index promises; 256 colours need 8 +
    // 256 * 8 = 2056 bytes.
    if (!fitsWithin(table.size(), kTableHead, count * kEntrySize)) return std::nullopt;
    std::vector<DibColour> colours(count);
    for (size_t entry = 0; entry < count; ++entry) {
        const size_t at = kTableHead + entry * kEntrySize;
        // An entry is a 16-bit field, skipped here, then three 16-bit components. Being
        // big-endian, the first byte of each is its high half. The components are taken in reverse
        // because a DIB colour starts with the pixel map's last one.
        const auto high = [&](size_t component) { return table[at + 2 + 2 * component]; };
        colours[entry] = {high(2), high(1), high(0), 0};
    }
    return colours;
}

/// Four 2-bit pixels to a byte become two bytes of 4-bit pixels with the same values.
void widenTwoBitRow(Bytes source, MutableBytes target) {
    // The byte 0x1B holds the pixels 0, 1, 2, 3 and becomes 0x01, 0x23. The loop ends with the
    // shorter row, so padding in the source cannot write past the target.
    for (size_t byte = 0; byte < source.size() && 2 * byte + 1 < target.size(); ++byte) {
        const uint8_t pixels = source[byte];
        target[2 * byte] = static_cast<uint8_t>(((pixels >> 6) & 3) << 4 | ((pixels >> 4) & 3));
        target[2 * byte + 1] = static_cast<uint8_t>(((pixels >> 2) & 3) << 4 | (pixels & 3));
    }
}

size_t pixelMapRowBytes(int width, int bits) {
    // Rows are padded to whole 16-bit words: 17 pixels of 8 bits are 136 bits, so 9 words or 18
    // bytes, where a DIB row takes 20.
    return (static_cast<size_t>(width) * bits + 15) / 16 * 2;
}

}  // namespace

std::optional<Dib> pixelMapToDib(Bytes map) {
    const auto header = readHeader(map);
    if (!header) return std::nullopt;
    auto colours = readColours(map, *header);
    if (!colours) return std::nullopt;

    // The rows are found from the table's size, not its offset: with a table of 2056 bytes they
    // start at 2096.
    const size_t rowsStart = kHeaderSize + header->tableSize;
    const size_t rowsSize = static_cast<size_t>(header->rowBytes) * header->height;
    if (!fitsWithin(map.size(), rowsStart, rowsSize)) return std::nullopt;
    const Bytes rows = map.subspan(rowsStart, rowsSize);

    DibHeader dibHeader{.width = header->width, .height = header->height};
    // Widening keeps the pixel values, so the palette needs no change.
    dibHeader.bitsPerPixel = header->bits == 2 ? 4 : header->bits;
    const size_t dibRowBytes = dibHeader.rowBytes();
    std::vector<uint8_t> dibRows(dibRowBytes * header->height);
    for (int row = 0; row < header->height; ++row) {
        const Bytes source = rows.subspan(row * header->rowBytes, header->rowBytes);
        const MutableBytes target = MutableBytes(dibRows).subspan(row * dibRowBytes, dibRowBytes);
        if (header->bits == 2)
            widenTwoBitRow(source, target);
        else
            copyBytes(source, target);
    }
    return Dib(dibHeader, std::move(*colours), std::move(dibRows));
}

std::optional<std::vector<uint8_t>> dibToPixelMap(const Dib& original, const ColourTable& table) {
    const bool portableDepth = original.header().bitsPerPixel == 1 || original.header().bitsPerPixel == 8;
    const size_t rowBytes =
        pixelMapRowBytes(original.header().width, portableDepth ? original.header().bitsPerPixel : kMaxPixelMapBits);
    // This must come before the 16-bit casts below, which would otherwise cut the values. At 8
    // bits the widest DIB that passes has 16382 pixels, since 16383 already pads to 16384 bytes.
    // Testing the original also spares a conversion that would be thrown away.
    if (rowBytes >= kRowBytesLimit || original.header().width > kMaxSide || original.header().height > kMaxSide)
        return std::nullopt;
    const Dib dib = portableDepth ? original : original.toTableColours(table);
    const DibHeader& header = dib.header();
    const size_t colourCount = std::min(dib.colours().size(), kMaxColours);
    const size_t tableSize = colourCount == 0 ? 0 : kTableHead + kEntrySize * colourCount;

    // The zeroed buffer supplies the fields not stored below. Top and left stay 0, so bottom and
    // right equal the height and width, and the reserved field is 0 as `readHeader` demands.
    std::vector<uint8_t> map(kHeaderSize + tableSize + rowBytes * header.height);
    using namespace field;
    storeBig<uint16_t>(map, kTableOffset, kHeaderSize);
    map[kMagicAt] = kMagic;
    map[kVersionAt] = kVersion;
    storeBig<uint16_t>(map, kRowBytes, static_cast<uint16_t>(rowBytes));
    storeBig<int16_t>(map, kBottom, static_cast<int16_t>(header.height));
    storeBig<int16_t>(map, kRight, static_cast<int16_t>(header.width));
    storeBig<uint16_t>(map, kBits, header.bitsPerPixel);
    storeBig<uint16_t>(map, kPlanes, 1);
    storeBig<uint16_t>(map, kBitsAgain, header.bitsPerPixel);
    storeBig<uint16_t>(map, kTableSize, static_cast<uint16_t>(tableSize));
    storeBig<uint32_t>(map, kRowsSize, static_cast<uint32_t>(rowBytes * header.height));

    if (tableSize != 0) {
        const MutableBytes tableBytes = MutableBytes(map).subspan(kHeaderSize, tableSize);
        storeBig<uint16_t>(tableBytes, kTableLastIndex, static_cast<uint16_t>(colourCount - 1));
        for (size_t entry = 0; entry < colourCount; ++entry) {
            const DibColour& colour = dib.colours()[entry];
            const size_t at = kTableHead + entry * kEntrySize;
            // Mirrors `readColours`: the components go out in reverse order, after the entry's
            // first two bytes, which stay 0.
            for (size_t component = 0; component < 3; ++component)
                storeBig<uint16_t>(tableBytes, at + 2 + 2 * component,
                                   static_cast<uint16_t>(colour[2 - component] * kComponentScale));
        }
    }
    const MutableBytes rows = MutableBytes(map).subspan(kHeaderSize + tableSize);
    for (int row = 0; row < header.height; ++row) copyBytes(dib.row(row), rows.subspan(row * rowBytes, rowBytes));
    return makePicture(PictureKind::PixelMap, map);
}

}  // namespace pardo
