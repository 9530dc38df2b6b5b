#pragma once

#include <array>

#include "runtime/library/views/ItemHost.h"
#include "runtime/windows/DesignHooks.h"

namespace pardo {

/// What item lists ask of the layout views that show their class: the fonts that new items take, where the columns
/// of a grid lie, and which changes of grids and their columns the views' region editors are to follow.
class LayoutItemHost final : public ItemHost {
public:
    /// The window or report font table of the library, or of the current library when the library's tables were
    /// never loaded, as the design menus list them; when neither has its tables loaded, the table that the library
    /// will have once it is open, which stays valid until the next call.
    const FontTable& fontTable(Library* library, bool report) const override;
    /// The item keeps its place with its edges in order: a width stored below 0 becomes the extent from the other
    /// edge. A height below 0 counts text lines and stays; a window's line keeps its two ends as they are.
    void normaliseRectangle(ItemList& items) override;
    std::optional<Rect16> cellRect(ItemList& items, int grid) override;
    /// A grid in a layout view is drawn by the view's region editor of it.
    bool drawClipped(ItemList& items, NativeDrawing& window, const Rect16& clip) override;
    void addItem(ItemList& items, int item) override;
    void addGridColumn(ItemList& items, int grid, int item) override;
    void removeColumn(ItemList& items, int grid, int item) override;
    void designGridRemoved(ItemList& items, int grid) override;
    void shiftColumns(ItemList& items, int deleted) override;
    void designGridChanged(ItemList& items, int grid, bool rebuild) override;
    void rebuildDesignWindow(ItemList& items) override;

private:
    /// The window and report tables of a library whose tables are not loaded.
    mutable std::array<FontTable, 2> m_opening;
};

/// Design mode as the built-in windows ask for it: its editors may open. Installing it also makes open codes 400
/// and 500 open the window and report layout views, whose region editors then follow the class's grids.
class DesignLayoutHooks final : public DesignHooks {
public:
    DesignLayoutHooks();
    bool mayOpenDesignEditors() override { return true; }

private:
    Service<DesignHooks>::Scope m_installed{*this};
    LayoutItemHost m_items;
    Service<ItemHost>::Scope m_itemsInstalled{m_items};
};

}  // namespace pardo
