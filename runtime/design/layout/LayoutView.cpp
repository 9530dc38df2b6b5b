/*
 * Builds the shared base of the design views: their register, windows and tool choice, the storing
 * of item rectangles, a one-step undo and the coordinate conversions. Each view enters a static
 * list on construction and leaves it on destruction, and the static searches walk that list. Item
 * changes go to the class data in the library, which the view reads again through short-lived item
 * lists. Undo works on the same data: a packed copy is held in the view and put back whole. After
 * the data is replaced, settings are loaded first, then the items laid out and the view repainted.
 */
#include "runtime/design/layout/LayoutView.h"

#include <algorithm>

#include "runtime/design/layout/AttributeSwatches.h"
#include "runtime/design/layout/DesignPropertiesWindow.h"
#include "runtime/design/layout/FieldListWindow.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/ItemHost.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

// Holds plain pointers in order of creation and owns none of them. The static inside the function
// is made at the first call, so it exists before the first view registers.
std::vector<LayoutView*>& openViews() {
    static std::vector<LayoutView*> views;
    return views;
}

// The same value sizes the frame and opens the window in `openWindowOf`, so the client area comes
// out at the size asked for.
constexpr uint16_t kViewWindowType =
    static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kSizable | kMaximiseBox | kMinimiseBox;
constexpr int kScrollStep = 16;

/// The grid row's flags, in the order the class keeps them.
enum GridFlag : size_t { kShowFlag = 0, kSnapSizesFlag = 1, kSnapPositionsFlag = 2 };

}  // namespace

using layout_view::isLineKind;
using layout_view::kLockedBit;

LayoutView::LayoutView(int32_t kind, bool report, Library& library, ClassNumber number)
    : WindowObject(kind, kind), m_kind(kind), m_report(report), m_library(&library), m_number(number) {
    openViews().push_back(this);
    setDefaultAppearance();
    loadRulers();
}

// The register entry goes last, so `viewsOf` and `findView` still find the view while its windows
// close. Each window is looked up through a getter that gives null when it is already gone.
LayoutView::~LayoutView() {
    installMenus(false);
    // The windows that show the view's items go with it.
    if (DesignPropertiesWindow* properties = propertiesWindow()) properties->closeWindow();
    if (FieldListWindow* fields = fieldListWindow()) fields->closeWindow();
    if (ToolPalette* palette = toolPalette()) palette->closeWindow();
    AttributeChooser::closeFor(*this);
    std::erase(openViews(), this);
}

// Errors are not reported here: text that is refused gets dropped, so a half-typed label cannot
// hold up the closing.
void LayoutView::windowClosing() {
    (void)setCurrentItem(0, false, false);
    storeSettings(false);
}

// The result is a separate list, so a caller may close views while walking it.
std::vector<LayoutView*> LayoutView::viewsOf(const Library* library) {
    std::vector<LayoutView*> views;
    for (LayoutView* view : openViews())
        if (view->m_library == library) views.push_back(view);
    return views;
}

LayoutView* LayoutView::findView(const Library& library, ClassNumber number, int32_t kind) {
    for (LayoutView* view : openViews())
        if (view->m_library == &library && view->m_number == number && view->m_kind == kind) return view;
    return nullptr;
}

bool LayoutView::showOpenView(const Library& library, ClassNumber number, int32_t kind, int item) {
    LayoutView* shown = findView(library, number, kind);
    if (shown == nullptr) return false;
    shown->nativeWindow()->bringToFront(true);
    shown->selectItemByNumber(item);
    return true;
}

// One message number serves both as the text to fill in and as the alert to show.
bool LayoutView::refusesProtectedClass(Library& library, ClassNumber number) {
    if ((library.classFlags(number) & class_flag::kHidden) == 0) return false;
    constexpr int16_t kProtected = class_operation_error::kHidden;
    alertMessage(kProtected, fillText(TextId{kProtected}, library.className(number).view()).view());
    return true;
}

void LayoutView::openWindowOf(std::unique_ptr<LayoutView> view, const ScreenRect& client, TextId title, int item) {
    // Taken before the move, which empties `view` but leaves the object where it is.
    LayoutView& made = *view;
    NativeWindow& native = openNativeWindow(std::move(view), NativeWindow::frameFromClient(kViewWindowType, client),
                                            kViewWindowType, false);
    native.setWindowId(made.m_kind);
    // The view is worked in beside its palette and properties: a press that brings it back from one of them is a
    // press on the view, as theirs are on them.
    native.setPassesClicks(true);
    made.m_titleText = title;
    made.showClassName();
    made.setScrollSteps(1, 1, kScrollStep, kScrollStep);
    made.refreshScrollBars();
    // Until the view has painted its items, it scrolls over a layout this large.
    constexpr int32_t kFirstScrollRange = 1000;
    if (made.getScrollRange().maxY == 0) made.setScrollRange(0, 0, kFirstScrollRange, kFirstScrollRange);
    made.open();
    // Kept as a handle and not a pointer, since the palette can be closed on its own;
    // `toolPalette` then answers null.
    made.m_palette = handleOf(static_cast<ScreenObject*>(ToolPalette::openFor(made)));
    made.selectSingleItem(item);
    native.bringToFront(true);
}

void LayoutView::placePalettesAgain() {
    for (LayoutView* view : openViews()) {
        ToolPalette* palette = view->toolPalette();
        NativeWindow* native = palette != nullptr ? palette->nativeWindow() : nullptr;
        if (native == nullptr || view->nativeWindow() == nullptr) continue;
        // A palette that does not overlap its view's window stays where it is.
        if (native->getRect().intersects(view->nativeWindow()->getRect())) (void)palette->placeBesideView();
    }
}

ToolPalette* LayoutView::toolPalette() const {
    return isLiveObject(m_palette) ? dynamic_cast<ToolPalette*>(m_palette.get()) : nullptr;
}

// The view does not own the buttons and calls them at each change of tool, so they must outlive it
// or be taken back with null. New buttons are told the current tool at once, so that they agree
// with the view from the start.
void LayoutView::setToolPalette(ToolButtons* buttons) {
    if (ToolPalette* palette = toolPalette()) palette->closeWindow();
    m_palette = {};
    m_toolButtons = buttons;
    if (m_toolButtons != nullptr) m_toolButtons->showTool(m_tool);
}

void LayoutView::setTool(DesignTool tool) {
    m_tool = tool;
    if (ToolPalette* palette = toolPalette()) palette->showTool(static_cast<int32_t>(tool));
    if (m_toolButtons != nullptr) m_toolButtons->showTool(tool);
}

void LayoutView::showClassName() {
    if (NativeWindow* native = nativeWindow())
        native->setTitle(fillText(m_titleText, std::string(m_library->className(m_number).view())).view());
}

// The spacing across tells whether anything was stored. With defaults of 16 and 16, a stored 8
// across and 0 down gives 8 and 16 with the stored flags; a stored 0 across gives 16 and 16 with
// all options off, whatever the flags say.
void LayoutView::loadGridSettings(int16_t defaultX, int16_t defaultY) {
    const GridSettings stored = items().getGridSettings();
    GridOptions grid{.gridX = defaultX, .gridY = defaultY};
    if (stored.horizontal >= 1) {
        grid.showGrid = stored.flags[kShowFlag];
        grid.snapSizes = stored.flags[kSnapSizesFlag];
        grid.snapPositions = stored.flags[kSnapPositionsFlag];
        grid.gridX = stored.horizontal;
        // A spacing below 1 down the page would divide snapping by zero and never end the dots.
        if (stored.vertical >= 1) grid.gridY = stored.vertical;
    }
    m_grid = grid;
}

// The flag positions must match those that `loadGridSettings` reads. A spacing across below 1
// would be read back as nothing stored, and the flags would be lost with it.
void LayoutView::storeGridSettings() {
    GridSettings stored;
    stored.horizontal = m_grid.gridX;
    stored.vertical = m_grid.gridY;
    stored.flags[kShowFlag] = m_grid.showGrid;
    stored.flags[kSnapSizesFlag] = m_grid.snapSizes;
    stored.flags[kSnapPositionsFlag] = m_grid.snapPositions;
    items().setGridSettings(stored);
}

ItemScope LayoutView::scope() const {
    return makeScopeRef(m_library, static_cast<int32_t>(m_number));
}

layout::Grid LayoutView::snapGrid() const {
    layout::Grid grid{.x = m_grid.gridX, .y = m_grid.gridY, .report = m_report};
    // The line functions capture the view, so the returned grid must not be used after the view is
    // gone.
    if (m_report)
        grid.lines = {.top = [this](int line) { return lineTop(line); }, .at = [this](int y) { return lineAt(y); }};
    return grid;
}

bool LayoutView::isLocked(ItemList& items) {
    return (items.getItemOptions()[1] & kLockedBit) != 0;
}

Rect16 LayoutView::itemViewRect(ItemList& items) {
    if (!items.isReport() && items.isKind22()) {
        using namespace item_column;
        // A line's width and height columns hold its end point, not a size, and the end may lie
        // left of or above the start. Inside a grid both points are relative to it: with the grid
        // at (100, 50), a line from (10, 5) to (60, 25) shows from (110, 55) to (160, 75).
        Rect16 line = Rect16::of(items.getItemColumn(kLeft), items.getItemColumn(kTop), items.getItemColumn(kWidth),
                                 items.getItemColumn(kHeight));
        if (const RegionEditor* region = regionOf(items.itemOrder())) line.offset(region->rect.left, region->rect.top);
        return line;
    }
    return items.itemRectangle();
}

// The item is invalidated on both sides of the store, because the first call has to see the old
// place and the second the new one. The answer compares the place read back, since storing may
// adjust the rectangle until nothing has moved.
bool LayoutView::setItemRect(ItemList& items, const Rect16& rect) {
    const Rect16 before = itemViewRect(items);
    if (rect == before) return false;
    invalidateItemOf(items);
    storeItemRect(items, rect);
    invalidateItemOf(items);
    return itemViewRect(items) != before;
}

void LayoutView::storeItemRect(ItemList& items, const Rect16& rect) {
    // Read before any column is written; the height test below needs the old height.
    const Rect16 before = itemViewRect(items);
    // A handle dragged past the opposite edge turns the rectangle over; only a line keeps which way it runs.
    const bool line = isLineKind(items, items.isReport());
    Rect16 stored = line ? rect : layout::normalised(rect);
    if (const RegionEditor* region = regionOf(items.itemOrder())) stored.offset(-region->rect.left, -region->rect.top);
    // A grid that moves or changes its size takes its columns along.
    if (items.itemKind() == item_kind::kGrid) regionsChanged();
    using namespace item_column;
    items.setItemColumn(kLeft, stored.left);
    items.setItemColumn(kTop, stored.top);
    if (line) {
        items.setItemColumn(kWidth, stored.right);
        items.setItemColumn(kHeight, stored.bottom);
    } else {
        // With a height column of -2 that shows as 32 pixels, a plain move leaves -2 in place,
        // while a drag to 48 pixels stores 48.
        items.setItemColumn(kWidth, stored.width());
        // A height counted in text lines stays so while the item keeps its height.
        if (items.getItemColumn(kHeight) >= 0 || stored.height() != before.height())
            items.setItemColumn(kHeight, stored.height());
    }
    // Comes after all four columns are written, as it works on the finished rectangle and may
    // change it.
    itemHost().normaliseRectangle(items);
}

// Changes.

std::optional<std::vector<uint8_t>> LayoutView::packedClassData() {
    const ClassDataUse data(*m_library, m_number);
    if (data.error() != DataFileError::None) return std::nullopt;
    RowValue copy(data.row());
    copy.saveRow();
    const Bytes bytes = copy.packedData();
    // Copied into a vector of its own, so that the result does not depend on `copy`, which ends
    // here.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Replaces the earlier snapshot, so undo reaches back one change. When the class cannot be read,
// the earlier snapshot stays.
void LayoutView::beginChange() {
    if (std::optional<std::vector<uint8_t>> bytes = packedClassData()) m_snapshot = std::move(bytes);
}

// The data is compared afterwards, so a change that alters nothing leaves the older undo step in
// place. If the change takes snapshots of its own, the state from before the whole change replaces
// them.
bool LayoutView::undoableChange(const std::function<bool()>& change) {
    std::optional<std::vector<uint8_t>> before = packedClassData();
    const bool handled = change();
    if (before && packedClassData() != before) m_snapshot = std::move(before);
    return handled;
}

void LayoutView::undoChange() {
    if (!m_snapshot) return;
    // The snapshot is used up: a second undo without a new change does nothing.
    const std::vector<uint8_t> restored = std::move(*m_snapshot);
    m_snapshot.reset();
    // The editor is dropped without storing its text, because the label it belongs to may not
    // exist in the restored data.
    m_inPlaceEditor.reset();
    m_editorPress = false;
    m_currentItem = 0;
    {
        const ClassDataUse data(*m_library, m_number);
        if (data.error() != DataFileError::None) return;
        m_library->setClassDataFromBlock(m_number, restored);
        m_library->markClassDataChanged(m_number, true);
    }
    m_drag = {};
    // The outlines need no erasing one by one, as the whole view is repainted at the end.
    m_feedback.clear();
    setAllSelected(false);
    selectionChanged();
    // The grid is the view's until it is stored: undo takes back changes of the items, not the grid's options.
    const GridOptions grid = m_grid;
    loadSettings();
    m_grid = grid;
    itemsChanged();
    invalidate();
}

// The two calls form a pair around the other work. The first clears the current item directly, not
// through `setCurrentItem`, which would put the typed text into the class.
void LayoutView::suspendDisplay(bool suspend) {
    if (suspend) {
        m_inPlaceEditor.reset();
        m_editorPress = false;
        m_currentItem = 0;
        setBandKept(false);
        return;
    }
    loadSettings();
    // Taken after the other work, so undo cannot go back past it.
    beginChange();
    itemsChanged();
    invalidate();
}

// The class is forgotten between the two halves: by then no editor is open on the old items, and
// the second half reads the class afresh.
void LayoutView::revert() {
    setAllSelected(false);
    suspendDisplay(true);
    m_library->forgetClass(m_number);
    suspendDisplay(false);
    updatePropertiesWindow();
    refreshMenus();
}

// Grid settings are not stored here; that is left to the concrete views.
void LayoutView::storeSettings(bool write) {
    keepLabelText();
    if (!write) return;
    m_library->markClassDataChanged(m_number, true);
    (void)m_library->writeClassData(m_number, std::nullopt);
}

// Coordinates.

Point16 LayoutView::viewPoint(ScreenPoint client) const {
    const ScreenRect inside = getContentRect();
    const ScrollPane& pane = getScrollPosition();
    Point16 point;
    // The scroll position is added unscaled, so it must count single pixels. With the content at
    // (18, 18) and the pane at column 40, row 0, the client point (58, 28) becomes (80, 10).
    point.set(client.x - inside.left + pane.column, client.y - inside.top + pane.row);
    return point;
}

// The exact inverse of `viewPoint`: with the same numbers (80, 10) gives (58, 28) again. A point
// that is scrolled out of sight gives a place outside the content area, as nothing is clipped.
ScreenPoint LayoutView::clientPoint(Point16 point) const {
    const ScreenRect inside = getContentRect();
    const ScrollPane& pane = getScrollPosition();
    return {point.x + inside.left - pane.column, point.y + inside.top - pane.row};
}

}  // namespace pardo
