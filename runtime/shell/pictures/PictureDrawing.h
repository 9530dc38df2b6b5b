#pragma once

#include <cstdint>
#include <optional>

#include "platform/desktop/Geometry.h"
#include "platform/desktop/Image.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/metafiles/MetafilePlayer.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class NativeDrawing;

/// Where a picture at its natural size sits in its rectangle, on each axis.
enum class PictureAlignment : uint8_t { Start = 0, End = 1, Centre = 2 };

/// Pixels per inch of a device, across and down.
struct DeviceResolution {
    int x = DeviceContext::kScreenPixelsPerInch;
    int y = DeviceContext::kScreenPixelsPerInch;
};

/// A picture block to draw into a rectangle: stretched to it, or at its natural size aligned within it. Colours
/// from 16777216 on are system colours (the low bits are the index); -1 leaves a colour as the device has it.
struct PictureRequest {
    platform::desktop::Rect rect;
    Bytes block;
    int32_t foreground = 0;
    int32_t background = 0xFFFFFF;
    PictureAlignment alignment = PictureAlignment::Start;
    bool naturalSize = false;
    bool palette = false;
    uint8_t pluginOption = 0;
};

/// With natural size, cuts the part of `source` that `destination` can show, or shrinks `destination` to the
/// picture, on each axis by the alignment; without it the picture is stretched and neither changes.
void alignPictureRect(platform::desktop::Rect& destination, PictureAlignment alignment, platform::desktop::Rect& source,
                      bool naturalSize);
/// As `alignPictureRect`, with the picture's screen pixels counted in the device's, so that it comes out at the
/// same physical size on a printer as on the screen.
void fitPictureRect(platform::desktop::Rect& source, platform::desktop::Rect& destination, DeviceResolution device,
                    PictureAlignment alignment, bool naturalSize);
PictureSize screenToDevice(PictureSize size, DeviceResolution device);
PictureSize deviceToScreen(PictureSize size, DeviceResolution device);

/// Extents in hundredths of a millimetre become the device's pixels.
MetafileViewport metafileViewport(const MetafilePlacement& placement, const platform::desktop::Rect& rect,
                                  PictureAlignment alignment, bool naturalSize, DeviceResolution device);

/// The plug-ins that registered picture kinds of their own. Without one such a kind draws nothing.
class PicturePlugins {
public:
    virtual ~PicturePlugins() = default;
    virtual bool drawPicture(uint8_t /*kind*/, DeviceContext& /*context*/, const PictureRequest& /*request*/) {
        return false;
    }
};

/// The pixels of a bitmap or DIB picture (kinds 0, 2, 4 and 5), or nothing when its header asks for more than its
/// block holds, or the kind is not one of them. A set bit of kind 0 takes the foreground colour, the other the
/// background; a one-bit kind 2 is black and the background.
std::optional<platform::desktop::Image> decodePicture(Bytes block, platform::desktop::Rgb foreground,
                                                      platform::desktop::Rgb background);

/// Draws the picture into the device context; false when nothing was drawn. Blocks shorter than their header draw
/// nothing.
bool drawPicture(DeviceContext& context, const PictureRequest& request);
/// Draws into a window's current drawing pass.
bool drawPicture(NativeDrawing& window, const PictureRequest& request);

}  // namespace pardo
