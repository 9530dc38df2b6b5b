/*
 * Changes and queries the selection of a layout's items, and finds the item, grid column or handle
 * under a point. The selected state is kept by the items themselves, so questions about the
 * selection walk the item list anew. Changes go through setItemSelected, which tells whether
 * anything changed; the methods that change several items collect those numbers and pass them to
 * repaintSelectionMarks once at the end. An item without the 18-bit mark has its colours converted
 * when its selection first changes. m_currentItem is kept apart from the selection, and must be
 * brought into line after a change.
 */
#include "runtime/design/layout/LayoutView.h"

#include <algorithm>

#include "platform/ByteOrder.h"

#include "runtime/design/layout/FieldListWindow.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/library/views/ItemBits.h"

namespace pardo {

using layout::Corner;
using layout_view::grown;
using layout_view::isLineKind;
using layout_view::kMarkReach;

namespace {

/// The colour constants that older items' colours become: black and white, as the library's palette holds them.
constexpr int kBlackConstant = 2000;
constexpr int kWhiteConstant = 2015;
/// Older items stored this pattern and this background where the current scheme stores none.
constexpr uint32_t kOldNoColour = 15;

// Takes the shape kinds as one unbroken run of numbers, both ends included.
bool isShapeKind(int16_t kind) {
    return kind >= design_kind::kBox && kind <= design_kind::kKind23;
}
/// Buttons, grids and shapes keep an outline colour of their own in attribute 12.
bool hasOutlineColour(int16_t kind) {
    return kind == item_kind::kButton1 || kind == item_kind::kButton2 || kind == item_kind::kGrid || isShapeKind(kind);
}

}  // namespace

// Sets the bit that setItemSelected tests, so an item is converted once only. All kinds but
// entries lose the tokens bit as well.
void markFieldConverted(ItemList& list) {
    std::array<uint32_t, 2> options = list.getItemOptions();
    options[1] |= item_bits::kShows18Bit;
    if (list.itemKind() != item_kind::kEntry) options[0] &= ~item_bits::kTokensBit;
    list.setItemOptions(options);
    if (list.itemKind() != item_kind::kGrid) return;
    // A grid's block is written again in the current form.
    const CountedString text = list.getItemText();
    // The call needs somewhere to report this; the answer isn't used here.
    bool shownChanged = false;
    (void)list.setItemText(list.getItemData().kind, platform::asBytes(text.view()), shownChanged);
}

// Moves the colours to other attributes: the old foreground goes to Colour13, and the old
// background to ForeColour. Attributes the item's style lacks read as 0 and are not added.
void LayoutView::upgradeItemColours(ItemList& list) {
    using Kind = AttrValue::Kind;
    const ColourMap& map = libraryColourMap(*m_library);
    const auto slotOf = [&](int constant) { return static_cast<uint32_t>(colourToPaletteIndex(map, constant)); };
    const auto get = [&](Kind kind) {
        return list.hasStyleAttribute(static_cast<int>(kind)) ? list.getStyleAttribute(static_cast<int>(kind)).payload()
                                                              : 0;
    };
    const auto set = [&](Kind kind, uint32_t value) {
        if (list.hasStyleAttribute(static_cast<int>(kind))) list.setStyleAttribute(AttrValue(kind, value));
    };
    const int16_t kind = list.itemKind();
    // The old values are read before any is written, because ForeColour and BackColour are both
    // sources and targets.
    const uint32_t fore = get(Kind::ForeColour);
    uint32_t back = get(Kind::BackColour);
    const uint32_t text = fore == 0 ? slotOf(kBlackConstant) : fore;
    set(Kind::Colour13, text);
    set(Kind::Colour12, hasOutlineColour(kind) ? text : 0);
    if (isShapeKind(kind) && (back == 0 || back == kOldNoColour)) {
        // A line with background 15 becomes white and one with 0 black. For the other shapes
        // Number3 decides: a box with background 15 and Number3 at 0 becomes white.
        const bool white = kind == item_kind::kLine ? back != 0 : get(Kind::Number3) == 0;
        back = slotOf(white ? kWhiteConstant : kBlackConstant);
    } else if (kind == item_kind::kKind3 && back == kOldNoColour) {
        back = 0;
    }
    set(Kind::ForeColour, back);
    set(Kind::BackColour, isShapeKind(kind) ? slotOf(kWhiteConstant) : back);
    // Must follow the conversion: run a second time, it would take the new ForeColour for the
    // text's colour.
    markFieldConverted(list);
}

// Works on the list's present item and returns whether its state changed. Callers that change many
// items pass false for drawMarks and repaint them together.
bool LayoutView::setItemSelected(ItemList& list, bool selected, bool drawMarks) {
    if (list.isSelected() == selected) return false;
    if ((list.getItemOptions()[1] & item_bits::kShows18Bit) == 0) upgradeItemColours(list);
    list.setSelected(selected);
    if (drawMarks) repaintSelectionMarks({list.currentItem()});
    return true;
}

// Puts the list on the one selected item. With none or several selected the answer is false, and
// the list must not be read as if it stood on a selected item.
bool LayoutView::singleSelected(ItemList& list) {
    const int single = selectedItemNumber();
    if (single > 0) return list.selectItem(single);
    (void)list.selectItem(0);
    return false;
}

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
    // None and several both give -1, so callers only need to test the sign.
    return chosen.size() == 1 ? chosen.front() : -1;
}

// One locked item is enough to refuse, unless locked items are allowed, when the first item found
// settles it. Without any item to walk the answer is false.
bool LayoutView::canEditSelection(bool selectedOnly, bool allowLocked) {
    bool any = false;
    ItemList list = items();
    while (list.nextItem(selectedOnly)) {
        if (allowLocked) return true;
        if (isLocked(list)) return false;
        any = true;
    }
    return any;
}

void LayoutView::selectItemByNumber(int number) {
    // The view tells no other window of its selection, so the window that asks hears nothing back.
    selectSingleItem(number);
}

// Beyond kMarkedItemsLimit the whole view is redrawn instead of one rectangle for each item. The
// rectangles are grown by kMarkReach to take in marks that reach past an item's outline.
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
        // Only items of order 0 can be selected this way; the others are deselected even when
        // select is true.
        const bool wanted = select && list.itemOrder() == 0;
        if (setItemSelected(list, wanted, false)) changed.push_back(list.currentItem());
    }
    repaintSelectionMarks(changed);
    // While a label is being edited, the current item stays as it is.
    if (!select && !m_inPlaceEditor) {
        m_currentItem = 0;
        showCurrentInProperties();
    }
}

void LayoutView::selectSingleItem(int number) {
    // Comes first, since it may also set m_currentItem to 0. A number that is 0, negative or
    // unknown therefore just leaves nothing selected.
    setAllSelected(false);
    ItemList list = items();
    if (number <= 0 || !list.selectItem(number)) return;
    (void)setItemSelected(list, true, true);
    m_currentItem = number;
    if (FieldListWindow* fields = fieldListWindow()) fields->selectItem(number);
    selectionChanged();
}

// A link of 0 means the item stands alone; otherwise all items with the same link change together.
// If items 3, 5 and 8 share link 7, a press on 5 selects all three. The list ends on the pressed
// item again.
void LayoutView::selectGroup(ItemList& list, bool select) {
    const int32_t group = list.getItemColumn(item_column::kLink);
    const int pressed = list.currentItem();
    std::vector<int> changed;
    if (group == 0) {
        if (setItemSelected(list, select, false)) changed.push_back(pressed);
    } else {
        ItemList walk = items();
        while (walk.nextItem(false)) {
            if (walk.getItemColumn(item_column::kLink) != group) continue;
            if (setItemSelected(walk, select, false)) changed.push_back(walk.currentItem());
        }
    }
    (void)list.selectItem(pressed);
    repaintSelectionMarks(changed);
}

// Leaves the items whose order equals container as they are and changes the others; pressOnItem
// uses it to drop the selection outside the pressed item's container.
void LayoutView::setRegionSelected(bool select, int32_t container) {
    std::vector<int> changed;
    ItemList list = items();
    // Deselecting walks only the selected items.
    while (list.nextItem(!select)) {
        if (list.itemOrder() == container) continue;
        if (setItemSelected(list, select, false)) changed.push_back(list.currentItem());
    }
    repaintSelectionMarks(changed);
}

Rect16 LayoutView::selectionBounds() {
    Rect16 bounds;
    // Without this flag the default rectangle would be joined in and stretch the bounds. With
    // nothing selected, that default is the result.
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

// Only adds to the selection. Whether the earlier one is dropped was settled at the press, by
// pressOnEmptySpace.
void LayoutView::bandSelect(const Rect16& band) {
    std::vector<int> changed;
    ItemList list = items();
    while (list.nextItem(false)) {
        if (list.itemOrder() != 0 || list.isSelected()) continue;
        if (!layout::bandTakes(band, itemViewRect(list))) continue;
        if (setItemSelected(list, true, false)) changed.push_back(list.currentItem());
    }
    repaintSelectionMarks(changed);
}

void LayoutView::selectLines(int first, int last) {
    std::vector<int> changed;
    ItemList list = items();
    while (list.nextItem(false)) {
        // In this walk the top column is compared as a line number, with both first and last
        // included.
        const int line = list.getItemColumn(item_column::kTop);
        if (line < first || line > last) continue;
        if (setItemSelected(list, true, false)) changed.push_back(list.currentItem());
    }
    repaintSelectionMarks(changed);
}

// Walks from the last item to the first and keeps the smallest distance; on a tie the item found
// earlier in the walk stays. Distances of 3, 2 and 2 give the second item, and a distance of 0
// ends the search.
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
    // Items of a positive order were passed over above; a grid that was hit is now searched for
    // the column under the point.
    const int column = columnAt(found, point);
    return column != 0 ? column : found;
}

int LayoutView::columnAt(int grid, Point16 point) {
    const RegionEditor* region = regionOf(grid);
    if (region == nullptr) return 0;
    ItemList list = items();
    // The last column drawn lies on top.
    for (auto column = region->columns.rbegin(); column != region->columns.rend(); ++column) {
        int distance = 0;
        if (list.selectItem(column->item) && hitsItem(list, point, distance)) return column->item;
    }
    return 0;
}

// Only selected items have handles to hit, and of overlapping ones the later in the list wins. For
// items other than lines the handle's index is cast to Corner, so itemHandles must give them in
// that order.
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

}  // namespace pardo
