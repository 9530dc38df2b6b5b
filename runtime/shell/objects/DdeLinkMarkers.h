#pragma once

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class Library;
class ScreenObject;
class WindowObject;

/// The frames that mark the fields whose items the current library links through DDE. Window instances ask for them
/// while they paint their fields and screen objects when a field gains or loses the focus or moves; the interop
/// layer, which holds the links, draws them. Without it no field is marked.
class DdeLinkMarkers {
public:
    virtual ~DdeLinkMarkers() = default;

    /// The library whose links are marked: the current one while the DDE-link display setting is on. Null when
    /// nothing is marked, and then callers skip the markers.
    virtual const Library* ddeLinkMarkersTarget() const { return nullptr; }
    /// Frames the field on the window when its item is linked. `shown` is the field's visible rectangle in the
    /// window's client coordinates; the frame lies around it, inside the clip of the paint under way.
    virtual void drawDdeLinkMarker(WindowObject& /*window*/, const ScreenRect& /*shown*/,
                                   const ScreenObject& /*field*/) {}
    /// Marks the band where a linked field's frame lies for repainting in the field's parent.
    virtual void invalidateDdeLinkMarker(const Library& /*target*/, ScreenObject& /*field*/) {}
};

inline DdeLinkMarkers& ddeLinkMarkers() {
    return Service<DdeLinkMarkers>::get();
}

/// Repaints the field's marker when markers are shown.
inline void invalidateDdeLinkMarkerOf(ScreenObject& field) {
    DdeLinkMarkers& markers = ddeLinkMarkers();
    if (const Library* target = markers.ddeLinkMarkersTarget()) markers.invalidateDdeLinkMarker(*target, field);
}

}  // namespace pardo
