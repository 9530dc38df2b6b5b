#pragma once

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class NativeWindow;

/// The rectangles by which the runtime places its own windows, kept by the built-in windows with their placement
/// editor. The default is a runtime without them: there is no standard placement.
class StandardPlacements {
public:
    virtual ~StandardPlacements() = default;
    /// The placement of `code` and whether it cascades; false when there is none.
    virtual bool standardPlacement(int /*code*/, ScreenRect& /*rect*/, bool& /*cascade*/) const { return false; }
    /// A window of the placement editor records where it lies before a placement is read.
    virtual void storeWindowPosition(NativeWindow& /*window*/) {}
};

inline StandardPlacements& standardPlacements() {
    return Service<StandardPlacements>::get();
}

}  // namespace pardo
