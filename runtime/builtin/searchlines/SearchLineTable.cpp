/*
 * Reads and edits the lines of a search class in place through m_table, which works on one current
 * row. Nearly every method moves that row and leaves it where it stopped, so a value has to be
 * read before another call moves it on. The order methods number the sorted items from 1 and close
 * the gap an item leaves, with the lines of one item sharing its number. Copying fills a separate
 * row table and packs it; pasting unpacks such a table and inserts its rows, both by way of
 * copyLine().
 */
#include "runtime/builtin/searchlines/SearchLineTable.h"

#include <algorithm>
#include <map>

#include "runtime/library/classes/ClassData.h"

namespace pardo {
namespace {

/// The label and the format of a line are shown as one text, split at this character.
constexpr char kFormatSeparator = '\\';
constexpr int32_t kTopLevel = 0;

// Null when the cell is missing or holds something other than a list. The pointer leads into the
// table's own data, so cells written through it bypass the table's setters.
ListValue* linesOf(RowTableSource& source) {
    Value* const cell = source.cellValue(root_column::kForegroundItems);
    return cell && cell->type() == DataType::List ? &cell->getList() : nullptr;
}

}  // namespace

int32_t SearchLineTable::kindAt(int row) {
    m_table.setCurrentRow(row);
    return m_table.kind();
}

ItemRef SearchLineTable::itemAt(int row) {
    m_table.setCurrentRow(row);
    return m_table.getName();
}

bool SearchLineTable::isConnectorAt(int row) {
    m_table.setCurrentRow(row);
    return m_table.isConnector();
}

// The count is taken once, so a visitor must not insert or delete rows. Each visit starts with its
// row current and can read or write m_table directly.
template <class Visit>
void SearchLineTable::forEachRow(Visit visit) {
    const int count = rowCount();
    for (int row = 1; row <= count; ++row) {
        m_table.setCurrentRow(row);
        visit(row);
    }
}

// The item is fetched before the walk moves the current row. A row without an item matches by its
// number alone; otherwise all lines without one would be treated as a single item.
template <class Visit>
void SearchLineTable::forEachLineOfItem(int row, Visit visit) {
    const ItemRef item = itemAt(row);
    forEachRow([&](int line) {
        if (line == row || (!item.isEmpty() && m_table.nameIs(item))) visit(line);
    });
}

// Connectors show their stored level, other lines one more than the deeper of the nearest
// connectors above and below. With connectors of level 0 in row 2 and level 1 in row 4, five rows
// give 1, 0, 2, 1, 2. A flat view gives 0 throughout.
std::vector<int32_t> SearchLineTable::levels(bool flat) {
    const int count = rowCount();
    std::vector<int32_t> result(static_cast<size_t>(count), kTopLevel);
    if (flat) return result;
    std::vector<int32_t> before(result.size(), kTopLevel);
    int32_t last = kTopLevel;
    for (int row = 1; row <= count; ++row) {
        const auto index = static_cast<size_t>(row - 1);
        if (isConnectorAt(row)) {
            last = m_table.level();
            result[index] = last;
        }
        before[index] = last;
    }
    // The second pass runs upwards, so that next holds the level of the nearest connector below;
    // past the last connector it counts as the top level.
    int32_t next = kTopLevel;
    for (int row = count; row >= 1; --row) {
        const auto index = static_cast<size_t>(row - 1);
        if (isConnectorAt(row))
            next = result[index];
        else
            result[index] = std::max(before[index], next) + 1;
    }
    return result;
}

bool SearchLineTable::moveLevel(int row, int32_t delta) {
    if (!isConnectorAt(row)) return false;
    const int32_t old = m_table.level();
    if (old + delta < kTopLevel) return false;
    m_table.setLevel(old + delta);
    m_table.setCurrentRow(row);
    // The level is read back from the row, so true means that the stored level really changed, not
    // merely that a change was asked for.
    return m_table.level() != old;
}

void SearchLineTable::renest() {
    (void)m_table.normaliseLevels(true, RowTableSource::kNoLine, false);
}

// Returns the new row, or 0 when the table is full. A row outside the table means the end.
int SearchLineTable::insertLine(int32_t kind, int row, const ItemRef& item) {
    if (rowCount() >= RowTableSource::kMaxLines) return 0;
    const bool atEnd = row < 1 || row > rowCount();
    // Taken before the insertion shifts the rows: a new connector gets the level at which the line
    // it pushes down was shown.
    const int32_t level = atEnd ? kTopLevel : levels(false)[static_cast<size_t>(row - 1)];
    m_table.setCurrentRow(atEnd ? RowTableSource::kNoLine : row);
    m_table.insertRow(kind);
    const int made = m_table.currentRow();
    if (!item.isEmpty()) m_table.setName(item);
    if (m_table.isConnector()) m_table.setLevel(level, true);
    return made;
}

// Sort orders.

int32_t SearchLineTable::orderRecordAt(int row) {
    m_table.setCurrentRow(row);
    return m_table.sortPosition();
}

void SearchLineTable::setOrderRecordAt(int row, int32_t record) {
    m_table.setCurrentRow(row);
    m_table.setSortPosition(record);
}

// The highest number stands for the count of sorted items, which holds as long as the numbers have
// no gaps.
int32_t SearchLineTable::ordersInUse() {
    int32_t highest = line_order::kNone;
    forEachRow([&](int) { highest = std::max(highest, line_order::number(m_table.sortPosition())); });
    return highest;
}

void SearchLineTable::setItemOrder(int row, int32_t order) {
    forEachLineOfItem(row,
                      [&](int) { m_table.setSortPosition(line_order::withNumber(m_table.sortPosition(), order)); });
}

void SearchLineTable::closeOrderGap(int32_t above) {
    forEachRow([&](int) {
        const int32_t record = m_table.sortPosition();
        if (const int32_t order = line_order::number(record); order > above)
            m_table.setSortPosition(line_order::withNumber(record, order - 1));
    });
}

// The items that stood before this one move back by one: with A1 B2 C3, making C first gives C1 A2
// B3. An item without an order pushes all the others back, so it is refused when the numbers are
// used up.
bool SearchLineTable::makeFirstOrder(int row) {
    const int32_t old = orderAt(row);
    if (old == line_order::kNone && ordersInUse() >= line_order::kMaxOrders) return false;
    const ItemRef item = itemAt(row);
    forEachRow([&](int line) {
        if (line == row || m_table.nameIs(item)) return;
        const int32_t record = m_table.sortPosition();
        const int32_t order = line_order::number(record);
        if (order != line_order::kNone && (old == line_order::kNone || order < old))
            m_table.setSortPosition(line_order::withNumber(record, order + 1));
    });
    setItemOrder(row, 1);
    return true;
}

bool SearchLineTable::makeLastOrder(int row) {
    const int32_t old = orderAt(row);
    if (old == line_order::kNone && ordersInUse() >= line_order::kMaxOrders) return false;
    // The item gives up its number before the highest is sought: with A1 B2 C3, A is cleared, B
    // and C become 1 and 2, and A gets 3.
    if (old != line_order::kNone) {
        setItemOrder(row, line_order::kNone);
        closeOrderGap(old);
    }
    setItemOrder(row, ordersInUse() + 1);
    return true;
}

void SearchLineTable::removeOrder(int row) {
    const int32_t old = orderAt(row);
    if (old == line_order::kNone) return;
    setItemOrder(row, line_order::kNone);
    closeOrderGap(old);
}

void SearchLineTable::toggleOrderOption(int row, int option) {
    // Computed once from the given row and written to all lines of the item, so they end up alike
    // even if their records differed.
    const int32_t toggled = line_order::toggledOption(orderRecordAt(row), option);
    forEachLineOfItem(row, [&](int) { m_table.setSortPosition(toggled); });
}

void SearchLineTable::clearOrders() {
    forEachRow([&](int) { m_table.setSortPosition(line_order::kNone); });
}

// Texts and flags.

std::string SearchLineTable::labelAndFormat(int row) {
    m_table.setCurrentRow(row);
    std::string text = m_table.text4();
    if (std::string format = m_table.text5(); !format.empty()) text += kFormatSeparator + format;
    return text;
}

// Only the first separator splits, so later ones stay in the format. Without a separator the whole
// text is the label and the format is emptied.
void SearchLineTable::setLabelAndFormat(int row, std::string_view text) {
    const size_t split = text.find(kFormatSeparator);
    const std::string_view label = text.substr(0, split);
    const std::string_view format = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    m_table.setCurrentRow(row);
    m_table.setText4ForName(label);
    m_table.setText5ForName(format);
}

std::string SearchLineTable::formatAt(int row) {
    m_table.setCurrentRow(row);
    return m_table.text5();
}

void SearchLineTable::setFormat(int row, std::string_view format) {
    m_table.setCurrentRow(row);
    m_table.setText5ForName(format);
}

bool SearchLineTable::hasFlag(int row, LineFlag flag) {
    m_table.setCurrentRow(row);
    return flag == LineFlag::First ? m_table.isFlagBit0Set() : m_table.isFlagBit1Set();
}

void SearchLineTable::toggleFlag(std::span<const int> rows, LineFlag flag) {
    if (rows.empty()) return;
    // The first row decides for all, so a mixed selection becomes uniform: on, off, on turns to
    // off for all three.
    const bool on = !hasFlag(rows.front(), flag);
    for (const int row : rows) {
        m_table.setCurrentRow(row);
        if (flag == LineFlag::First)
            m_table.setFlagBit0(on);
        else
            m_table.setFlagBit1(on);
    }
}

void SearchLineTable::clearCalculations() {
    forEachRow([&](int) {
        if (m_table.kind() != row_line::kComment && !m_table.isConnector()) m_table.setBinary({});
    });
}

// Deleting, copying and pasting.

bool SearchLineTable::itemHasOtherLines(const ItemRef& item, int row) {
    bool found = false;
    forEachRow([&](int line) { found = found || (line != row && m_table.nameIs(item)); });
    return found;
}

void SearchLineTable::deleteRows(std::vector<int> rows, const ItemLeft& left) {
    // Deleting from the bottom up keeps the remaining row numbers valid. Duplicates must go, as a
    // second deletion of row 2 would hit the line that moved up into it.
    std::ranges::sort(rows, std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row < 1 || row > rowCount()) continue;
        const ItemRef item = itemAt(row);
        // Settled while the row still exists. An order number is freed, and the item reported as
        // gone, only with its last line, since the other lines still carry both.
        const bool lastOfItem = kindAt(row) == row_line::kField && !item.isEmpty() && !itemHasOtherLines(item, row);
        const int32_t order = orderAt(row);
        m_table.setCurrentRow(row);
        m_table.deleteRow();
        if (!lastOfItem) continue;
        if (order != line_order::kNone) closeOrderGap(order);
        if (left) left(item);
    }
}

MemHandle SearchLineTable::copyRows(std::span<const int> rows) {
    RowTableSource copy(newClassData(LibraryClassKind::RowTable), m_table.library());
    if (Value* settings = m_table.cellValue(root_column::kProperties))
        if (Value* target = copy.cellValue(root_column::kProperties, true)) *target = *settings;
    std::vector<int32_t> orders;
    for (const int row : rows) {
        if (row < 1 || row > rowCount()) continue;
        (void)copyLine(m_table, row, copy, RowTableSource::kNoLine);
        if (const int32_t order = orderAt(row); order != line_order::kNone) orders.push_back(order);
    }
    // The orders of the copied lines become 1 to n, in the order they had.
    std::ranges::sort(orders);
    // Lines of one item share a number, which must count once in the ranking: orders 2, 5, 5
    // become 1, 2, 2.
    orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    for (int row = 1; row <= copy.lastUsedRow(false); ++row) {
        copy.setCurrentRow(row);
        const int32_t record = copy.sortPosition();
        if (const int32_t order = line_order::number(record); order != line_order::kNone) {
            const auto rank = std::ranges::lower_bound(orders, order) - orders.begin() + 1;
            copy.setSortPosition(line_order::withNumber(record, static_cast<int32_t>(rank)));
        }
    }
    return copy.packedRow();
}

// Returns the rows made, in ascending order; empty when the data holds no list of lines. Pasting
// stops when the table is full, so there can be fewer rows than were copied.
std::vector<int> SearchLineTable::pasteRows(Bytes copied, int row) {
    std::vector<int> made;
    if (copied.empty()) return made;
    RowTableSource pasted(newClassData(LibraryClassKind::RowTable), m_table.library());
    pasted.loadPackedRow(copied);
    if (!linesOf(pasted)) return made;
    int index = 0;
    int32_t group = 0;
    while (pasted.nextListedGroup(index, group)) m_table.addListedName(group);
    // Read once, before any line arrives. With 3 orders in use, pasted orders 1 and 2 become 4 and
    // 5; reading it again after the first line would turn the second into 6.
    const int32_t ordersBefore = ordersInUse();
    int position = row < 1 || row > rowCount() ? RowTableSource::kNoLine : row;
    const int count = pasted.lastUsedRow(false);
    for (int from = 1; from <= count && rowCount() < RowTableSource::kMaxLines; ++from) {
        const int at = copyLine(pasted, from, m_table, position);
        // The next line goes below the one just made, which keeps the copied sequence. At the end
        // of the table the position stays as it is.
        if (position != RowTableSource::kNoLine) position = at + 1;
        const int32_t record = orderRecordAt(at);
        if (const int32_t order = line_order::number(record); order != line_order::kNone) {
            const int32_t moved = ordersBefore + order;
            // A number past the limit is dropped, and the line is pasted unsorted.
            setOrderRecordAt(at, line_order::withNumber(record, moved > line_order::kMaxOrders ? 0 : moved));
        }
        made.push_back(at);
    }
    return made;
}

// The source must have a list of lines, as its pointer is used unchecked. Order numbers are copied
// as they are; the callers renumber them.
int SearchLineTable::copyLine(RowTableSource& from, int row, RowTableSource& to, int before) {
    from.setCurrentRow(row);
    to.setCurrentRow(before);
    to.insertRow(from.kind(), RowTableSource::kMaxLines);
    const int at = to.currentRow();
    ListValue* const source = linesOf(from);
    ListValue* const target = linesOf(to);
    for (int column = line_column::kName; column <= line_column::kLevel; ++column)
        if (const Value* cell = source->cellAt(row, column); cell && !cell->isEmpty())
            target->setCellAt(at, column, *cell);
    // The cells were set directly in the list, so the table has to be told of the change.
    to.markColumnChanged(root_column::kForegroundItems);
    return at;
}

}  // namespace pardo
