/*
 * Moves, sizes, aligns, reorders, links, locks, deletes and creates the items of a layout. The
 * selection methods fetch the chosen item numbers first, then make one item after another current
 * in an ItemList and read or write that current item. Moves and resizes go from a wanted rectangle
 * through setItemRect, which may refuse it, while the line-based moves write the top column
 * directly. alignSelection and takeName take the undo snapshot themselves with beginChange;
 * moveSelection, resizeSelection, deleteSelection and createItem leave it to their caller. Once
 * the items are changed, itemsChanged and, where needed, notifyClassWindows or geometryChanged
 * bring the rest up to date.
 */
#include "runtime/design/layout/LayoutView.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/design/layout/DesignPropertiesWindow.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

/// The kind's sizing rules may take a small move back; so many times the delta is tried.
constexpr int kMostAttempts = 4;

// createItem asks this for the drawing tools alone; for Field and Pointer it takes the kind from
// the palette's field type row instead.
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

/// The option of an entry field that shows its calculation.
constexpr int kCalculatedOption = 18;
/// The option of a field whose data parameter holds a calculation.
constexpr int kParameterOption = 26;

/// The field types whose new fields take their data as a calculation: all but the buttons, pop-up menus and
/// components, and pictures, which hold their picture.
bool readsCalculatedData(int16_t kind) {
    using namespace item_kind;
    return kind != kButton1 && kind != kButton2 && kind != kKind3 && kind != kPopupMenu && kind != kKind10 &&
           kind != kPicture;
}

/// A rectangle drawn smaller than this both ways makes an item of the default size.
constexpr int kSmallestDrawn = 3;
constexpr int kDefaultDrawnSize = 20;

}  // namespace

using layout::Corner;
using layout_view::isLineKind;
using layout_view::kLockedBit;

// Moves the list's current item and leaves a locked one where it is. In a report an item of kind
// 32 moves up and down only. Every attempt starts again from the rectangle the item had at first:
// with dx 2 the attempts ask for 2, 4, 6 and 8, and the first one that setItemRect accepts ends
// the loop.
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
        // Snapping can round a small move back to the starting place; that ends the move at once,
        // without the larger attempts.
        if (wanted == before) return;
        if (setItemRect(list, wanted)) {
            (void)attachToRegion(list);
            return;
        }
        stepX += dx;
        stepY += dy;
    }
}

// A zero delta still goes on when `snap` is set, which is how the selection is put on the grid
// where it stands.
void LayoutView::moveSelection(int dx, int dy, bool snap) {
    if (dx == 0 && dy == 0 && !snap) return;
    ItemList list = items();
    const std::vector<int> chosen = selectedItems();
    // Grids first, so that their columns follow them.
    for (const bool grids : {true, false}) {
        for (const int item : chosen) {
            // The comparison skips the non-grids in the first pass and the grids in the second, so
            // an item is moved in one pass and not in both.
            if (!list.selectItem(item) || (list.itemKind() == item_kind::kGrid) != grids) continue;
            moveItem(list, dx, dy, snap);
        }
    }
    itemsChanged();
    geometryChanged();
}

// Shifts the selected items by whole lines, writing the top column without moveItem's snapping,
// repeated attempts or attachment to a region. Locked items stay.
void LayoutView::moveSelectionByLines(int lines) {
    ItemList list = items();
    for (const int item : selectedItems()) {
        if (!list.selectItem(item) || isLocked(list)) continue;
        const int line = std::clamp(list.getItemColumn(item_column::kTop) + lines, 0, layout::kLastItemLine);
        // Invalidated before and after the write, so that both the old place and the new one are
        // painted again.
        invalidateItemOf(list);
        list.setItemColumn(item_column::kTop, line);
        invalidateItemOf(list);
    }
    itemsChanged();
    geometryChanged();
}

void LayoutView::moveReportLines(int dy, int marker) {
    ItemList list = items();
    if (!m_report || dy == 0 || !list.selectItem(marker) || !list.isKind32()) return;
    using item_column::kTop;
    const int oldLine = list.getItemColumn(kTop);
    // A section marker is moved whether it is locked or not.
    invalidateItemOf(list);
    storeItemRect(list, layout::moveCorner(itemViewRect(list), Corner::Whole, 0, dy));
    invalidateItemOf(list);
    // The distance is read back from the stored column rather than worked out from `dy`, so the
    // items below move by exactly the lines the marker moved. A `dy` too small to change the line
    // gives 0 and ends here.
    const int lines = list.getItemColumn(kTop) - oldLine;
    if (lines == 0) return;
    ItemList below = items();
    while (below.nextItem(false)) {
        const int line = below.getItemColumn(kTop);
        // The comparison uses the marker's old line, since the marker has already been moved when
        // this loop runs.
        if (below.currentItem() == marker || line <= oldLine) continue;
        invalidateItemOf(below);
        below.setItemColumn(kTop, std::clamp(line + lines, 0, layout::kLastItemLine));
        invalidateItemOf(below);
    }
    itemsChanged();
    invalidate();
}

// Drags one corner of every selected item that is neither locked nor of kind 32. `constrain` or
// `snap` alone is reason enough to run with a zero delta.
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
            // Stops when nothing would change or the size is accepted. A refused size is tried
            // again from `before` with the delta added once more, as moveItem does.
            if (wanted == before || setItemRect(list, wanted)) break;
            stepX += dx;
            stepY += dy;
        }
    }
    itemsChanged();
    geometryChanged();
}

// Brings the displays of place and size up to date after a move or resize; the properties window
// is optional and is skipped when there is none.
void LayoutView::geometryChanged() {
    if (DesignPropertiesWindow* window = propertiesWindow()) window->loadItem();
    showItemPlace();
}

// Packs two signed 16-bit coordinates into one word, the first in the low half: top 10 and left 20
// give 0x0014000A. Going through uint16_t matters for negative values, as the sign bits of a low
// half of -1 would otherwise fill the high half too.
void LayoutView::storeClassBounds(ItemList& list, const ItemList::Bounds& bounds) {
    const auto pair = [](int low, int high) {
        return static_cast<uint32_t>(static_cast<uint16_t>(low)) |
               (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
    };
    list.setClassBounds(pair(bounds.top, bounds.left), pair(bounds.bottom, bounds.right));
}

// Passes the change (dx, dy) to floatedRect with the float flags of each item. Items without the
// attribute, with flags of 0, or with an itemOrder other than 0 keep their rectangle.
void LayoutView::moveFloatingItems(int dx, int dy) {
    using layout_view::kFloatAttribute;
    ItemList list = items();
    while (list.nextItem(false)) {
        if (list.itemOrder() != 0 || !list.hasStyleAttribute(kFloatAttribute)) continue;
        const uint8_t flags = list.getStyleAttribute(kFloatAttribute).kind10Byte();
        if (flags == 0) continue;
        (void)setItemRect(list, layout::floatedRect(itemViewRect(list), flags, dx, dy));
    }
}

// Toggles one float flag and removes the one that excludes it. From flags 2, toggling 1 with 2
// cleared gives (2 ^ 1) & ~2 = 1; toggling 1 again gives 0. A `toggled` of 0 removes all the
// flags. Reports are left alone.
void LayoutView::changeFloatFlags(uint8_t toggled, uint8_t cleared) {
    if (m_report) return;
    const uint8_t flags = appearance(layout_view::kFloatAttribute).kind10Byte();
    const uint8_t changed = toggled == 0 ? 0 : static_cast<uint8_t>((flags ^ toggled) & ~cleared);
    applyAttribute(AttrValue(AttrValue::Kind::Byte10, changed), true);
}

void LayoutView::alignSelection(layout::Align horizontal, layout::Align vertical) {
    // Taken once before the first move, so that every item is lined up with the same edges
    // although the selection changes on the way.
    const Rect16 bounds = selectionBounds();
    ItemList list = items();
    bool changed = false;
    for (const int item : selectedItems()) {
        if (!list.selectItem(item)) continue;
        // The distances are measured on the normalised rectangle, but the move below is applied to
        // the item's own one, so a line drawn backwards keeps its direction.
        const Rect16 r = layout::normalised(itemViewRect(list));
        const int dx = layout::alignDelta(horizontal, r.left, r.right, bounds.left, bounds.right);
        const int dy = layout::alignDelta(vertical, r.top, r.bottom, bounds.top, bounds.bottom);
        if (dx == 0 && dy == 0) continue;
        // The snapshot waits for the first item that really has to move; aligning what is already
        // aligned leaves the earlier undo state in place.
        if (!changed) beginChange();
        changed = true;
        (void)setItemRect(list, layout::moveCorner(itemViewRect(list), Corner::Whole, dx, dy));
    }
    if (changed) itemsChanged();
}

// Builds the new order as a list of the present item numbers and hands it to reorderFields in one
// go. With five fields, 2 and 3 chosen, the commands give: to end 1 4 5 2 3, to start 2 3 1 4 5,
// step to end 1 4 2 3 5, step to start 2 3 1 4 5.
void LayoutView::reorderSelectedFields(int32_t command) {
    using namespace layout_view;
    ItemList list = items();
    const int count = list.foregroundCount();
    std::vector<int> order;
    // One entry more than there are fields, because item numbers start at 1 and are used as the
    // index directly.
    std::vector<bool> chosen(static_cast<size_t>(count) + 1, false);
    for (int item = 1; item <= count; ++item) {
        order.push_back(item);
        chosen[static_cast<size_t>(item)] = list.selectItem(item) && list.isSelected();
    }
    const auto isChosen = [&](int item) { return chosen[static_cast<size_t>(item)]; };
    switch (command) {
        // The partitions are stable: chosen and unchosen fields both keep their order among
        // themselves.
        case kFieldsToEnd: std::ranges::stable_partition(order, [&](int item) { return !isChosen(item); }); break;
        case kFieldsToStart: std::ranges::stable_partition(order, isChosen); break;
        case kFieldsStepToEnd:
            // Each chosen field changes places with the unchosen one after it; a run of them moves as one.
            for (int at = count - 2; at >= 0; --at)
                if (isChosen(order[static_cast<size_t>(at)]) && !isChosen(order[static_cast<size_t>(at) + 1]))
                    std::swap(order[static_cast<size_t>(at)], order[static_cast<size_t>(at) + 1]);
            break;
        default:
            // Runs upwards, the reverse of the step to the end, so the first field of a run makes
            // way for the next. A run already at the start stays, as its first field has nothing
            // before it to change places with.
            for (int at = 1; at < count; ++at)
                if (isChosen(order[static_cast<size_t>(at)]) && !isChosen(order[static_cast<size_t>(at) - 1]))
                    std::swap(order[static_cast<size_t>(at)], order[static_cast<size_t>(at) - 1]);
            break;
    }
    if (!list.reorderFields(order)) return;
    regionsChanged();
    itemsChanged();
    notifyClassWindows();
    invalidate();
}

// A group is a shared value in the link column: the ident of the first chosen item is written to
// all of them, the first included, and replaces any link they had. Fewer than two items make no
// group.
void LayoutView::groupSelection() {
    const std::vector<int> chosen = selectedItems();
    if (chosen.size() < 2) return;
    ItemList list = items();
    (void)list.selectItem(chosen.front());
    const int32_t link = list.itemIdent();
    for (const int item : chosen)
        if (list.selectItem(item)) list.setItemColumn(item_column::kLink, link);
}

// Clears the link of the selected items alone; a member of the group that is not selected keeps
// its link.
void LayoutView::ungroupSelection() {
    const std::vector<int> chosen = selectedItems();
    if (chosen.size() < 2) return;
    ItemList list = items();
    for (const int item : chosen)
        if (list.selectItem(item) && list.getItemColumn(item_column::kLink) != 0)
            list.setItemColumn(item_column::kLink, 0);
}

// The lock is one bit in the second option word, and the other bits are written back as they were.
// Items of kind 32 are passed over.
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
    // A label whose text is refused keeps its editor, and the editor its label.
    if (!setCurrentItem(0, false)) return;
    std::vector<int> chosen = selectedItems();
    // The last first: a deletion renumbers the items after it.
    std::ranges::sort(chosen, std::greater<>());
    ItemList list = items();
    for (const int item : chosen) {
        if (!list.selectItem(item) || isLocked(list)) continue;
        // The area has to be invalidated while the item still exists, since its rectangle cannot
        // be asked for afterwards.
        invalidateItemOf(list);
        list.deleteItem();
    }
    itemsChanged();
    notifyClassWindows();
    if (repaintAfterDelete()) invalidate();
}

// Types the name into the open label editor or, without one, makes a field at the insertion point
// that shows the named item. The result is false when the name is empty, longer than 255 or
// unknown, and in those cases nothing has been changed.
bool LayoutView::takeName(std::string_view name) {
    constexpr size_t kLongestName = 255;
    if (name.empty() || name.size() > kLongestName) return false;
    if (m_inPlaceEditor) {
        m_inPlaceEditor->insert(name);
        return true;
    }
    const std::optional<ItemRef> found = itemNames().resolveItemName(scope(), name);
    if (!found) return false;
    setAllSelected(false);
    beginChange();
    // The field is as wide as its name and one text line high, with a margin inside its frame.
    constexpr int kMargin = 3;
    NativeDrawing measure;
    const FontSpec& font = layoutTextFont();
    const Point16 at = m_insertionPoint;
    // The margin counts on both sides: a name 60 wide in a font 12 high gives a field of 66 by 18.
    const int item =
        createItem(DesignTool::Field, Rect16::of(at.x, at.y, at.x + measure.textWidth(name, font, 0) + 2 * kMargin,
                                                 at.y + measure.fontHeight(font) + 2 * kMargin));
    ItemList list = items();
    // Still true when no field could be made: the name was recognised and has been dealt with
    // here.
    if (item == 0 || !list.selectItem(item)) return true;
    if (list.isForegroundKind()) {
        ItemDescriptor descriptor;
        list.describeItem(descriptor, false);
        descriptor.dataName = *found;
        (void)list.storeItemDescriptor(descriptor, false);
        refreshFieldList(item);
        invalidateItemOf(list);
    }
    setCurrentItem(item, false);
    return true;
}

// Adds an item and leaves it current in `list`, which createItem relies on. In a window, a line
// from (10, 20) to (50, 60) passes 60 as its height and 50 as its width. A grid also gets its
// starting options; for other kinds the result of addItem is returned directly.
ItemList::Error LayoutView::addNewItem(ItemList& list, int16_t kind, const Rect16& rect) {
    const bool line = kind == item_kind::kLine && !m_report;
    // A line keeps its two ends in the columns that other items keep their size in.
    const int height = line ? rect.bottom : rect.height();
    const int width = line ? rect.right : rect.width();
    const ItemList::Error made =
        list.addItem(kind, true, rect.top, rect.left, static_cast<int16_t>(height), static_cast<int16_t>(width), false);
    if (made != ItemList::Error::None || kind != item_kind::kGrid) return made;
    ItemDescriptor descriptor;
    list.describeItem(descriptor, false);
    for (const int option : layout_view::kGridOptions) descriptor.options.add(option);
    (void)list.storeItemDescriptor(descriptor, false);
    std::array<uint32_t, 2> options = list.getItemOptions();
    options[1] = (options[1] | layout_view::kNewGridBits) & ~layout_view::kNewGridClearedBits;
    list.setItemOptions(options);
    return made;
}

// Makes an item from a drawn rectangle, selects it alone and returns its number, or 0 when none
// was made. The palette's field type sets the kind for the Field and Pointer tools.
int LayoutView::createItem(DesignTool tool, Rect16 rect) {
    const bool field = tool == DesignTool::Field || tool == DesignTool::Pointer;
    const ToolPalette* palette = toolPalette();
    const properties::FieldTypeRow type =
        field && palette != nullptr ? palette->fieldType() : properties::FieldTypeRow{};
    const int16_t kind = field ? type.type : kindOfTool(tool);
    const bool line = kind == item_kind::kLine && !m_report;
    // A line in a window is left as drawn, because swapping its edges could change which way it
    // slants.
    if (!line) rect = layout::normalised(rect);
    // Both sides have to be small: 2 by 2 becomes 20 by 20, while 2 by 40 is kept as drawn. The
    // absolute values are for lines drawn backwards, whose sides can be negative.
    if (std::abs(rect.width()) < kSmallestDrawn && std::abs(rect.height()) < kSmallestDrawn)
        rect = Rect16::of(rect.left, rect.top, rect.left + kDefaultDrawnSize, rect.top + kDefaultDrawnSize);
    ItemList list = items();
    if (const ItemList::Error made = addNewItem(list, kind, rect); made != ItemList::Error::None) {
        // A refused kind ends without a message; other errors are shown under their own number.
        if (made != ItemList::Error::RefusedKind) alertMessage(static_cast<int16_t>(made));
        return 0;
    }
    const int item = list.currentItem();
    const bool parameterTokens = field && !m_report && readsCalculatedData(kind);
    const bool entry = field && !m_report && kind == item_kind::kEntry;
    if (type.option18 || parameterTokens || entry || (field && kind == item_kind::kPicture)) {
        ItemDescriptor descriptor;
        list.describeItem(descriptor, false);
        // A new entry field takes the palette's entry style.
        if (entry && palette != nullptr) descriptor.number = palette->entryStyle();
        // A calculated field is an entry field that shows its calculation.
        if (type.option18) descriptor.options.add(kCalculatedOption);
        // The field types other than buttons, pop-up menus and components hold their data as a calculation; a
        // picture holds its own.
        if (parameterTokens)
            descriptor.options.add(kParameterOption);
        else if (kind == item_kind::kPicture)
            descriptor.options.remove(kParameterOption);
        (void)list.storeItemDescriptor(descriptor, false);
    }
    newItemMade(list);
    (void)applyViewAppearance(list, 0);
    (void)setItemRect(list, rect);
    // A grid is completed by makeGrid; other items are attached to the region they were drawn in.
    if (kind == item_kind::kGrid)
        makeGrid(list);
    else
        (void)attachToRegion(list);
    invalidateItemOf(list);
    itemsChanged();
    notifyClassWindows();
    selectSingleItem(item);
    return item;
}

}  // namespace pardo
