/*
 * Draws a picture block into a rectangle of a device context, or decodes it into an image. The
 * block's kind decides the way: bitmaps and DIBs are decoded into pixels plus the part of them to
 * show, metafiles are played through a viewport, and other kinds go to the picture plugins.
 * Between decoding and drawing, the source and destination rectangles are cut to equal lengths
 * when the picture keeps its natural size; otherwise the picture is stretched over the rectangle.
 * Bitmaps are fitted by physical size on every device, DIBs on a display by pixels. Unusable data
 * ends in false or an empty result before anything is drawn.
 */
#include "runtime/shell/pictures/PictureDrawing.h"

#include <algorithm>
#include <utility>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/pictures/Dib.h"
#include "runtime/desktop/pictures/ImageConversion.h"
#include "runtime/desktop/pictures/PixelMap.h"

namespace pardo {
namespace {

using platform::desktop::Image;
using platform::desktop::Rect;
using Pixel = platform::desktop::Rgb;

/// The largest side of a bitmap that a picture may ask for.
constexpr int64_t kLargestSide = 32767;

/// Request colours from here on name a system colour by their low bits.
constexpr int32_t kRequestSystemColour = 0x01000000;
// Masks off the marker, so that a value of 0x01000005 names system colour 5.
constexpr int32_t kRequestColourBits = 0x00FFFFFF;
constexpr int32_t kLastSystemColour = 24;
// Negative, so it would fall through to the plain colours if it were not tested first.
constexpr int32_t kDeviceColour = -1;

/// The monochrome bitmap record of kind 0: an unused 32-bit field, then big-endian 16-bit words.
struct MonochromeRecord {
    // Four unused bytes and five 16-bit words; the pixel rows follow directly.
    static constexpr size_t kSize = 14;
    static constexpr size_t kRowBytes = 4;
    static constexpr size_t kTop = 6;
    static constexpr size_t kLeft = 8;
    static constexpr size_t kBottom = 10;
    static constexpr size_t kRight = 12;
};

/// The device-dependent bitmap record of kind 2, little-endian: type, width, height and bytes a row (32 bits
/// each), planes and bits a pixel (16 bits each), then a 32-bit field that is not used.
struct BitmapRecord {
    // The rows start after the unused field, which takes bytes 20 to 23.
    static constexpr size_t kSize = 24;
    static constexpr size_t kWidth = 4;
    static constexpr size_t kHeight = 8;
    static constexpr size_t kRowBytes = 12;
    static constexpr size_t kPlanes = 16;
    static constexpr size_t kBitsPerPixel = 18;
};

namespace map_mode {
// These are the numbers of the Windows mapping modes, as metafile headers store them.
constexpr int32_t kText = 1;
constexpr int32_t kTwips = 6;
constexpr int32_t kIsotropic = 7;
constexpr int32_t kAnisotropic = 8;
}  // namespace map_mode

// Metafile sizes count hundredths of a millimetre, so a width of 2540 is one inch, or as many
// pixels as the device has per inch.
constexpr int kHundredthsOfMillimetrePerInch = 2540;

/// A decoded picture: its pixels and the part of them that is the picture.
struct DecodedPicture {
    Image image;
    // Can be smaller than the image, whose rows may carry padding pixels at the right; drawing
    // takes only this part.
    PictureSize source;
};

bool holds(Bytes data, size_t offset, int64_t count) {
    // The order matters: data.size() - offset is unsigned and would wrap round if the offset had
    // not been checked first, and a negative count would turn into a huge one in the cast.
    return count >= 0 && offset <= data.size() && static_cast<uint64_t>(count) <= data.size() - offset;
}

int64_t scaled(int64_t value, int numerator, int denominator) {
    // Multiplies before dividing, in 64 bits, to keep the precision; the result is cut towards
    // zero. A zero denominator leaves the value as it is.
    return denominator == 0 ? value : value * numerator / denominator;
}

/// One axis of the alignment: the visible part of the picture and the part of the destination it fills.
void alignAxis(int& destStart, int& destEnd, PictureAlignment alignment, int& sourceStart, int& sourceEnd) {
    const int destLength = destEnd - destStart;
    const int sourceLength = sourceEnd - sourceStart;
    // Spare is the difference of the two lengths, never negative here, and the alignment says how
    // much of it goes before the visible part.
    const auto offsetOf = [alignment](int spare) {
        switch (alignment) {
            case PictureAlignment::End: return spare;
            case PictureAlignment::Centre: return spare / 2;
            case PictureAlignment::Start: break;
        }
        return 0;
    };
    if (sourceLength >= destLength) {
        // The picture is the longer one and gets cropped: source 0 to 100 in destination 10 to 50,
        // centred, has 60 to spare and shows 30 to 70.
        sourceStart += offsetOf(sourceLength - destLength);
        sourceEnd = sourceStart + destLength;
    } else {
        // The destination is the longer one and shrinks: a source of 20 in 0 to 50, aligned to the
        // end, fills 30 to 50. On both ways out the two lengths are equal, so nothing is scaled
        // along this axis.
        destStart += offsetOf(destLength - sourceLength);
        destEnd = destStart + sourceLength;
    }
}

Pixel requestColour(int32_t value, Pixel deviceDefault) {
    if (value == kDeviceColour) return deviceDefault;
    if (value >= kRequestSystemColour) {
        const int32_t index = value & kRequestColourBits;
        // An index past the last system colour gives the default and is never looked up.
        return index <= kLastSystemColour ? pixelOf(systemColourValue(index)) : deviceDefault;
    }
    return pixelOf(value);
}

std::optional<DecodedPicture> wholeImage(Image image) {
    if (image.isNull()) return std::nullopt;
    // The size has to be read before the image is moved from on the next line.
    const PictureSize size{image.width(), image.height()};
    return DecodedPicture{std::move(image), size};
}

/// Kind 0: bits inverted before use, so that a set bit takes the foreground.
std::optional<DecodedPicture> monochromeBitmap(Bytes data, Pixel foreground, Pixel background) {
    if (data.size() < MonochromeRecord::kSize) return std::nullopt;
    const int64_t rowBytes = loadBig<uint16_t>(data, MonochromeRecord::kRowBytes);
    const int64_t top = loadBig<int16_t>(data, MonochromeRecord::kTop);
    const int64_t left = loadBig<int16_t>(data, MonochromeRecord::kLeft);
    const int64_t bottom = loadBig<int16_t>(data, MonochromeRecord::kBottom);
    const int64_t right = loadBig<int16_t>(data, MonochromeRecord::kRight);
    // The width comes from the row length and not from the record's edges, so it is a multiple of
    // 8 and includes the padding bits.
    const int64_t width = rowBytes * 8;
    // The row at bottom is counted in the data but not in the part shown: top 0 and bottom 9 need
    // 10 rows and show 9.
    const int64_t height = bottom - top + 1;
    if (rowBytes == 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return std::nullopt;
    // Makes sure that every row is there, since the loops below index the data without checks.
    if (!holds(data, MonochromeRecord::kSize, rowBytes * height)) return std::nullopt;
    // With 2 bytes a row, left 0 and right 13, the image is 16 pixels wide and 13 of them show.
    // Edges that claim more than the data has are cut to the image.
    const PictureSize source{static_cast<int>(std::min(right - left, width)),
                             static_cast<int>(std::min(bottom - top, height))};
    if (source.width <= 0 || source.height <= 0) return std::nullopt;
    Image image(static_cast<int>(width), static_cast<int>(height));
    const uint8_t* bits = data.data() + MonochromeRecord::kSize;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bits + y * rowBytes;
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (row[x / 8] & (0x80 >> (x % 8))) ? foreground : background);
    }
    return DecodedPicture{std::move(image), source};
}

/// Kind 2, rows top first; a one-bit bitmap is black where a bit is clear and the background where it is set.
std::optional<DecodedPicture> deviceBitmap(Bytes data, Pixel background) {
    if (data.size() < BitmapRecord::kSize) return std::nullopt;
    const int64_t width = loadLittle<int32_t>(data, BitmapRecord::kWidth);
    const int64_t height = loadLittle<int32_t>(data, BitmapRecord::kHeight);
    const int64_t rowBytes = loadLittle<int32_t>(data, BitmapRecord::kRowBytes);
    const int64_t planes = loadLittle<uint16_t>(data, BitmapRecord::kPlanes);
    const int bits = loadLittle<uint16_t>(data, BitmapRecord::kBitsPerPixel);
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return std::nullopt;
    // Rows may be longer than their pixels need, but not shorter: 10 pixels take at least 2 bytes
    // at 1 bit and 30 bytes at 24 bits.
    if (planes != 1 || (bits != 1 && bits != 24 && bits != 32) || rowBytes < (width * bits + 7) / 8)
        return std::nullopt;
    // The product is taken in 64 bits, where the limits on the sides and the 32-bit row length
    // keep it from overflowing.
    if (!holds(data, BitmapRecord::kSize, planes * height * rowBytes)) return std::nullopt;
    Image image(static_cast<int>(width), static_cast<int>(height));
    const uint8_t* rows = data.data() + BitmapRecord::kSize;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            Pixel pixel = 0;
            if (bits == 1) {
                // The highest bit of each byte is the leftmost pixel.
                pixel = (row[x / 8] & (0x80 >> (x % 8))) ? background : platform::desktop::kBlack;
            } else {
                const uint8_t* bgr = row + x * (bits / 8);
                // Bytes are stored blue, green, red; at 32 bits the fourth byte is skipped.
                pixel = (static_cast<Pixel>(bgr[2]) << 16) | (static_cast<Pixel>(bgr[1]) << 8) | bgr[0];
            }
            image.setPixel(x, y, pixel);
        }
    }
    return DecodedPicture{std::move(image), {static_cast<int>(width), static_cast<int>(height)}};
}

/// A DIB as it is drawn: a 24-bit one without its colour counts, which would otherwise read as a palette.
std::optional<DecodedPicture> dibPicture(const std::optional<Dib>& dib) {
    // Lets the callers pass on the result of a failed read or conversion without testing it.
    if (!dib) return std::nullopt;
    constexpr uint16_t kTrueColourBits = 24;
    if (dib->header().bitsPerPixel != kTrueColourBits) return wholeImage(imageOfDib(*dib));
    DibHeader header = dib->header();
    header.coloursUsed = 0;
    header.coloursImportant = 0;
    const Bytes rows = dib->rows();
    // The changed header needs a new Dib, with an empty palette and its own copy of the rows.
    return wholeImage(imageOfDib(Dib(header, {}, std::vector<uint8_t>(rows.begin(), rows.end()))));
}

std::optional<DecodedPicture> decode(Bytes block, Pixel foreground, Pixel background) {
    const std::optional<PictureKind> kind = pictureKind(block);
    if (!kind) return std::nullopt;
    const Bytes data = pictureData(block);
    switch (*kind) {
        // DeviceDependent selects the big-endian monochrome record and Bitmap the little-endian
        // one. The request's colours matter to these two only; DIBs and pixel maps bring their
        // own.
        case PictureKind::DeviceDependent: return monochromeBitmap(data, foreground, background);
        case PictureKind::Bitmap: return deviceBitmap(data, background);
        case PictureKind::Dib: return dibPicture(Dib::read(data));
        case PictureKind::PixelMap: return dibPicture(pixelMapToDib(data));
        default: return std::nullopt;
    }
}

DeviceResolution resolutionOf(const DeviceContext& context) {
    return {context.pixelsPerInch(), context.pixelsPerInch()};
}

/// Draws the decoded picture from `source` into `destination`, as aligned; false when nothing of it shows.
bool drawAligned(DeviceContext& context, const DecodedPicture& picture, Rect source, Rect destination) {
    // Also catches rectangles that the alignment has cut down to nothing.
    if (source.isEmpty() || destination.isEmpty()) return false;
    context.canvas().drawImageScaled(destination, picture.image, source);
    return true;
}

/// Bitmaps (kinds 0 and 2) keep their physical size on every device.
bool drawBitmap(DeviceContext& context, const PictureRequest& request, const DecodedPicture& picture) {
    Rect source{0, 0, picture.source.width, picture.source.height};
    Rect destination = request.rect;
    // Changes both rectangles in place; without natural size they stay whole and the drawing
    // scales one onto the other.
    fitPictureRect(source, destination, resolutionOf(context), request.alignment, request.naturalSize);
    return drawAligned(context, picture, source, destination);
}

/// A DIB (kinds 4 and 5) on a raster display is aligned in screen pixels; elsewhere as a bitmap.
bool drawDib(DeviceContext& context, const PictureRequest& request, const DecodedPicture& picture) {
    // On other devices the pixel density differs from the screen's, so pixel for pixel alignment
    // would change the picture's physical size.
    if (!context.isDisplay()) return drawBitmap(context, request, picture);
    Rect source{0, 0, picture.source.width, picture.source.height};
    Rect destination = request.rect;
    alignPictureRect(destination, request.alignment, source, request.naturalSize);
    return drawAligned(context, picture, source, destination);
}

/// Metafiles (kinds 3 and 8) play into the rectangle, placed as their header says.
bool playPicture(DeviceContext& context, const PictureRequest& request, bool enhanced) {
    const std::optional<MetafilePlacement> placement = metafilePlacement(request.block);
    // Keeps the subspan below within the block and leaves at least one byte to play.
    if (!placement || placement->dataOffset >= request.block.size()) return false;
    const MetafileViewport viewport =
        metafileViewport(*placement, request.rect, request.alignment, request.naturalSize, resolutionOf(context));
    // The metafile draws nowhere outside its rectangle.
    const int saved = context.save();
    platform::desktop::Canvas& canvas = context.canvas();
    // Intersects with the clip already set, so the metafile cannot draw where the caller had
    // excluded it.
    canvas.setClip(canvas.clip().intersect(platform::desktop::Region(request.rect)));
    const MetafilePlay played = playMetafile(canvas, request.block.subspan(placement->dataOffset), enhanced, viewport);
    // Comes before the result is looked at, so the clip is undone after a failed play as well.
    context.restore(saved);
    return played == MetafilePlay::Played;
}

}  // namespace

void alignPictureRect(Rect& destination, PictureAlignment alignment, Rect& source, bool naturalSize) {
    // Leaving both rectangles untouched is what makes the picture stretch to the whole
    // destination.
    if (!naturalSize) return;
    alignAxis(destination.left, destination.right, alignment, source.left, source.right);
    alignAxis(destination.top, destination.bottom, alignment, source.top, source.bottom);
}

PictureSize screenToDevice(PictureSize size, DeviceResolution device) {
    // Callers also pass corner points as sizes. Both conversions cut fractions off, so a round
    // trip can lose a pixel: at one and a half times the screen's resolution 5 becomes 7, and 7
    // comes back as 4.
    constexpr int kScreen = DeviceContext::kScreenPixelsPerInch;
    return {static_cast<int>(scaled(size.width, device.x, kScreen)),
            static_cast<int>(scaled(size.height, device.y, kScreen))};
}

PictureSize deviceToScreen(PictureSize size, DeviceResolution device) {
    constexpr int kScreen = DeviceContext::kScreenPixelsPerInch;
    return {static_cast<int>(scaled(size.width, kScreen, device.x)),
            static_cast<int>(scaled(size.height, kScreen, device.y))};
}

void fitPictureRect(Rect& source, Rect& destination, DeviceResolution device, PictureAlignment alignment,
                    bool naturalSize) {
    if (!naturalSize) return;
    const PictureSize origin = screenToDevice({source.left, source.top}, device);
    const PictureSize size = screenToDevice({source.width(), source.height()}, device);
    // The source is aligned in device pixels, since that is the destination's measure. On a device
    // of twice the screen's resolution a source of 0 to 100 becomes 0 to 200; a destination of 120
    // cuts it at the start to 0 to 120, which goes back as 0 to 60.
    Rect inDevice{origin.width, origin.height, origin.width + size.width, origin.height + size.height};
    alignPictureRect(destination, alignment, inDevice, naturalSize);
    const PictureSize left = deviceToScreen({inDevice.left, inDevice.top}, device);
    const PictureSize cut = deviceToScreen({inDevice.width(), inDevice.height()}, device);
    source = {left.width, left.height, left.width + cut.width, left.height + cut.height};
}

MetafileViewport metafileViewport(const MetafilePlacement& placement, const Rect& rect, PictureAlignment alignment,
                                  bool naturalSize, DeviceResolution device) {
    // The starting point is the whole rectangle in the metafile's own mode; the branches below
    // change only what differs.
    MetafileViewport viewport{placement.mapMode, {rect.left, rect.top}, {rect.width(), rect.height()}};
    const bool sized = placement.width != 0 && placement.height != 0;
    // Sizes that are set but not both positive are no measure, only a proportion, and take the
    // scale branch.
    const bool positive = placement.width > 0 && placement.height > 0;
    // The extents in device pixels, aligned within the rectangle.
    const auto alignedExtent = [&](MetafileViewport& into) {
        Rect destination = rect;
        Rect source{0, 0, static_cast<int>(scaled(placement.width, device.x, kHundredthsOfMillimetrePerInch)),
                    static_cast<int>(scaled(placement.height, device.y, kHundredthsOfMillimetrePerInch))};
        // Saved before the alignment, which may crop the source, because the extent has to stay
        // that of the whole picture.
        const PictureSize whole{source.width(), source.height()};
        alignPictureRect(destination, alignment, source, true);
        // A picture larger than the rectangle keeps its size; the part that the rectangle cuts out shows.
        into.origin = {destination.left - source.left, destination.top - source.top};
        // Centring a width of 100 in 10 to 50 crops the source to 30 to 70, so the origin is 10 -
        // 30 = -20 and the extent stays 100: the middle falls into the rectangle.
        into.extent = whole;
    };
    if (placement.mapMode == map_mode::kIsotropic || placement.mapMode == map_mode::kAnisotropic) {
        if (!naturalSize || !sized) return viewport;
        if (positive) {
            alignedExtent(viewport);
        } else {
            // A scale: the picture's proportions, as large as the rectangle takes them.
            const int64_t across = std::abs(placement.width);
            const int64_t down = std::abs(placement.height);
            // Compares the two possible fits without dividing first. For 300 by 200 in a rectangle
            // of 600 by 100 the products are 120000 and 30000; the smaller one gives an extent of
            // 150 by 100, still 3 to 2.
            const int64_t fit = std::min(rect.width() * down, rect.height() * across);
            viewport.extent = {static_cast<int>(fit / down), static_cast<int>(fit / across)};
        }
        return viewport;
    }
    if (!naturalSize || placement.mapMode == map_mode::kTwips) {
        // The extent is still the full rectangle here, so the picture is fitted to it and no
        // alignment applies.
        viewport.mapMode = map_mode::kIsotropic;
        return viewport;
    }
    if (placement.mapMode == map_mode::kText && positive) {
        alignedExtent(viewport);
        viewport.mapMode = map_mode::kIsotropic;
        const int perInch = rect.height() > rect.width() ? device.y : device.x;
        // Only the aligned origin is kept. The extent becomes one inch in device pixels, the same
        // both ways so that the scale is even, taken from the axis along the rectangle's longer
        // side.
        viewport.extent = {perInch, perInch};
    }
    // Reached with the header's own mode for the remaining fixed modes, and for text mode without
    // a positive size.
    return viewport;
}

std::optional<Image> decodePicture(Bytes block, Pixel foreground, Pixel background) {
    std::optional<DecodedPicture> picture = decode(block, foreground, background);
    if (!picture) return std::nullopt;
    // Gives the full image without the part to show, so a monochrome bitmap comes with its padding
    // columns.
    return std::move(picture->image);
}

bool drawPicture(DeviceContext& context, const PictureRequest& request) {
    const std::optional<PictureKind> kind = pictureKind(request.block);
    // Stands before the switch, so plugins are not asked to draw into an empty rectangle either.
    if (!kind || request.rect.isEmpty()) return false;
    // There is no default on purpose of the flow below: each listed kind returns from its case,
    // and any other kind reaches the plugins after the switch.
    switch (*kind) {
        case PictureKind::Metafile: return playPicture(context, request, false);
        case PictureKind::EnhancedMetafile: return playPicture(context, request, true);
        case PictureKind::DeviceDependent:
        case PictureKind::Bitmap:
        case PictureKind::Dib:
        case PictureKind::PixelMap: {
            const std::optional<DecodedPicture> picture =
                decode(request.block, requestColour(request.foreground, platform::desktop::kBlack),
                       requestColour(request.background, platform::desktop::kWhite));
            if (!picture) return false;
            const bool isDib = *kind == PictureKind::Dib || *kind == PictureKind::PixelMap;
            return isDib ? drawDib(context, request, *picture) : drawBitmap(context, request, *picture);
        }
    }
    // Plugins get the kind as a plain number together with the undecoded request, and their answer
    // is the result.
    return Service<PicturePlugins>::get().drawPicture(static_cast<uint8_t>(*kind), context, request);
}

bool drawPicture(NativeDrawing& window, const PictureRequest& request) {
    DeviceContext* context = window.pictureContext();
    // A window without a picture context draws nothing and gives false.
    return context != nullptr && drawPicture(*context, request);
}

}  // namespace pardo
