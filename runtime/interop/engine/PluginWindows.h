#pragma once

#include "runtime/desktop/windows/PluginWindowHooks.h"

namespace pardo::interop {

/// Tells the component plug-ins what they hear of the windows while one of their components is active in place.
class PluginWindows final : public PluginWindowHooks {
public:
    bool pluginTakeFocus() override;
    void pluginActivationChanged(bool active) override;
    /// The window's field that is active in place, if it has one, goes with the message.
    void pluginPaintActive(NativeWindow& window) override;

private:
    Service<PluginWindowHooks>::Scope m_scope{*this};
};

}  // namespace pardo::interop
