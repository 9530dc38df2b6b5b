/*
 * Keeps a picture as a QImage of 32-bit words and draws, copies, compares, encodes and decodes it.
 * Colours get an opaque top byte when written and lose it when read, so callers see plain
 * 0x00RRGGBB values. Decoded pictures are converted to the same format, which lets the code treat
 * every row as an array of uint32_t. Each constructor allocates the data object and moves merely
 * swap it, so methods use it without a null check; an image without pixels holds a null QImage.
 */
#include "platform/desktop/Image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <cstring>

#include "platform/desktop/QtAccess.h"

namespace platform::desktop {
namespace {

const char* formatName(ImageFormat format) {
    return format == ImageFormat::Png ? "PNG" : "BMP";
}

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

/// PNG bytes go straight to the reader's own PNG handler: letting it find the format asks every image-format
/// plug-in, loading each, whatever the bytes are.
bool decodePng(std::span<const uint8_t> bytes, QImage& decoded) {
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // The reader opens the closed buffer itself.
    QImageReader reader(&buffer, formatName(ImageFormat::Png));
    reader.setAutoDetectImageFormat(false);
    return reader.read(&decoded);
}

bool isPng(std::span<const uint8_t> bytes) {
    // The size is tested first because std::equal reads eight bytes whatever the span holds.
    return bytes.size() >= std::size(kPngSignature) &&
           std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
}

QImage blank(int width, int height, Rgb fill) {
    // A size of zero or less gives a null image, not an error.
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kOpaque | fill);
    return image;
}

}  // namespace

Image::Image() : m_data(std::make_unique<Data>()) {}
Image::Image(int width, int height, Rgb fill) : m_data(std::make_unique<Data>(Data{blank(width, height, fill)})) {}
// copy() duplicates the pixels at once, so the two images never share a buffer.
Image::Image(const Image& other) : m_data(std::make_unique<Data>(Data{other.m_data->image.copy()})) {}
// The fresh data object goes to the source, which stays usable as a null image.
Image::Image(Image&& other) noexcept : m_data(std::make_unique<Data>()) {
    m_data.swap(other.m_data);
}
Image& Image::operator=(const Image& other) {
    if (this != &other) m_data->image = other.m_data->image.copy();
    return *this;
}
Image& Image::operator=(Image&& other) noexcept {
    // The source is left with this image's former pixels, not emptied.
    m_data.swap(other.m_data);
    return *this;
}
Image::~Image() = default;

bool Image::isNull() const {
    return m_data->image.isNull();
}
int Image::width() const {
    return m_data->image.width();
}
int Image::height() const {
    return m_data->image.height();
}

Rgb Image::pixel(int x, int y) const {
    if (!bounds().contains({x, y})) return kBlack;
    return row(y)[x] & ~kOpaque;
}

void Image::setPixel(int x, int y, Rgb colour) {
    if (bounds().contains({x, y})) row(y)[x] = kOpaque | colour;
}

// scanLine() first detaches the QImage from any sharer, which may move the pixels, so fetch row
// pointers after that and don't keep them across other writes. The row number isn't checked here.
uint32_t* Image::row(int y) {
    return reinterpret_cast<uint32_t*>(m_data->image.scanLine(y));
}
const uint32_t* Image::row(int y) const {
    return reinterpret_cast<const uint32_t*>(m_data->image.constScanLine(y));
}

void Image::fill(Rgb colour) {
    m_data->image.fill(kOpaque | colour);
}

void Image::fillRect(const Rect& rect, Rgb colour) {
    const Rect part = rect.intersected(bounds());
    if (part.isEmpty()) return;
    // One write access for the whole area: each row's own would check for sharing again.
    QImage& image = m_data->image;
    const qsizetype stride = image.bytesPerLine();
    uchar* line = image.bits() + static_cast<qsizetype>(part.top) * stride;
    const uint32_t word = kOpaque | colour;
    const auto width = static_cast<std::size_t>(part.width());
    // Rows are stepped by the stride in bytes, and the left edge is added in pixels after the
    // cast.
    uint32_t* const first = reinterpret_cast<uint32_t*>(line) + part.left;
    std::fill_n(first, width, word);
    // A wide row is copied from the first faster than it is filled word by word; a narrow one is not.
    constexpr std::size_t kCopiedWidth = 16;
    for (int y = part.top + 1; y < part.bottom; ++y) {
        line += stride;
        uint32_t* const words = reinterpret_cast<uint32_t*>(line) + part.left;
        if (width < kCopiedWidth)
            std::fill_n(words, width, word);
        else
            std::memcpy(words, first, width * sizeof word);
    }
}

// Each pixel is changed at most once, by the first entry that matches its old colour, so a list of
// A to B and B to A swaps the two. Entries that change nothing are dropped first, and if none is
// left the pixels aren't touched.
void Image::recolour(std::span<const ColourChange> changes) {
    std::vector<ColourChange> effective;
    for (const ColourChange& change : changes)
        if (change.from != change.to) effective.push_back(change);
    if (effective.empty() || isNull()) return;
    QImage& image = m_data->image;
    uchar* line = image.bits();
    for (int y = 0; y < height(); ++y, line += image.bytesPerLine()) {
        uint32_t* const words = reinterpret_cast<uint32_t*>(line);
        for (uint32_t* word = words; word != words + width(); ++word) {
            const Rgb colour = *word & ~kOpaque;
            for (const ColourChange& change : effective) {
                if (colour != change.from) continue;
                *word = kOpaque | change.to;
                break;
            }
        }
    }
}

void Image::resize(int width, int height, Rgb fill) {
    if (width == this->width() && height == this->height()) return;
    // Old pixels stay at the top left: growth shows the fill colour and shrinking cuts off the
    // right and bottom.
    Image resized(width, height, fill);
    resized.copyFrom(*this, bounds(), {0, 0});
    *this = std::move(resized);
}

Image Image::copy(const Rect& rect) const {
    const Rect part = rect.intersected(bounds());
    Image result;
    if (!part.isEmpty()) result.m_data->image = m_data->image.copy(toQt(part));
    return result;
}

void Image::copyFrom(const Image& source, const Rect& from, Point to) {
    Rect part = from.intersected(source.bounds());
    // The shift comes from the rectangle as asked for, not as clipped, so clipping doesn't move
    // the picture. Copying columns -2 to 3 to x = 0 gives dx = 2: the source keeps columns 0 to 3,
    // which land at 2 to 5.
    const int dx = to.x - from.left;
    const int dy = to.y - from.top;
    part = part.translated(dx, dy).intersected(bounds());
    if (part.isEmpty()) return;
    const auto bytes = static_cast<std::size_t>(part.width()) * sizeof(uint32_t);
    const bool same = &source == this;
    for (int i = 0; i < part.height(); ++i) {
        // Inside one image, rows that move down are copied from the bottom so that none is read after it changed.
        const int y = (same && dy > 0) ? part.bottom - 1 - i : part.top + i;
        // With dy = 0 inside one image, source and target overlap in the same row, which memmove
        // allows and memcpy doesn't.
        std::memmove(row(y) + part.left, source.row(y - dy) + part.left - dx, bytes);
    }
}

void Image::scroll(const Rect& area, int dx, int dy, const Rect& clip) {
    // The target is clipped, then shifted back to find its source. Moving rows 0 to 10 by dy = -2
    // within a clip of the same rows gives target rows 0 to 8, read from 2 to 10. Rows 8 and 9
    // keep their old pixels for the caller to repaint.
    const Rect target = area.translated(dx, dy).intersected(clip);
    if (!target.isEmpty()) copyFrom(*this, target.translated(-dx, -dy), {target.left, target.top});
}

std::vector<uint8_t> Image::encode(ImageFormat format) const {
    if (isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save gives the same empty result as a null image.
    if (!m_data->image.save(&buffer, formatName(format))) return {};
    return {bytes.begin(), bytes.end()};
}

std::optional<Image> Image::decode(std::span<const uint8_t> bytes) {
    QImage decoded;
    const bool read =
        isPng(bytes) ? decodePng(bytes, decoded) : decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    if (!read) return std::nullopt;
    Image image;
    image.m_data->image = decoded.convertToFormat(QImage::Format_RGB32);
    return image;
}

bool Image::savePng(const std::filesystem::path& file) const {
    return !isNull() && m_data->image.save(QString::fromStdString(file.string()), "PNG");
}

bool Image::operator==(const Image& other) const {
    if (width() != other.width() || height() != other.height()) return false;
    for (int y = 0; y < height(); ++y) {
        const uint32_t* a = row(y);
        const uint32_t* b = other.row(y);
        for (int x = 0; x < width(); ++x)
            if (((a[x] ^ b[x]) & ~kOpaque) != 0) return false;
    }
    return true;
}

}  // namespace platform::desktop
