#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/desktop/Geometry.h"

namespace platform::desktop {

enum class ImageFormat { Png, Bmp };

/// A colour that Image::recolour() replaces, and the colour that takes its place.
struct ColourChange {
    Rgb from = kBlack;
    Rgb to = kBlack;
};

/// A picture of 32-bit pixels, 0xFFRRGGBB in each word, rows top first. The canvas draws on it and the main window
/// shows one. Copies are deep. Usable without an open display.
class Image {
public:
    Image();
    /// A null image when either side is not positive.
    Image(int width, int height, Rgb fill = kWhite);
    Image(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(const Image& other);
    Image& operator=(Image&& other) noexcept;
    ~Image();

    [[nodiscard]] bool isNull() const;
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] Rect bounds() const { return {0, 0, width(), height()}; }

    /// The colour of one pixel as 0x00RRGGBB; black outside the image.
    [[nodiscard]] Rgb pixel(int x, int y) const;
    /// Does nothing outside the image.
    void setPixel(int x, int y, Rgb colour);
    /// The words of row y, width() of them. y must lie inside the image.
    [[nodiscard]] uint32_t* row(int y);
    [[nodiscard]] const uint32_t* row(int y) const;

    void fill(Rgb colour);
    /// Fills the part of rect that lies inside the image.
    void fillRect(const Rect& rect, Rgb colour);
    /// Gives each pixel of a change's `from` colour that change's `to`, in one pass; a pixel takes the first change
    /// that matches its colour as it was, so two changes may swap colours.
    void recolour(std::span<const ColourChange> changes);
    /// Changes the size, keeping what lies at the top left; new pixels get the fill colour.
    void resize(int width, int height, Rgb fill = kWhite);
    /// The pixels of rect, clipped to the image.
    [[nodiscard]] Image copy(const Rect& rect) const;
    /// Copies source's pixels of from to the place whose top left is to, clipped to both images.
    void copyFrom(const Image& source, const Rect& from, Point to);
    /// Moves the pixels of area by (dx, dy); only pixels inside clip change. What the move uncovers keeps its pixels.
    void scroll(const Rect& area, int dx, int dy, const Rect& clip);

    /// Encoded in a file format; empty for a null image.
    [[nodiscard]] std::vector<uint8_t> encode(ImageFormat format) const;
    /// Reads PNG or BMP bytes; nothing when they are not a picture of a known kind.
    static std::optional<Image> decode(std::span<const uint8_t> bytes);
    /// Writes a PNG file; false when it cannot be written.
    bool savePng(const std::filesystem::path& file) const;

    /// Same size and the same colour in every pixel.
    bool operator==(const Image& other) const;

private:
    friend struct ImageAccess;
    struct Data;
    std::unique_ptr<Data> m_data;
};

}  // namespace platform::desktop
