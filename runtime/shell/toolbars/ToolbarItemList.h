#pragma once

#include <vector>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/shell/toolbars/ToolbarGeometry.h"
#include "runtime/shell/toolbars/ToolbarItem.h"

namespace pardo {

/// The columns of an item list, which are also those of the controls' list in a toolbar description.
namespace toolbar_column {
constexpr int kKind = 1;
constexpr int kIcon = 2;
constexpr int kName = 3;
constexpr int kText = 4;
constexpr int kListName = 5;
constexpr int kFlags = 6;
constexpr int kWidth = 7;
constexpr int kAction = 8;
constexpr int kTooltip = 9;
constexpr int kCount = 9;
}  // namespace toolbar_column

/// The items of one toolbar, rows 1 to n of a list in the nine columns of ToolbarItem. Every change first keeps a copy
/// of the list as it was, so that swapWithSaved() undoes the last one.
class ToolbarItemList {
public:
    explicit ToolbarItemList(bool largeButtons = false);

    /// Defines the nine columns of a toolbar's controls in a list, dropping its rows.
    static void defineColumns(ListValue& list);
    static ToolbarItem readRow(ListValue& list, int row);
    static void writeRow(ListValue& list, int row, const ToolbarItem& item);

    int count() const { return m_working.rowCount(); }
    /// False, and `item` unchanged, for a row outside 1 to count.
    bool getItem(int row, ToolbarItem& item);
    std::vector<ToolbarItem> items();
    /// A position outside 1 to count + 1 appends.
    void insertItem(int position, const ToolbarItem& item);
    void deleteItem(int row);
    void swapItems(int first, int second);
    /// Moves item `from` to stand before the item now at `to`; count + 1 moves it to the end.
    void moveItem(int from, int to);
    /// Changes one item through `change`; nothing for a row outside the items.
    template <class Change>
    void changeItem(int row, Change change) {
        ToolbarItem item;
        if (!getItem(row, item)) return;
        save();
        change(item);
        writeRow(m_working, row, item);
    }
    /// Width -1 gives the kind's default width.
    void setWidth(int row, int width);
    /// The icon of a button, by its number in the icon file.
    void setIconNumber(int row, int16_t icon);
    void swapWithSaved();

    bool largeButtons() const { return m_largeButtons; }
    void setLargeButtons(bool large) {
        m_largeButtons = large;
        ++m_changes;
    }
    /// Grows with every change of the items or of their button size, for those that show the items to follow.
    uint64_t changeCount() const { return m_changes; }

    ToolbarLook look(int style, bool newLook) const;

private:
    void save();

    ListValue m_working;
    ListValue m_saved;
    bool m_largeButtons;
    uint64_t m_changes = 0;
};

}  // namespace pardo
