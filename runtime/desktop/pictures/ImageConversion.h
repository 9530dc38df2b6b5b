#pragma once

#include <optional>

#include "platform/desktop/Image.h"
#include "runtime/desktop/pictures/Dib.h"

namespace pardo {

/// Between the runtime's DIBs and the desktop's images of 32-bit pixels.

/// Every pixel in its colour. A DIB that does not read gives nothing.
platform::desktop::Image imageOfDib(const Dib& dib);
/// A DIB of 24 bits a pixel, bottom row first; nothing for a null image.
std::optional<Dib> dibOfImage(const platform::desktop::Image& image);

}  // namespace pardo
