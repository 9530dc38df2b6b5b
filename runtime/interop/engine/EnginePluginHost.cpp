#include "runtime/interop/engine/EnginePluginHost.h"

#include <filesystem>

#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/methods/execution/FieldRedisplay.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/widgets/help/HelpManager.h"

namespace pardo::interop {

std::string EnginePluginHost::dataFileName(bool fullPath) {
    const DdeLinks* links = DdeLinks::installed();
    const std::string path = links ? links->currentLibraryPath() : std::string();
    return fullPath ? path : std::filesystem::path(path).filename().string();
}

void EnginePluginHost::redisplayItem(int32_t group, int16_t item, bool allWindows) {
    const ItemScope scope{.library = paths::notationHost().currentLibrary()};
    redisplayItemFields(ItemRef(scope, group, item), allWindows);
}

void EnginePluginHost::showHelpText(std::string_view text) {
    HelpManager::instance().setText(text);
}

void EnginePluginHost::workingMessage(bool working, bool open, std::string_view text) {
    if (!working) return pardo::workingMessage().close();
    if (open) return showWorkingMessage(text, true);
    if (pardo::workingMessage().isOpen()) tickWorkingMessage();
}

}  // namespace pardo::interop
