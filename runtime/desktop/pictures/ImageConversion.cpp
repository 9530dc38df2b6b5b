/*
 * Copies pixels between DIBs and desktop images, one at a time. Both directions turn the rows
 * over, because a DIB keeps its bottom row first, and both rearrange the colour bytes. Going to an
 * image accepts each depth Dib::pixel can decode; coming back always produces 24 bits without a
 * colour table.
 */
#include "runtime/desktop/pictures/ImageConversion.h"

namespace pardo {
namespace {

constexpr uint16_t kTrueColourBits = 24;
constexpr size_t kBytesPerTrueColour = 3;

/// The desktop's 0x00RRGGBB and the runtime's red-in-the-low-byte.
platform::desktop::Rgb desktopColourOf(Rgb colour) {
    return static_cast<platform::desktop::Rgb>(redOf(colour)) << 16 |
           static_cast<platform::desktop::Rgb>(greenOf(colour)) << 8 | blueOf(colour);
}

}  // namespace

platform::desktop::Image imageOfDib(const Dib& dib) {
    const int width = dib.header().width;
    const int height = dib.header().height;
    platform::desktop::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        uint32_t* pixels = image.row(y);
        const int dibRow = height - 1 - y;
        // desktopColourOf leaves the top byte 0, so it is set to 0xFF here for every pixel.
        for (int x = 0; x < width; ++x) pixels[x] = 0xFF000000u | desktopColourOf(dib.pixel(x, dibRow));
    }
    return image;
}

std::optional<Dib> dibOfImage(const platform::desktop::Image& image) {
    if (image.isNull()) return std::nullopt;
    DibHeader header{.width = image.width(), .height = image.height(), .bitsPerPixel = kTrueColourBits};
    // Includes padding: 5 pixels need 15 bytes but take 16, and the spare byte stays 0.
    const size_t rowBytes = header.rowBytes();
    std::vector<uint8_t> rows(rowBytes * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uint32_t* pixels = image.row(y);
        uint8_t* target = rows.data() + static_cast<size_t>(image.height() - 1 - y) * rowBytes;
        for (int x = 0; x < image.width(); ++x) {
            // Stored as blue, green, red; the pixel's top byte is dropped.
            target[x * kBytesPerTrueColour] = static_cast<uint8_t>(pixels[x]);
            target[x * kBytesPerTrueColour + 1] = static_cast<uint8_t>(pixels[x] >> 8);
            target[x * kBytesPerTrueColour + 2] = static_cast<uint8_t>(pixels[x] >> 16);
        }
    }
    return Dib(header, {}, std::move(rows));
}

}  // namespace pardo
