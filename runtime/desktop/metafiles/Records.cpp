/*
 * Cuts checked pieces out of record bytes and turns their fields into the images, pens, brushes
 * and face names that the device works with. A range outside the bytes throws Damaged, whereas a
 * bitmap that does not read comes back as nothing, so the play can go on without it. The pieces
 * are views, so the bytes behind them must outlive their use.
 */
#include "runtime/desktop/metafiles/Records.h"

#include <vector>

#include "runtime/desktop/pictures/Dib.h"
#include "runtime/desktop/pictures/ImageConversion.h"

namespace pardo::metafile {
namespace {

constexpr size_t kDibHeightOffset = 8;

namespace brush_style {
constexpr uint32_t kSolid = 0, kNull = 1, kHatched = 2;
}

}  // namespace

Bytes piece(Bytes bytes, uint64_t offset, uint64_t length) {
    // The 64-bit arguments are narrowed only after this check, so a huge offset or length cannot
    // shrink into a valid one.
    if (!fitsWithin(bytes.size(), offset, length)) throw PlaybackDevice::Damaged{};
    return bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
}

Bytes rest(Bytes bytes, uint64_t offset) {
    // An offset equal to the size passes and gives an empty piece.
    if (offset > bytes.size()) throw PlaybackDevice::Damaged{};
    return bytes.subspan(static_cast<size_t>(offset));
}

std::optional<Image> dibImage(Bytes packed) {
    const std::optional<Dib> dib = Dib::read(packed);
    if (!dib) return std::nullopt;
    Image image = imageOfDib(*dib);
    if (image.isNull()) return std::nullopt;
    return image;
}

std::optional<Image> dibImage(Bytes info, Bytes bits) {
    std::vector<uint8_t> packed(info.begin(), info.end());
    packed.insert(packed.end(), bits.begin(), bits.end());
    return dibImage(packed);
}

bool isTopDown(Bytes info) {
    // A DIB whose header is shorter than DibHeader::kSize counts as stored bottom first.
    return info.size() >= kDibHeightOffset + sizeof(int32_t) && loadLittle<uint32_t>(info, 0) >= DibHeader::kSize &&
           loadLittle<int32_t>(info, kDibHeightOffset) < 0;
}

// In an image 100 rows high, y 10 and height 20 give top 70 for a DIB stored bottom first, and top
// 10 for one stored top first.
Rect dibSource(Bytes info, const Image& image, int x, int y, int width, int height) {
    // Rows of a DIB stored bottom first are counted from the bottom.
    const int top = isTopDown(info) ? y : image.height() - y - height;
    return {x, top, x + width, top + height};
}

std::string faceName(Bytes bytes) {
    constexpr uint8_t kFirstBeyondAscii = 0x80;
    std::string face;
    for (const uint8_t byte : bytes) {
        if (byte == 0) break;
        face.push_back(byte < kFirstBeyondAscii ? static_cast<char>(byte) : '?');
    }
    return face;
}

std::string wideFaceName(Bytes bytes) {
    constexpr char16_t kFirstBeyondAscii = 0x80;
    std::string face;
    // A lone last byte is left out, and a surrogate pair becomes two question marks.
    for (size_t offset = 0; offset + 1 < bytes.size(); offset += 2) {
        const auto unit = loadLittle<char16_t>(bytes, offset);
        if (unit == 0) break;
        face.push_back(unit < kFirstBeyondAscii ? static_cast<char>(unit) : '?');
    }
    return face;
}

LogicalBrush brushOf(uint32_t style, uint32_t colour, uint32_t hatch) {
    switch (style) {
        case brush_style::kSolid: return LogicalBrush{LogicalBrush::Style::Solid, colourOf(colour)};
        case brush_style::kNull: return LogicalBrush{LogicalBrush::Style::Hollow, colourOf(colour)};
        case brush_style::kHatched: return LogicalBrush{LogicalBrush::Style::Hatched, colourOf(colour), hatch};
        // Any other style still paints, as a solid brush of the record's colour.
        default: return LogicalBrush{LogicalBrush::Style::Solid, colourOf(colour)};
    }
}

LogicalPen penOf(uint32_t style, double width, uint32_t colour, bool cosmeticType) {
    return LogicalPen{style, width, colourOf(colour), cosmeticType};
}

}  // namespace pardo::metafile
