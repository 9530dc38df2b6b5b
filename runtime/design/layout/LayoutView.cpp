#include "runtime/design/layout/LayoutView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/Clipboard.h"
#include "runtime/design/layout/DesignDialogs.h"
#include "runtime/design/layout/ItemBlock.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/views/ItemHost.h"
#include "runtime/library/windows/ItemDrawing.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

using layout::Corner;

/// The edit events of the Edit menu.
constexpr int32_t kUiCut = 9;
constexpr int32_t kUiCopy = 10;
constexpr int32_t kUiPaste = 11;
constexpr int32_t kUiClear = 12;
constexpr int32_t kUiSelectAll = 13;
constexpr int32_t kUiUndo = 14;
constexpr int32_t kUiEditMenuState = 46;

constexpr int32_t kCopyFailedAlert = 4065;

/// The locked option: bit 6 of an item's second option word.
constexpr uint32_t kLockedBit = 1u << 6;
/// Marks lie 2 pixels outside an item; repainting a little more takes them with it.
constexpr int kMarkReach = 3;
constexpr int kPenAttribute = 4;
constexpr int kMostAttempts = 4;
constexpr ColourValue kLockedMarkColour = 0xC0C0C0;

int16_t kindOfTool(DesignTool tool) {
    switch (tool) {
        case DesignTool::Box: return design_kind::kBox;
        case DesignTool::Ellipse: return item_kind::kEllipse;
        case DesignTool::Label: return item_kind::kText;
        case DesignTool::Line: return item_kind::kLine;
        case DesignTool::Kind23: return design_kind::kKind23;
        case DesignTool::Section: return item_kind::kSection;
        case DesignTool::Field:
        case DesignTool::Pointer: break;
    }
    return item_kind::kEntry;
}

Rect16 grown(Rect16 rect, int by) {
    const Rect16 r = layout::normalised(rect);
    return Rect16::of(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

bool isLineKind(ItemList& items, bool report) {
    return !report && items.isKind22();
}

/// The design commands that both views have, c of the menus' 2400 + c and 2500 + c.
enum DesignCommand : int32_t {
    kAlign = 20,
    kGridSettings = 21,
    kSnapSelectionPositions = 22,
    kSnapSelectionSizes = 28,
    kToggleSnapPositions = 29,
    kToggleSnapSizes = 30,
    kToggleGrid = 31,
    kNoFloat = 33,
    kStretchRight = 34,
    kMoveRight = 35,
    kStretchDown = 36,
    kMoveDown = 37,
    kGroup = 40,
    kUngroup = 41,
    kLock = 42,
    kUnlock = 43,
};

/// The texts of the clipboard's item blocks.
constexpr int32_t kDamagedItemsText = 15900;
/// A band's edges are taken this far inside when they name report lines.
constexpr int kBandInset = 2;
/// A rectangle drawn smaller than this both ways makes an item of the default size.
constexpr int kSmallestDrawn = 3;
constexpr int kDefaultDrawnSize = 20;

/// The group links of copies: each group of the copies gets a link of its own, the identifier of its first copied
/// member. Groups beyond the sixteenth of one copy lose their link.
class GroupLinks {
public:
    int32_t renumbered(int32_t old, int32_t firstMember) {
        if (auto known = std::ranges::find(m_links, old, &std::pair<int32_t, int32_t>::first); known != m_links.end())
            return known->second;
        if (m_links.size() >= kMostGroups) return 0;
        return m_links.emplace_back(old, firstMember).second;
    }

private:
    static constexpr size_t kMostGroups = 16;
    std::vector<std::pair<int32_t, int32_t>> m_links;
};

}  // namespace

namespace {

std::vector<LayoutView*>& openViews() {
    static std::vector<LayoutView*> views;
    return views;
}

constexpr uint16_t kViewWindowType =
    static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kSizable | kMaximiseBox | kMinimiseBox;
constexpr int kScrollStep = 16;

/// The grid row's flags, in the order the class keeps them.
enum GridFlag : size_t { kShowFlag = 0, kSnapSizesFlag = 1, kSnapPositionsFlag = 2 };

}  // namespace

LayoutView::LayoutView(int32_t kind, bool report, Library& library, ClassNumber number)
    : WindowObject(kind, kind), m_kind(kind), m_report(report), m_library(&library), m_number(number) {
    openViews().push_back(this);
}

LayoutView::~LayoutView() {
    installMenus(false);
    std::erase(openViews(), this);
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
    shown->selectSingleItem(item);
    return true;
}

void LayoutView::openWindowOf(std::unique_ptr<LayoutView> view, const ScreenRect& client, TextId title, int item) {
    LayoutView& made = *view;
    NativeWindow& native = openNativeWindow(std::move(view), NativeWindow::frameFromClient(kViewWindowType, client),
                                            kViewWindowType, false);
    native.setWindowId(made.m_kind);
    native.setTitle(fillText(title, std::string(made.m_library->className(made.m_number).view())).view());
    made.setScrollSteps(1, 1, kScrollStep, kScrollStep);
    made.open();
    made.selectSingleItem(item);
    native.bringToFront(true);
}

void LayoutView::loadGridSettings(int16_t defaultX, int16_t defaultY) {
    const GridSettings stored = items().getGridSettings();
    GridOptions grid{.x = defaultX, .y = defaultY};
    if (stored.horizontal >= 1) {
        grid.show = stored.flags[kShowFlag];
        grid.snapSizes = stored.flags[kSnapSizesFlag];
        grid.snapPositions = stored.flags[kSnapPositionsFlag];
        grid.x = stored.horizontal;
        // A spacing below 1 down the page would divide snapping by zero and never end the dots.
        if (stored.vertical >= 1) grid.y = stored.vertical;
    }
    m_grid = grid;
}

void LayoutView::storeGridSettings() {
    GridSettings stored;
    stored.horizontal = m_grid.x;
    stored.vertical = m_grid.y;
    stored.flags[kShowFlag] = m_grid.show;
    stored.flags[kSnapSizesFlag] = m_grid.snapSizes;
    stored.flags[kSnapPositionsFlag] = m_grid.snapPositions;
    items().setGridSettings(stored);
}

ItemScope LayoutView::scope() const {
    return makeScopeRef(m_library, static_cast<int32_t>(m_number));
}

layout::Grid LayoutView::snapGrid() const {
    layout::Grid grid{.x = m_grid.x, .y = m_grid.y, .report = m_report};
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
        return Rect16::of(items.getItemColumn(kLeft), items.getItemColumn(kTop), items.getItemColumn(kWidth),
                          items.getItemColumn(kHeight));
    }
    return items.itemRectangle();
}

bool LayoutView::storeRect(ItemList& items, const Rect16& rect) {
    const Rect16 before = itemViewRect(items);
    if (rect == before) return false;
    invalidateItemOf(items);
    writeItemRect(items, rect);
    invalidateItemOf(items);
    return itemViewRect(items) != before;
}

void LayoutView::writeItemRect(ItemList& items, const Rect16& rect) {
    const Rect16 before = itemViewRect(items);
    using namespace item_column;
    items.setItemColumn(kLeft, rect.left);
    items.setItemColumn(kTop, rect.top);
    if (isLineKind(items, items.isReport())) {
        items.setItemColumn(kWidth, rect.right);
        items.setItemColumn(kHeight, rect.bottom);
    } else {
        items.setItemColumn(kWidth, rect.width());
        // A height counted in text lines stays so while the item keeps its height.
        if (items.getItemColumn(kHeight) >= 0 || rect.height() != before.height())
            items.setItemColumn(kHeight, rect.height());
    }
    itemHost().normaliseRectangle(items);
}

void LayoutView::copyMethodRow(ItemList& source, ItemList& target) {
    if (source.isReport() || target.isReport() || !source.isForegroundKind()) return;
    source.selectRow(source.currentItem());
    MethodCode code;
    source.readRowCode(code, true);
    target.selectRow(target.currentItem());
    (void)target.writeRowCode(code, true);
}

// Selection.

std::vector<int> LayoutView::selectedItems() {
    std::vector<int> chosen;
    ItemList list = items();
    while (list.nextItem(true)) chosen.push_back(list.currentItem());
    return chosen;
}

int LayoutView::selectedCount() {
    return static_cast<int>(selectedItems().size());
}

int LayoutView::selectedItemNumber() {
    const std::vector<int> chosen = selectedItems();
    return chosen.size() == 1 ? chosen.front() : -1;
}

void LayoutView::repaintSelectionMarks(const std::vector<int>& changed) {
    if (static_cast<int>(changed.size()) > kMarkedItemsLimit) {
        invalidate();
        return;
    }
    ItemList list = items();
    for (const int item : changed)
        if (list.selectItem(item)) invalidateLayoutRect(grown(itemViewRect(list), kMarkReach));
}

void LayoutView::setAllSelected(bool select) {
    std::vector<int> changed;
    ItemList list = items();
    while (list.nextItem(false)) {
        const bool wanted = select && list.itemOrder() == 0;
        if (list.isSelected() == wanted) continue;
        list.setSelected(wanted);
        changed.push_back(list.currentItem());
    }
    repaintSelectionMarks(changed);
    if (!select && !m_editor) m_currentItem = 0;
}

void LayoutView::selectSingleItem(int number) {
    setAllSelected(false);
    ItemList list = items();
    if (number <= 0 || !list.selectItem(number)) return;
    list.setSelected(true);
    m_currentItem = number;
    repaintSelectionMarks({number});
}

void LayoutView::selectWithGroup(ItemList& list, bool select) {
    const int32_t group = list.getItemColumn(item_column::kLink);
    const int pressed = list.currentItem();
    std::vector<int> changed;
    if (group == 0) {
        list.setSelected(select);
        changed.push_back(pressed);
    } else {
        ItemList walk = items();
        while (walk.nextItem(false)) {
            if (walk.getItemColumn(item_column::kLink) != group || walk.isSelected() == select) continue;
            walk.setSelected(select);
            changed.push_back(walk.currentItem());
        }
    }
    (void)list.selectItem(pressed);
    repaintSelectionMarks(changed);
}

void LayoutView::deselectOtherContainers(int32_t container) {
    std::vector<int> changed;
    ItemList list = items();
    while (list.nextItem(true)) {
        if (list.itemOrder() == container) continue;
        list.setSelected(false);
        changed.push_back(list.currentItem());
    }
    repaintSelectionMarks(changed);
}

Rect16 LayoutView::selectionBounds() {
    Rect16 bounds;
    bool any = false;
    ItemList list = items();
    while (list.nextItem(true)) {
        const Rect16 r = layout::normalised(itemViewRect(list));
        if (!any) {
            bounds = r;
            any = true;
            continue;
        }
        bounds = Rect16::of(std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                            std::max(bounds.bottom, r.bottom));
    }
    return bounds;
}

void LayoutView::bandSelect(const Rect16& band) {
    std::vector<int> changed;
    ItemList list = items();
    while (list.nextItem(false)) {
        if (list.itemOrder() != 0 || list.isSelected()) continue;
        if (!layout::bandTakes(band, itemViewRect(list))) continue;
        list.setSelected(true);
        changed.push_back(list.currentItem());
    }
    repaintSelectionMarks(changed);
}

void LayoutView::selectLines(int first, int last) {
    std::vector<int> changed;
    ItemList list = items();
    while (list.nextItem(false)) {
        const int line = list.getItemColumn(item_column::kTop);
        if (line < first || line > last || list.isSelected()) continue;
        list.setSelected(true);
        changed.push_back(list.currentItem());
    }
    repaintSelectionMarks(changed);
}

int LayoutView::itemAt(Point16 point) {
    ItemList list = items();
    int found = 0;
    int nearest = 0;
    while (list.previousItem(false)) {
        if (list.itemOrder() > 0) continue;
        int distance = 0;
        if (!hitsItem(list, point, distance)) continue;
        if (found != 0 && distance >= nearest) continue;
        found = list.currentItem();
        nearest = distance;
        if (distance == 0) break;
    }
    return found;
}

std::optional<LayoutView::HandleHit> LayoutView::handleAt(Point16 point) {
    ItemList list = items();
    while (list.previousItem(true)) {
        const std::array<Rect16, 4> handles = itemHandles(list);
        const bool line = isLineKind(list, m_report);
        for (int n = 0; n < 4; ++n) {
            if (handles[n].isEmpty() || !handles[n].contains(point.packed())) continue;
            // A line's two handles are its start and its end.
            const Corner corner = line ? (n == 0 ? Corner::TopLeft : Corner::BottomRight) : static_cast<Corner>(n);
            return HandleHit{list.currentItem(), corner};
        }
    }
    return std::nullopt;
}

// Changes.

void LayoutView::beginChange() {
    const ClassDataUse data(*m_library, m_number);
    if (data.error() != DataFileError::None) return;
    RowValue copy(data.row());
    copy.saveRow();
    const Bytes bytes = copy.packedData();
    m_snapshot.emplace(bytes.begin(), bytes.end());
}

void LayoutView::undoChange() {
    if (!m_snapshot) return;
    const std::vector<uint8_t> restored = std::move(*m_snapshot);
    m_snapshot.reset();
    m_editor.reset();
    m_currentItem = 0;
    {
        const ClassDataUse data(*m_library, m_number);
        if (data.error() != DataFileError::None) return;
        m_library->setClassDataFromBlock(m_number, restored);
        m_library->markClassDataChanged(m_number, true);
    }
    m_drag = {};
    m_feedback.clear();
    setAllSelected(false);
    loadSettings();
    itemsChanged();
    invalidate();
}

void LayoutView::storeSettings(bool write) {
    keepLabelText();
    if (!write) return;
    m_library->markClassDataChanged(m_number, true);
    (void)m_library->writeClassData(m_number, std::nullopt);
}

void LayoutView::moveItem(ItemList& list, int dx, int dy, bool snap) {
    if (isLocked(list)) return;
    if (m_report && list.isKind32()) dx = 0;
    const bool line = isLineKind(list, m_report);
    const Rect16 before = itemViewRect(list);
    int stepX = dx, stepY = dy;
    // The kind's sizing rules may take a small move back: each attempt adds the delta once more.
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        Rect16 wanted = layout::moveCorner(before, Corner::Whole, stepX, stepY);
        if (snap) wanted = layout::snapToGrid(wanted, line, Corner::Whole, snapGrid());
        if (wanted == before) return;
        if (storeRect(list, wanted)) return;
        stepX += dx;
        stepY += dy;
    }
}

void LayoutView::moveSelection(int dx, int dy, bool snap) {
    if (dx == 0 && dy == 0 && !snap) return;
    ItemList list = items();
    const std::vector<int> chosen = selectedItems();
    // Grids first, so that their columns follow them.
    for (const bool grids : {true, false}) {
        for (const int item : chosen) {
            if (!list.selectItem(item) || (list.itemKind() == item_kind::kGrid) != grids) continue;
            moveItem(list, dx, dy, snap);
        }
    }
    itemsChanged();
}

void LayoutView::moveSelectionByLines(int lines) {
    ItemList list = items();
    for (const int item : selectedItems()) {
        if (!list.selectItem(item) || isLocked(list)) continue;
        const int line = std::clamp(list.getItemColumn(item_column::kTop) + lines, 0, layout::kLastItemLine);
        invalidateItemOf(list);
        list.setItemColumn(item_column::kTop, line);
        invalidateItemOf(list);
    }
    itemsChanged();
}

void LayoutView::resizeSelection(int dx, int dy, Corner corner, bool constrain, bool snap) {
    if (dx == 0 && dy == 0 && !constrain && !snap) return;
    ItemList list = items();
    for (const int item : selectedItems()) {
        if (!list.selectItem(item) || isLocked(list) || list.isKind32()) continue;
        const bool line = isLineKind(list, m_report);
        const Rect16 before = itemViewRect(list);
        int stepX = dx, stepY = dy;
        for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
            const Rect16 wanted = layout::resizedRect(before, corner, stepX, stepY, line, constrain, snap, snapGrid());
            if (wanted == before || storeRect(list, wanted)) break;
            stepX += dx;
            stepY += dy;
        }
    }
    itemsChanged();
}

bool LayoutView::dragCopySelection(int dx, int dy, bool snap) {
    if (dx == 0 && dy == 0 && !snap) return false;
    const std::vector<int> chosen = selectedItems();
    if (chosen.empty()) return false;
    ItemList source = items();
    ItemList target = items();
    GroupLinks links;
    std::vector<int> copies;
    for (const int item : chosen) {
        if (!source.selectItem(item)) continue;
        if (const ItemList::Error error = target.copyItemFrom(source, true, false, nullptr, false);
            error != ItemList::Error::None) {
            if (error != ItemList::Error::RefusedKind) alertMessage(static_cast<int16_t>(error));
            break;
        }
        copies.push_back(target.currentItem());
        if (const int32_t link = source.getItemColumn(item_column::kLink); link != 0)
            target.setItemColumn(item_column::kLink, links.renumbered(link, target.itemIdent()));
        copyMethodRow(source, target);
        const bool line = isLineKind(target, m_report);
        Rect16 placed =
            layout::moveCorner(itemViewRect(source), Corner::Whole, m_report && target.isKind32() ? 0 : dx, dy);
        if (snap) placed = layout::snapToGrid(placed, line, Corner::Whole, snapGrid());
        (void)storeRect(target, placed);
    }
    setAllSelected(false);
    ItemList list = items();
    for (const int copy : copies) {
        if (!list.selectItem(copy) || list.itemOrder() != 0) continue;
        list.setSelected(true);
    }
    repaintSelectionMarks(copies);
    itemsChanged();
    return !copies.empty();
}

void LayoutView::storeClassBounds(ItemList& list, const ItemList::Bounds& bounds) {
    const auto pair = [](int low, int high) {
        return static_cast<uint32_t>(static_cast<uint16_t>(low)) |
               (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
    };
    list.setClassBounds(pair(bounds.top, bounds.left), pair(bounds.bottom, bounds.right));
}

void LayoutView::moveFloatingItems(int dx, int dy) {
    constexpr int kFloatAttribute = 10;
    ItemList list = items();
    while (list.nextItem(false)) {
        if (list.itemOrder() != 0 || !list.hasStyleAttribute(kFloatAttribute)) continue;
        const uint8_t flags = list.getStyleAttribute(kFloatAttribute).kind10Byte();
        if (flags == 0) continue;
        (void)storeRect(list, layout::floatedRect(itemViewRect(list), flags, dx, dy));
    }
}

void LayoutView::changeFloatFlags(uint8_t toggled, uint8_t cleared) {
    constexpr int kFloatAttribute = 10;
    if (m_report) return;
    beginChange();
    ItemList list = items();
    for (const int item : selectedItems()) {
        if (!list.selectItem(item) || !list.hasStyleAttribute(kFloatAttribute)) continue;
        const uint8_t flags = list.getStyleAttribute(kFloatAttribute).kind10Byte();
        const uint8_t changed = toggled == 0 ? 0 : static_cast<uint8_t>((flags ^ toggled) & ~cleared);
        list.setStyleAttribute(AttrValue(AttrValue::Kind::Byte10, changed));
    }
}

void LayoutView::alignSelection(layout::Align horizontal, layout::Align vertical) {
    const Rect16 bounds = selectionBounds();
    ItemList list = items();
    bool changed = false;
    for (const int item : selectedItems()) {
        if (!list.selectItem(item)) continue;
        const Rect16 r = layout::normalised(itemViewRect(list));
        const int dx = layout::alignDelta(horizontal, r.left, r.right, bounds.left, bounds.right);
        const int dy = layout::alignDelta(vertical, r.top, r.bottom, bounds.top, bounds.bottom);
        if (dx == 0 && dy == 0) continue;
        if (!changed) beginChange();
        changed = true;
        (void)storeRect(list, layout::moveCorner(itemViewRect(list), Corner::Whole, dx, dy));
    }
    if (changed) itemsChanged();
}

void LayoutView::groupSelection() {
    const std::vector<int> chosen = selectedItems();
    if (chosen.size() < 2) return;
    ItemList list = items();
    (void)list.selectItem(chosen.front());
    const int32_t link = list.itemIdent();
    for (const int item : chosen)
        if (list.selectItem(item)) list.setItemColumn(item_column::kLink, link);
}

void LayoutView::ungroupSelection() {
    const std::vector<int> chosen = selectedItems();
    if (chosen.size() < 2) return;
    ItemList list = items();
    for (const int item : chosen)
        if (list.selectItem(item) && list.getItemColumn(item_column::kLink) != 0)
            list.setItemColumn(item_column::kLink, 0);
}

void LayoutView::setLockedOption(bool locked) {
    ItemList list = items();
    const std::vector<int> chosen = selectedItems();
    for (const int item : chosen) {
        if (!list.selectItem(item) || list.isKind32()) continue;
        std::array<uint32_t, 2> options = list.getItemOptions();
        options[1] = locked ? options[1] | kLockedBit : options[1] & ~kLockedBit;
        list.setItemOptions(options);
    }
    repaintSelectionMarks(chosen);
}

void LayoutView::deleteSelection() {
    setCurrentItem(0, false);
    std::vector<int> chosen = selectedItems();
    // The last first: a deletion renumbers the items after it.
    std::ranges::sort(chosen, std::greater<>());
    ItemList list = items();
    for (const int item : chosen) {
        if (!list.selectItem(item) || isLocked(list)) continue;
        invalidateItemOf(list);
        list.deleteItem();
    }
    itemsChanged();
}

int16_t LayoutView::copySelection() {
    const std::vector<int> chosen = selectedItems();
    if (chosen.empty()) return 0;
    const Point16 origin = selectionBounds().topLeft();
    m_insertionPoint = origin;
    const auto data = newClassData(m_report ? LibraryClassKind::Report : LibraryClassKind::Window);
    ItemList copy(data, scope(), m_report);
    ItemList source = items();
    for (const int item : chosen) {
        if (!source.selectItem(item)) continue;
        if (const ItemList::Error error = copy.copyItemFrom(source, true, false, nullptr, true);
            error != ItemList::Error::None)
            return static_cast<int16_t>(error);
        writeItemRect(copy, layout::moveCorner(itemViewRect(source), Corner::Whole, -origin.x, -origin.y));
        copyMethodRow(source, copy);
    }
    copy.storeClassVariables(source.classVariables(), true);
    const char* type = m_report ? item_block::kReportItemsType : item_block::kWindowItemsType;
    platform::desktop::Clipboard::set({{type, item_block::pack(*data)}});
    return 0;
}

bool LayoutView::paste() {
    const char* type = m_report ? item_block::kReportItemsType : item_block::kWindowItemsType;
    const std::optional<std::vector<uint8_t>> block = platform::desktop::Clipboard::get(type);
    if (!block) return false;
    const std::shared_ptr<RowValue> data = item_block::unpack(*block);
    if (!data) {
        alertMessage(kDamagedItemsText);
        return false;
    }
    ItemList pasted(data, scope(), m_report);
    setCurrentItem(0, false);
    beginChange();
    deleteSelection();
    setAllSelected(false);
    ItemList target = items();
    GroupLinks links;
    std::vector<int> placed;
    while (pasted.nextItem(false)) {
        if (const ItemList::Error error = target.copyItemFrom(pasted, true, false, &pasted.getScope(), false);
            error != ItemList::Error::None) {
            if (error != ItemList::Error::RefusedKind) alertMessage(static_cast<int16_t>(error));
            break;
        }
        if (const int32_t link = pasted.getItemColumn(item_column::kLink); link != 0)
            target.setItemColumn(item_column::kLink, links.renumbered(link, target.itemIdent()));
        writeItemRect(target,
                      layout::moveCorner(itemViewRect(pasted), Corner::Whole, m_insertionPoint.x, m_insertionPoint.y));
        copyMethodRow(pasted, target);
        target.setSelected(true);
        invalidateItemOf(target);
        placed.push_back(target.currentItem());
    }
    target.mergeClassVariables(pasted, DefinitionList::OnClash::Keep);
    itemsChanged();
    return !placed.empty();
}

int LayoutView::createItem(DesignTool tool, Rect16 rect) {
    const int16_t kind = kindOfTool(tool);
    const bool line = kind == item_kind::kLine && !m_report;
    if (!line) rect = layout::normalised(rect);
    if (std::abs(rect.width()) < kSmallestDrawn && std::abs(rect.height()) < kSmallestDrawn)
        rect = Rect16::of(rect.left, rect.top, rect.left + kDefaultDrawnSize, rect.top + kDefaultDrawnSize);
    ItemList list = items();
    // A line keeps its two ends in the columns that other items keep their size in.
    const int height = line ? rect.bottom : rect.height();
    const int width = line ? rect.right : rect.width();
    const ItemList::Error made =
        list.addItem(kind, true, rect.top, rect.left, static_cast<int16_t>(height), static_cast<int16_t>(width), false);
    if (made != ItemList::Error::None) {
        if (made != ItemList::Error::RefusedKind) alertMessage(static_cast<int16_t>(made));
        return 0;
    }
    const int item = list.currentItem();
    (void)storeRect(list, rect);
    invalidateItemOf(list);
    itemsChanged();
    selectSingleItem(item);
    return item;
}

// Menus.

namespace {

/// The design menu: its title, then its lines up to the first text that is not there.
constexpr TextId kMenuTitle{15901};
constexpr int32_t kFirstMenuLine = 15910;
/// The design menu comes before the menus of the library's classes.
constexpr int32_t kMenuInstallKey = 399;

}  // namespace

void LayoutView::installMenus(bool on) {
    if (!on) {
        if (m_menu.empty()) return;
        m_menu.install(0);
        m_menu.release();
        return;
    }
    if (!m_menu.empty()) return refreshMenus();
    m_menu.create(m_kind, resourceText(kMenuTitle));
    m_menu.buildFromTexts(kFirstMenuLine, false);
    for (int32_t command = 0; m_menu.nextCommand(command);) {
        // The lines name the window view's commands; a report view has its own base.
        const int32_t own = menuCommand(command - menuCommand(0) + kWindowViewKind - m_kind);
        if (own != command) m_menu.setItemCommand(command, own);
        m_menu.setItemEvent(own, std::make_unique<ObjectCallEvent>(*this, own));
    }
    m_menu.install(kMenuInstallKey);
    refreshMenus();
}

void LayoutView::refreshMenus() {
    if (m_menu.empty()) return;
    m_menu.checkItem(menuCommand(kToggleGrid), m_grid.show);
    m_menu.checkItem(menuCommand(kToggleSnapPositions), m_grid.snapPositions);
    m_menu.checkItem(menuCommand(kToggleSnapSizes), m_grid.snapSizes);
    bool grouped = false, ungrouped = false, locked = false, unlocked = false, marker = false;
    const std::vector<int> chosen = selectedItems();
    ItemList list = items();
    for (const int item : chosen) {
        if (!list.selectItem(item)) continue;
        if (list.isKind32()) {
            marker = true;
            continue;
        }
        (list.getItemColumn(item_column::kLink) != 0 ? grouped : ungrouped) = true;
        (isLocked(list) ? locked : unlocked) = true;
    }
    m_menu.enableItem(menuCommand(kGroup), chosen.size() >= 2 && ungrouped && !marker);
    m_menu.enableItem(menuCommand(kUngroup), grouped);
    m_menu.enableItem(menuCommand(kLock), unlocked);
    m_menu.enableItem(menuCommand(kUnlock), locked);
    refreshOwnChecks();
}

void LayoutView::notify(int32_t code, int32_t a, int32_t b) {
    enum Notice : int32_t {
        kWindowViewsDeselect = 2,
        kReportViewsDeselect = 3,
        kRepaint = 4,
        kTakeEditedText = 9,
        kTakeSnapshot = 10,
        kClassChanged = 11,
        kMenusAgain = 21,
    };
    switch (code) {
        case kWindowViewsDeselect:
        case kReportViewsDeselect:
            if ((code == kReportViewsDeselect) != m_report) break;
            setAllSelected(false);
            dropKeptBand();
            setCurrentItem(0, false);
            invalidate();
            break;
        case kRepaint: invalidate(); break;
        case kTakeEditedText:
            keepLabelText();
            storeSettings(false);
            break;
        case kTakeSnapshot: beginChange(); break;
        case kClassChanged:
            // Another window of the class, such as its method editor, changed an item or the whole class.
            if (!a) setCurrentItem(0, false);
            itemsChanged();
            invalidate();
            break;
        case kMenusAgain:
            if (!m_menu.empty()) {
                installMenus(false);
                installMenus(true);
            }
            break;
        case kActivationChanged: {
            const bool front = nativeWindow() != nullptr && frontWindow() == nativeWindow();
            installMenus(front);
            if (!front) storeSettings(false);
            break;
        }
        default: break;
    }
    WindowObject::notify(code, a, b);
}

// Commands.

void LayoutView::runCommand(int32_t command) {
    if (command > menuCommand(0)) command -= menuCommand(0);
    switch (command) {
        case kAlign:
            setCurrentItem(0, false);
            (void)openAlignWindow(*this);
            break;
        case kGridSettings:
            setCurrentItem(0, false);
            (void)openGridSettings(*this);
            break;
        case kSnapSelectionPositions:
            beginChange();
            moveSelection(0, 0, true);
            break;
        case kSnapSelectionSizes:
            beginChange();
            resizeSelection(0, 0, Corner::BottomRight, false, true);
            break;
        case kToggleSnapPositions: m_grid.snapPositions = !m_grid.snapPositions; break;
        case kToggleSnapSizes: m_grid.snapSizes = !m_grid.snapSizes; break;
        case kToggleGrid:
            m_grid.show = !m_grid.show;
            invalidate();
            break;
        case kNoFloat: changeFloatFlags(0, 0); break;
        case kStretchRight: changeFloatFlags(layout::float_flag::kStretchRight, layout::float_flag::kMoveRight); break;
        case kMoveRight: changeFloatFlags(layout::float_flag::kMoveRight, layout::float_flag::kStretchRight); break;
        case kStretchDown: changeFloatFlags(layout::float_flag::kStretchDown, layout::float_flag::kMoveDown); break;
        case kMoveDown: changeFloatFlags(layout::float_flag::kMoveDown, layout::float_flag::kStretchDown); break;
        case kGroup:
            beginChange();
            groupSelection();
            break;
        case kUngroup:
            beginChange();
            ungroupSelection();
            break;
        case kLock:
        case kUnlock:
            beginChange();
            setLockedOption(command == kLock);
            break;
        default: break;
    }
    refreshMenus();
}

// Mouse tracking.

Point16 LayoutView::viewPoint(ScreenPoint client) const {
    const ScreenRect inside = getContentRect();
    const ScrollPane& pane = mainPane();
    Point16 point;
    point.set(client.x - inside.left + pane.column, client.y - inside.top + pane.row);
    return point;
}

ScreenPoint LayoutView::clientPoint(Point16 point) const {
    const ScreenRect inside = getContentRect();
    const ScrollPane& pane = mainPane();
    return {point.x + inside.left - pane.column, point.y + inside.top - pane.row};
}

void LayoutView::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode key,
                             bool secondButton, EventSlot& reply) {
    reply.setNull();
    if (secondButton) return;
    trackMouse(static_cast<MouseStep>(code), viewPoint(point), key, m_doublePress);
}

void LayoutView::trackMouse(MouseStep step, Point16 point, KeyCode modifiers, bool doubleClick) {
    switch (step) {
        case MouseStep::Pressed:
        case MouseStep::PressedWithShift: press(point, modifiers, doubleClick); break;
        case MouseStep::MovedInside:
        case MouseStep::MovedOutside: move(point, modifiers); break;
        case MouseStep::ReleasedInside:
        case MouseStep::ReleasedOutside:
            release(point, modifiers);
            refreshMenus();
            break;
    }
}

void LayoutView::press(Point16 point, KeyCode modifiers, bool doubleClick) {
    if (m_drag.mode == DragMode::BandKept) showFeedback({});
    m_drag = {.start = point, .current = point, .doubleClick = doubleClick};
    m_dragged.reset();
    const int under = itemAt(point);
    if (m_editor) {
        if (under == m_editor->item()) return;
        setCurrentItem(0, false);
    }
    if (m_tool == DesignTool::Label || (doubleClick && m_tool == DesignTool::Pointer)) {
        ItemList list = items();
        if (under != 0 && list.selectItem(under) && list.isKind16()) {
            selectSingleItem(under);
            setCurrentItem(under, true);
            if (!m_keepTool) m_tool = DesignTool::Pointer;
            return;
        }
        if (m_tool == DesignTool::Label) return startLabel(point);
    }
    const bool shift = modifiers.hasShift();
    const std::optional<layout::ClassFrame> frame = designedFrame();
    if (frame && frame->sizeBox.contains(point.packed())) {
        m_drag.mode = DragMode::SizeBox;
    } else if (auto handle = handleAt(point); handle && m_tool == DesignTool::Pointer) {
        m_drag.mode = DragMode::Resize;
        m_drag.pressedItem = handle->item;
        m_drag.handle = handle->corner;
        m_drag.constrain = modifiers.hasControl();
    } else if (under != 0 && m_tool == DesignTool::Pointer) {
        m_drag.pressedItem = under;
        pressOnItem(under, shift);
    } else {
        pressOnEmptySpace(point, modifiers);
    }
    if (m_drag.mode == DragMode::Move) m_insertionPoint = selectionBounds().topLeft();
    if (m_drag.mode == DragMode::Band && m_tool != DesignTool::Pointer && m_grid.snapPositions) {
        const Rect16 snapped = layout::snapToGrid(Rect16::of(point.x, point.y, point.x, point.y),
                                                  m_tool == DesignTool::Line, Corner::TopLeft, snapGrid());
        m_drag.start = snapped.topLeft();
        m_drag.current = m_drag.start;
    }
    if (m_drag.mode != DragMode::None && m_drag.mode != DragMode::PressWaiting)
        showFeedback(feedbackFor(m_drag.current));
}

void LayoutView::pressOnItem(int item, bool shift) {
    ItemList list = items();
    (void)list.selectItem(item);
    deselectOtherContainers(list.itemOrder());
    if (list.isSelected()) {
        m_drag.mode = shift ? DragMode::PressWaiting : DragMode::Move;
        return;
    }
    if (!shift) setAllSelected(false);
    (void)list.selectItem(item);
    selectWithGroup(list, true);
    m_currentItem = selectedItemNumber() > 0 ? item : 0;
    m_drag.mode = DragMode::Move;
}

void LayoutView::pressOnEmptySpace(Point16 /*point*/, KeyCode modifiers) {
    if (!modifiers.hasShift()) setAllSelected(false);
    m_drag.constrain = modifiers.hasControl() && m_tool != DesignTool::Pointer;
    m_drag.sectionBand = modifiers.hasControl() && m_tool == DesignTool::Pointer && m_report;
    m_drag.mode = DragMode::Band;
}

Rect16 LayoutView::sectionBandRect(Rect16 band) const {
    band = layout::normalised(band);
    const layout::Grid grid = snapGrid();
    const Rect16 top = layout::snapToGrid(band, false, Corner::TopLeft, grid);
    const Rect16 bottom = layout::snapToGrid(band, false, Corner::BottomRight, grid);
    constexpr int kPageThousandths = 30000;
    return Rect16::of(-1, top.top, layout::thousandthsToPixels(kPageThousandths, layout::kPixelsPerInch),
                      std::max<int>(bottom.bottom - 1, top.top));
}

std::optional<Rect16> LayoutView::keptBand() const {
    if (m_drag.mode != DragMode::BandKept || m_feedback.empty()) return std::nullopt;
    return m_feedback.front().rect;
}

void LayoutView::keepBand(const Rect16& band) {
    dropKeptBand();
    showFeedback({{band, false}});
    m_drag.mode = DragMode::BandKept;
}

void LayoutView::dropKeptBand() {
    if (m_drag.mode != DragMode::BandKept) return;
    showFeedback({});
    m_drag.mode = DragMode::None;
}

void LayoutView::move(Point16 point, KeyCode modifiers) {
    const bool dragsItems = m_drag.mode == DragMode::Resize || m_drag.mode == DragMode::Move;
    if (dragsItems && modifiers.hasShift()) {
        // Shift keeps a drag to one axis.
        if (std::abs(point.x - m_drag.start.x) < std::abs(point.y - m_drag.start.y))
            point.x = m_drag.start.x;
        else
            point.y = m_drag.start.y;
    }
    if (m_drag.mode == DragMode::PressWaiting) {
        if (std::abs(point.x - m_drag.start.x) < kDragThreshold && std::abs(point.y - m_drag.start.y) < kDragThreshold)
            return;
        m_drag.mode = DragMode::Move;
        m_insertionPoint = selectionBounds().topLeft();
        point = m_drag.start;
    }
    if (m_drag.mode == DragMode::None) return;
    m_drag.current = point;
    showFeedback(feedbackFor(point));
}

void LayoutView::release(Point16 point, KeyCode modifiers) {
    if (m_drag.mode != DragMode::PressWaiting && m_drag.mode != DragMode::None) move(point, modifiers);
    const Drag drag = m_drag;
    const int dx = drag.current.x - drag.start.x, dy = drag.current.y - drag.start.y;
    if (drag.mode == DragMode::Band && drag.sectionBand) {
        // The band of whole lines stays on the screen for the line commands.
        const Rect16 band = m_feedback.empty() ? Rect16{} : m_feedback.front().rect;
        m_drag.mode = DragMode::BandKept;
        m_insertionPoint = band.topLeft();
        selectLines(lineAt(band.top + kBandInset), lineAt(band.bottom - kBandInset));
        return;
    }
    showFeedback({});
    m_drag.mode = DragMode::None;
    m_dragged.reset();
    switch (drag.mode) {
        case DragMode::Resize:
            if (dx != 0 || dy != 0) {
                beginChange();
                resizeSelection(dx, dy, drag.handle, drag.constrain, m_grid.snapSizes);
            }
            break;
        case DragMode::Move:
            if (dx == 0 && dy == 0) break;
            beginChange();
            if (modifiers.hasControl())
                (void)dragCopySelection(dx, dy, m_grid.snapPositions);
            else
                moveSelection(dx, dy, m_grid.snapPositions);
            break;
        case DragMode::Band: {
            const Rect16 band = Rect16::of(drag.start.x, drag.start.y, drag.current.x, drag.current.y);
            finishBand(m_tool == DesignTool::Line ? band : layout::normalised(band));
            break;
        }
        case DragMode::PressWaiting: {
            ItemList list = items();
            if (list.selectItem(drag.pressedItem)) selectWithGroup(list, false);
            break;
        }
        case DragMode::SizeBox:
            if (dx != 0 || dy != 0) finishSizeBox(dx, dy);
            break;
        case DragMode::None:
        case DragMode::BandKept: break;
    }
    if (selectedItemNumber() < 0) m_currentItem = 0;
}

void LayoutView::finishBand(Rect16 band) {
    m_insertionPoint = layout::normalised(band).topLeft();
    if (m_tool == DesignTool::Pointer && !m_drag.doubleClick) {
        bandSelect(band);
        return;
    }
    setAllSelected(false);
    beginChange();
    const DesignTool tool = m_tool == DesignTool::Pointer ? DesignTool::Field : m_tool;
    m_currentItem = createItem(tool, band);
    if (!m_keepTool) m_tool = DesignTool::Pointer;
}

void LayoutView::finishSizeBox(int dx, int dy) {
    beginChange();
    ItemList list = items();
    ItemList::Bounds bounds = list.getClassBounds();
    bounds.right = static_cast<int16_t>(std::max<int>(bounds.right + dx, bounds.left));
    bounds.bottom = static_cast<int16_t>(std::max<int>(bounds.bottom + dy, bounds.top));
    storeClassBounds(list, bounds);
    moveFloatingItems(dx, dy);
    invalidate();
}

std::vector<LayoutView::DraggedItem> LayoutView::draggedItems() {
    std::vector<DraggedItem> dragged;
    ItemList list = items();
    while (list.nextItem(true)) {
        if (isLocked(list)) continue;
        dragged.push_back({itemViewRect(list), isLineKind(list, m_report), list.isKind32()});
    }
    return dragged;
}

std::vector<LayoutView::Outline> LayoutView::feedbackFor(Point16 point) {
    std::vector<Outline> outlines;
    const int dx = point.x - m_drag.start.x, dy = point.y - m_drag.start.y;
    const bool moving = m_drag.mode == DragMode::Move;
    if (moving || m_drag.mode == DragMode::Resize) {
        // The selection stays as it is while the mouse moves: its outlines are read once a drag.
        if (!m_dragged) m_dragged = draggedItems();
        const layout::Grid grid = snapGrid();
        for (const DraggedItem& item : *m_dragged) {
            if (!moving && item.section) continue;
            Rect16 shown;
            if (moving) {
                shown = layout::moveCorner(item.rect, Corner::Whole, m_report && item.section ? 0 : dx, dy);
                if (m_grid.snapPositions) shown = layout::snapToGrid(shown, item.line, Corner::Whole, grid);
            } else {
                shown = layout::resizedRect(item.rect, m_drag.handle, dx, dy, item.line, m_drag.constrain,
                                            m_grid.snapSizes, grid);
            }
            outlines.push_back({item.line ? shown : layout::normalised(shown), item.line});
        }
    } else if (m_drag.mode == DragMode::SizeBox) {
        if (const std::optional<layout::ClassFrame> frame = designedFrame())
            outlines.push_back({layout::moveCorner(frame->frame, Corner::BottomRight, dx, dy), false});
    } else if (m_drag.mode == DragMode::Band || m_drag.mode == DragMode::BandKept) {
        const bool line = m_tool == DesignTool::Line;
        Rect16 band = Rect16::of(m_drag.start.x, m_drag.start.y, point.x, point.y);
        if (m_drag.sectionBand) {
            outlines.push_back({sectionBandRect(band), false});
            return outlines;
        }
        if (m_tool != DesignTool::Pointer) {
            if (m_grid.snapSizes)
                band = layout::snapToGrid(band, line, Corner::BottomRight, snapGrid());
            else if (m_drag.constrain)
                band = layout::constrainRect(band, line, Corner::BottomRight);
            m_drag.current = band.bottomRight();
        }
        outlines.push_back({line ? band : layout::normalised(band), line});
    }
    return outlines;
}

// Drawing.

void LayoutView::showFeedback(std::vector<Outline> outlines) {
    if (outlines == m_feedback) return;
    NativeWindow* window = nativeWindow();
    if (window != nullptr && isOpen()) {
        const ScreenRect clip = getContentRect();
        invertOutlines(m_feedback, clip);
        invertOutlines(outlines, clip);
    }
    m_feedback = std::move(outlines);
}

void LayoutView::invertOutlines(const std::vector<Outline>& outlines, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (record == nullptr || outlines.empty()) return;
    DrawingPass pass(*record, clip);
    const ScreenPoint origin = clientPoint({});
    for (const Outline& outline : outlines) invertOutline(*record, outline, origin);
}

void LayoutView::invertOutline(NativeDrawing& drawing, const Outline& outline, ScreenPoint origin) {
    const Rect16& r = outline.rect;
    if (outline.line) {
        constexpr int kInvertingPen = 1;
        drawing.drawLine(r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y, kBlackColour,
                         PenSpec{}, kInvertingPen);
        return;
    }
    // Four strips that never overlap, so that every pixel of the frame is inverted exactly once.
    const int left = r.left + origin.x, top = r.top + origin.y, right = r.right + origin.x,
              bottom = r.bottom + origin.y;
    drawing.invertRect(Rect16::of(left, top, right + 1, top + 1));
    if (bottom > top) drawing.invertRect(Rect16::of(left, bottom, right + 1, bottom + 1));
    if (bottom - top > 1) {
        drawing.invertRect(Rect16::of(left, top + 1, left + 1, bottom));
        if (right > left) drawing.invertRect(Rect16::of(right, top + 1, right + 1, bottom));
    }
}

void LayoutView::drawMarks(NativeDrawing& drawing, ScreenPoint origin) {
    ItemList list = items();
    while (list.nextItem(true)) {
        if (list.itemOrder() != 0) continue;
        const ColourValue colour = isLocked(list) ? kLockedMarkColour : kBlackColour;
        for (Rect16 handle : itemHandles(list)) {
            if (handle.isEmpty()) continue;
            handle.offset(origin.x, origin.y);
            drawing.fillRect(handle, colour, colour, 0, kCopyMode);
        }
    }
}

void LayoutView::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (record == nullptr) return;
    DrawingPass pass(*record, clip);
    const ScreenRect inside = getContentRect().translated(view.offset);
    const ScreenPoint origin{inside.left - view.position.x, inside.top - view.position.y};
    paintSurface(*record, origin, clip);
    const Rect16 update = rect16(clip);
    ItemList list = items();
    while (list.nextItem(false)) {
        if (m_editor && list.currentItem() == m_editor->item()) continue;
        Rect16 shown = itemViewRect(list);
        shown.offset(origin.x, origin.y);
        drawItem(list, shown, update, {.window = record});
    }
    drawMarks(*record, origin);
    paintEditor(*record, origin);
    for (const Outline& outline : m_feedback) invertOutline(*record, outline, origin);
}

void LayoutView::invalidateLayoutRect(const Rect16& rect) {
    NativeWindow* window = nativeWindow();
    if (window == nullptr) return;
    const ScreenPoint topLeft = clientPoint(rect.topLeft());
    windowManager().invalidate(window->handle(), ScreenRect{topLeft.x, topLeft.y, topLeft.x + rect.width() + 1,
                                                            topLeft.y + rect.height() + 1});
}

void LayoutView::invalidateItemOf(ItemList& list) {
    int pen = 0;
    if (list.hasStyleAttribute(kPenAttribute))
        pen = static_cast<int>(list.getStyleAttribute(kPenAttribute).payload() & 0xFF);
    invalidateLayoutRect(grown(itemViewRect(list), kMarkReach + pen));
}

// Keys and events.

void LayoutView::nudge(KeyCode key, int dx, int dy) {
    const bool resize = key.hasControl();
    const bool snap = key.hasAlt() || (resize ? m_grid.snapSizes : m_grid.snapPositions);
    if (snap) {
        dx *= m_report ? layout::thousandthsToPixels(m_grid.x, layout::kPixelsPerInch) : std::max<int>(m_grid.x, 1);
        if (!m_report) dy *= std::max<int>(m_grid.y, 1);
    }
    beginChange();
    if (m_report && dy != 0 && !resize) return moveSelectionByLines(dy > 0 ? 1 : -1);
    if (m_report && dy != 0 && snap) {
        // Snapped sizes step by the line below the item's bottom.
        dy = dy > 0 ? 1 : -1;
        dy *= lineTop(lineAt(selectionBounds().bottom) + 1) - lineTop(lineAt(selectionBounds().bottom));
    }
    if (resize)
        resizeSelection(dx, dy, Corner::BottomRight, false, snap);
    else
        moveSelection(dx, dy, snap);
}

void LayoutView::showEditMenuState() {
    enum EditCommand : int32_t {
        kUndo = 1,
        kCut = 2,
        kCopy = 3,
        kPaste = 4,
        kClear = 5,
        kSelectAll = 6,
        kEditEntry = 65
    };
    EditMenuState& state = editMenuState();
    state.setAll(false);
    bool selected = false, locked = false;
    ItemList list = items();
    while (list.nextItem(true)) {
        selected = true;
        locked = locked || isLocked(list);
    }
    const char* type = m_report ? item_block::kReportItemsType : item_block::kWindowItemsType;
    state.setEnabled(kUndo, hasSnapshot());
    state.setEnabled(kCut, selected && !locked);
    state.setEnabled(kClear, selected && !locked);
    state.setEnabled(kCopy, selected);
    state.setEnabled(kPaste, platform::desktop::Clipboard::has(type));
    state.setEnabled(kSelectAll, list.itemCount() > 0);
    state.setEnabled(kEditEntry, true);
    updateEditMenu(state);
}

bool LayoutView::handleKey(KeyCode key) {
    if (m_editor) {
        ItemList list = items();
        if (key.virtualKey() == KeyNumber::Enter) {
            setCurrentItem(0, false);
        } else if (m_editor->key(key) && list.selectItem(m_editor->item())) {
            invalidateLayoutRect(Rect16::of(itemViewRect(list).left - kMarkReach, itemViewRect(list).top - kMarkReach,
                                            getContentRect().width() + mainPane().column,
                                            itemViewRect(list).bottom + kMarkReach));
        }
        return true;
    }
    switch (key.virtualKey()) {
        case KeyNumber::Up: nudge(key, 0, -1); return true;
        case KeyNumber::Down: nudge(key, 0, 1); return true;
        case KeyNumber::Left: nudge(key, -1, 0); return true;
        case KeyNumber::Right: nudge(key, 1, 0); return true;
        case KeyNumber::Backspace:
            beginChange();
            deleteSelection();
            return false;
        default: return false;
    }
}

void LayoutView::defaultEventAction(Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    if (ui == nullptr) return WindowObject::defaultEventAction(event, slot);
    switch (ui->code()) {
        case kUiClick:
        case kUiDoubleClick:
            m_doublePress = ui->code() == kUiDoubleClick;
            trackPress(kLeftButton, ui->point(), ui->key(), slot);
            m_doublePress = false;
            if (slot.isEmpty()) slot.setNull();
            return;
        case kUiKey:
        case kUiKeyFor: (void)handleKey(ui->key()); break;
        case kUiCut:
        case kUiCopy:
            if (selectedCount() == 0) break;
            if (copySelection() != 0) {
                alertMessage(kCopyFailedAlert);
                break;
            }
            if (ui->code() == kUiCopy) break;
            [[fallthrough]];
        case kUiClear:
            if (selectedCount() == 0) break;
            beginChange();
            deleteSelection();
            break;
        case kUiPaste: (void)paste(); break;
        case kUiEditMenuState: showEditMenuState(); break;
        case kUiSelectAll: setAllSelected(true); break;
        case kUiUndo:
            showFeedback({});
            m_drag = {};
            undoChange();
            break;
        default: return WindowObject::defaultEventAction(event, slot);
    }
    slot.setNull();
}

}  // namespace pardo
