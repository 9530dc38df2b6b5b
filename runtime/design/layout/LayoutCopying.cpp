#include "runtime/design/layout/LayoutView.h"

#include <algorithm>

#include "platform/ByteOrder.h"
#include "platform/desktop/Clipboard.h"
#include "runtime/design/layout/ItemBlock.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/methods/code/LineFormat.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

/// A block on the clipboard that does not hold what it claims.
constexpr int32_t kDamagedItemsText = 15900;
/// The questions before a drag-copy and a paste give the methods kept after the class's fields to new fields.
constexpr int32_t kCopyOverMethodsQuestion = 8221;
constexpr int32_t kPasteOverMethodsQuestion = 8222;
/// A method of fewer lines is no work of anyone's to ask about.
constexpr int kLinesWorthAsking = 2;
/// Pasted text makes a label this wide, one line high for a text of one line of at most kOneLineText characters,
/// else as high as it is wide.
constexpr int kPastedTextSize = 200;
constexpr size_t kOneLineText = 40;
/// A pasted picture is an item of this kind, which keeps the picture as its data of this kind.
constexpr int16_t kPictureKind = 24;
constexpr uint8_t kPictureData = 16;

}  // namespace

namespace layout_copy {

/// The group links of copies: each group of the copies gets a link of its own, the identifier of its first copied
/// member. Groups beyond the sixteenth of one copy lose their link.
class GroupLinks {
public:
    int32_t mapGroupLink(int32_t old, int32_t firstMember) {
        if (auto known = std::ranges::find(m_links, old, &std::pair<int32_t, int32_t>::first); known != m_links.end())
            return known->second;
        if (m_links.size() >= kMostGroups) return 0;
        return m_links.emplace_back(old, firstMember).second;
    }

private:
    static constexpr size_t kMostGroups = 16;
    std::vector<std::pair<int32_t, int32_t>> m_links;
};

/// The grids of a copy: each grid copied, and its copy, so that the items it holds go into the copy.
class CopiedGrids {
public:
    void add(int source, int copy) { m_numbers.emplace_back(source, copy); }
    /// The copy of a grid; 0 for a grid that was not copied, or none.
    int copyOf(int32_t grid) const {
        const auto found = std::ranges::find(m_numbers, grid, &std::pair<int, int>::first);
        return found == m_numbers.end() ? 0 : found->second;
    }

private:
    std::vector<std::pair<int, int>> m_numbers;
};

}  // namespace layout_copy

/// What one copy of items keeps from item to item.
struct LayoutView::CopyMaps {
    layout_copy::GroupLinks links;
    layout_copy::CopiedGrids grids;
};

using layout::Corner;
using layout_view::isLineKind;

void LayoutView::copyMethodRow(ItemList& source, ItemList& target) {
    if (source.isReport() || target.isReport() || !source.isForegroundKind()) return;
    source.selectRow(source.currentItem());
    MethodCode code;
    source.readRowCode(code, true);
    target.selectRow(target.currentItem());
    (void)target.writeRowCode(code, true);
}

bool LayoutView::mayTakeSpareMethods(int ahead, int32_t question) {
    if (m_report) return true;
    // A new field is numbered after the class's fields and takes the method row of that number.
    ItemList list = items();
    const int row = list.foregroundCount() + 1 + ahead;
    if (row >= list.rowCount()) return true;
    MethodCode code;
    if (!list.readCodeAt(row, code) || countLines(code.codeBytes()) < kLinesWorthAsking) return true;
    return askYesNo(question);
}

ItemList::Error LayoutView::addItemCopy(ItemList& target, ItemList& source, CopyMaps& maps,
                                        const ItemScope* sourceScope) {
    const ItemList::Error error = target.copyItemFrom(source, true, false, sourceScope, false);
    if (error != ItemList::Error::None) return error;
    if (const int32_t link = source.getItemColumn(item_column::kLink); link != 0)
        target.setItemColumn(item_column::kLink, maps.links.mapGroupLink(link, target.itemIdent()));
    copyMethodRow(source, target);
    if (source.itemKind() == item_kind::kGrid) maps.grids.add(source.currentItem(), target.currentItem());
    // An item of a copied grid keeps its place in the grid's copy; one of a grid left behind comes out of it.
    target.setItemOrder(maps.grids.copyOf(source.itemOrder()));
    return error;
}

bool LayoutView::dragCopySelection(int dx, int dy, bool snap) {
    if (dx == 0 && dy == 0 && !snap) return false;
    const std::vector<int> chosen = itemsToCopy();
    if (chosen.empty()) return false;
    ItemList source = items();
    // Each copied field takes the next method row after the class's fields: the user says whether what is kept
    // there may go before anything is copied.
    int fields = 0;
    for (const int item : chosen)
        if (source.selectItem(item) && source.isForegroundKind() &&
            !mayTakeSpareMethods(fields++, kCopyOverMethodsQuestion))
            return false;
    ItemList target = items();
    CopyMaps maps;
    std::vector<int> copies;
    for (const int item : chosen) {
        if (!source.selectItem(item)) continue;
        if (const ItemList::Error error = addItemCopy(target, source, maps, nullptr); error != ItemList::Error::None) {
            if (error == ItemList::Error::RefusedKind) break;
            alertMessage(static_cast<int16_t>(error));
            abandonDragCopy();
            return false;
        }
        copies.push_back(target.currentItem());
        if (target.itemOrder() != 0) continue;
        const bool line = isLineKind(target, m_report);
        Rect16 placed =
            layout::moveCorner(itemViewRect(source), Corner::Whole, m_report && target.isKind32() ? 0 : dx, dy);
        if (snap) placed = layout::snapToGrid(placed, line, Corner::Whole, snapGrid());
        (void)setItemRect(target, placed);
        (void)attachToRegion(target);
    }
    setAllSelected(false);
    ItemList list = items();
    for (const int copy : copies)
        if (list.selectItem(copy) && list.itemOrder() == 0) (void)setItemSelected(list, true, false);
    repaintSelectionMarks(copies);
    itemsChanged();
    notifyClassWindows();
    return !copies.empty();
}

void LayoutView::abandonDragCopy() {
    // The drag's change began with a snapshot of the class: going back to it takes the copies made so far away.
    const std::vector<int> selected = selectedItems();
    undoChange();
    ItemList list = items();
    for (const int item : selected)
        if (list.selectItem(item)) (void)setItemSelected(list, true, false);
    repaintSelectionMarks(selected);
}

std::vector<int> LayoutView::itemsToCopy() {
    const std::vector<int> chosen = selectedItems();
    const auto chosenGrid = [&](int32_t grid) { return grid != 0 && std::ranges::find(chosen, grid) != chosen.end(); };
    std::vector<int> taken;
    ItemList list = items();
    for (const int item : chosen) {
        if (!list.selectItem(item) || chosenGrid(list.itemOrder())) continue;
        taken.push_back(item);
        if (list.itemKind() != item_kind::kGrid) continue;
        for (ItemList held = items(); held.nextItem(false);)
            if (held.itemOrder() == item) taken.push_back(held.currentItem());
    }
    return taken;
}

int16_t LayoutView::copySelection() {
    const std::vector<int> chosen = itemsToCopy();
    if (chosen.empty()) return 0;
    const Point16 origin = selectionBounds().topLeft();
    m_insertionPoint = origin;
    const auto data = newClassData(m_report ? LibraryClassKind::Report : LibraryClassKind::Window);
    ItemList copy(data, scope(), m_report);
    ItemList source = items();
    layout_copy::CopiedGrids grids;
    for (const int item : chosen) {
        if (!source.selectItem(item)) continue;
        if (const ItemList::Error error = copy.copyItemFrom(source, true, false, nullptr, true);
            error != ItemList::Error::None)
            return static_cast<int16_t>(error);
        copyMethodRow(source, copy);
        if (source.itemKind() == item_kind::kGrid) grids.add(source.currentItem(), copy.currentItem());
        // The items of a copied grid keep their places in it; the others' are relative to the copy's origin.
        const int grid = grids.copyOf(source.itemOrder());
        copy.setItemOrder(grid);
        if (grid == 0)
            storeItemRect(copy, layout::moveCorner(itemViewRect(source), Corner::Whole, -origin.x, -origin.y));
    }
    copy.storeClassVariables(source.classVariables(), true);
    const char* type = m_report ? item_block::kReportItemsType : item_block::kWindowItemsType;
    platform::desktop::Clipboard::set({{type, item_block::pack(*data)}});
    return 0;
}

bool LayoutView::paste() {
    const char* type = m_report ? item_block::kReportItemsType : item_block::kWindowItemsType;
    std::optional<std::vector<uint8_t>> block = platform::desktop::Clipboard::get(type);
    // Either view takes the other's items as well, made items of its own kind; a window's grids stay behind.
    const bool converted = !block;
    if (converted)
        block =
            platform::desktop::Clipboard::get(m_report ? item_block::kWindowItemsType : item_block::kReportItemsType);
    if (!block) return pasteText() || pastePicture();
    const std::shared_ptr<RowValue> data = item_block::unpack(*block);
    if (!data) {
        alertMessage(kDamagedItemsText);
        return false;
    }
    ItemList pasted(data, scope(), m_report != converted);
    // Nothing is pasted while a label's editor holds a text that the label refuses: the paste would delete the
    // label under it.
    if (!setCurrentItem(0, false)) return true;
    beginChange();
    deleteSelection();
    setAllSelected(false);
    ItemList target = items();
    CopyMaps maps;
    std::vector<int> placed;
    while (pasted.nextItem(false)) {
        if (converted && m_report && pasted.itemKind() == item_kind::kGrid) continue;
        if (pasted.isForegroundKind() && !mayTakeSpareMethods(0, kPasteOverMethodsQuestion)) break;
        if (const ItemList::Error error = addItemCopy(target, pasted, maps, &pasted.getScope());
            error != ItemList::Error::None) {
            // A kind that this class cannot hold is left out; any other failure ends the paste.
            if (error == ItemList::Error::RefusedKind) continue;
            alertMessage(static_cast<int16_t>(error));
            break;
        }
        placed.push_back(target.currentItem());
        if (target.itemOrder() != 0) continue;
        const Rect16 place = !converted ? itemViewRect(pasted)
                             : m_report ? windowItemPlace(pasted)
                                        : reportItemPlace(pasted);
        storeItemRect(target, layout::moveCorner(place, Corner::Whole, m_insertionPoint.x, m_insertionPoint.y));
        (void)attachToRegion(target);
        if (target.itemOrder() == 0) (void)setItemSelected(target, true, false);
        invalidateItemOf(target);
    }
    target.mergeClassVariables(pasted, DefinitionList::OnClash::Keep);
    itemsChanged();
    notifyClassWindows();
    return !placed.empty();
}

Rect16 LayoutView::windowItemPlace(ItemList& pasted) {
    using namespace item_column;
    Rect16 place = pasted.isKind22()
                       ? layout::normalised(Rect16::of(pasted.getItemColumn(kLeft), pasted.getItemColumn(kTop),
                                                       pasted.getItemColumn(kWidth), pasted.getItemColumn(kHeight)))
                       : pasted.itemRectangle();
    // An item of a grid that stays behind keeps its place on the window.
    if (const int32_t grid = pasted.itemOrder(); grid != 0) {
        ItemList block(pasted, false);
        if (block.selectItem(grid)) place.offset(block.itemRectangle().left, block.itemRectangle().top);
    }
    return place;
}

Rect16 LayoutView::reportItemPlace(ItemList& pasted) {
    using namespace item_column;
    // Report lines count as lines of the plain text, 12 points high.
    constexpr int kLinePoints = 12;
    const int line = layout::lineHeightForPoints(kLinePoints, layout::kPixelsPerInch);
    const auto px = [](int thousandths) { return layout::thousandthsToPixels(thousandths, layout::kPixelsPerInch); };
    const int left = px(pasted.getItemColumn(kLeft));
    const int top = pasted.getItemColumn(kTop) * line;
    const int height = pasted.getItemColumn(kHeight);
    // A height of its own is in points.
    const int bottom =
        top + (height < 0 ? -height * line : layout::lineHeightForPoints(height, layout::kPixelsPerInch));
    return Rect16::of(left, top, left + px(pasted.getItemColumn(kWidth)), std::max(bottom, top + 1));
}

bool LayoutView::pasteText() {
    const std::optional<std::vector<uint8_t>> bytes =
        RuntimeClipboard().getFromClipboard(static_cast<int>(ClipboardKind::Text));
    if (!bytes || bytes->empty()) return false;
    const std::string text(bytes->begin(), bytes->end());
    if (!setCurrentItem(0, false)) return true;
    beginChange();
    deleteSelection();
    // A short text of one line makes a label one line high; a longer one a square for its lines.
    const bool oneLine = text.size() <= kOneLineText && text.find_first_of("\r\n") == std::string::npos;
    const Point16 at = m_insertionPoint;
    const int height = oneLine ? layout_view::kTextLineHeight : kPastedTextSize;
    const int item = createItem(DesignTool::Label, Rect16::of(at.x, at.y, at.x + kPastedTextSize, at.y + height));
    if (item == 0) return false;
    // The label's editor takes the text from the clipboard, as a paste into it would.
    (void)setCurrentItem(item, true);
    if (m_inPlaceEditor) (void)m_inPlaceEditor->edit(kUiPaste);
    return true;
}

bool LayoutView::pastePicture() {
    const std::optional<std::vector<uint8_t>> picture =
        RuntimeClipboard().getFromClipboard(static_cast<int>(ClipboardKind::Picture));
    if (!picture) return false;
    const ScreenRect screen = windowManager().mainClient();
    const std::optional<PictureSize> size = pictureBounds(*picture, {screen.width(), screen.height()});
    if (!size) return false;
    if (!setCurrentItem(0, false)) return true;
    beginChange();
    deleteSelection();
    ItemList list = items();
    const Point16 at = m_insertionPoint;
    const ItemList::Error made = list.addItem(kPictureKind, true, at.y, at.x, static_cast<int16_t>(size->height),
                                              static_cast<int16_t>(size->width), false);
    if (made != ItemList::Error::None) {
        if (made != ItemList::Error::RefusedKind) alertMessage(static_cast<int16_t>(made));
        return false;
    }
    list.setItemData(kPictureData, Bytes(picture->data(), picture->size()));
    (void)setItemRect(list, Rect16::of(at.x, at.y, at.x + size->width, at.y + size->height));
    const int item = list.currentItem();
    itemsChanged();
    notifyClassWindows();
    selectSingleItem(item);
    return true;
}

}  // namespace pardo
