#pragma once

#include <optional>

#include "runtime/desktop/metafiles/PlaybackDevice.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo::metafile {

/// What the header record of an enhanced metafile says of its place: the frame in hundredths of a millimetre, and
/// the size of the device it was made on in pixels and in millimetres.
struct EnhancedHeader {
    Rect frame;
    platform::desktop::Size devicePixels;
    platform::desktop::Size deviceMillimetres;
};
/// Nothing when the bytes do not start with the header record.
std::optional<EnhancedHeader> enhancedHeader(Bytes metafile);

/// Plays the records of an enhanced metafile onto the device, skipping those that draw nothing here. Throws
/// PlaybackDevice::Damaged at a record that does not fit the bytes or asks for more than its own.
void playEnhancedMetafile(PlaybackDevice& device, Bytes metafile);

}  // namespace pardo::metafile
