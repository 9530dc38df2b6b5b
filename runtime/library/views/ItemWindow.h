#pragma once

#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class NativeDrawing;

/// A window that shows a class, as the item list of that class needs it: a design window or an open window
/// instance. The window layers implement it; the answers here are those of a window that draws nothing itself.
class ItemWindow {
public:
    virtual ~ItemWindow() = default;

    virtual Library& library() = 0;
    virtual ClassNumber classNumber() const = 0;
    virtual bool isReport() const = 0;
    virtual ItemScope scope() const = 0;
    /// Whether the window shows the items' texts rather than their numbers.
    virtual bool showsItemTexts() const { return false; }

    // What drawing a layout asks of the window.

    /// The drawing record of the window's surface; null while it has none, and then nothing is drawn.
    virtual NativeDrawing* layoutDrawing() { return nullptr; }
    /// Marks a rectangle of the layout for repainting in every pane of the window where it shows.
    virtual void invalidateLayoutRect(const Rect16& rect);
    /// An open window of the class (kind 700), whose fields float with its edges and draw themselves.
    virtual bool isInstanceWindow() const { return false; }
    /// How far the window's size differs from its class's, across and down, for the fields' edge-float rule.
    virtual Point16 sizeChange() const { return {}; }
    /// An open window repaints an item inside a grid through its grid field; false when the window cannot.
    virtual bool invalidateGridMember(int /*grid*/, int /*item*/) { return false; }
    /// Report layouts may draw section markers as lines across the window.
    virtual bool showsSectionLines() const { return false; }
    /// Text objects and pictures get a grey frame, so that an empty one can be found.
    virtual bool showsFrames() const { return false; }
};

}  // namespace pardo
