#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/widgets/attributes/GridLayout.h"

namespace pardo {

class ItemList;

/// Where a new pane member goes and what it is: its kind, its place (the top counted from the pane's start) and,
/// for the relative adds, the neighbour it goes before or after.
struct PaneMemberRequest {
    enum class Order : uint8_t { Last, Before, After };

    int16_t kind = 0;
    int16_t left = 0;
    int16_t top = 0;
    int16_t width = 0;
    int16_t height = 0;
    Order order = Order::Last;
    int neighbour = 0;
};

/// The items of one pane of a grid of a class, as the collections of a grid's panes show them: the foreground (or
/// background) items whose order number is the grid's item number and whose top lies in the pane. Panes are
/// numbered 1 to 4; pane p starts where the sizes of the panes before it end (the layout's boundaries), so that
/// a pane of size 0 holds nothing. Items are given by their numbers in the class, in item order. The item list is
/// left on the grid after every question and on the new item after an add.
class GridPaneMembers {
public:
    GridPaneMembers(ItemList& items, const GridLayout& layout, bool background, int pane);

    bool isMember(int item);
    std::optional<int> first();
    std::optional<int> after(int item);
    /// Foreground members only: the first whose name is `name`.
    std::optional<int> byName(std::string_view name);
    /// Below the identity base an item number, from it an identity; the item must be a member.
    std::optional<int> byNumber(int32_t number);
    /// A new member: kind 12 (a grid in a grid) and kinds of the other layer are refused, and so is a neighbour
    /// that is not an item of the class's same layer.
    std::optional<int> add(const PaneMemberRequest& request);
    /// Deletes a member; false for any other item.
    bool remove(int item);
    /// Where the pane starts, from the top of the grid.
    int32_t start() const { return paneStart(m_pane); }

    static constexpr int kPanes = GridLayout::kPanes + 1;

private:
    int32_t paneStart(int pane) const;
    int paneOfTop(int32_t top) const;
    /// Selects the grid again (its number moves when items are added before it); false when it is gone.
    bool selectGrid();
    int lastNumber();
    int firstNumber() const;

    ItemList& m_items;
    const GridLayout& m_layout;
    bool m_background;
    int m_pane;
    int32_t m_gridIdent;
};

}  // namespace pardo
