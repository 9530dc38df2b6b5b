#pragma once

#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/shell/pictures/PictureDrawing.h"

namespace pardo::interop {

/// Pictures of the kinds that component plug-ins registered: the plug-in draws into an image the size of the
/// picture's rectangle, which is then painted there, gives their natural size and their clipboard forms.
class PluginPictures final : public PicturePlugins, public PluginPictureSizes, public PluginClipboard {
public:
    bool drawPicture(uint8_t kind, DeviceContext& context, const PictureRequest& request) override;
    std::optional<PictureSize> pictureSize(Bytes block, int16_t hint) override;
    std::optional<platform::desktop::ClipboardItem> renderPicture(Bytes picture) override;
    /// The plug-in hears of no target item.
    std::optional<std::vector<uint8_t>> pastePicture() override;
    bool pluginFormatAvailable() override;
    bool pluginPasteAvailable() override;

private:
    Service<PicturePlugins>::Scope m_scope{*this};
    Service<PluginPictureSizes>::Scope m_sizesScope{*this};
    Service<PluginClipboard>::Scope m_clipboardScope{*this};
};

}  // namespace pardo::interop
