#pragma once

#include "runtime/shell/pictures/PictureDrawing.h"

namespace pardo::interop {

/// Pictures of the kinds that component plug-ins registered: the plug-in draws into an image the size of the
/// picture's rectangle, which is then painted there, and it gives their natural size.
class PluginPictures final : public PicturePlugins, public PluginPictureSizes {
public:
    bool drawPicture(uint8_t kind, DeviceContext& context, const PictureRequest& request) override;
    std::optional<PictureSize> pictureSize(Bytes block, int16_t hint) override;

private:
    Service<PicturePlugins>::Scope m_scope{*this};
    Service<PluginPictureSizes>::Scope m_sizesScope{*this};
};

}  // namespace pardo::interop
