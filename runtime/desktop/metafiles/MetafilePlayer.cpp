#include "runtime/desktop/metafiles/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/desktop/Display.h"
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/desktop/metafiles/EnhancedMetafile.h"
#include "runtime/desktop/metafiles/PlaybackDevice.h"
#include "runtime/desktop/metafiles/WindowsMetafile.h"
#include "runtime/desktop/pictures/Dib.h"
#include "runtime/desktop/pictures/ImageConversion.h"
#include "runtime/desktop/pictures/PixelMap.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

using platform::desktop::Canvas;
using platform::desktop::Image;

constexpr TextId kDamagedText{10070};
constexpr TextId kNoMetafileText{10071};

/// The placement record: four values of 32 bits, or of 16 in the older form, before the metafile.
struct PlacementRecord {
    static constexpr size_t kWideSize = 16;
    static constexpr size_t kNarrowSize = 8;
    static constexpr size_t kShortestBlock = 18;
    static constexpr uint16_t kMemoryMetafile = 1;
    static constexpr uint16_t kDiskMetafile = 2;
    static constexpr uint16_t kVersion1 = 0x0100;
    static constexpr uint16_t kVersion3 = 0x0300;
};

constexpr double kHundredthsOfMillimetrePerInch = 2540;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kScreenPixelsPerMillimetre = platform::desktop::Display::kPixelsPerInch / kMillimetresPerInch;
/// The largest extent that the placement of a file's metafile keeps; larger ones are left to the metafile.
constexpr double kLargestExtent = 32767;
/// The screen that pictures are measured on when no display is open.
constexpr PictureSize kDefaultScreen{1024, 768};

using metafile::MapMode;

/// Says once that a metafile is damaged: drawing it again, as every repaint does, shows no second alert.
void alertDamaged(Bytes metafile) {
    constexpr size_t kRemembered = 16;
    constexpr uint64_t kOffsetBasis = 14695981039346656037ULL, kPrime = 1099511628211ULL;
    static std::vector<uint64_t> alerted;
    uint64_t hash = kOffsetBasis;
    for (const uint8_t byte : metafile) hash = (hash ^ byte) * kPrime;
    if (std::ranges::find(alerted, hash) != alerted.end()) return;
    if (alerted.size() == kRemembered) alerted.erase(alerted.begin());
    alerted.push_back(hash);
    dataFileHost().alert(resourceText(kDamagedText));
}

bool isWindowsMetafileHeader(Bytes block, size_t offset) {
    if (!fitsWithin(block.size(), offset, 6)) return false;
    const uint16_t type = loadLittle<uint16_t>(block, offset);
    const uint16_t version = loadLittle<uint16_t>(block, offset + 4);
    return (type == PlacementRecord::kMemoryMetafile || type == PlacementRecord::kDiskMetafile) &&
           (version == PlacementRecord::kVersion1 || version == PlacementRecord::kVersion3);
}

bool isScaledMode(int32_t mode) {
    return mode == static_cast<int32_t>(MapMode::Isotropic) || mode == static_cast<int32_t>(MapMode::Anisotropic);
}

void playWindows(Canvas& canvas, Bytes metafile, const MetafileViewport& viewport) {
    metafile::Affine outer;
    outer.dx = viewport.origin.x;
    outer.dy = viewport.origin.y;
    metafile::PlaybackDevice device(canvas, outer, kScreenPixelsPerMillimetre);
    const int32_t mode = viewport.mapMode >= static_cast<int32_t>(MapMode::Text) &&
                                 viewport.mapMode <= static_cast<int32_t>(MapMode::Anisotropic)
                             ? viewport.mapMode
                             : static_cast<int32_t>(MapMode::Anisotropic);
    device.setMapMode(mode);
    // Until the metafile sets its window, a logical unit is a pixel.
    device.setViewportExt(viewport.extent.width, viewport.extent.height);
    device.setWindowExt(viewport.extent.width, viewport.extent.height);
    metafile::playWindowsMetafile(device, metafile);
}

void playEnhanced(Canvas& canvas, Bytes metafile, const MetafileViewport& viewport) {
    const std::optional<metafile::EnhancedHeader> header = metafile::enhancedHeader(metafile);
    if (!header) throw metafile::PlaybackDevice::Damaged{};
    // The frame, in the pixels of the device that the metafile was made on, fills the viewport.
    const auto perMillimetre = [](int pixels, int millimetres) {
        return pixels > 0 && millimetres > 0 ? static_cast<double>(pixels) / millimetres : kScreenPixelsPerMillimetre;
    };
    const double unitsX = perMillimetre(header->devicePixels.width, header->deviceMillimetres.width);
    const double unitsY = perMillimetre(header->devicePixels.height, header->deviceMillimetres.height);
    const double frameLeft = header->frame.left * unitsX / 100;
    const double frameTop = header->frame.top * unitsY / 100;
    const double frameWidth = header->frame.width() * unitsX / 100;
    const double frameHeight = header->frame.height() * unitsY / 100;
    metafile::Affine outer;
    outer.m11 = frameWidth > 0 ? viewport.extent.width / frameWidth : 1;
    outer.m22 = frameHeight > 0 ? viewport.extent.height / frameHeight : 1;
    outer.dx = viewport.origin.x - frameLeft * outer.m11;
    outer.dy = viewport.origin.y - frameTop * outer.m22;
    metafile::PlaybackDevice device(canvas, outer, unitsX);
    metafile::playEnhancedMetafile(device, metafile);
}

/// Logical units of a map mode of fixed size in pixels of the screen.
double pixelsOfUnits(int32_t mode, double units) {
    switch (static_cast<MapMode>(mode)) {
        case MapMode::LowMetric: return units * 0.1 * kScreenPixelsPerMillimetre;
        case MapMode::HighMetric: return units * 0.01 * kScreenPixelsPerMillimetre;
        case MapMode::LowEnglish: return units * platform::desktop::Display::kPixelsPerInch / 100.0;
        case MapMode::HighEnglish: return units * platform::desktop::Display::kPixelsPerInch / 1000.0;
        case MapMode::Twips: return units * platform::desktop::Display::kPixelsPerInch / 1440.0;
        default: return units;
    }
}

/// The size that a picture is drawn into a bitmap at, and the viewport it plays into there.
MetafileViewport renderViewport(const MetafilePlacement& placement, PictureSize screen) {
    MetafileViewport viewport{placement.mapMode, {}, screen};
    const bool positive = placement.width > 0 && placement.height > 0;
    const bool zero = placement.width == 0 || placement.height == 0;
    if (isScaledMode(placement.mapMode)) {
        if (positive) {
            viewport.extent = {static_cast<int>(std::lround(placement.width * kScreenPixelsPerMillimetre / 100)),
                               static_cast<int>(std::lround(placement.height * kScreenPixelsPerMillimetre / 100))};
        } else if (!zero) {
            const int64_t across = std::abs(static_cast<int64_t>(placement.width));
            const int64_t down = std::abs(static_cast<int64_t>(placement.height));
            const int64_t fit = std::min(screen.width * down, screen.height * across);
            viewport.extent = {static_cast<int>(fit / down), static_cast<int>(fit / across)};
        }
        return viewport;
    }
    viewport.mapMode = static_cast<int32_t>(MapMode::Isotropic);
    if (positive) {
        viewport.extent = {
            std::min(screen.width, static_cast<int>(std::lround(pixelsOfUnits(placement.mapMode, placement.width)))),
            std::min(screen.height, static_cast<int>(std::lround(pixelsOfUnits(placement.mapMode, placement.height))))};
    } else {
        const int side = std::min(screen.width, screen.height);
        viewport.extent = {side, side};
    }
    return viewport;
}

PictureSize currentScreen() {
    if (!platform::desktop::Display::isOpen()) return kDefaultScreen;
    const platform::desktop::Size size = platform::desktop::Display::screenSize();
    return {size.width, size.height};
}

int32_t extentOfPlaceable(int units, int unitsPerInch) {
    if (unitsPerInch <= 0) return 0;
    const double extent = std::round(std::abs(units) * kHundredthsOfMillimetrePerInch / unitsPerInch);
    return extent > kLargestExtent ? 0 : static_cast<int32_t>(extent);
}

std::vector<uint8_t> placedPicture(PictureKind kind, int32_t mapMode, int32_t width, int32_t height, Bytes metafile) {
    std::vector<uint8_t> data(kMetafileExtentsSize);
    storeLittle<int32_t>(data, 0, mapMode);
    storeLittle<int32_t>(data, 4, width);
    storeLittle<int32_t>(data, 8, height);
    data.insert(data.end(), metafile.begin(), metafile.end());
    return makePicture(kind, data);
}

}  // namespace

std::optional<MetafilePlacement> metafilePlacement(Bytes block) {
    if (block.size() < PlacementRecord::kShortestBlock) return std::nullopt;
    const bool enhanced = pictureKind(block) == PictureKind::EnhancedMetafile;
    const bool narrow = !enhanced && !isWindowsMetafileHeader(block, kPictureHeaderSize + PlacementRecord::kWideSize) &&
                        isWindowsMetafileHeader(block, kPictureHeaderSize + PlacementRecord::kNarrowSize);
    const size_t recordSize = narrow ? PlacementRecord::kNarrowSize : PlacementRecord::kWideSize;
    if (!fitsWithin(block.size(), kPictureHeaderSize, recordSize)) return std::nullopt;
    MetafilePlacement placement;
    placement.dataOffset = kPictureHeaderSize + recordSize;
    const auto value = [&](size_t index) -> int32_t {
        return narrow ? loadLittle<int16_t>(block, kPictureHeaderSize + index * 2)
                      : loadLittle<int32_t>(block, kPictureHeaderSize + index * 4);
    };
    placement.mapMode = value(0);
    placement.width = value(1);
    placement.height = value(2);
    return placement;
}

MetafilePlay playMetafile(Canvas& canvas, Bytes metafile, bool enhanced, const MetafileViewport& viewport) {
    const int saved = canvas.save();
    MetafilePlay result = MetafilePlay::Played;
    try {
        if (enhanced)
            playEnhanced(canvas, metafile, viewport);
        else
            playWindows(canvas, metafile, viewport);
    } catch (const metafile::PlaybackDevice::Damaged&) {
        result = MetafilePlay::Damaged;
    } catch (const std::out_of_range&) {
        result = MetafilePlay::Damaged;
    }
    canvas.restore(saved);
    if (result == MetafilePlay::Damaged) alertDamaged(metafile);
    return result;
}

std::optional<std::vector<uint8_t>> renderMetafile(Bytes picture, PictureSize screen) {
    const std::optional<PictureKind> kind = pictureKind(picture);
    const bool enhanced = kind == PictureKind::EnhancedMetafile;
    const std::optional<MetafilePlacement> placement = metafilePlacement(picture);
    if ((kind != PictureKind::Metafile && !enhanced) || !placement || placement->dataOffset >= picture.size()) {
        dataFileHost().alert(resourceText(kNoMetafileText));
        return std::nullopt;
    }
    const MetafileViewport viewport = renderViewport(*placement, screen);
    if (viewport.extent.width <= 0 || viewport.extent.height <= 0) {
        dataFileHost().alert(resourceText(kNoMetafileText));
        return std::nullopt;
    }
    // The width is rounded up to an even number of pixels.
    Image image(viewport.extent.width + viewport.extent.width % 2, viewport.extent.height);
    {
        Canvas canvas(image);
        if (playMetafile(canvas, picture.subspan(placement->dataOffset), enhanced, viewport) == MetafilePlay::Damaged)
            return std::nullopt;
    }
    const std::optional<Dib> dib = dibOfImage(image);
    if (!dib) return std::nullopt;
    return dibToPixelMap(*dib);
}

bool convertPictureToBitmap(std::vector<uint8_t>& block) {
    const std::optional<PictureKind> kind = pictureKind(block);
    if (kind == PictureKind::Metafile || kind == PictureKind::EnhancedMetafile) {
        std::optional<std::vector<uint8_t>> rendered = renderMetafile(block, currentScreen());
        if (!rendered) return false;
        block = std::move(*rendered);
        return true;
    }
    if (kind != PictureKind::Dib) return true;
    const auto dib = Dib::read(pictureData(block));
    if (!dib) return false;
    std::optional<std::vector<uint8_t>> pixelMap = dibToPixelMap(*dib);
    if (!pixelMap) return false;
    block = std::move(*pixelMap);
    return true;
}

std::optional<std::vector<uint8_t>> metafilePicture(Bytes file) {
    constexpr auto kAnisotropic = static_cast<int32_t>(MapMode::Anisotropic);
    if (const auto header = metafile::enhancedHeader(file))
        return placedPicture(PictureKind::EnhancedMetafile, kAnisotropic, header->frame.width(), header->frame.height(),
                             file);
    if (!metafile::isWindowsMetafile(file)) return std::nullopt;
    const std::optional<metafile::PlaceableHeader> placeable = metafile::placeableHeader(file);
    if (!placeable) return placedPicture(PictureKind::Metafile, kAnisotropic, 0, 0, file);
    const Bytes bits = file.subspan(metafile::placeableHeaderSize());
    if (!placeable->checksumHolds) return placedPicture(PictureKind::Metafile, kAnisotropic, 0, 0, bits);
    return placedPicture(PictureKind::Metafile, kAnisotropic,
                         extentOfPlaceable(placeable->right - placeable->left, placeable->unitsPerInch),
                         extentOfPlaceable(placeable->bottom - placeable->top, placeable->unitsPerInch), bits);
}

}  // namespace pardo
