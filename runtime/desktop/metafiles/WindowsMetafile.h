#pragma once

#include <optional>

#include "runtime/desktop/metafiles/PlaybackDevice.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo::metafile {

/// Whether the bytes start as a Windows metafile, after the placeable header that files may carry.
bool isWindowsMetafile(Bytes metafile);
/// Plays the records of a Windows metafile onto the device, skipping a placeable header in front and records that
/// draw nothing here. Throws PlaybackDevice::Damaged at a record that does not fit the bytes.
void playWindowsMetafile(PlaybackDevice& device, Bytes metafile);

/// The header that metafile files carry before the metafile: where it lies in its own units and how many of them
/// make an inch.
struct PlaceableHeader {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int unitsPerInch = 0;
    bool checksumHolds = false;
};
std::optional<PlaceableHeader> placeableHeader(Bytes file);
size_t placeableHeaderSize();

}  // namespace pardo::metafile
