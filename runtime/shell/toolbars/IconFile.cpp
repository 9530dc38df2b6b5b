#include "runtime/shell/toolbars/IconFile.h"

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
    const std::string_view name = resourceText(TextId{kFirstName + number - kFirstIcon});
    return Icon{size == kSmallest ? std::move(*picture) : grown(*picture, size), std::string(name)};
}

std::vector<int> iconNumbers() {
    std::vector<int> numbers;
    for (int number = kFirstIcon; number <= kLastIcon; ++number)
        if (resourceImage(ResourceImageKind::Icon, kFirstPicture + number)) numbers.push_back(number);
    return numbers;
}

}  // namespace pardo::icon_file
