#pragma once

#include "runtime/foundation/core/Service.h"

namespace pardo {

class NativeWindow;

/// What a component that a plug-in keeps active in place hears of the windows: it takes the input focus in a
/// window's stead, and it learns of the runtime's activation and of each window's painting. The answers here are
/// those of a runtime without plug-ins, where nothing is active in place.
class PluginWindowHooks {
public:
    virtual ~PluginWindowHooks() = default;
    /// True when the component took the focus, which the window then leaves alone.
    virtual bool pluginTakeFocus() { return false; }
    /// The runtime became the active application, or another one did.
    virtual void pluginActivationChanged(bool /*active*/) {}
    /// The window has painted its damage.
    virtual void pluginPaintActive(NativeWindow& /*window*/) {}
};

inline PluginWindowHooks& pluginWindowHooks() {
    return Service<PluginWindowHooks>::get();
}

}  // namespace pardo
