#pragma once

#include "runtime/foundation/core/Service.h"

namespace pardo {

/// Shows the menu bar. The runtime's own view draws it along the top of the main window; without a screen the
/// bar exists only as the list of installed menus.
class MenuBarView {
public:
    virtual ~MenuBarView() = default;
    /// The bar's titles or their states changed.
    virtual void redraw() {}
};

inline MenuBarView& menuBarView() {
    return Service<MenuBarView>::get();
}

}  // namespace pardo
