#pragma once

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/shell/objects/DdeLinkMarkers.h"

namespace pardo::interop {

/// The program's DDE link markers: while the DDE-link display setting is on, every field whose item lies in one of
/// the current library's lists of linked items is framed, black (or white on black) for the items that the library
/// is advised of, light grey (or white on light grey) for those that its clients are advised of.
class DdeLinkFrames final : public DdeLinkMarkers {
public:
    /// The DDE-link display setting, which the program reads at start-up; off until it is given.
    void setShown(bool shown) { m_shown = shown; }

    const Library* ddeLinkMarkersTarget() const override;
    void drawDdeLinkMarker(WindowObject& window, const ScreenRect& shown, const ScreenObject& field) override;
    void invalidateDdeLinkMarker(const Library& target, ScreenObject& field) override;
    /// Repaints the band where the field's frame lies, linked or not: after its item joined or left a list.
    void invalidateBandOf(ScreenObject& field);

private:
    bool m_shown = false;
};

/// Whether the item lies in one of the current library's lists of linked items; `kind` then tells which: 1 for the
/// items that the library is advised of, 0 for those that its clients are advised of.
bool isDdeLinkedField(int& kind, const ItemRef& item);

}  // namespace pardo::interop
