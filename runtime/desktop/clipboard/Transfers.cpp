/*
 * Converts between the runtime's values and the raw blocks, DIBs and metafile bits that externals
 * work with. One group of functions handles blocks that start with a 32-bit length;
 * transferBytes() is the one place that interprets this length, and the text and binary readers
 * build on it. The other group wraps DIBs and metafiles into picture blocks and takes them apart
 * again, checking the value's type and picture kind on the way out. No state is kept between
 * calls.
 */
#include "runtime/desktop/clipboard/Transfers.h"

#include <algorithm>

#include "runtime/desktop/metafiles/MetafilePlayer.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/pictures/PixelMap.h"

namespace pardo {
namespace {

constexpr size_t kLengthSize = sizeof(int32_t);
constexpr size_t kMostText = 10000000;
constexpr int kPictureFormat = 12;
/// Bitmaps of externals hold at most this many bits a pixel.
constexpr uint16_t kMostBitmapBits = 23;

// Places of the three 32-bit fields before the metafile's bits. Both metafile functions use them,
// so a change here alters how existing picture values are read.
constexpr size_t kModeOffset = 0;
constexpr size_t kWidthOffset = 4;
constexpr size_t kHeightOffset = 8;

// Stores the block under the picture type as it stands, without a look at its kind. Readers such
// as pictureValueToDib() therefore test the kind again.
Value pictureValue(Bytes block) {
    Value value;
    value.setText(DataType::Picture, block);
    return value;
}

}  // namespace

// The block grows but never shrinks. Writing 3 bytes needs 7; a block of 20 stays at 20 and keeps
// its old bytes from offset 7 on, so readers must go by the length and not by the block's size.
void bytesToGlobal(MemHandle& block, Bytes data) {
    const size_t needed = kLengthSize + data.size();
    if (block.size() < needed) {
        const size_t before = block.size();
        block.setSize(needed);
        zeroBytes(block.mutableBytes().subspan(before));
    }
    storeLittle<int32_t>(block.mutableBytes(), 0, static_cast<int32_t>(data.size()));
    copyBytes(data, block.mutableBytes().subspan(kLengthSize));
}

// The result is a view into the block, not a copy, and must not outlive it.
Bytes transferBytes(const MemHandle& block) {
    if (block.size() < kLengthSize) return {};
    const int32_t length = loadLittle<int32_t>(block.bytes(), 0);
    const size_t held = block.size() - kLengthSize;
    // Raising a negative length to 0 has to come before the cast, which would turn it into a huge
    // size and so yield the whole block. A length of 100 in a block of 10 bytes gives the 6 that
    // follow the length.
    return block.bytes().subspan(kLengthSize, std::min(static_cast<size_t>(std::max(length, 0)), held));
}

Value globalToText(const MemHandle& block) {
    const Bytes bytes = transferBytes(block);
    return Value::ofText(asText(bytes.first(std::min(bytes.size(), kMostText))));
}

Value globalToBinary(int format, const MemHandle& block) {
    const Bytes bytes = transferBytes(block);
    // This comes before the format is looked at, so an empty picture is an empty character value
    // too. Blocks too short for a length and those with a negative one also end here.
    if (bytes.empty()) return Value::ofText("");
    return format == kPictureFormat ? pictureValue(bytes) : Value::ofBinary(bytes);
}

std::optional<Value> dibToPictureValue(Bytes dib, bool portable) {
    const auto read = Dib::read(dib);
    if (!read) return std::nullopt;
    std::vector<uint8_t> picture = makePicture(PictureKind::Dib, read->packed());
    // The conversion works on `picture` in place; if it fails, no value is made, rather than one
    // in the form that was not asked for.
    if (portable && !convertPictureToBitmap(picture)) return std::nullopt;
    return pictureValue(picture);
}

std::optional<Dib> pictureValueToDib(const Value& value) {
    if (value.type() != DataType::Picture) return std::nullopt;
    const Bytes block = value.bytes();
    std::optional<Dib> dib;
    if (pictureKind(block) == PictureKind::Dib) dib = Dib::read(pictureData(block));
    if (pictureKind(block) == PictureKind::Bitmap) dib = Dib::fromBitmap(pictureData(block));
    if (pictureKind(block) == PictureKind::PixelMap) dib = pixelMapToDib(pictureData(block));
    // Tested after the conversion, so the limit also holds for DIBs made from bitmaps and pixel
    // maps: 16 bits pass, 24 and 32 do not.
    if (dib && dib->header().bitsPerPixel > kMostBitmapBits) return std::nullopt;
    return dib;
}

Value metafileToPictureValue(Bytes bits, const MetafileExtents& extents) {
    // The vector starts out zeroed, and the bits follow the extents directly.
    std::vector<uint8_t> data(kMetafileExtentsSize + bits.size());
    storeLittle<int32_t>(data, kModeOffset, extents.mappingMode);
    storeLittle<int32_t>(data, kWidthOffset, extents.width);
    storeLittle<int32_t>(data, kHeightOffset, extents.height);
    copyBytes(bits, MutableBytes(data).subspan(kMetafileExtentsSize));
    return pictureValue(makePicture(PictureKind::Metafile, data));
}

std::optional<std::pair<std::vector<uint8_t>, MetafileExtents>> pictureValueToMetafile(const Value& value) {
    if (value.type() != DataType::Picture) return std::nullopt;
    const Bytes block = value.bytes();
    const Bytes data = pictureData(block);
    // Without the size test the loads below could read past the end. Data of exactly the extents'
    // size passes and gives empty bits. Enhanced metafiles are refused, as they are another kind.
    if (pictureKind(block) != PictureKind::Metafile || data.size() < kMetafileExtentsSize) return std::nullopt;
    const MetafileExtents extents{loadLittle<int32_t>(data, kModeOffset), loadLittle<int32_t>(data, kWidthOffset),
                                  loadLittle<int32_t>(data, kHeightOffset)};
    const Bytes bits = data.subspan(kMetafileExtentsSize);
    return std::pair(std::vector<uint8_t>(bits.begin(), bits.end()), extents);
}

}  // namespace pardo
