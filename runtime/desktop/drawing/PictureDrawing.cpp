/*
 * Turns a picture block into an image according to its kind. DIBs are read and pixel maps
 * converted to a DIB, and both then pass through imageOf; bitmaps are decoded here, pixel by
 * pixel, from a fixed record and the rows behind it. A failure at any stage gives an empty
 * optional.
 */
#include "runtime/desktop/drawing/PictureDrawing.h"

#include "runtime/desktop/pictures/ImageConversion.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/pictures/PixelMap.h"

namespace pardo {
namespace {

/// The record in front of a bitmap's bits: type, width, height and bytes a row (32 bits each), planes and bits a
/// pixel (16 bits each), then a 32-bit zero.
struct BitmapRecord {
    // Byte offsets into the record. The planes at 16 are not read, and the rows start at 24.
    static constexpr std::size_t kSize = 24;
    static constexpr std::size_t kWidth = 4;
    static constexpr std::size_t kHeight = 8;
    static constexpr std::size_t kRowBytes = 12;
    static constexpr std::size_t kBitsPerPixel = 18;
};

constexpr int kLargestSide = 32767;

std::optional<platform::desktop::Image> imageOf(const std::optional<Dib>& dib) {
    if (!dib) return std::nullopt;
    platform::desktop::Image image = imageOfDib(*dib);
    // A null image counts as a failure, so callers need to test only the optional.
    if (image.isNull()) return std::nullopt;
    return image;
}

/// Rows top first; a set bit of a one-bit bitmap is the foreground.
std::optional<platform::desktop::Image> bitmapImage(Bytes data, ColourValue fore, ColourValue back) {
    if (data.size() < BitmapRecord::kSize) return std::nullopt;
    // Widened to 64 bits because rowBytes can be close to the 32-bit maximum, and y * rowBytes
    // below would then overflow an int.
    const auto width = static_cast<int64_t>(loadLittle<int32_t>(data, BitmapRecord::kWidth));
    const auto height = static_cast<int64_t>(loadLittle<int32_t>(data, BitmapRecord::kHeight));
    const auto rowBytes = static_cast<int64_t>(loadLittle<int32_t>(data, BitmapRecord::kRowBytes));
    const int bits = loadLittle<uint16_t>(data, BitmapRecord::kBitsPerPixel);
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return std::nullopt;
    // A row must hold its pixels rounded up to whole bytes: 10 one-bit pixels need (10 + 7) / 8 =
    // 2. As width is at least 1, this also keeps rowBytes above zero for the division below.
    if ((bits != 1 && bits != 24 && bits != 32) || rowBytes < (width * bits + 7) / 8) return std::nullopt;
    const Bytes rows = data.subspan(BitmapRecord::kSize);
    // Counts whole rows: 100 bytes at 12 a row hold 8, so a height of 9 is refused. Surplus bytes
    // are ignored.
    if (static_cast<int64_t>(rows.size()) / rowBytes < height) return std::nullopt;
    const platform::desktop::Rgb foreground = pixelOf(fore);
    const platform::desktop::Rgb background = pixelOf(back);
    platform::desktop::Image image(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            platform::desktop::Rgb pixel = 0;
            if (bits == 1) {
                // The leftmost pixel is the highest bit: x = 10 tests 0x20 in byte 1.
                pixel = (row[x / 8] & (0x80 >> (x % 8))) ? foreground : background;
            } else {
                const uint8_t* bgr = row + x * (bits / 8);
                // Bytes come as blue, green, red; the fourth byte of a 32-bit pixel is skipped.
                pixel = (static_cast<uint32_t>(bgr[2]) << 16) | (static_cast<uint32_t>(bgr[1]) << 8) | bgr[0];
            }
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

}  // namespace

std::optional<platform::desktop::Image> pictureImage(Bytes block, ColourValue fore, ColourValue back) {
    const std::optional<PictureKind> kind = pictureKind(block);
    if (!kind) return std::nullopt;
    const Bytes data = pictureData(block);
    switch (*kind) {
        case PictureKind::Dib: return imageOf(Dib::read(data));
        case PictureKind::PixelMap: return imageOf(pixelMapToDib(data));
        case PictureKind::Bitmap: return bitmapImage(data, fore, back);
        default: return std::nullopt;
    }
}

}  // namespace pardo
