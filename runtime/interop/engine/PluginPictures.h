#pragma once

#include "runtime/shell/pictures/PictureDrawing.h"

namespace pardo::interop {

/// Pictures of the kinds that component plug-ins registered: the plug-in draws into an image the size of the
/// picture's rectangle, which is then painted there.
class PluginPictures final : public PicturePlugins {
public:
    bool drawPicture(uint8_t kind, DeviceContext& context, const PictureRequest& request) override;

private:
    Service<PicturePlugins>::Scope m_scope{*this};
};

}  // namespace pardo::interop
