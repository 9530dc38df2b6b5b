#pragma once

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class NativeWindow;

/// The part of the main window's client area that the docked toolbars leave to windows, and the windows that show
/// toolbars, as the toolbars know them. The default is a runtime without docks: the whole area, and no such window.
class DockedArea {
public:
    virtual ~DockedArea() = default;
    virtual ScreenRect freeClientArea(const ScreenRect& mainClient) const { return mainClient; }
    /// Whether the native window shows one of the docks that show, or a floating toolbar frame: events aimed at it
    /// are not the current field's.
    virtual bool isToolbarWindow(const NativeWindow* /*window*/) const { return false; }
};

inline DockedArea& dockedArea() {
    return Service<DockedArea>::get();
}

}  // namespace pardo
