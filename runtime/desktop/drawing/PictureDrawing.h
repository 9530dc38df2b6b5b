#pragma once

#include <optional>

#include "platform/desktop/Image.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// The pixels of a picture block as drawing shows them: DIBs, pixel maps and bitmaps of 1, 24 or 32 bits a pixel, a
/// one-bit bitmap in the two colours. Nothing for a block shorter than its header, a kind that cannot be shown here
/// (metafiles) or data that does not fit its block.
std::optional<platform::desktop::Image> pictureImage(Bytes block, ColourValue fore, ColourValue back);

}  // namespace pardo
