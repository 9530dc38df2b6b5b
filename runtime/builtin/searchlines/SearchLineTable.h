#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {

/// The order record of a line (its sort-position column): the sort order in the low byte, 0 for none or 1 to 9, and
/// four order options in the bits above it.
namespace line_order {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kMaxOrders = 9;
inline constexpr int32_t kNumberMask = 0xFF;
inline constexpr int kFirstOptionBit = 8;
inline constexpr int kOptionCount = 4;

inline int32_t number(int32_t record) {
    const int32_t order = record & kNumberMask;
    return order <= kMaxOrders ? order : kNone;
}
/// Options count from 1.
inline bool hasOption(int32_t record, int option) {
    return (record >> (kFirstOptionBit + option - 1) & 1) != 0;
}
inline int32_t withNumber(int32_t record, int32_t order) {
    return (record & ~kNumberMask) | (order & kNumberMask);
}
inline int32_t toggledOption(int32_t record, int option) {
    return record ^ (1 << (kFirstOptionBit + option - 1));
}
}  // namespace line_order

/// The flag bits of a line that the line editor sets and clears.
enum class LineFlag : uint8_t { First, Second };

/// The rules of the search line editor over the line table of one search class: the nesting shown for each line,
/// the sort orders that belong to the items of the lines, the texts shared by every line of an item, deleting,
/// copying and pasting lines, and snapshots of the class data. Rows count from 1. Lines of kinds 4 and 5 are the
/// table's connectors: each carries the nesting level that brackets what lies around it.
///
/// The table stays the caller's and must outlive this object.
class SearchLineTable {
public:
    /// The owner hears of each item that leaves the table with its last line.
    using ItemLeft = std::function<void(const ItemRef&)>;

    explicit SearchLineTable(RowTableSource& table) : m_table(table) {}

    RowTableSource& table() { return m_table; }
    int rowCount() { return m_table.lastUsedRow(false); }
    int32_t kindAt(int row);
    ItemRef itemAt(int row);
    bool isConnectorAt(int row);

    /// The level of every row, from row 1: a connector has its own, another line one more than the larger level of
    /// the nearest connectors before and after it (0 for a side without one); all 0 when `flat`.
    std::vector<int32_t> levels(bool flat);
    /// Moves a connector's level by `delta`; false, and nothing changed, when the table refuses the level.
    bool moveLevel(int row, int32_t delta);
    /// Brings every connector into a sound nesting.
    void renest();

    /// Inserts a line of the kind before `row` (at the end for 0), naming the item; a connector takes the level of
    /// the line it is put before. Gives the new row, or 0 when the table is full.
    int insertLine(int32_t kind, int row, const ItemRef& item = {});

    // Sort orders. An order belongs to an item: every line of the item carries it.

    int32_t orderRecordAt(int row);
    int32_t orderAt(int row) { return line_order::number(orderRecordAt(row)); }
    /// The highest order in use.
    int32_t ordersInUse();
    /// False, and nothing changed, when the row's item has no order and nine are in use.
    [[nodiscard]] bool makeFirstOrder(int row);
    [[nodiscard]] bool makeLastOrder(int row);
    void removeOrder(int row);
    void toggleOrderOption(int row, int option);
    void clearOrders();

    // Texts and flags.

    /// The label, and when the format is not empty "\" and the format.
    std::string labelAndFormat(int row);
    /// The text up to the first "\" becomes the label of every line of the row's item, the rest its format.
    void setLabelAndFormat(int row, std::string_view text);
    std::string formatAt(int row);
    void setFormat(int row, std::string_view format);
    bool hasFlag(int row, LineFlag flag);
    /// Every row takes the opposite of what the first row has.
    void toggleFlag(std::span<const int> rows, LineFlag flag);
    /// Drops the selection calculation of every line.
    void clearCalculations();

    /// Deletes the rows (any order); an item that loses its last line loses its sort order, and `left` hears of it.
    void deleteRows(std::vector<int> rows, const ItemLeft& left = {});

    /// A new line table holding the settings and the rows, their sort orders renumbered 1 to n in order; as the
    /// packed class data that the clipboard carries.
    MemHandle copyRows(std::span<const int> rows);
    /// Inserts the rows of a copied table before `row` (at the end for 0 or past the last), adds the file classes
    /// it lists, and gives their orders the numbers after the orders in use (none past nine). Gives the new rows;
    /// none when the data is no line table.
    std::vector<int> pasteRows(Bytes copied, int row);

    /// The class data as it stands, and the same put back.
    MemHandle snapshot() { return m_table.packedRow(); }
    void restore(Bytes snapshot) { m_table.loadPackedRow(snapshot); }

private:
    template <class Visit>
    void forEachRow(Visit visit);
    /// Every line of the row's item.
    template <class Visit>
    void forEachLineOfItem(int row, Visit visit);
    void setOrderRecordAt(int row, int32_t record);
    /// Gives every line of the row's item the order, keeping its options.
    void setItemOrder(int row, int32_t order);
    /// Orders from `above` up move down by one.
    void closeOrderGap(int32_t above);
    bool itemHasOtherLines(const ItemRef& item, int row);
    /// Inserts before `before` (at the end for none) a line holding all that `from`'s row holds; gives its row.
    static int copyLine(RowTableSource& from, int row, RowTableSource& to, int before);

    RowTableSource& m_table;
};

}  // namespace pardo
