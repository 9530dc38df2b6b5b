/*
 * Answers what item lists ask about the layout views that show them, and carries changes of grids
 * back to those views. Questions about one cell or one drawing go to the view that is the list's
 * own window, while a change to a grid or its columns goes to every open view of the list's
 * library. Font tables are looked up through a chain of libraries, because a class may be designed
 * before its own library has loaded its tables.
 */
#include "runtime/design/layout/DesignLayoutHooks.h"

#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/systemtables/LibraryAppearance.h"
#include "runtime/systemtables/SystemTables.h"

namespace pardo {
namespace {

/// The open views of the library that the list belongs to follow its grids afresh when next asked.
void regionsChangedFor(ItemList& items) {
    for (LayoutView* view : LayoutView::viewsOf(items.library())) view->regionsChanged();
}

}  // namespace

// The library itself comes first if its tables are loaded, then the current library, then the
// library again. The result may therefore be null or have no tables loaded, and a caller has to
// test for both, as fontTable does.
const Library* layout_view::fontTableOwner(const Library* library) {
    if (system_tables::of(library) != nullptr) return library;
    const Library* current = colourHost().currentLibrary();
    return current != nullptr ? current : library;
}

const FontTable& LayoutItemHost::fontTable(Library* library, bool report) const {
    const Library* owner = layout_view::fontTableOwner(library);
    if (owner == nullptr) return ItemHost::fontTable(library, report);
    if (system_tables::of(owner) != nullptr)
        return LibraryAppearance(*owner).fontTable(report ? FontTableChoice::Second : FontTableChoice::First);
    if (library == nullptr) return ItemHost::fontTable(library, report);
    // No library at hand has its tables loaded: the fonts that the class's library will have once it is open.
    FontTable& opening = m_opening[report ? 1 : 0];
    // Each kind has its own slot, so asking for the report table leaves a reference to the window
    // table intact; asking for the same kind again overwrites what the earlier reference shows.
    opening = system_tables::fontTableOnOpening(*library, report ? FontTableKind::Report : FontTableKind::Window);
    return opening;
}

void LayoutItemHost::normaliseRectangle(ItemList& items) {
    if (items.currentItem() == 0 || items.isKind32() || items.isKind33()) return;
    if (!items.isReport() && items.isKind22()) return;
    using namespace item_column;
    // A left edge of 50 with a width of -20 becomes a left edge of 30 with a width of 20, the same
    // stretch of the window.
    if (const int32_t width = items.getItemColumn(kWidth); width < 0) {
        items.setItemColumn(kLeft, items.getItemColumn(kLeft) + width);
        items.setItemColumn(kWidth, -width);
    }
    // A height below 0 counts text lines, which only a height in pixels replaces.
}

// Empty when the list's window is not a layout view or the view has no region editor for that
// grid.
std::optional<Rect16> LayoutItemHost::cellRect(ItemList& items, int grid) {
    auto* view = dynamic_cast<LayoutView*>(items.window());
    const RegionEditor* region = view != nullptr ? view->regionOf(grid) : nullptr;
    if (region == nullptr) return std::nullopt;
    return region->rect;
}

bool LayoutItemHost::drawClipped(ItemList& items, NativeDrawing& window, const Rect16& clip) {
    auto* view = dynamic_cast<LayoutView*>(items.window());
    return view != nullptr && view->drawRegion(items.currentItem(), window, clip);
}

// Only a new grid gives the views a region to follow; other kinds of item need no refresh.
void LayoutItemHost::addItem(ItemList& items, int /*item*/) {
    if (items.itemKind() == item_kind::kGrid) regionsChangedFor(items);
}

void LayoutItemHost::addGridColumn(ItemList& items, int /*grid*/, int /*item*/) {
    regionsChangedFor(items);
}

void LayoutItemHost::removeColumn(ItemList& items, int /*grid*/, int /*item*/) {
    regionsChangedFor(items);
}

void LayoutItemHost::designGridRemoved(ItemList& items, int /*grid*/) {
    regionsChangedFor(items);
}

void LayoutItemHost::shiftColumns(ItemList& items, int /*deleted*/) {
    regionsChangedFor(items);
}

void LayoutItemHost::designGridChanged(ItemList& items, int /*grid*/, bool /*rebuild*/) {
    regionsChangedFor(items);
}

// Unlike the other notices, this one also repaints the views, whether or not their regions differ.
void LayoutItemHost::rebuildDesignWindow(ItemList& items) {
    for (LayoutView* view : LayoutView::viewsOf(items.library())) {
        view->regionsChanged();
        view->invalidate();
    }
}

// The member scopes are constructed before this body runs, so the hooks and the item host are
// already installed when the two openings are registered.
DesignLayoutHooks::DesignLayoutHooks() {
    registerWindowLayoutOpening();
    registerReportLayoutOpening();
}

}  // namespace pardo
