/*
 * Keeps a toolbar's items as rows of a list value and converts between rows and ToolbarItem.
 * Changes to the items run through save(), which copies the working list and raises the change
 * count before the rows are touched. Checks for a bad row come before save(), so a refused call
 * does not overwrite the copy that undo needs.
 */
#include "runtime/shell/toolbars/ToolbarItemList.h"

namespace pardo {
namespace {

using namespace toolbar_column;

// In column order: entry 0 is column kKind, entry 5 is kFlags. A new column needs its type here at
// the same place, as a missing entry would be value-initialized without an error.
constexpr TypeDesc kColumnTypes[kCount] = {
    {DataType::Integer}, {DataType::Integer}, {DataType::Character}, {DataType::Character}, {DataType::Character},
    {DataType::Integer}, {DataType::Integer}, {DataType::Character}, {DataType::Character},
};

// The cell's copy stays in a local until its text has been copied into the string.
std::string textOf(ListValue& list, int row, int column) {
    Value cell = list.copyOfCell(row, column);
    return std::string(cell.textPointer(true));
}

}  // namespace

// Both lists get the columns, so that a swap before the first change still leaves a working list
// with nine columns.
ToolbarItemList::ToolbarItemList(bool largeButtons) : m_largeButtons(largeButtons) {
    defineColumns(m_working);
    defineColumns(m_saved);
}

void ToolbarItemList::defineColumns(ListValue& list) {
    list.redefine(ListKind::Variable);
    for (const TypeDesc& type : kColumnTypes) list.defineColumn(0, {}, type);
}

// The kind is cast unchecked, so a row can yield a kind outside the enum; icon and width are cut
// to 16 bits, flags to 8.
ToolbarItem ToolbarItemList::readRow(ListValue& list, int row) {
    ToolbarItem item;
    item.kind = static_cast<ToolbarItemKind>(list.copyOfCell(row, kKind).getInt());
    item.icon = static_cast<int16_t>(list.copyOfCell(row, kIcon).getInt());
    item.name = textOf(list, row, kName);
    item.text = textOf(list, row, kText);
    item.listName = textOf(list, row, kListName);
    item.flags = static_cast<uint8_t>(list.copyOfCell(row, kFlags).getInt());
    item.width = static_cast<int16_t>(list.copyOfCell(row, kWidth).getInt());
    item.action = textOf(list, row, kAction);
    item.tooltip = textOf(list, row, kTooltip);
    return item;
}

void ToolbarItemList::writeRow(ListValue& list, int row, const ToolbarItem& item) {
    list.setCellAt(row, kKind, Value::ofInt(static_cast<int32_t>(item.kind)));
    list.setCellAt(row, kIcon, Value::ofInt(item.icon));
    list.setCellAt(row, kName, Value::ofText(item.name));
    list.setCellAt(row, kText, Value::ofText(item.text));
    list.setCellAt(row, kListName, Value::ofText(item.listName));
    list.setCellAt(row, kFlags, Value::ofInt(item.flags));
    list.setCellAt(row, kWidth, Value::ofInt(item.width));
    list.setCellAt(row, kAction, Value::ofText(item.action));
    list.setCellAt(row, kTooltip, Value::ofText(item.tooltip));
}

bool ToolbarItemList::getItem(int row, ToolbarItem& item) {
    if (!m_working.hasRow(row)) return false;
    item = readRow(m_working, row);
    return true;
}

std::vector<ToolbarItem> ToolbarItemList::items() {
    std::vector<ToolbarItem> all;
    all.reserve(static_cast<size_t>(count()));
    for (int row = 1; row <= count(); ++row) all.push_back(readRow(m_working, row));
    return all;
}

void ToolbarItemList::save() {
    m_saved.copyFrom(m_working);
    ++m_changes;
}

void ToolbarItemList::insertItem(int position, const ToolbarItem& item) {
    save();
    // With 3 items, position 2 inserts at row 2, while 0, 4 or 9 give row 4, which is appended.
    int32_t row = position >= 1 && position <= count() ? position : count() + 1;
    if (row > count() ? m_working.appendRow() != ErrorCode::None : m_working.insertRow(row) != ErrorCode::None) return;
    writeRow(m_working, row, item);
}

void ToolbarItemList::deleteItem(int row) {
    if (!m_working.hasRow(row)) return;
    save();
    (void)m_working.deleteRow(row);
}

void ToolbarItemList::swapItems(int first, int second) {
    if (!m_working.hasRow(first) || !m_working.hasRow(second)) return;
    save();
    m_working.swapRows(first, second);
}

// Targets `from` and `from + 1` both mean the item's present place, so they change nothing and
// keep the saved copy.
void ToolbarItemList::moveItem(int from, int to) {
    if (!m_working.hasRow(from) || to < 1 || to > count() + 1 || to == from || to == from + 1) return;
    save();
    const ToolbarItem item = readRow(m_working, from);
    (void)m_working.deleteRow(from);
    // Deleting the row moves later ones up by one. Of 5 items, moving 2 before 5 inserts at row 4,
    // and moving 2 to 6 gives row 5, past the 4 left, so it is appended.
    int32_t row = to > from ? to - 1 : to;
    if (row > count() ? m_working.appendRow() != ErrorCode::None : m_working.insertRow(row) != ErrorCode::None) return;
    writeRow(m_working, row, item);
}

void ToolbarItemList::setWidth(int row, int width) {
    changeItem(row, [&](ToolbarItem& item) {
        item.width = static_cast<int16_t>(width == -1 ? ToolbarItem::defaultWidth(item.kind) : width);
    });
}

void ToolbarItemList::setIconNumber(int row, int16_t icon) {
    changeItem(row, [&](ToolbarItem& item) { item.icon = icon; });
}

// The lists trade contents, so a second call brings the undone change back. The button size is not
// part of the swap.
void ToolbarItemList::swapWithSaved() {
    (void)m_working.swapContents(m_saved);
    ++m_changes;
}

// The font size flag is not set here and keeps its default of true.
ToolbarLook ToolbarItemList::look(int style, bool newLook) const {
    return {.style = style, .newLook = newLook, .largeButtons = m_largeButtons};
}

}  // namespace pardo
