#pragma once

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// The part of the main window's client area that the docked toolbars leave to windows, as the toolbars know it.
/// The default is a runtime without docks: the whole area.
class DockedArea {
public:
    virtual ~DockedArea() = default;
    virtual ScreenRect freeClientArea(const ScreenRect& mainClient) const { return mainClient; }
};

inline DockedArea& dockedArea() {
    return Service<DockedArea>::get();
}

}  // namespace pardo
