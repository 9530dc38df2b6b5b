#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Geometry.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// How a metafile picture (kinds 3 and 8) wants to be placed: its map mode and extents (hundredths of a millimetre
/// when positive, a scale when negative), and where the metafile's own bytes begin in the block.
struct MetafilePlacement {
    int32_t mapMode = 0;
    int32_t width = 0;
    int32_t height = 0;
    size_t dataOffset = 0;
};

/// Nothing for a block too short to hold its placement record. The record is the 32-bit form, or for a Windows
/// metafile that starts 8 bytes in, the older 16-bit one.
std::optional<MetafilePlacement> metafilePlacement(Bytes block);

/// The map mode, origin and extent of the viewport into which a metafile plays, in canvas pixels. An enhanced
/// metafile fills it with its frame; a Windows metafile maps its window onto it by the map mode.
struct MetafileViewport {
    int32_t mapMode = 0;
    platform::desktop::Point origin;
    PictureSize extent;
};

enum class MetafilePlay : uint8_t { Played, Damaged };

/// Plays the records of a Windows or an enhanced metafile onto the canvas, whose state is as before afterwards.
/// Records that draw nothing here are passed over. A metafile that is not one, or whose records do not fit its
/// bytes, ends the play where that shows, with the alert that says it is damaged (once for the same bytes).
MetafilePlay playMetafile(platform::desktop::Canvas& canvas, Bytes metafile, bool enhanced,
                          const MetafileViewport& viewport);

/// A metafile picture drawn into a pixel map of its natural size: from its extents in hundredths of a millimetre,
/// or in the units of its map mode, or the screen's size when it has none. Nothing, after an alert, when the block
/// holds no metafile or its metafile is damaged.
std::optional<std::vector<uint8_t>> renderMetafile(Bytes picture, PictureSize screen);

/// Makes a picture portable in place: metafiles are drawn into pixel maps, DIBs become pixel maps; other kinds stay
/// as they are. False when the picture cannot be read.
bool convertPictureToBitmap(std::vector<uint8_t>& block);

/// The picture of a metafile file: a Windows metafile (placeable or not) becomes kind 3, an enhanced one kind 8,
/// with extents from the file's own header. Nothing for other bytes.
std::optional<std::vector<uint8_t>> metafilePicture(Bytes file);

}  // namespace pardo
