#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/desktop/colours/ColourTable.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// The header of a device-independent bitmap (the 40-byte form). Numbers are little-endian in the bytes.
struct DibHeader {
    static constexpr uint32_t kSize = 40;
    static constexpr uint32_t kCoreSize = 12;
    static constexpr uint32_t kUncompressed = 0;

    int32_t width = 0;
    int32_t height = 0;  ///< positive: the bottom row comes first
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = kUncompressed;
    uint32_t imageSize = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;

    /// Rows are padded to 32 bits.
    size_t rowBytes() const { return (static_cast<size_t>(bitsPerPixel) * width + 31) / 32 * 4; }
    /// That of `coloursUsed`, else 2, 16 or 256 by the depth; none above 8 bits a pixel.
    uint32_t colourCount() const;
};

/// One entry of a DIB's colour table, as it lies in the bytes: blue, green, red, 0.
using DibColour = std::array<uint8_t, 4>;
constexpr DibColour dibColourOf(Rgb colour) {
    return {blueOf(colour), greenOf(colour), redOf(colour), 0};
}
constexpr Rgb rgbOf(const DibColour& colour) {
    return makeRgb(colour[2], colour[1], colour[0]);
}

/// A packed DIB read into its parts: the header, the colour table and the rows, bottom row first.
/// Reading refuses a DIB whose table or rows do not lie within its bytes.
class Dib {
public:
    /// Either header form; a 12-byte core header and its 3-byte colour entries are widened.
    static std::optional<Dib> read(Bytes packed);
    /// Skips a 14-byte bitmap file header ("BM") first.
    static std::optional<Dib> readFile(Bytes file);
    /// The data of a platform-bitmap picture (its 24-byte record, then the rows, top row first) of one plane and 1
    /// (a set bit is white), 24 or 32 bits a pixel; nothing for others, or rows that the data does not hold.
    static std::optional<Dib> fromBitmap(Bytes bitmap);
    Dib(const DibHeader& header, std::vector<DibColour> colours, std::vector<uint8_t> rows);

    const DibHeader& header() const { return m_header; }
    std::span<const DibColour> colours() const { return m_colours; }
    Bytes rows() const { return m_rows; }
    /// Row 0 is the bottom one.
    Bytes row(int number) const { return Bytes(m_rows).subspan(number * m_header.rowBytes(), m_header.rowBytes()); }

    /// The 40-byte header with its image size and colour count filled in, the table and the rows.
    std::vector<uint8_t> packed() const;
    /// With the 14-byte file header in front.
    std::vector<uint8_t> file() const;

    /// The colour of a pixel; row 0 is the bottom one.
    Rgb pixel(int x, int row) const;
    /// Each pixel as the index of its nearest colour in the table, in 8 bits, with the table as colours.
    Dib toTableColours(const ColourTable& table) const;

private:
    DibHeader m_header;
    std::vector<DibColour> m_colours;
    std::vector<uint8_t> m_rows;
};

/// 256 colours: red in steps of 32, then green in steps of 32, then blue in steps of 64.
std::vector<DibColour> colourCubePalette();

}  // namespace pardo
