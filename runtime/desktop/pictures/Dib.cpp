/*
 * Reads uncompressed bitmaps from three byte layouts into one in-memory form, looks up pixels in
 * it and writes it out again. The readers check sizes and header fields before they copy the rows,
 * and answer bad input with an empty optional. They and toTableColours all finish in the
 * constructor, which sets the header's table and image sizes from the parts it receives. Later
 * steps such as pixel and packed depend on that agreement and on the bottom-first row order, and
 * do not check them again.
 */
#include "runtime/desktop/pictures/Dib.h"

#include <algorithm>
#include <unordered_map>

namespace pardo {
namespace {

constexpr size_t kFileHeaderSize = 14;
// Loaded as a little-endian number, so the low byte 0x42, 'B', is the first one in the file.
constexpr uint16_t kFileSignature = 0x4D42;  // "BM"
constexpr size_t kCoreEntrySize = 3;
constexpr int kMaxIndexedBits = 8;
constexpr uint16_t kSupportedDepths[] = {1, 4, 8, 16, 24, 32};

namespace info {
// Byte offsets from the start of the header, whose first four bytes hold its own size. Reading and
// packed() share them, so a change here affects both directions.
constexpr size_t kWidth = 4, kHeight = 8, kPlanes = 12, kBits = 14, kCompression = 16, kImageSize = 20,
                 kXResolution = 24, kYResolution = 28, kColoursUsed = 32, kColoursImportant = 36;
}
namespace core {
constexpr size_t kWidth = 4, kHeight = 6, kPlanes = 8, kBits = 10;
}

// The size field selects the layout. Sizes other than 12 that are below 40 are refused; larger
// ones are accepted, and only their first 40 bytes are interpreted. The caller must already have
// made sure of 12 bytes, because the core branch loads without a check.
std::optional<DibHeader> readHeader(Bytes packed, uint32_t size) {
    DibHeader header;
    if (size == DibHeader::kCoreSize) {
        // Core dimensions are unsigned 16-bit numbers, so this form cannot express a negative,
        // top-down height. Fields it lacks keep their defaults: no compression and a colour count
        // of 0, which means a full table.
        header.width = loadLittle<uint16_t>(packed, core::kWidth);
        header.height = loadLittle<uint16_t>(packed, core::kHeight);
        header.planes = loadLittle<uint16_t>(packed, core::kPlanes);
        header.bitsPerPixel = loadLittle<uint16_t>(packed, core::kBits);
        return header;
    }
    if (size < DibHeader::kSize || !fitsWithin(packed.size(), 0, DibHeader::kSize)) return std::nullopt;
    header.width = loadLittle<int32_t>(packed, info::kWidth);
    header.height = loadLittle<int32_t>(packed, info::kHeight);
    header.planes = loadLittle<uint16_t>(packed, info::kPlanes);
    header.bitsPerPixel = loadLittle<uint16_t>(packed, info::kBits);
    header.compression = loadLittle<uint32_t>(packed, info::kCompression);
    header.imageSize = loadLittle<uint32_t>(packed, info::kImageSize);
    header.xPixelsPerMetre = loadLittle<int32_t>(packed, info::kXResolution);
    header.yPixelsPerMetre = loadLittle<int32_t>(packed, info::kYResolution);
    header.coloursUsed = loadLittle<uint32_t>(packed, info::kColoursUsed);
    header.coloursImportant = loadLittle<uint32_t>(packed, info::kColoursImportant);
    return header;
}

// A positive width and a listed depth also guarantee that rowBytes() is at least 4, so read can
// divide by it. An indexed bitmap may not claim more colours than its depth can address, for
// example 16 at 4 bits.
bool isReadable(const DibHeader& header) {
    return header.width > 0 && header.height != 0 && header.planes == 1 &&
           header.compression == DibHeader::kUncompressed &&
           std::ranges::find(kSupportedDepths, header.bitsPerPixel) != std::end(kSupportedDepths) &&
           (header.bitsPerPixel > kMaxIndexedBits || header.coloursUsed <= (1u << header.bitsPerPixel));
}

}  // namespace

uint32_t DibHeader::colourCount() const {
    if (coloursUsed != 0) return coloursUsed;
    return bitsPerPixel <= kMaxIndexedBits ? 1u << bitsPerPixel : 0;
}

Dib::Dib(const DibHeader& header, std::vector<DibColour> colours, std::vector<uint8_t> rows)
    : m_header(header), m_colours(std::move(colours)), m_rows(std::move(rows)) {
    // Sizes are taken from the members because the parameters have been moved from by now.
    // Whatever the passed header said about them is overwritten, so callers may leave both fields
    // stale.
    m_header.coloursUsed = static_cast<uint32_t>(m_colours.size());
    m_header.imageSize = static_cast<uint32_t>(m_rows.size());
}

std::optional<Dib> Dib::read(Bytes packed) {
    if (packed.size() < DibHeader::kCoreSize) return std::nullopt;
    const uint32_t headerSize = loadLittle<uint32_t>(packed, 0);
    auto header = readHeader(packed, headerSize);
    if (!header || !isReadable(*header)) return std::nullopt;

    const bool isCore = headerSize == DibHeader::kCoreSize;
    // The table starts after the header size stated in the bytes, not after a fixed 40. A 1-bit
    // core bitmap has its rows at 12 + 2 * 3 = 18, and an 8-bit one with a 40-byte header and a
    // full table at 40 + 256 * 4 = 1064.
    const size_t entrySize = isCore ? kCoreEntrySize : sizeof(DibColour);
    const size_t colourCount =
        header->bitsPerPixel <= kMaxIndexedBits || header->coloursUsed != 0 ? header->colourCount() : 0;
    if (!fitsWithin(packed.size(), headerSize, colourCount * entrySize)) return std::nullopt;
    // Entries start zeroed, so the fourth byte of a colour widened from three bytes stays 0.
    std::vector<DibColour> colours(colourCount);
    for (size_t entry = 0; entry < colourCount; ++entry)
        copyBytes(packed.subspan(headerSize + entry * entrySize, entrySize), colours[entry]);

    const bool topDown = header->height < 0;
    const auto height = static_cast<size_t>(topDown ? -static_cast<int64_t>(header->height) : header->height);
    const size_t rowBytes = header->rowBytes();
    const size_t rowsStart = headerSize + colourCount * entrySize;
    // The division comes first so that the product in the second test cannot wrap around and pass
    // as a small size.
    if (height > SIZE_MAX / rowBytes || !fitsWithin(packed.size(), rowsStart, rowBytes * height)) return std::nullopt;
    std::vector<uint8_t> rows(packed.begin() + static_cast<ptrdiff_t>(rowsStart),
                              packed.begin() + static_cast<ptrdiff_t>(rowsStart + rowBytes * height));
    // Top-down rows are mirrored in place so that the rest of the class knows one order only. With
    // 5 rows, 0 swaps with 4 and 1 with 3, while the middle one stays. The height turns positive
    // to match.
    if (topDown) {
        for (size_t row = 0; row < height / 2; ++row)
            std::swap_ranges(rows.begin() + static_cast<ptrdiff_t>(row * rowBytes),
                             rows.begin() + static_cast<ptrdiff_t>((row + 1) * rowBytes),
                             rows.begin() + static_cast<ptrdiff_t>((height - 1 - row) * rowBytes));
        header->height = static_cast<int32_t>(height);
    }
    return Dib(*header, std::move(colours), std::move(rows));
}

std::optional<Dib> Dib::readFile(Bytes file) {
    // The length test has to come first, since it protects the load of the signature.
    if (file.size() < kFileHeaderSize || loadLittle<uint16_t>(file, 0) != kFileSignature) return std::nullopt;
    return read(file.subspan(kFileHeaderSize));
}

std::optional<Dib> Dib::fromBitmap(Bytes bitmap) {
    constexpr size_t kRecordSize = 24;
    constexpr size_t kWidth = 4, kHeight = 8, kRowBytes = 12, kPlanes = 16, kBits = 18;
    if (bitmap.size() < kRecordSize) return std::nullopt;
    DibHeader header{.width = loadLittle<int32_t>(bitmap, kWidth), .height = loadLittle<int32_t>(bitmap, kHeight)};
    const int32_t rowBytes = loadLittle<int32_t>(bitmap, kRowBytes);
    header.bitsPerPixel = loadLittle<uint16_t>(bitmap, kBits);
    // The row-length test below is done in 64 bits to avoid overflow. As the width is positive, it
    // also proves rowBytes positive, which the later division and the casts to size_t need.
    const bool depthKnown = header.bitsPerPixel == 1 || header.bitsPerPixel == 24 || header.bitsPerPixel == 32;
    if (!depthKnown || loadLittle<uint16_t>(bitmap, kPlanes) != 1 || header.width <= 0 || header.height <= 0 ||
        static_cast<int64_t>(rowBytes) * 8 < static_cast<int64_t>(header.width) * header.bitsPerPixel)
        return std::nullopt;
    const auto height = static_cast<size_t>(header.height);
    const Bytes bits = bitmap.subspan(kRecordSize);
    // Checking the height against the data before allocating keeps a huge claimed height from
    // reserving memory.
    if (height > bits.size() / static_cast<size_t>(rowBytes)) return std::nullopt;
    std::vector<uint8_t> rows(header.rowBytes() * height);
    // Reverses the row order. Source and target rows can differ in length: 10 pixels at 1 bit may
    // take 2 bytes in the source but take 4 here, and the padding keeps the zeros it was created
    // with.
    for (size_t row = 0; row < height; ++row)
        copyBytes(bits.subspan((height - 1 - row) * rowBytes, rowBytes),
                  MutableBytes(rows).subspan(row * header.rowBytes(), header.rowBytes()));
    std::vector<DibColour> colours;
    // In a monochrome bitmap a set bit is white.
    if (header.bitsPerPixel == 1) colours = {dibColourOf(makeRgb(0, 0, 0)), dibColourOf(makeRgb(255, 255, 255))};
    return Dib(header, std::move(colours), std::move(rows));
}

// Always writes the 40-byte form, even for a bitmap read from a core header. Compression and the
// important-colour count are not stored and stay 0.
std::vector<uint8_t> Dib::packed() const {
    std::vector<uint8_t> bytes(DibHeader::kSize + m_colours.size() * sizeof(DibColour) + m_rows.size());
    storeLittle<uint32_t>(bytes, 0, DibHeader::kSize);
    storeLittle<int32_t>(bytes, info::kWidth, m_header.width);
    storeLittle<int32_t>(bytes, info::kHeight, m_header.height);
    storeLittle<uint16_t>(bytes, info::kPlanes, 1);
    storeLittle<uint16_t>(bytes, info::kBits, m_header.bitsPerPixel);
    storeLittle<uint32_t>(bytes, info::kImageSize, static_cast<uint32_t>(m_rows.size()));
    storeLittle<int32_t>(bytes, info::kXResolution, m_header.xPixelsPerMetre);
    storeLittle<int32_t>(bytes, info::kYResolution, m_header.yPixelsPerMetre);
    storeLittle<uint32_t>(bytes, info::kColoursUsed, static_cast<uint32_t>(m_colours.size()));
    size_t offset = DibHeader::kSize;
    for (const DibColour& colour : m_colours) offset += copyBytes(colour, MutableBytes(bytes).subspan(offset));
    copyBytes(m_rows, MutableBytes(bytes).subspan(offset));
    return bytes;
}

std::vector<uint8_t> Dib::file() const {
    const std::vector<uint8_t> body = packed();
    std::vector<uint8_t> bytes(kFileHeaderSize + body.size());
    storeLittle<uint16_t>(bytes, 0, kFileSignature);
    storeLittle<uint32_t>(bytes, 2, static_cast<uint32_t>(bytes.size()));
    // The rows' position counts from the start of the file, so it includes the file header: 14 +
    // 40 + 2 * 4 = 62 for a two-colour bitmap.
    const size_t rowsOffset = kFileHeaderSize + DibHeader::kSize + m_colours.size() * sizeof(DibColour);
    storeLittle<uint32_t>(bytes, 10, static_cast<uint32_t>(rowsOffset));
    copyBytes(body, MutableBytes(bytes).subspan(kFileHeaderSize));
    return bytes;
}

// The caller keeps x and row within the bitmap; neither is checked here.
Rgb Dib::pixel(int x, int row) const {
    const Bytes bytes = this->row(row);
    const int bits = m_header.bitsPerPixel;
    if (bits <= kMaxIndexedBits) {
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 reads byte 1 with shift (2
        // - 1 - 1) * 4 = 0, the low half.
        const int shift = (perByte - 1 - x % perByte) * bits;
        const size_t index = (bytes[x / perByte] >> shift) & ((1 << bits) - 1);
        // A table may be shorter than the depth allows, so an index beyond it gives black.
        return index < m_colours.size() ? rgbOf(m_colours[index]) : makeRgb(0, 0, 0);
    }
    if (bits == 16) {
        const uint16_t value = loadLittle<uint16_t>(bytes, 2 * x);
        // Scales 0..31 to 0..255, so 31 becomes 255 and 16 becomes 131. The top bit of the 16 is
        // ignored.
        const auto five = [&](int shift) { return static_cast<uint8_t>(((value >> shift) & 0x1F) * 255 / 31); };
        return makeRgb(five(10), five(5), five(0));
    }
    // Bytes lie as blue, green, red; at 32 bits the fourth is skipped.
    const size_t offset = static_cast<size_t>(x) * (bits / 8);
    return makeRgb(bytes[offset + 2], bytes[offset + 1], bytes[offset]);
}

Dib Dib::toTableColours(const ColourTable& table) const {
    DibHeader header = m_header;
    // Must precede the rowBytes() calls below, which derive the new stride from it: 5 pixels now
    // take 8 bytes.
    header.bitsPerPixel = kMaxIndexedBits;
    std::vector<DibColour> colours(ColourTable::kSize);
    for (int index = 0; index < ColourTable::kSize; ++index) colours[index] = dibColourOf(table.entry(index));

    std::vector<uint8_t> rows(header.rowBytes() * header.height);
    // Remembers each colour's match, so the table is searched once per distinct colour rather than
    // once per pixel.
    std::unordered_map<Rgb, uint8_t> nearest;
    for (int row = 0; row < header.height; ++row) {
        for (int x = 0; x < header.width; ++x) {
            const Rgb colour = pixel(x, row);
            auto found = nearest.find(colour);
            if (found == nearest.end())
                found = nearest.emplace(colour, static_cast<uint8_t>(table.nearestColourIndex(colour))).first;
            rows[row * header.rowBytes() + x] = found->second;
        }
    }
    return Dib(header, std::move(colours), std::move(rows));
}

// Red varies fastest and blue slowest. Entry 75 gives red 3 * 32 = 96, green 1 * 32 = 32 and blue
// 1 * 64 = 64. The steps start at 0, so the brightest entry is 224, 224, 192 and not pure white.
std::vector<DibColour> colourCubePalette() {
    constexpr int kRedSteps = 8, kGreenSteps = 8, kRedStep = 32, kGreenStep = 32, kBlueStep = 64;
    std::vector<DibColour> colours(ColourTable::kSize);
    for (int entry = 0; entry < ColourTable::kSize; ++entry) {
        const int red = entry % kRedSteps * kRedStep;
        const int green = entry / kRedSteps % kGreenSteps * kGreenStep;
        const int blue = entry / (kRedSteps * kGreenSteps) * kBlueStep;
        colours[entry] =
            dibColourOf(makeRgb(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)));
    }
    return colours;
}

}  // namespace pardo
