/*
 * One process-wide pointer keeps the plug-in manager and the window part together; whether it is
 * empty decides if setting up or releasing has work to do.
 */
#include "runtime/interop/engine/InterfaceResources.h"

#include <memory>

#include "runtime/interop/engine/PluginWindows.h"
#include "runtime/interop/plugins/PluginManager.h"

namespace pardo::interop {
namespace {

// Members are destroyed in reverse order, so the manager goes before the windows.
struct Resources {
    PluginWindows windows;
    PluginManager plugins;
};

std::unique_ptr<Resources>& resources() {
    static std::unique_ptr<Resources> kept;
    return kept;
}

}  // namespace

void initInterfaceResources(const std::filesystem::path& pluginFolder) {
    if (resources()) return;
    resources() = std::make_unique<Resources>();
    resources()->plugins.loadAll(pluginFolder);
}

void releaseInterfaceResources() {
    if (!resources()) return;
    // Shutdown runs while both members still exist.
    resources()->plugins.shutdown();
    resources().reset();
}

}  // namespace pardo::interop
