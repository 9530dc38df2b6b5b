#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// The runtime keeps a picture as one block: a 16-byte header that names its kind, then the kind's data.
/// See docs/formats/pictures.md.
enum class PictureKind : uint8_t {
    DeviceDependent = 0,
    Bitmap = 2,
    Metafile = 3,
    Dib = 4,
    PixelMap = 5,
    EnhancedMetafile = 8,
};

/// The kinds that the runtime draws itself; the others belong to component plug-ins.
constexpr bool isRuntimePictureKind(PictureKind kind) {
    switch (kind) {
        case PictureKind::DeviceDependent:
        case PictureKind::Bitmap:
        case PictureKind::Metafile:
        case PictureKind::Dib:
        case PictureKind::PixelMap:
        case PictureKind::EnhancedMetafile: return true;
    }
    return false;
}

inline constexpr size_t kPictureHeaderSize = 16;
/// The record of extents that metafile pictures of both kinds carry before their bits.
inline constexpr size_t kMetafileExtentsSize = 16;

/// Nothing for a block shorter than its header.
std::optional<PictureKind> pictureKind(Bytes block);
/// The kind's data behind the header.
inline Bytes pictureData(Bytes block) {
    return block.size() < kPictureHeaderSize ? Bytes() : block.subspan(kPictureHeaderSize);
}
/// A header of that kind and sub-kind, then the data.
std::vector<uint8_t> makePicture(PictureKind kind, Bytes data, uint8_t subKind = 0);

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

/// The natural sizes of the picture kinds that component plug-ins registered. Without plug-ins they have none.
class PluginPictureSizes {
public:
    virtual ~PluginPictureSizes() = default;
    /// `hint` is the caller's, passed on to the plug-in.
    virtual std::optional<PictureSize> pictureSize(Bytes /*block*/, int16_t /*hint*/) { return std::nullopt; }
};

/// The natural size of a picture. A metafile's extents are hundredths of a millimetre or logical units; without them
/// it measures 96 pixels a side, and never more than the screen. A kind that is not the runtime's own is measured
/// by its plug-in, which is given the hint. Nothing for a block shorter than its header, a device-dependent picture
/// or a kind that no plug-in measures.
std::optional<PictureSize> pictureBounds(Bytes block, PictureSize screen, int16_t hint = 0);

}  // namespace pardo
