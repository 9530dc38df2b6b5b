/*
 * Serves the toolbar icons out of pictures built into the program. A number from 101 to 110 leads
 * to both a picture and a name; the picture is decoded anew on each read and enlarged in memory,
 * and drawing paints over a copy of it before handing it to the device context.
 */
#include "runtime/shell/toolbars/IconFile.h"

#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/pictures/ResourceImages.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo::icon_file {
namespace {

namespace pd = platform::desktop;

/// Toolbar icon n is the program's icon picture kFirstPicture + n; its name is text kFirstName + n - kFirstIcon.
constexpr int kFirstPicture = 6000;
constexpr int kFirstIcon = 101;
constexpr int kLastIcon = 110;
constexpr int32_t kFirstName = 16140;
constexpr ColourValue kShadow = 0x808080;
constexpr pd::Rgb kColourBits = 0xFFFFFF;
// The limit applies to the sum of the three channels, so it amounts to an average below 128. Mid
// grey 0x808080 adds up to exactly 384 and counts as light.
constexpr int kDarkBelow = 3 * 128;

bool isDark(pd::Rgb pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF) + static_cast<int>((pixel >> 8) & 0xFF) +
               static_cast<int>(pixel & 0xFF) <
           kDarkBelow;
}

// Integer division sends each square of `factor` by `factor` pixels back to one source pixel: at
// factor 3, columns 0 to 2 read column 0 and columns 3 to 5 read column 1. Nothing is blended, so
// the transparent colour stays exact and still compares equal when drawn.
pd::Image grown(const pd::Image& source, int factor) {
    pd::Image image(source.width() * factor, source.height() * factor);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, source.pixel(x / factor, y / factor));
    return image;
}

}  // namespace

std::optional<Icon> readIcon(int number, int size) {
    if (number < kFirstIcon || number > kLastIcon || size < kSmallest || size > kLargest) return std::nullopt;
    const ResourceImage* stored = resourceImage(ResourceImageKind::Icon, kFirstPicture + number);
    std::optional<pd::Image> picture = stored ? pd::Image::decode(stored->png) : std::nullopt;
    if (!picture) return std::nullopt;
    // Icon 101 has text 16140 and icon 110 has text 16149.
    const std::string_view name = resourceText(TextId{kFirstName + number - kFirstIcon});
    return Icon{size == kSmallest ? std::move(*picture) : grown(*picture, size), std::string(name)};
}

std::vector<int> iconNumbers() {
    std::vector<int> numbers;
    for (int number = kFirstIcon; number <= kLastIcon; ++number)
        if (resourceImage(ResourceImageKind::Icon, kFirstPicture + number)) numbers.push_back(number);
    return numbers;
}

void drawIcon(NativeDrawing& drawing, ScreenPoint at, Icon icon, ColourValue background, bool greyed) {
    DeviceContext* context = drawing.pictureContext();
    if (!context) return;
    pd::Image& picture = icon.picture;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The mask leaves the 24 colour bits, so that anything above them cannot spoil the
            // comparison with kTransparent.
            const pd::Rgb pixel = picture.pixel(x, y) & kColourBits;
            if (pixel == Icon::kTransparent || (greyed && !isDark(pixel)))
                picture.setPixel(x, y, pixelOf(background));
            else if (greyed)
                picture.setPixel(x, y, pixelOf(kShadow));
        }
    context->canvas().drawImage({at.x, at.y}, picture, picture.bounds());
}

}  // namespace pardo::icon_file
