#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/system/Appearance.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class ItemList;
class NativeDrawing;

/// What item lists ask of the layers above them: the sizing rules and grid layouts of the field framework, the design
/// windows that show a class, the open windows that are told of a renamed item, and the drawing of an item. The
/// answers here are those of a runtime that has none of them: rectangles stay as stored and nobody is told.
class ItemHost {
public:
    virtual ~ItemHost() = default;

    /// Stores the current item's rectangle again as the sizing rules of its kind have it.
    virtual void normaliseRectangle(ItemList& /*items*/) {}
    /// Marks the current item's place in every open window of the class for drawing.
    virtual void invalidateItem(ItemList& /*items*/) {}
    /// Starts the current grid's layout afresh.
    virtual void resetGridLayout(ItemList& /*items*/) {}
    /// Thousandths of an inch to the horizontal units of report layouts, times 1000.
    virtual int32_t layoutUnitFactor() const { return kThousandthsPerUnit; }
    /// The fonts in which the attributes of a library's windows or reports are given.
    virtual const FontTable& fontTable(Library* /*library*/, bool /*report*/) const { return m_noFonts; }
    /// Entry `number` of a format table of the library: 0 numbers, 1 dates, 2 and 3 others, 4 entry masks.
    virtual std::string formatTableEntry(Library* /*library*/, int /*table*/, int /*number*/) const { return {}; }

    // The design windows of a class and the live grid objects in them.

    virtual void addItem(ItemList& /*items*/, int /*item*/) {}
    virtual void addGridColumn(ItemList& /*items*/, int /*grid*/, int /*item*/) {}
    /// A column field goes from its grid, or a grid goes.
    virtual void removeColumn(ItemList& /*items*/, int /*grid*/, int /*item*/) {}
    virtual void designGridRemoved(ItemList& /*items*/, int /*grid*/) {}
    /// Item numbers above `deleted` are one lower now.
    virtual void shiftColumns(ItemList& /*items*/, int /*deleted*/) {}
    /// Options 38, 39, 46, 47 or 50 of a grid changed; with `rebuild` its layout is to be built again.
    virtual void designGridChanged(ItemList& /*items*/, int /*grid*/, bool /*rebuild*/) {}
    virtual void rebuildDesignWindow(ItemList& /*items*/) {}
    /// The cell of the live grid object that shows the current item as a column of the grid; none without one.
    virtual std::optional<Rect16> cellRect(ItemList& /*items*/, int /*grid*/) { return std::nullopt; }
    /// Draws the live grid object of the current grid item, within the clip; false when the window has none.
    virtual bool drawClipped(ItemList& /*items*/, NativeDrawing& /*window*/, const Rect16& /*clip*/) { return false; }
    /// Draws the preview of the current kind-10 item's component in the rectangle; false when no component can.
    virtual bool drawComponentPreview(ItemList& /*items*/, NativeDrawing& /*window*/, const Rect16& /*rect*/) {
        return false;
    }
    /// An item of an open window of the class has a new name.
    virtual void itemRenamed(ItemList& /*items*/, int /*item*/) {}

private:
    static constexpr int32_t kThousandthsPerUnit = 1000;
    FontTable m_noFonts;
};

inline ItemHost& itemHost() {
    return Service<ItemHost>::get();
}

}  // namespace pardo
