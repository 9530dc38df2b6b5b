#include "runtime/interop/engine/PluginWindows.h"

#include "runtime/fieldkinds/ComponentObjectField.h"
#include "runtime/interop/engine/EnginePluginHost.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo::interop {
namespace {

/// The component field of the window that is active in place, or null.
const ComponentField* activeFieldOf(const NativeWindow& window) {
    for (const WindowInstance* instance : windowInstances()) {
        if (instance->nativeWindow() != &window) continue;
        for (const FieldObject* field : instance->fields())
            if (const auto* component = dynamic_cast<const ComponentField*>(field);
                component && component->state().inPlaceState == kActiveInPlace)
                return component;
    }
    return nullptr;
}

}  // namespace

bool PluginWindows::pluginTakeFocus() {
    PluginManager* plugins = PluginManager::installed();
    return plugins && plugins->pluginTakeFocus();
}

void PluginWindows::pluginActivationChanged(bool active) {
    if (PluginManager* plugins = PluginManager::installed()) plugins->pluginActivationChanged(active);
}

void PluginWindows::pluginPaintActive(NativeWindow& window) {
    PluginManager* plugins = PluginManager::installed();
    if (!plugins || !plugins->inPlaceActive()) return;
    const ComponentField* field = activeFieldOf(window);
    if (!field) return plugins->pluginPaintActive({}, std::nullopt);
    const std::string_view value = field->text();
    plugins->pluginPaintActive({reinterpret_cast<const uint8_t*>(value.data()), value.size()}, rect16Of(field->rect()));
}

}  // namespace pardo::interop
