#include "runtime/interop/engine/PluginPictures.h"

#include "runtime/interop/plugins/PluginManager.h"

namespace pardo::interop {

bool PluginPictures::drawPicture(uint8_t /*kind*/, DeviceContext& context, const PictureRequest& request) {
    PluginManager* plugins = PluginManager::installed();
    const platform::desktop::Rect& rect = request.rect;
    if (!plugins || rect.isEmpty()) return false;
    platform::desktop::Image drawn(rect.width(), rect.height(), platform::desktop::kWhite);
    const auto stride = static_cast<int32_t>((drawn.height() > 1 ? drawn.row(1) - drawn.row(0) : drawn.width()) *
                                             static_cast<ptrdiff_t>(sizeof(uint32_t)));
    external::plugin::Image device{drawn.width(), drawn.height(), stride, drawn.row(0)};
    if (!plugins->drawPicture(request.block, device, request.pluginOption)) return false;
    context.canvas().drawImage({rect.left, rect.top}, drawn, drawn.bounds());
    return true;
}

std::optional<PictureSize> PluginPictures::pictureSize(Bytes block, int16_t hint) {
    PluginManager* plugins = PluginManager::installed();
    const auto size = plugins ? plugins->pictureSize(block, hint) : std::nullopt;
    if (!size) return std::nullopt;
    return PictureSize{size->first, size->second};
}

std::optional<platform::desktop::ClipboardItem> PluginPictures::renderPicture(Bytes picture) {
    PluginManager* plugins = PluginManager::installed();
    return plugins ? plugins->renderForClipboard(picture) : std::nullopt;
}

std::optional<std::vector<uint8_t>> PluginPictures::pastePicture() {
    PluginManager* plugins = PluginManager::installed();
    std::vector<uint8_t> picture;
    if (!plugins || plugins->paste(picture, 0, 0) != 0 || picture.empty()) return std::nullopt;
    return picture;
}

bool PluginPictures::pluginFormatAvailable() {
    PluginManager* plugins = PluginManager::installed();
    return plugins && plugins->findPasteLibrary(false).has_value();
}

bool PluginPictures::pluginPasteAvailable() {
    PluginManager* plugins = PluginManager::installed();
    return plugins && plugins->findPasteLibrary(true).has_value();
}

}  // namespace pardo::interop
