/*
 * Finds a numbered picture by scanning the table in order; the result points into the table and is
 * no copy.
 */
#include "runtime/desktop/pictures/ResourceImages.h"

#include <algorithm>

namespace pardo {

const ResourceImage* resourceImage(ResourceImageKind kind, int32_t number) {
    const auto images = allResourceImages();
    const auto found = std::ranges::find_if(
        images, [&](const ResourceImage& image) { return image.kind == kind && image.number == number; });
    return found == images.end() ? nullptr : &*found;
}

}  // namespace pardo
