/*
 * Works out a picture's size from its stored bytes alone, without decoding a pixel.
 * `pictureBounds` takes the kind from the header, strips the header and hands the data to the
 * reader of that kind, while an unlisted kind goes to the plug-in service as a whole block. Each
 * reader checks the length before it loads a field, so data that is too short gives nothing.
 * `makePicture` goes the other way and puts a header before the data.
 */
#include "runtime/desktop/pictures/Picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "runtime/desktop/pictures/Dib.h"

namespace pardo {
namespace {

constexpr size_t kKindOffset = 1;
constexpr size_t kSubKindOffset = 2;

/// The platform bitmap record: type, width, height, bytes a row, planes, bits a pixel and a pointer, in 32 bits.
constexpr size_t kBitmapWidth = 4;
constexpr size_t kBitmapHeight = 8;

/// The extents record of metafiles: mapping mode, x extent, y extent, a handle.
constexpr size_t kMappingMode = 0;
constexpr size_t kExtentX = 4;
constexpr size_t kExtentY = 8;
constexpr int32_t kTextMappingMode = 1;
constexpr int kUnmeasuredSide = 96;

/// Without the overflow of the smallest 32-bit number.
int64_t magnitude(int32_t value) {
    return std::abs(static_cast<int64_t>(value));
}

std::optional<PictureSize> metafileBounds(Bytes data, PictureSize screen) {
    if (data.size() < kMetafileExtentsSize) return std::nullopt;
    if (loadLittle<int32_t>(data, kMappingMode) == kTextMappingMode) return screen;
    // The sign of an extent is dropped and zero counts as unmeasured. On a screen 1920 wide, -300
    // gives 300, -2500 gives 1920 and 0 gives 96.
    const auto side = [](int32_t extent, int limit) {
        return extent == 0 ? std::min(kUnmeasuredSide, limit)
                           : static_cast<int>(std::min<int64_t>(magnitude(extent), limit));
    };
    return PictureSize{side(loadLittle<int32_t>(data, kExtentX), screen.width),
                       side(loadLittle<int32_t>(data, kExtentY), screen.height)};
}

std::optional<PictureSize> dibBounds(Bytes data) {
    constexpr size_t kInfoWidth = 4, kInfoHeight = 8, kCoreWidth = 4, kCoreHeight = 6;
    if (data.size() < DibHeader::kCoreSize) return std::nullopt;
    // The first field is the header's own size and tells the layouts apart: the core header has
    // 16-bit sides, the longer one 32-bit sides. The longer length is checked only afterwards, so
    // that a bare core header still passes.
    if (loadLittle<uint32_t>(data, 0) == DibHeader::kCoreSize)
        return PictureSize{loadLittle<uint16_t>(data, kCoreWidth), loadLittle<uint16_t>(data, kCoreHeight)};
    if (data.size() < DibHeader::kSize) return std::nullopt;
    // A top-down DIB has a negative height; the largest such still fits in the size.
    const int64_t height = magnitude(loadLittle<int32_t>(data, kInfoHeight));
    return PictureSize{loadLittle<int32_t>(data, kInfoWidth), static_cast<int>(std::min<int64_t>(height, INT32_MAX))};
}

std::optional<PictureSize> pixelMapBounds(Bytes data) {
    constexpr size_t kTop = 6, kLeft = 8, kBottom = 10, kRight = 12;
    if (data.size() < kRight + sizeof(int16_t)) return std::nullopt;
    // The 16-bit edges are subtracted as `int`, so even 32767 - (-32768) = 65535 does not
    // overflow.
    return PictureSize{loadBig<int16_t>(data, kRight) - loadBig<int16_t>(data, kLeft),
                       loadBig<int16_t>(data, kBottom) - loadBig<int16_t>(data, kTop)};
}

}  // namespace

std::optional<PictureKind> pictureKind(Bytes block) {
    if (block.size() < kPictureHeaderSize) return std::nullopt;
    // A number outside the enumeration survives the cast, and `pictureBounds` relies on that to
    // reach its plug-in case.
    return static_cast<PictureKind>(block[kKindOffset]);
}

std::vector<uint8_t> makePicture(PictureKind kind, Bytes data, uint8_t subKind) {
    // The vector starts zeroed, so the header bytes not set below stay 0.
    std::vector<uint8_t> block(kPictureHeaderSize + data.size());
    block[kKindOffset] = static_cast<uint8_t>(kind);
    block[kSubKindOffset] = subKind;
    copyBytes(data, MutableBytes(block).subspan(kPictureHeaderSize));
    return block;
}

std::optional<PictureSize> pictureBounds(Bytes block, PictureSize screen, int16_t hint) {
    const auto kind = pictureKind(block);
    if (!kind) return std::nullopt;
    const Bytes data = pictureData(block);
    switch (*kind) {
        case PictureKind::Bitmap:
            if (data.size() < kBitmapHeight + sizeof(int32_t)) return std::nullopt;
            return PictureSize{loadLittle<int32_t>(data, kBitmapWidth), loadLittle<int32_t>(data, kBitmapHeight)};
        case PictureKind::Metafile:
        case PictureKind::EnhancedMetafile: return metafileBounds(data, screen);
        case PictureKind::Dib: return dibBounds(data);
        case PictureKind::PixelMap: return pixelMapBounds(data);
        case PictureKind::DeviceDependent: return std::nullopt;
        default: return Service<PluginPictureSizes>::get().pictureSize(block, hint);
    }
}

}  // namespace pardo
