/*
 * Finds, adds and deletes the items in one pane of a grid by testing the list's items one at a
 * time; no membership is stored. An item belongs when its order number is the grid's current
 * number and its top falls in the pane by the layout's sizes. The shared list has a single
 * position which every probe moves, so the methods return to the grid through its identity, taken
 * at construction.
 */
#include "runtime/widgets/attributes/GridPaneMembers.h"

#include <algorithm>

#include "runtime/library/views/ItemList.h"

namespace pardo {

// The list has to be on the grid at this moment, since the identity is read at once. List and
// layout are held by reference and must outlive this object.
GridPaneMembers::GridPaneMembers(ItemList& items, const GridLayout& layout, bool background, int pane)
    : m_items(items), m_layout(layout), m_background(background), m_pane(pane), m_gridIdent(items.itemIdent()) {}

// With pane sizes 100, 150 and 150 the starts are 0, 100, 250 and 400.
int32_t GridPaneMembers::paneStart(int pane) const {
    int32_t start = 0;
    for (int before = 1; before < pane; ++before) start += m_layout.paneSize(before - 1).value_or(0);
    return start;
}

// A top on a boundary belongs to the pane that starts there, and empty panes are passed over: with
// starts 0, 100, 100 and 400, a top of 100 gives pane 3. The last pane has no lower limit.
int GridPaneMembers::paneOfTop(int32_t top) const {
    int pane = 1;
    while (pane < kPanes && top >= paneStart(pane + 1)) ++pane;
    return pane;
}

bool GridPaneMembers::selectGrid() {
    return m_gridIdent != 0 && m_items.selectItemByIdent(m_gridIdent) && m_items.itemKind() == item_kind::kGrid;
}

int GridPaneMembers::firstNumber() const {
    return m_background ? ItemList::kBackgroundBase + 1 : 1;
}

int GridPaneMembers::lastNumber() {
    return m_background ? ItemList::kBackgroundBase + m_items.backgroundCount() : m_items.foregroundCount();
}

bool GridPaneMembers::isMember(int item) {
    if (!m_layout.isUsable() || m_pane < 1 || m_pane > kPanes || !selectGrid()) return false;
    const int grid = m_items.currentItem();
    const bool inLayer = item >= firstNumber() && item <= lastNumber();
    const bool member = inLayer && item != grid && m_items.selectItem(item) && m_items.itemOrder() == grid &&
                        paneOfTop(m_items.getItemColumn(item_column::kTop)) == m_pane;
    selectGrid();
    return member;
}

std::optional<int> GridPaneMembers::first() {
    return after(firstNumber() - 1);
}

std::optional<int> GridPaneMembers::after(int item) {
    for (int next = std::max(item + 1, firstNumber()); next <= lastNumber(); ++next)
        if (isMember(next)) return next;
    return std::nullopt;
}

std::optional<int> GridPaneMembers::byName(std::string_view name) {
    if (m_background) return std::nullopt;
    for (std::optional<int> item = first(); item; item = after(*item)) {
        m_items.selectItem(*item);
        // The answer is kept in a variable because the next call moves the list off the item.
        const bool named = m_items.getItemName() == name;
        selectGrid();
        if (named) return item;
    }
    return std::nullopt;
}

std::optional<int> GridPaneMembers::byNumber(int32_t number) {
    if (number < ItemList::kIdentityBase) return isMember(number) ? std::optional<int>(number) : std::nullopt;
    const bool found = m_items.selectItemByIdent(number);
    const int item = m_items.currentItem();
    selectGrid();
    return found && isMember(item) ? std::optional<int>(item) : std::nullopt;
}

std::optional<int> GridPaneMembers::add(const PaneMemberRequest& request) {
    const bool background = item_kind::isBackground(request.kind);
    if (request.kind == item_kind::kGrid || background != m_background || !m_layout.isUsable() || !selectGrid())
        return std::nullopt;
    bool append = true;
    if (request.order != PaneMemberRequest::Order::Last) {
        if (request.neighbour < firstNumber() || request.neighbour > lastNumber()) return std::nullopt;
        // Insertion works in front of an item, so After means before the next one. When the
        // neighbour is the layer's last item there is no next, and the new item is appended.
        const int before =
            request.order == PaneMemberRequest::Order::Before ? request.neighbour : request.neighbour + 1;
        append = before > lastNumber();
        if (!append) m_items.selectItem(before);
    }
    const int32_t top = request.top + paneStart(m_pane);
    if (top > GridLayout::kLongestPosition) return std::nullopt;
    if (m_items.addItem(request.kind, append, static_cast<int16_t>(top), request.left, request.height, request.width,
                        false) != ItemList::Error::None) {
        selectGrid();
        return std::nullopt;
    }
    // An insertion can shift the grid's number. The new item is therefore remembered by identity,
    // the grid's number is read afresh, and only then is it stored as the new item's order, which
    // ties the item to the grid.
    const int32_t added = m_items.itemIdent();
    if (!selectGrid()) return std::nullopt;
    const int grid = m_items.currentItem();
    m_items.selectItemByIdent(added);
    m_items.setItemOrder(grid);
    return m_items.currentItem();
}

bool GridPaneMembers::remove(int item) {
    if (!isMember(item)) return false;
    m_items.selectItem(item);
    m_items.deleteItem();
    selectGrid();
    return true;
}

}  // namespace pardo
